/*
 * Offers a pop-up alert front end and a stopwatch. The alert window is one pointer shared by all
 * TZR_Tools objects and not owned here, while the tick source and measured times belong to each
 * object.
 */
#include "framework/core/tzr_tools.h"

#include "framework/core/tzr_alertwindow.h"
#include "framework/helpers/formatpatterns.h"

#include <QDeadlineTimer>

#include <limits>

namespace {
TZR_AlertWindow *g_alertWindow = nullptr;
}

TZR_Tools::TZR_Tools(TickSource ticks)
{
    setTickSource(std::move(ticks));
}

void TZR_Tools::setTickSource(TickSource ticks)
{
    // An empty function falls back to the system clock, so m_ticks can be called without a check.
    m_ticks = ticks ? std::move(ticks) : TickSource(&TZR_Tools::systemTicks);
}

qint64 TZR_Tools::systemTicks()
{
    // The monotonic clock counts from boot on Linux, as the system tick count does.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

void TZR_Tools::setAlertWindow(TZR_AlertWindow *window)
{
    g_alertWindow = window;
}

TZR_AlertWindow *TZR_Tools::alertWindow()
{
    return g_alertWindow;
}

void TZR_Tools::AlertWindow(const QString &sHtml, int iconnr, bool shw)
{
    if (g_alertWindow)
        g_alertWindow->AddAlert(sHtml, iconnr, shw);
}

void TZR_Tools::AlertWindowShow()
{
    if (g_alertWindow)
        g_alertWindow->ShowAlerts();
}

void TZR_Tools::pomiar_start()
{
    tick_start = m_ticks();
}

qint32 TZR_Tools::pomiar_stop()
{
    // The start is kept, so repeated stops measure from the same point. A span of 3000000000 ms is
    // stored whole in tick_stop but returned as 2147483647.
    tick_stop = m_ticks() - tick_start;
    constexpr qint64 lo = std::numeric_limits<qint32>::min();
    constexpr qint64 hi = std::numeric_limits<qint32>::max();
    return qint32(qBound(lo, tick_stop, hi));
}

QString TZR_Tools::pomiar_stop_txt()
{
    // Formats tick_stop rather than the returned value, so long spans are not capped in the text.
    pomiar_stop();
    return FormatFloat(QStringLiteral("# ###"), double(tick_stop));
}
