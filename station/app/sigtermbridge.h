// Turns SIGTERM (a system shutdown, a service stop) into a Qt signal on the main thread, so the
// station shuts down in order instead of being killed mid-hour; and, for a main thread that never
// reads it, into a call on a thread of the bridge's own a few seconds later.
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

class QSocketNotifier;

// The handler only writes the signal's number to a socket pair (and posts a semaphore for the
// watcher); a notifier on the main thread reads it and emits terminateRequested(). One bridge at a
// time; it puts the previous handlers back when destroyed, and waits for a handler still running
// on another thread before it closes the pair and destroys the semaphore.
class SigtermBridge : public QObject
{
    Q_OBJECT

public:
    explicit SigtermBridge(QObject *parent = nullptr);
    ~SigtermBridge() override;

    // False when the socket pair or the handler could not be set up.
    bool isInstalled() const { return m_installed; }

    // For a window thread that may be stuck: `grace` after the first SIGTERM, `outside` runs on
    // a thread of the bridge's own, whatever the window thread does. It must find out for itself
    // whether the window thread's shutdown began meanwhile. Set once, before SIGTERM can come;
    // the bridge's destruction cancels a wait and waits for a running `outside`.
    void watchFromOutside(std::chrono::milliseconds grace, std::function<void()> outside);

signals:
    void terminateRequested(int signalNumber);

private:
    static void handler(int signalNumber);
    void readSignal();

    void watch(std::chrono::milliseconds grace, const std::function<void()> &outside);

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_oldTerm{};

    std::thread m_watcher;
    std::mutex m_watchLock;
    std::condition_variable m_watchWake;
    bool m_stopWatching = false;
};
