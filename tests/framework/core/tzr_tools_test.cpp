/*
 * Tests two separate services of TZR_Tools: a stopwatch and the hand-over of alerts to a window.
 * The stopwatch tests give the object a clock they move by hand, so spans are exact and nothing
 * has to wait. Alerts go through a window pointer set by a static call, which the test clears
 * again because it outlasts the object.
 */
#include "framework/core/tzr_alertwindow.h"
#include "framework/core/tzr_tools.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class StopwatchTest : public ::testing::Test
{
protected:
    // The clock lambda reads this member when it is called, so adding to it moves time forward.
    qint64 now = 5'000'000;
    TZR_Tools tools{[this] { return now; }};
};

TEST_F(StopwatchTest, MeasuresTheSpanSinceStart)
{
    tools.pomiar_start();
    EXPECT_EQ(tools.tick_start, 5'000'000);
    now += 1234;
    EXPECT_EQ(tools.pomiar_stop(), 1234);
    EXPECT_EQ(tools.tick_stop, 1234);
    // A second stop measures from the same start.
    now += 1000;
    EXPECT_EQ(tools.pomiar_stop(), 2234);
}

TEST_F(StopwatchTest, TextGroupsThousandsWithABlank)
{
    struct Case
    {
        qint64 span;
        QString text;
    };
    // One blank goes before the last three digits: 1234567 gives "1234 567", with no second group.
    // Below 1000 the blank still leads, and a span of 0 leaves nothing but the blank.
    const Case cases[] = {{1234567, u"1234 567"_s}, {12345, u"12 345"_s}, {345, u" 345"_s}, {0, u" "_s}};
    for (const Case &c : cases) {
        tools.pomiar_start();
        now += c.span;
        EXPECT_EQ(tools.pomiar_stop_txt(), c.text) << c.span;
    }
}

TEST_F(StopwatchTest, ASpanBeyond32BitsSaturates)
{
    tools.pomiar_start();
    // 10 past the 32-bit maximum, 2147483657 in all. The return value stops at 2147483647 while
    // tick_stop keeps the full span.
    now += qint64(std::numeric_limits<qint32>::max()) + 10;
    EXPECT_EQ(tools.pomiar_stop(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(tools.tick_stop, qint64(std::numeric_limits<qint32>::max()) + 10);
}

TEST(TZR_Tools, SystemTicksNeverGoBack)
{
    const qint64 a = TZR_Tools::systemTicks();
    const qint64 b = TZR_Tools::systemTicks();
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);
}

class RecordingAlerts final : public TZR_AlertWindow
{
public:
    struct Added
    {
        QString html;
        int icon;
        bool show;
    };
    std::vector<Added> added;
    int shows = 0;
    void AddAlert(const QString &html, int iconIndex, bool show) override { added.push_back({html, iconIndex, show}); }
    void ShowAlerts() override { ++shows; }
};

TEST(TZR_Tools, AlertsGoToTheRegisteredWindowOnly)
{
    TZR_Tools tools;
    // Without the resource form nothing happens (and nothing breaks).
    TZR_Tools::setAlertWindow(nullptr);
    tools.AlertWindow(u"<b>x</b>"_s, 1, true);
    tools.AlertWindowShow();

    RecordingAlerts window;
    TZR_Tools::setAlertWindow(&window);
    tools.AlertWindow(u"<b>Awaria</b>"_s, 2, false);
    tools.AlertWindowShow();
    TZR_Tools::setAlertWindow(nullptr);
    // Comes after the window is withdrawn, so shows must stay at 1.
    tools.AlertWindowShow();

    ASSERT_EQ(window.added.size(), 1u);
    EXPECT_EQ(window.added[0].html, u"<b>Awaria</b>"_s);
    EXPECT_EQ(window.added[0].icon, 2);
    EXPECT_FALSE(window.added[0].show);
    EXPECT_EQ(window.shows, 1);
}

} // namespace
