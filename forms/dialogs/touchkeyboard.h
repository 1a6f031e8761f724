// An on-screen QWERTY keyboard that types into one edit, for panels without a keyboard.
#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace qbn {

class TouchKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit TouchKeyboard(QWidget *parent = nullptr);

    // The control the keys type into; every key gives the focus back to it.
    void setTarget(QWidget *target) { m_target = target; }

    // Shift and "Pl" (Polish letters) hold for the next key only.
    bool shifted() const { return m_shift; }
    bool polish() const { return m_polish; }

private:
    QToolButton *addKey(const QString &name, const QString &caption);
    void typeCharacter(QChar base);
    void sendKey(int key, const QString &text);
    void refreshCaptions();

    QPointer<QWidget> m_target;
    bool m_shift = false;
    bool m_polish = false;
};

} // namespace qbn
