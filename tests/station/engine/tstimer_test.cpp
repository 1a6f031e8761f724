/*
 * Checks when Tstimer steps and which of its four programs fire, with time moved by hand. Ticker
 * turns the timer's signals into one ordered log, which the tests read through steps, firings()
 * and count(). The first testing() call makes no step, so start() spends it before stepBy() begins
 * counting. After that a call makes at most one step, however far the clock has moved, and the
 * enabled programs that fall due fire within it.
 */
#include "station/engine/tstimer.h"
#include "station/app/station.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A ticker on a hand-driven clock that logs every event as "S<step>" or "P<program>@<step>".
class Ticker
{
public:
    Ticker() : timer(clock)
    {
        // A program entry carries the right step number only because OnSec1 is emitted ahead of
        // the program signals. With period 1 the first entry is therefore 2@1 and not 2@0.
        QObject::connect(&timer, &Tstimer::OnSec1, [this](Tstimer *sender) {
            EXPECT_EQ(sender, &timer);
            ++steps;
            log.push_back("S" + std::to_string(steps));
        });
        QObject::connect(&timer, &Tstimer::OnProg1, [this] { fired(1); });
        QObject::connect(&timer, &Tstimer::OnProg2, [this] { fired(2); });
        QObject::connect(&timer, &Tstimer::OnProg3, [this] { fired(3); });
        QObject::connect(&timer, &Tstimer::OnProg4, [this] { fired(4); });
    }

    // The first call, which only starts the ticker.
    void start() { timer.testing(); }
    // Calls testing() every callMs milliseconds until n more second steps have happened.
    void stepBy(int n, double callMs = 300)
    {
        // The target is relative to steps, so calls can be chained. At 300 ms it takes three or
        // four calls to cross a second, and the loop ends right after the call that made the last
        // step.
        const int target = steps + n;
        while (steps < target) {
            clock.advanceMs(callMs);
            timer.testing();
        }
    }

    // Program firings as "<program>@<step>", without the second steps.
    std::vector<std::string> firings() const
    {
        std::vector<std::string> out;
        for (const std::string &e : log)
            if (e[0] == 'P')
                out.push_back(e.substr(1));
        return out;
    }
    int count(int program) const
    {
        int n = 0;
        for (const std::string &e : log)
            n += e.rfind("P" + std::to_string(program) + "@", 0) == 0;
        return n;
    }

    // Declared ahead of timer because members are built in declaration order and the constructor
    // hands clock to timer. Starting at .100 leaves 900 ms until the first step.
    ManualClock clock{TDateTime::encode(2026, 1, 5, 8, 0, 0, 100)};
    Tstimer timer;
    int steps = 0;
    std::vector<std::string> log;

private:
    void fired(int program) { log.push_back("P" + std::to_string(program) + "@" + std::to_string(steps)); }
};

TEST(Tstimer, StartsWithTheComponentDefaults)
{
    ManualClock clock;
    const Tstimer t(clock);
    EXPECT_EQ(t.Ti1_czas(), 10);
    EXPECT_TRUE(t.Ti1_enable());
    EXPECT_EQ(t.Ti2_czas(), 60);
    EXPECT_FALSE(t.Ti2_enable());
    EXPECT_EQ(t.Ti3_czas(), 900);
    EXPECT_FALSE(t.Ti3_enable());
    EXPECT_EQ(t.Ti4_czas(), 3600);
    EXPECT_FALSE(t.Ti4_enable());
}

TEST(Tstimer, StepsOncePerClockSecondWhateverTheCallRate)
{
    for (const double callMs : {50.0, 130.0, 300.0, 999.0}) {
        Ticker t;
        t.start(); // 08:00:00.100
        const TDateTime end = TDateTime::encode(2026, 1, 5, 8, 0, 30, 500);
        // The end is tested before advancing, so no call lands after 08:00:30.500. At 999 ms the
        // 30th call comes at 08:00:30.070 and the next would come at 31.069, which gives 30 steps
        // just as at 50 ms.
        while (t.clock.now() + callMs / TDateTime::MSecsPerDay <= end) {
            t.clock.advanceMs(callMs);
            t.timer.testing();
        }
        EXPECT_EQ(t.steps, 30) << callMs;
    }

    Ticker t;
    t.timer.testing();
    t.timer.testing();
    t.clock.advanceMs(850); // 08:00:00.950: same second
    t.timer.testing();
    EXPECT_EQ(t.steps, 0);
    t.clock.advanceMs(50); // 08:00:01.000
    t.timer.testing();
    t.timer.testing();
    EXPECT_EQ(t.steps, 1);
}

// Periods and switches for programs 1 to 4 are at array indices 0 to 3. The name becomes part of
// the test name, so GoogleTest accepts only letters, digits and underscores in it.
struct ProgramCase
{
    const char *name;
    int czas[4];
    bool enable[4];
    int steps;
    std::vector<std::string> expected;
};

class TstimerPrograms : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(TstimerPrograms, FireEveryPeriodSeconds)
{
    const ProgramCase &c = GetParam();
    Ticker t;
    t.timer.setTi1_czas(c.czas[0]);
    t.timer.setTi2_czas(c.czas[1]);
    t.timer.setTi3_czas(c.czas[2]);
    t.timer.setTi4_czas(c.czas[3]);
    t.timer.setTi1_enable(c.enable[0]);
    t.timer.setTi2_enable(c.enable[1]);
    t.timer.setTi3_enable(c.enable[2]);
    t.timer.setTi4_enable(c.enable[3]);
    t.start();
    t.stepBy(c.steps);
    EXPECT_EQ(t.firings(), c.expected);
}

