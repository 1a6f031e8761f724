// SIGTERM reaches the main thread as a Qt signal, and the previous handler comes back afterwards.
#include "station/app/sigtermbridge.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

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
