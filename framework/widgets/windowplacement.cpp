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
        if (event->type() == QEvent::Show && watched == parent())
            TARVO_WIDGETS_NS::KeepOnScreen(*static_cast<QWidget *>(watched));
        return false;
    }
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

void KeepOnScreen(QWidget &f)
{
    if (!f.isWindow())
        return;
    const QRect frame = f.frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMargins(f);
    const QSize outer(std::min(frame.width(), area.width()), std::min(frame.height(), area.height()));
    if (outer != frame.size())
        f.resize(outer.shrunkBy(margins).expandedTo(f.minimumSize()).boundedTo(area.size().shrunkBy(margins)));
    const QSize size = f.frameGeometry().size();
    // A minimum size larger than the screen wins over the right and bottom edges.
    const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - size.height()));
    if (QPoint(x, y) != frame.topLeft())
        f.move(x, y);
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
