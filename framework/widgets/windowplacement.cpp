#include "framework/widgets/windowplacement.h"

#include "framework/helpers/tmysystem.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const QScreen *monitor(int nrMonitor)
{
    return QGuiApplication::screens().value(nrMonitor, nullptr);
}

// What the window system adds around the client area; nothing before the first show. Asked of
// the native window, which learns of a frame as soon as the window system tells: the widget's own
// copy is refreshed only when the window moves or is resized.
QMargins frameMargins(const QWidget &f)
{
    if (const QWindow *handle = f.windowHandle())
        return handle->frameMargins();
    const QRect frame = f.frameGeometry();
    const QRect client = f.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// What a window manager usually puts round a window: borders of a few pixels and a title bar.
// Stands in for the frame of a window not yet mapped, which the platform does not know (X11 tells
// it only once the window manager has framed the window).
constexpr QMargins UsualFrame(4, 30, 4, 4);

bool framedByWindowSystem(const QWidget &f)
{
    const Qt::WindowType type = f.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    return !(f.windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint));
}

// Whether KeepOnScreen has anything to do with f: the window system places and sizes maximised,
// full-screen and minimised windows itself.
bool placedByUs(const QWidget &f)
{
    return f.isWindow() && !(f.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Gives f the client size `client` where it fits and moves its frame inside the work area.
void placeOnScreen(QWidget &f, const QSize &client)
{
    const QMargins known = frameMargins(f);
    const bool guessed = known.isNull() && framedByWindowSystem(f);
    const QMargins margins = guessed ? UsualFrame : known;
    // Before it is framed, an X11 window manager keeps the client area where it was asked to be
    // and puts the frame round it, above and left of it. So the window is placed by its client
    // area, with room for the frame it has or will have.
    const QPoint clientCorner(margins.left(), margins.top());
    const QRect frame(f.geometry().topLeft() - clientCorner, client.grownBy(margins));
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect kept = TARVO_WIDGETS_NS::keptOnScreen(frame, f.minimumSize().grownBy(margins),
                                                      screen->availableGeometry());
    const QRect placed(kept.topLeft() + clientCorner, kept.size().shrunkBy(margins));
    if (placed != f.geometry())
        f.setGeometry(placed);
}

constexpr char KeeperName[] = "tarvoOnScreenKeeper";

// How often a window not yet settled is looked at, and how many looks it waits to be framed: a
// window manager frames a window in milliseconds, and without one the window never is. Counted
// in looks rather than time, so a window thread kept busy (a large first fill) does not use the
// wait up before the window manager had its turn.
constexpr int LookEveryMs = 50;
constexpr int FramingLooks = 200;
// How many looks after its frame is first known a window is held inside the work area. An X11
// window manager answers moves asynchronously, and its answers to requests made before it framed
// the window may arrive after the window was placed with the frame: a moment, well before a user
// could take the window by its title bar.
constexpr int SettlingLooks = 20;

// Lives as a child of the window it watches; found again by its name.
class OnScreenKeeper final : public QObject
{
public:
    explicit OnScreenKeeper(QWidget &window) : QObject(&window), m_window(window)
    {
        setObjectName(QLatin1String(KeeperName));
        m_look.setInterval(LookEveryMs);
        connect(&m_look, &QTimer::timeout, this, [this] { settle(true); });
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window) {
            if (type == QEvent::Show)
                shown();
            else if (type == QEvent::Hide)
                m_look.stop();
            else if (type == QEvent::Move || type == QEvent::Resize)
                settle(false);
        }
        return false;
    }

    bool placing() const { return m_look.isActive(); }

    // KeepOnScreen for the window this keeper watches: the size asked for is remembered, to be
    // given back as far as the real frame allows once it is known. A window still at the size
    // the keeper gave it asks for nothing new.
    void keepOnScreen()
    {
        if (!m_placed.isValid() || m_window.size() != m_placed)
            m_wanted = m_window.size();
        placeOnScreen(m_window, m_wanted);
        m_placed = m_window.size();
    }

private:
    void shown()
    {
        m_placed = QSize();
        keepOnScreen();
        m_framed = false;
        m_look.stop();
        if (frameMargins(m_window).isNull() && framedByWindowSystem(m_window)) {
            m_looksLeft = FramingLooks;
            m_look.start();
        }
    }

    // Placed again with the frame the window really has, which may be taller or narrower than the
    // one guessed: the frame inside and the window as large as it was asked to be, as far as the
    // real frame leaves room. Answers to requests made before the window was framed may still
    // come in (an older size, an older place): each is mended as it comes. A window framed where
    // its client area asked to be gets no move of its own to tell it, hence the looks at it.
    void settle(bool look)
    {
        if (!placing())
            return;
        if (look)
            --m_looksLeft;
        if (m_looksLeft <= 0 || !placedByUs(m_window)) {
            m_look.stop();
            return;
        }
        if (frameMargins(m_window).isNull()) {
            // X11 tells Qt of a frame only when the window is configured, and a frame put round
            // it after that is not known until it is configured again. Asking for the place it
            // has does that without moving it.
            if (QWindow *handle = m_window.windowHandle(); look && handle)
                handle->setFramePosition(handle->framePosition());
            return;
        }
        if (!m_framed) {
            m_framed = true;
            m_looksLeft = SettlingLooks;
        }
        placeOnScreen(m_window, m_window.size().expandedTo(m_wanted));
        m_placed = m_window.size();
    }

    QWidget &m_window;
    QTimer m_look;
    int m_looksLeft = 0;
    bool m_framed = false;
    QSize m_wanted;
    QSize m_placed;
};

OnScreenKeeper *keeperOf(const QWidget &f)
{
    QObject *keeper = f.findChild<QObject *>(QLatin1String(KeeperName), Qt::FindDirectChildrenOnly);
    return static_cast<OnScreenKeeper *>(keeper);
}

} // namespace

