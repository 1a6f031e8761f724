// The pop-up alert window at the screen's bottom right: a list of HTML messages that fades in and hides by itself.
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace fw {
class HtmlLabel;
}
class QLabel;
class QToolButton;

// Controls: "iconLabel", "HTMLabel1" (the message), "positionLabel", buttons "btnPrevious",
// "btnNext", "btnDelete", "btnClose".
class AdvAlertWindow : public QWidget
{
    Q_OBJECT

public:
    struct Message
    {
        QString html;
        int imageIndex = -1;
    };

    explicit AdvAlertWindow(QWidget *parent = nullptr);

    // Hidden again this long after showing, unless the mouse rests on the window.
    int autoHideDelay() const { return m_hideTimer.interval(); }
    void setAutoHideDelay(int ms) { m_hideTimer.setInterval(ms); }
    // Fade-in: opacity from alphaStart to alphaEnd (0..255), alphaStep every fadeTime ms.
    void setFade(int alphaStart, int alphaEnd, int fadeTime, int alphaStep);
    // Messages stay after they have been shown unless set.
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool on) { m_autoDelete = on; }
    void setShowDelete(bool on);
    void setImages(const QList<QPixmap> &images);
    // Tooltips of the next, previous, close and delete buttons.
    void setHints(const QString &next, const QString &previous, const QString &close, const QString &remove);
    // The position text: the first %d becomes the active message's number, the second the count.
    void setPositionFormat(const QString &format);

    // Adds a message and makes it the active one.
    void addMessage(const QString &html, int imageIndex);
    const QList<Message> &messages() const { return m_messages; }
    int activeMessage() const { return m_active; }
    QString positionText() const;

    // Shows the active message at the bottom right of the available screen area, fading in.
    void showAlert();
    void next();
    void previous();
    void deleteActive();
    bool hideTimerActive() const { return m_hideTimer.isActive(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showActive();
    void fadeStep();
    void closeAlert();

    QList<Message> m_messages;
    QList<QPixmap> m_images;
    int m_active = -1;
    bool m_autoDelete = false;
    QString m_positionFormat = QStringLiteral(" %d of %d");
    int m_alphaStart = 50, m_alphaEnd = 255, m_alphaStep = 2, m_alpha = 255;
    QTimer m_hideTimer;
    QTimer m_fadeTimer;
    QLabel *m_icon = nullptr;
    fw::HtmlLabel *m_text = nullptr;
    QLabel *m_position = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_close = nullptr;
};
