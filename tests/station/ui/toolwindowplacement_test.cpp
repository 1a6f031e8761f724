// Where the input simulator opens around the main window: a table of main-window positions on
// one and on two screens.
#include "station/ui/toolwindowplacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr int TopBarOffset = 25; // the main window's title bar, then its 37-pixel top bar
const QSize Tool(420, 330);
const QRect Screen(0, 0, 1600, 1000);

QRect topBarOf(const QRect &mainFrame)
{
    return {mainFrame.left() + 1, mainFrame.top() + TopBarOffset, mainFrame.width() - 2, 37};
}

struct Case
{
    const char *name;
    QRect mainFrame;
    QRect screen;
    QPoint expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class ToolWindowPlacementTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ToolWindowPlacementTest, OpensClearOfTheTopBarOnTheMainWindowsScreen)
{
    const Case &c = GetParam();
    const QRect topBar = topBarOf(c.mainFrame);
    const QPoint at = ToolWindowPlacement::place(c.mainFrame, topBar, Tool, c.screen);
    EXPECT_EQ(at, c.expected);
    const QRect tool(at, Tool);
    EXPECT_FALSE(tool.intersects(topBar));
    EXPECT_TRUE(c.screen.contains(tool.topLeft()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolWindowPlacementTest,
    ::testing::Values(
        // Room on the right: beside the window, title bars level.
        Case{"RoomOnTheRight", QRect(100, 100, 1000, 750), Screen, QPoint(1100, 100)},
        // Only the left has room.
        Case{"RoomOnlyOnTheLeft", QRect(550, 100, 1000, 750), Screen, QPoint(130, 100)},
        // Beside a window hanging off the screen's lower edge, the tool window stays on the screen.
        Case{"BesideAWindowLowDown", QRect(100, 800, 1000, 750), Screen, QPoint(1100, 670)},
        // Centred with too little room either side: the screen's lower right corner, over the
        // window's charts.
        Case{"CentredWithoutRoomBeside", QRect(300, 125, 1000, 750), Screen, QPoint(1180, 670)},
        // Maximised: the same corner, where the window shows nothing.
        Case{"Maximised", Screen, Screen, QPoint(1180, 670)},
        // A screen shorter than the top bar and the tool window: under the bar all the same.
        Case{"ShortScreen", QRect(0, 0, 1366, 300), QRect(0, 0, 1366, 300), QPoint(946, 62)},
        // The main window on a second screen: the tool window opens on that one.
        Case{"SecondScreenMaximised", QRect(1600, 0, 1920, 1050), QRect(1600, 0, 1920, 1050), QPoint(3100, 720)},
        Case{"SecondScreenRoomOnTheLeft", QRect(2300, 100, 1000, 750), QRect(1600, 0, 1920, 1050),
             QPoint(1880, 100)}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