TARVO_WIDGETS_BEGIN

void GoPopup(QMenu &pp)
{
    pp.popup(QCursor::pos());
}

void PozycjaXY(QWidget &f)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    f.move(Tmysystem::PozycjaXY(QCursor::pos(), f.frameGeometry().size(), primary->size()));
}

void PanelCenterForm(QWidget &f, QWidget &p)
{
    p.move(Tmysystem::PanelCenterForm(f.size(), p.size()));
}

void FormCenter(QWidget &f, int nrMonitor)
{
    if (const QScreen *screen = monitor(nrMonitor))
        f.move(Tmysystem::FormCenter(screen->geometry(), f.frameGeometry().size()));
}

void FormMaxi(QWidget &f, int nrMonitor)
{
    if (const QScreen *screen = monitor(nrMonitor))
        f.setGeometry(screen->availableGeometry().marginsRemoved(frameMargins(f)));
}

bool ShowFormTop(QWidget &Frm)
{
    // Changing the flags of a window re-creates it, which may forget where it stood.
    const QRect wanted = Frm.geometry();
    Frm.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Frm.setGeometry(wanted);
    Frm.show();
    Frm.raise();
    Frm.repaint();
    return Frm.isVisible() && Frm.geometry() == wanted;
}

QRect keptOnScreen(const QRect &frame, const QSize &minimum, const QRect &area)
{
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    // A minimum size larger than the area wins over its right and bottom edges.
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

void KeepOnScreen(QWidget &f)
{
    if (!placedByUs(f))
        return;
    if (OnScreenKeeper *keeper = keeperOf(f))
        keeper->keepOnScreen();
    else
        placeOnScreen(f, f.size());
}

QSize WorkAreaClientLimit()
{
    // Generous for the usual decorations: borders of a few pixels, a title bar under 40.
    const QSize frameAllowance(16, 48);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size().shrunkBy(QMargins(0, 0, frameAllowance.width(), frameAllowance.height()));
}

bool StillBeingPlaced(const QWidget &f)
{
    const OnScreenKeeper *keeper = keeperOf(f);
    return keeper && keeper->placing();
}

void KeepOnScreenWhenShown(QWidget &f)
{
    if (!keeperOf(f))
        new OnScreenKeeper(f);
}

TARVO_WIDGETS_END
