// The concentrator link on a thread of its own with its own event loop, so polling and parsing
// go on whatever the window thread is doing.
#pragma once

#include <QThread>

#include <functional>

class ConcentratorInputs;
class Trs;
struct LinkSettings;

class LinkThread
{
public:
    // Starts the thread and moves a new link onto it; the link's watchdog runs from then on.
    LinkThread(const LinkSettings &settings, ConcentratorInputs &inputs);
    // Stops as stop() does.
    ~LinkThread();
    LinkThread(const LinkThread &) = delete;
    LinkThread &operator=(const LinkThread &) = delete;

    // The link. From other threads only its atomic state and linkTimeoutStep() may be used;
    // anything else goes through run().
    Trs &rs() const { return *m_rs; }
    // Opens the port on the link's thread and waits for the answer (Trs::openPort).
    bool openPort();
    // Runs f on the link's thread and waits for it.
    void run(const std::function<void(Trs &)> &f);
    // Closes the port, frees the link on its thread and ends the thread. Later calls do nothing.
    void stop();

private:
    QThread m_thread;
    Trs *m_rs = nullptr;
};
