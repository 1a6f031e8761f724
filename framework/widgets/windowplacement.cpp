#include "framework/widgets/windowplacement.h"

#include "framework/helpers/tmysystem.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QScreen *monitor(int nrMonitor)
{
    return QGuiApplication::screens().value(nrMonitor, nullptr);
}

// What the window system adds around the client area; nothing before the first show.
QMargins frameMargins(const QWidget &f)
{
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

// The frame the window has, or will have once it is framed.
QMargins expectedFrameMargins(const QWidget &f)
{
    const QMargins known = frameMargins(f);
    if (known.isNull() && framedByWindowSystem(f))
        return UsualFrame;
    return known;
}

constexpr char KeeperName[] = "tarvoOnScreenKeeper";

// Lives as a child of the window it watches; found again by its name.
class OnScreenKeeper final : public QObject
{
public:
    explicit OnScreenKeeper(QWidget &window) : QObject(&window)
    {
        setObjectName(QLatin1String(KeeperName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto &window = *static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            TARVO_WIDGETS_NS::KeepOnScreen(window);
            m_frameGuessed = frameMargins(window).isNull() && framedByWindowSystem(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The window manager has framed the window: once more with the frame it really has,
            // which may be taller than the one guessed.
            if (m_frameGuessed && !frameMargins(window).isNull()) {
                m_frameGuessed = false;
                TARVO_WIDGETS_NS::KeepOnScreen(window);
            }
            break;
        case QEvent::Hide:
            m_frameGuessed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_frameGuessed = false;
};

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
    if (!f.isWindow())
        return;
    // The window system places and sizes these itself.
    if (f.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QMargins margins = expectedFrameMargins(f);
    // Not yet framed, the window's position is where the window manager will put its frame.
    const QRect frame(f.frameGeometry().topLeft(), f.size().grownBy(margins));
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect kept = keptOnScreen(frame, f.minimumSize().grownBy(margins), screen->availableGeometry());
    if (kept.size() != frame.size())
        f.resize(kept.size().shrunkBy(margins));
    if (kept.topLeft() != f.frameGeometry().topLeft())
        f.move(kept.topLeft());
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

void KeepOnScreenWhenShown(QWidget &f)
{
    if (!f.findChild<QObject *>(QLatin1String(KeeperName), Qt::FindDirectChildrenOnly))
        new OnScreenKeeper(f);
}

TARVO_WIDGETS_END