// The third row shows the order within a step: with periods 2, 2, 1, 2, step 1 fires program 3
// alone, and step 2 fires 1, 2, 3, 4 in number order.
INSTANTIATE_TEST_SUITE_P(Table, TstimerPrograms,
    ::testing::Values(
        ProgramCase{"Period5FiresAtThe5th10th15thStep", {5, 0, 0, 0}, {true, false, false, false}, 16,
            {"1@5", "1@10", "1@15"}},
        ProgramCase{"Period1FiresAtEveryStep", {0, 1, 0, 0}, {false, true, false, false}, 4,
            {"2@1", "2@2", "2@3", "2@4"}},
        ProgramCase{"ProgramsFireInOrderWithinAStep", {2, 2, 1, 2}, {true, true, true, true}, 4,
            {"3@1", "1@2", "2@2", "3@2", "4@2", "3@3", "1@4", "2@4", "3@4", "4@4"}},
        ProgramCase{"PeriodZeroNeverFires", {0, 0, 0, 0}, {true, true, true, true}, 10, {}},
        ProgramCase{"NegativePeriodNeverFires", {-3, 0, 0, -1}, {true, false, false, true}, 10, {}},
        ProgramCase{"DisabledNeverFires", {1, 2, 3, 4}, {false, false, false, false}, 10, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Tstimer, StationTickersFireAtTheirPeriods)
{
    // One hour of the station's two tickers, called every 300 ms.
    Ticker t1;
    Ticker t2;
    Station::configureTickers(t1.timer, t2.timer);
    t1.start();
    t1.stepBy(3600);
    // A count is 3600 divided by the period, rounded down. 720 therefore means a period of 5
    // steps, which agrees with the first firing at step 5.
    EXPECT_EQ(t1.count(1), 15);
    EXPECT_EQ(t1.count(2), 6);
    EXPECT_EQ(t1.count(3), 0);
    EXPECT_EQ(t1.count(4), 720);
    EXPECT_EQ(t1.firings().front(), "4@5");

    t2.start();
    t2.stepBy(3600);
    EXPECT_EQ(t2.count(1), 20);
    EXPECT_EQ(t2.count(2), 10);
    EXPECT_EQ(t2.count(3), 2);
    EXPECT_EQ(t2.count(4), 0) << "the station leaves the second ticker's fourth program off";
}

TEST(Tstimer, AGapMakesOneStepWithoutCatchingUp)
{
    struct Gap
    {
        const char *name;
        double seconds;
    };
    // After two steps the clock shows 08:00:02.200, so the one-minute, three-day and one-hour
    // shifts all land on the same second of the minute. A step is still due, so comparing that
    // number alone would not do. Period 3 makes the single step after the gap the one that fires.
    for (const Gap &g : {Gap{"busy for 2.5 s", 2.5}, Gap{"exactly one minute", 60.0}, Gap{"off for three days", 3 * 86400.0},
             Gap{"clock set back an hour", -3600.0}}) {
        Ticker t;
        t.timer.setTi1_czas(3);
        t.start();
        t.stepBy(2);
        t.clock.advanceSeconds(g.seconds);
        t.timer.testing();
        EXPECT_EQ(t.steps, 3) << g.name;
        EXPECT_EQ(t.firings(), std::vector<std::string>{"1@3"}) << g.name;
        t.timer.testing();
        EXPECT_EQ(t.steps, 3) << g.name;
    }
}

TEST(Tstimer, CountsKeepThroughDisablingPeriodChangesAndUnassignedEvents)
{
    Ticker t;
    t.timer.setTi1_enable(false);
    t.timer.setTi2_czas(5);
    t.timer.setTi2_enable(true);
    t.start();
    t.stepBy(3); // count 3
    t.timer.setTi2_enable(false);
    t.stepBy(4); // steps 4..7 not counted
    t.timer.setTi2_enable(true);
    t.stepBy(2); // steps 8, 9: count 5
    EXPECT_EQ(t.firings(), std::vector<std::string>{"2@9"});

    t.stepBy(2); // steps 10, 11: count 2
    t.timer.setTi2_czas(3);
    t.stepBy(1); // step 12: count 3 reaches the new period
    EXPECT_EQ(t.firings(), (std::vector<std::string>{"2@9", "2@12"}));

    // Period 0 holds its count at 0: set to 2 later, it fires two steps after.
    t.timer.setTi3_czas(0);
    t.timer.setTi3_enable(true);
    t.stepBy(5); // steps 13..17
    t.timer.setTi3_czas(2);
    t.stepBy(2); // steps 18, 19
    EXPECT_EQ(t.count(3), 1);
    // Program 2 is still running with period 3 and fires at steps 15 and 18, so the last entry
    // belongs to program 3.
    EXPECT_EQ(t.firings().back(), "3@19");

    // With nothing connected, program 1 still counts and starts over when due.
    ManualClock clock(TDateTime::encode(2026, 1, 5, 8, 0, 0, 100));
    Tstimer bare(clock);
    bare.setTi1_czas(4);
    const auto step = [&] {
        clock.advanceSeconds(1);
        bare.testing();
    };
    bare.testing();
    for (int i = 0; i < 6; ++i) // steps 1..6: fired unseen at step 4, count 2
        step();
    int seen = 0;
    QObject::connect(&bare, &Tstimer::OnProg1, [&seen] { ++seen; });
    // Step 7 brings the count to 3 of 4. Had the unseen firing at step 4 not restarted the count,
    // a firing would show up here.
    step();
    EXPECT_EQ(seen, 0);
    step(); // step 8
    EXPECT_EQ(seen, 1);
}

} // namespace
