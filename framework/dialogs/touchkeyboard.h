// An on-screen QWERTY keyboard whose keys type into a target widget as real key presses.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QToolButton;

// Keys are named "Key_" + the key's name: "Key_A", "Key_1", "Key_Space", "Key_Backspace",
// "Key_Enter", "Key_Shift", "Key_CapsLock", "Key_Tab".
class TouchKeyboard : public QWidget
{
    Q_OBJECT

public:
    struct KeyDef
    {
        int key;        // Qt::Key
        QString name;   // object name suffix
        QString text;   // character typed ("" for a control key)
        QString shifted;
        double units;   // width in key units
    };

    explicit TouchKeyboard(QWidget *parent = nullptr);

    // Pixels between neighbouring keys.
    int keyDistance() const { return m_distance; }
    void setKeyDistance(int pixels);

    // Keys go to this widget; without one, to the widget with the focus.
    void setTarget(QWidget *target) { m_target = target; }

    // The rows of the layout and each key's place in a keyboard of `size`.
    static const QList<QList<KeyDef>> &layoutRows();
    static QList<QRect> keyRects(QSize size, int distance);

Q_SIGNALS:
    // After every key, once its press and release have been delivered.
    void keyClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(const KeyDef &key);
    void placeKeys();
    void updateCaps();

    int m_distance = 2;
    bool m_shift = false;
    bool m_caps = false;
    QPointer<QWidget> m_target;
    QList<QToolButton *> m_buttons;
};
