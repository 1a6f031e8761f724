// SIGTERM reaches the main thread as a Qt signal, and the previous handler comes back afterwards;
// a main thread that never reads it still gets the watcher's call.
#include "station/app/sigtermbridge.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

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
