/*
 * Shows a small frameless popup in the bottom-right corner of the primary screen, holding a list
 * of HTML messages the user can page through, delete or close. Adding, paging and deleting change
 * the list or the active index, and showActive then refreshes text, icon, position and button
 * states from them. showAlert places the window and starts two timers: one raises the opacity step
 * by step, the other closes the window after three seconds unless the mouse enters it.
 */
#include "framework/dialogs/advalertwindow.h"

#include "framework/widgets/htmllabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *navButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

AdvAlertWindow::AdvAlertWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Together with Qt::WindowDoesNotAcceptFocus this keeps the popup from taking the keyboard
    // away from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(320, 110);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconLabel"));
    m_icon->setFixedSize(50, 50);
    m_text = new fw::HtmlLabel(this);
    m_text->setObjectName(QStringLiteral("HTMLabel1"));
    m_text->setAutoSizing(false);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("positionLabel"));
    m_previous = navButton(this, "btnPrevious", QStringLiteral("\u25C0"));
    m_next = navButton(this, "btnNext", QStringLiteral("\u25B6"));
    m_delete = navButton(this, "btnDelete", QStringLiteral("\u2716"));
    m_close = navButton(this, "btnClose", QStringLiteral("\u2715"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addWidget(m_text, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_previous);
    bottom->addWidget(m_position);
    bottom->addWidget(m_next);
    bottom->addStretch(1);
    bottom->addWidget(m_delete);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 2);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(m_previous, &QToolButton::clicked, this, &AdvAlertWindow::previous);
    connect(m_next, &QToolButton::clicked, this, &AdvAlertWindow::next);
    connect(m_delete, &QToolButton::clicked, this, &AdvAlertWindow::deleteActive);
    connect(m_close, &QToolButton::clicked, this, &AdvAlertWindow::closeAlert);

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(3000);
    connect(&m_hideTimer, &QTimer::timeout, this, &AdvAlertWindow::closeAlert);
    m_fadeTimer.setInterval(10);
    connect(&m_fadeTimer, &QTimer::timeout, this, &AdvAlertWindow::fadeStep);
    // Must come after the labels and buttons exist, since it writes to them.
    showActive();
}

void AdvAlertWindow::setFade(int alphaStart, int alphaEnd, int fadeTime, int alphaStep)
{
    m_alphaStart = qBound(0, alphaStart, 255);
    m_alphaEnd = qBound(0, alphaEnd, 255);
    m_fadeTimer.setInterval(qMax(1, fadeTime));
    // A step of at least 1 guarantees that the fade reaches its end value, where fadeStep stops
    // the timer.
    m_alphaStep = qMax(1, alphaStep);
}

void AdvAlertWindow::setShowDelete(bool on)
{
    m_delete->setVisible(on);
}

void AdvAlertWindow::setImages(const QList<QPixmap> &images)
{
    m_images = images;
    showActive();
}

void AdvAlertWindow::setHints(const QString &next, const QString &previous, const QString &close,
                              const QString &remove)
{
    m_next->setToolTip(next);
    m_previous->setToolTip(previous);
    m_close->setToolTip(close);
    m_delete->setToolTip(remove);
}

void AdvAlertWindow::setPositionFormat(const QString &format)
{
    m_positionFormat = format;
    showActive();
}

void AdvAlertWindow::addMessage(const QString &html, int imageIndex)
{
    m_messages.append(Message{html, imageIndex});
    // The newest message becomes the active one, even if the user had paged back to an earlier
    // one.
    m_active = int(m_messages.size()) - 1;
    showActive();
}

QString AdvAlertWindow::positionText() const
{
    if (m_messages.isEmpty())
        return QString();
    // The two %d are filled by hand: a pattern is never handed to printf.
    QString text = m_positionFormat;
    // The position counts from one: active index 1 of 3 messages turns "%d/%d" into "2/3". A
    // format with a single %d shows just the active number.
    const int numbers[] = {m_active + 1, int(m_messages.size())};
    qsizetype from = 0;
    for (const int n : numbers) {
        const qsizetype at = text.indexOf(QStringLiteral("%d"), from);
        if (at < 0)
            break;
        const QString digits = QString::number(n);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    return text;
}

void AdvAlertWindow::showAlert()
{
    if (m_messages.isEmpty())
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last column inside the area, hence the + 1: for an area 1920 wide
        // starting at 0, 1919 - 320 + 1 puts the window at 1600, flush with the edge.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
    m_alpha = m_alphaStart;
    setWindowOpacity(m_alpha / 255.0);
    show();
    raise();
    if (m_alpha < m_alphaEnd)
        m_fadeTimer.start();
    // Starting a running timer restarts it, so a repeated call gives the full time again.
    m_hideTimer.start();
}

void AdvAlertWindow::fadeStep()
{
    // Capped at the end value: 250 with a step of 10 and an end of 255 gives 255.
    m_alpha = qMin(m_alphaEnd, m_alpha + m_alphaStep);
    setWindowOpacity(m_alpha / 255.0);
    if (m_alpha >= m_alphaEnd)
        m_fadeTimer.stop();
}

void AdvAlertWindow::next()
{
    if (m_active + 1 < m_messages.size()) {
        ++m_active;
        showActive();
    }
}

void AdvAlertWindow::previous()
{
    if (m_active > 0) {
        --m_active;
        showActive();
    }
}

void AdvAlertWindow::deleteActive()
{
    if (m_active < 0)
        return;
    m_messages.removeAt(m_active);
    // The same index now names the message that followed the deleted one. Deleting the last of
    // three moves the index from 2 to 1, and deleting the sole message gives -1, meaning none is
    // active.
    m_active = qMin(m_active, int(m_messages.size()) - 1);
    showActive();
    if (m_messages.isEmpty())
        closeAlert();
}

void AdvAlertWindow::closeAlert()
{
    m_hideTimer.stop();
    m_fadeTimer.stop();
    hide();
    // Without auto-delete the messages stay, and showAlert can bring them up again.
    if (m_autoDelete) {
        m_messages.clear();
        m_active = -1;
        showActive();
    }
}

void AdvAlertWindow::showActive()
{
    const bool any = m_active >= 0 && m_active < m_messages.size();
    const Message message = any ? m_messages.at(m_active) : Message{};
    m_text->setHTMLText(message.html);
    const int image = message.imageIndex;
    // An image index outside the list gives a null pixmap, which clears the icon left by the
    // previous message.
    m_icon->setPixmap(image >= 0 && image < m_images.size() ? m_images.at(image) : QPixmap());
    m_position->setText(positionText());
    m_previous->setEnabled(any && m_active > 0);
    m_next->setEnabled(any && m_active + 1 < m_messages.size());
    m_delete->setEnabled(any);
}

void AdvAlertWindow::enterEvent(QEnterEvent *event)
{
    // The window waits while the user reads it.
    m_hideTimer.stop();
    QWidget::enterEvent(event);
}

void AdvAlertWindow::leaveEvent(QEvent *event)
{
    // A hidden window must not restart the countdown, or closeAlert would run again later and,
    // with auto-delete, clear messages added meanwhile.
    if (isVisible())
        m_hideTimer.start();
    QWidget::leaveEvent(event);
}

void AdvAlertWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xE6, 0xEE, 0xF8));
    painter.fillRect(rect(), g);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // by one to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
