// SIGTERM reaches the main thread as a Qt signal, and the previous handler comes back afterwards;
// a main thread that never reads it still gets the watcher's call; a handler running on another
// thread while its bridge goes never reaches what the bridge left behind.
#include "station/app/sigtermbridge.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/socket.h>

namespace {
volatile std::sig_atomic_t g_previousCalled = 0;
void previousHandler(int) { g_previousCalled = 1; }
} // namespace

TEST(SigtermBridge, DeliversTheSignalOnTheEventLoopAndRestoresTheOldHandler)
{
    std::signal(SIGTERM, &previousHandler);
    {
        SigtermBridge bridge;
        ASSERT_TRUE(bridge.isInstalled());
        QSignalSpy spy(&bridge, &SigtermBridge::terminateRequested);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(spy.count(), 0); // nothing runs inside the handler
        ASSERT_TRUE(spy.wait(2000));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
        EXPECT_EQ(g_previousCalled, 0);
    }
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(g_previousCalled, 1);
    std::signal(SIGTERM, SIG_DFL);
}

// The watcher calls from its own thread once the grace has passed after SIGTERM, whether or not
// the main thread ever runs its event loop again; a bridge destroyed first never calls.
TEST(SigtermBridge, WatcherCallsFromItsOwnThreadAfterTheGraceUnlessDestroyedFirst)
{
    using namespace std::chrono_literals;
    struct Case
    {
        const char *name;
        std::chrono::milliseconds grace;
        bool called;
    };
    const Case cases[] = {
        {"main thread stuck past the grace", 200ms, true},
        {"bridge gone before the grace", 60s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> calls{0};
        std::atomic<bool> fromMainThread{false};
        const std::thread::id mainThread = std::this_thread::get_id();
        {
            SigtermBridge bridge;
            ASSERT_TRUE(bridge.isInstalled());
            bridge.watchFromOutside(c.grace, [&] {
                fromMainThread = std::this_thread::get_id() == mainThread;
                ++calls;
            });
            ASSERT_EQ(std::raise(SIGTERM), 0);
            // The main thread stays away from its event loop, as a stuck window thread would.
            QElapsedTimer waited;
            waited.start();
            while (c.called && calls == 0 && waited.elapsed() < 10000)
                QThread::msleep(5);
        }
        EXPECT_EQ(calls.load(), c.called ? 1 : 0);
        EXPECT_FALSE(fromMainThread.load());
    }
    std::signal(SIGTERM, SIG_DFL);
}

namespace {
// Set by the SIGPIPE handler below while it holds its thread, and what lets it go.
std::atomic<bool> g_sigpipeHolding{false};
std::atomic<bool> g_sigpipeRelease{false};
void holdingSigpipeHandler(int)
{
    g_sigpipeHolding.store(true);
    while (!g_sigpipeRelease.load())
        ;
    g_sigpipeHolding.store(false);
}
} // namespace

// A SIGTERM handler caught half way on another thread, past its write and before its semaphore
// post, while its bridge is destroyed and a new one with a watcher takes its place: the stale post
// must not wake the new watcher (which would end a station no one asked to end). The handler is
// held there by a SIGPIPE of its own: the first bridge's reading end is shut, so the handler's
// write raises SIGPIPE on the handler's thread as the write returns, and that handler waits.
TEST(SigtermBridge, AHandlerRunningWhileItsBridgeGoesNeverWakesTheNextBridge)
{
    using namespace std::chrono_literals;
    std::signal(SIGTERM, &previousHandler);
    struct sigaction hold{};
    hold.sa_handler = &holdingSigpipeHandler;
    sigemptyset(&hold.sa_mask);
    struct sigaction oldPipe{};
    ASSERT_EQ(::sigaction(SIGPIPE, &hold, &oldPipe), 0);
    g_sigpipeRelease = false;

    auto first = std::make_unique<SigtermBridge>();
    ASSERT_TRUE(first->isInstalled());
    const auto *reader = first->findChild<QSocketNotifier *>();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(::shutdown(int(reader->socket()), SHUT_RD), 0);
    std::thread raiser([] { std::raise(SIGTERM); });

    // Whatever happens below, the held handler is let go and the threads joined.
    std::atomic<bool> nextReady{false};
    std::thread releaser;
    const auto finish = [&] {
        g_sigpipeRelease = true;
        if (releaser.joinable())
            releaser.join();
        raiser.join();
    };
    QElapsedTimer waited;
    waited.start();
    while (!g_sigpipeHolding && waited.elapsed() < 10000)
        QThread::msleep(1);
    if (!g_sigpipeHolding) {
        finish();
        FAIL() << "the SIGTERM handler's write raised no SIGPIPE: nothing was held half way";
    }

    // Lets the handler go once the next bridge is watching; a bridge that waits for the handler
    // is never left, so then after a while.
    releaser = std::thread([&] {
        QElapsedTimer t;
        t.start();
        while (!nextReady && t.elapsed() < 300)
            QThread::msleep(1);
        g_sigpipeRelease = true;
    });
    first.reset();
    std::atomic<int> calls{0};
    {
        SigtermBridge next;
        EXPECT_TRUE(next.isInstalled());
        next.watchFromOutside(0ms, [&] { ++calls; });
        nextReady = true;
        finish();
        waited.restart();
        while (calls == 0 && waited.elapsed() < 300)
            QThread::msleep(5);
    }
    EXPECT_EQ(calls.load(), 0) << "a SIGTERM raised under the first bridge woke the next one's watcher";
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    std::signal(SIGTERM, SIG_DFL);
}

// Bridges, some watching, made and destroyed over and over while other threads raise SIGTERM
// as fast as they can: no crash (a handler's write racing the closing of the pair gets SIGPIPE,
// which ends the process), no hang, no watcher call (the grace is never over).
TEST(SigtermBridge, BridgesComeAndGoWhileOtherThreadsRaiseSigterm)
{
    using namespace std::chrono_literals;
    std::signal(SIGTERM, &previousHandler);
    std::atomic<bool> stop{false};
    std::vector<std::thread> raisers;
    for (int i = 0; i < 4; ++i)
        raisers.emplace_back([&] {
            while (!stop)
                std::raise(SIGTERM);
        });
    std::atomic<int> calls{0};
    for (int round = 0; round < 300; ++round) {
        SigtermBridge bridge;
        EXPECT_TRUE(bridge.isInstalled());
        if (round % 2)
            bridge.watchFromOutside(60s, [&] { ++calls; });
    }
    stop = true;
    for (std::thread &t : raisers)
        t.join();
    EXPECT_EQ(calls.load(), 0);
    std::signal(SIGTERM, SIG_DFL);
}
