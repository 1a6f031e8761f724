// Turns SIGTERM (a system shutdown, a service stop) into a Qt signal on the main thread, so the
// station shuts down in order instead of being killed mid-hour.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// The handler only writes the signal's number to a socket pair; a notifier on the main thread
// reads it and emits terminateRequested(). One bridge at a time; it puts the previous handlers
// back when destroyed.
class SigtermBridge : public QObject
{
    Q_OBJECT

public:
    explicit SigtermBridge(QObject *parent = nullptr);
    ~SigtermBridge() override;

    // False when the socket pair or the handler could not be set up.
    bool isInstalled() const { return m_installed; }

signals:
    void terminateRequested(int signalNumber);

private:
    static void handler(int signalNumber);
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_oldTerm{};
};
