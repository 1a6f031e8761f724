// Runs the calling thread's event loop until a condition holds: a plain loop, as QTest::qWaitFor
// sleeps between its passes and would slow a link polling on this thread down.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// True when the condition held within limitMs. With busyMs, the loop also spins that many
// milliseconds of every second, as a window stuck in a long paint or a slow dialog would.
inline bool waitFor(const std::function<bool()> &condition, int limitMs = 5000, int busyMs = 0)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(5);
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, &loop, [busyMs] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < busyMs) {
        }
    });
    if (busyMs > 0)
        busy.start(1000);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}
