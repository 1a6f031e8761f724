#include "station/app/sigtermbridge.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// [0] written by the handler, [1] read on the main thread.
int g_fds[2] = {-1, -1};
// Posted by the handler for the watcher: sem_post is one of the few calls a handler may make.
sem_t g_watchSignal;
std::atomic<bool> g_watching{false};
// Putting the old handler back does not stop a handler already running on another thread. The
// handler touches the pair and the semaphore only while the gate is open, counted in g_inHandler;
// the bridge closes the gate and waits for the count to reach zero before it closes or destroys
// either. A handler that finds the gate closed does nothing: its bridge is going.
std::atomic<bool> g_gateOpen{false};
std::atomic<int> g_inHandler{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler counts itself in");
} // namespace

SigtermBridge::SigtermBridge(QObject *parent) : QObject(parent)
{
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    // A full pair must never block the handler; one pending byte is enough to wake the loop.
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_fds[1], F_SETFL, ::fcntl(g_fds[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(g_fds[1]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SigtermBridge::readSignal);
    g_gateOpen.store(true);

    struct sigaction sa{};
    sa.sa_handler = &SigtermBridge::handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    m_installed = ::sigaction(SIGTERM, &sa, &m_oldTerm) == 0;
}

SigtermBridge::~SigtermBridge()
{
    if (m_installed)
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    // Only the bridge that made the pair (it has the notifier) opened the gate.
    if (m_notifier) {
        g_gateOpen.store(false);
        while (g_inHandler.load() != 0)
            std::this_thread::yield();
    }
    if (m_watcher.joinable()) {
        g_watching.store(false);
        {
            std::lock_guard<std::mutex> lock(m_watchLock);
            m_stopWatching = true;
        }
        m_watchWake.notify_all();
        ::sem_post(&g_watchSignal);
        m_watcher.join();
        ::sem_destroy(&g_watchSignal);
    }
    // Only the bridge that made the pair (it has the notifier) closes it.
    if (m_notifier) {
        delete m_notifier;
        ::close(g_fds[0]);
        ::close(g_fds[1]);
        g_fds[0] = g_fds[1] = -1;
    }
}

void SigtermBridge::watchFromOutside(std::chrono::milliseconds grace, std::function<void()> outside)
{
    if (!m_installed || m_watcher.joinable() || ::sem_init(&g_watchSignal, 0, 0) != 0)
        return;
    g_watching.store(true);
    m_watcher = std::thread([this, grace, outside = std::move(outside)] { watch(grace, outside); });
}

void SigtermBridge::watch(std::chrono::milliseconds grace, const std::function<void()> &outside)
{
    while (::sem_wait(&g_watchSignal) != 0 && errno == EINTR) {
    }
    std::unique_lock<std::mutex> lock(m_watchLock);
    if (m_watchWake.wait_for(lock, grace, [this] { return m_stopWatching; }))
        return;
    lock.unlock();
    outside();
}

void SigtermBridge::handler(int signalNumber)
{
    const int saved = errno;
    // Counted in before the gate is looked at: a bridge that closed the gate and then saw no one
    // inside knows that no one will touch its pair or semaphore any more.
    g_inHandler.fetch_add(1);
    if (g_gateOpen.load()) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
        if (g_watching.load())
            ::sem_post(&g_watchSignal);
    }
    g_inHandler.fetch_sub(1);
    errno = saved;
}

void SigtermBridge::readSignal()
{
    unsigned char byte = 0;
    bool any = false;
    int last = 0;
    while (::read(g_fds[1], &byte, 1) == 1) {
        any = true;
        last = byte;
    }
    if (any)
        emit terminateRequested(last);
}
