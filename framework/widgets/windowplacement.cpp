#include "framework/widgets/windowplacement.h"

#include "framework/helpers/tmysystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QMenu>
#include <QScreen>
#include <QWidget>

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

TARVO_WIDGETS_END
