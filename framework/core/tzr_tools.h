// The framework's small tools: the pop-up alert window and a millisecond stopwatch.
#pragma once

#include <QString>

#include <functional>

class TZR_AlertWindow;

class TZR_Tools
{
public:
    // Milliseconds of a clock that never goes back (the system's time since boot by default).
    using TickSource = std::function<qint64()>;

    explicit TZR_Tools(TickSource ticks = {});

    // Tick count at the start of the measurement.
    qint64 tick_start = 0;
    // The last measured duration in milliseconds.
    qint64 tick_stop = 0;

    void setTickSource(TickSource ticks);
    static qint64 systemTicks();

    // The shared resource form registers its alert window here while it exists; the alert
    // operations do nothing without one.
    static void setAlertWindow(TZR_AlertWindow *window);
    static TZR_AlertWindow *alertWindow();

    void AlertWindow(const QString &sHtml, int iconnr, bool shw);
    void AlertWindowShow();

    void pomiar_start();
    // The time since pomiar_start; a span beyond the 32-bit range gives its largest value.
    qint32 pomiar_stop();
    // As pomiar_stop, formatted "# ###" (blank-grouped thousands).
    QString pomiar_stop_txt();

private:
    TickSource m_ticks;
};
