/*
 * Checks the shift clock TTZMR: which shift a time belongs to, when a shift starts, how the record
 * in zmr.dat is laid out, and when shift and month counters are to be reset. Time comes from a
 * ManualClock and the file lives in a TempFolder, so tests can jump over days and carry the file
 * across a restart. A clock object is used in a fixed order: start() reads the record, then test()
 * at each tick compares it with the time, calls the resets and stores a change. The last test
 * connects the clock to the counters store itself.
 */
#include "station/engine/ttzmr.h"

#include "station/engine/tsvbase.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// "2026-01-05 13:59:59.700" (seconds and milliseconds optional).
TDateTime at(const char *text)
{
    // Parts that the text leaves out keep the value 0, so "2026-01-05 14:00" means exactly
    // 14:00:00.000.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    // The milliseconds are read as a whole number and not as a fraction, so they need three
    // digits: ".700" is 700 ms, but ".7" would be 7 ms.
    const int n = std::sscanf(text, "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
    // Fewer than five values means date, hour and minute are not all there. Throwing makes a
    // mistyped table entry fail at once and not turn into some other time.
    if (n < 5)
        throw std::invalid_argument(text);
    return TDateTime::encode(y, mo, d, h, mi, s, ms);
}

// Drops the milliseconds, so a tick at 13:59:59.400 appears as 13:59:59 in the expected lists
// further down.
std::string show(TDateTime t)
{
    const TDateTime::Parts p = t.decode();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Which shift a time is in, the shift before it, and when a shift starts.

struct ShiftCase
{
    const char *name;
    int scheme;
    const char *time;
    // jaka is the shift at the given time and byla the one before it in the rotation. Before shift
    // 1 comes shift 3 in schemes 0 and 1, but shift 2 in scheme 2, which has only two.
    int jaka;
    int byla;
};

class ShiftOfTime : public ::testing::TestWithParam<ShiftCase>
{
};

// The clock is set to the same moment that is passed as an argument, so jakaZmiana() with and
// without a time must agree. The scheme has to be set first, because the boundaries depend on it.
TEST_P(ShiftOfTime, FollowsTheSchemeTable)
{
    const ShiftCase &c = GetParam();
    ManualClock clock(at(c.time));
    TempFolder folder;
    TTZMR zmr(clock, folder.path());
    zmr.setSchemat(static_cast<quint8>(c.scheme));
    EXPECT_EQ(zmr.jakaZmiana(at(c.time)), c.jaka);
    EXPECT_EQ(zmr.jakaZmiana(), c.jaka) << "the clock's own time";
    EXPECT_EQ(zmr.bylaZmiana(at(c.time)), c.byla);
}

// A shift includes its start and excludes its end: 05:59:59.999 is still shift 3 and 06:00 is
// shift 1. Shifts start at 6, 14 and 22 in scheme 0, at 7, 15 and 23 in scheme 1, and at 6 and 18
// in scheme 2. A night shift keeps its number past midnight.
INSTANTIATE_TEST_SUITE_P(Table, ShiftOfTime,
    ::testing::Values(
        ShiftCase{"S0_0559_Night", 0, "2026-01-05 05:59:59.999", 3, 2},
        ShiftCase{"S0_0600_Morning", 0, "2026-01-05 06:00", 1, 3},
        ShiftCase{"S0_1359_Morning", 0, "2026-01-05 13:59:59", 1, 3},
        ShiftCase{"S0_1400_Afternoon", 0, "2026-01-05 14:00", 2, 1},
        ShiftCase{"S0_2159_Afternoon", 0, "2026-01-05 21:59", 2, 1},
        ShiftCase{"S0_2200_Night", 0, "2026-01-05 22:00", 3, 2},
        ShiftCase{"S0_Midnight_Night", 0, "2026-01-06 00:00", 3, 2},
        ShiftCase{"S1_0659_Night", 1, "2026-01-05 06:59", 3, 2},
        ShiftCase{"S1_0700_Morning", 1, "2026-01-05 07:00", 1, 3},
        ShiftCase{"S1_1500_Afternoon", 1, "2026-01-05 15:00", 2, 1},
        ShiftCase{"S1_2259_Afternoon", 1, "2026-01-05 22:59", 2, 1},
        ShiftCase{"S1_2330_Night", 1, "2026-01-05 23:30", 3, 2},
        ShiftCase{"S2_0600_Day", 2, "2026-01-05 06:00", 1, 2},
        ShiftCase{"S2_1759_Day", 2, "2026-01-05 17:59", 1, 2},
        ShiftCase{"S2_1800_Night", 2, "2026-01-05 18:00", 2, 1},
        ShiftCase{"S2_0300_Night", 2, "2026-01-05 03:00", 2, 1},
        ShiftCase{"S3_UnknownSchemeIsAlwaysShift3", 3, "2026-01-05 10:00", 3, 2},
        ShiftCase{"S255_UnknownSchemeIsAlwaysShift3", 255, "2026-01-05 02:00", 3, 2}),
    [](const auto &info) { return std::string(info.param.name); });

struct StartCase
{
    const char *name;
    int scheme;
    int y, m, d, shift;
    const char *expected;
};

class ShiftStart : public ::testing::TestWithParam<StartCase>
{
};

// The text comparison gives a readable failure but shows whole seconds only; comparing days() as
// well catches a stray fraction of a second.
TEST_P(ShiftStart, IsTheDatePlusTheStartHour)
{
    const StartCase &c = GetParam();
    ManualClock clock;
    TempFolder folder;
    TTZMR zmr(clock, folder.path());
    zmr.setSchemat(static_cast<quint8>(c.scheme));
    const TDateTime start = zmr.PoczatekZmiany(c.y, c.m, c.d, c.shift);
    EXPECT_EQ(show(start), c.expected);
    EXPECT_DOUBLE_EQ(start.days(), at(c.expected).days());
}

// The last shift starts in the evening of the date given, so shift 3 of 2026-12-31 starts at 22:00
// that day and not in the new year. A shift number the scheme does not have adds no hours, which
// leaves midnight of the date.
INSTANTIATE_TEST_SUITE_P(Table, ShiftStart,
    ::testing::Values(
        StartCase{"S0_Shift1", 0, 2026, 1, 5, 1, "2026-01-05 06:00:00"},
        StartCase{"S0_Shift2", 0, 2026, 1, 5, 2, "2026-01-05 14:00:00"},
        StartCase{"S0_Shift3InTheEveningOfTheDate", 0, 2026, 12, 31, 3, "2026-12-31 22:00:00"},
        StartCase{"S1_LeapDayNight", 1, 2024, 2, 29, 3, "2024-02-29 23:00:00"},
        StartCase{"S1_Shift1", 1, 2024, 3, 1, 1, "2024-03-01 07:00:00"},
        StartCase{"S2_Shift2", 2, 2026, 6, 1, 2, "2026-06-01 18:00:00"},
        StartCase{"S2_NoShift3_Midnight", 2, 2026, 6, 1, 3, "2026-06-01 00:00:00"},
        StartCase{"UnknownScheme_Midnight", 7, 2026, 6, 1, 1, "2026-06-01 00:00:00"},
        StartCase{"ShiftZero_Midnight", 0, 2026, 6, 1, 0, "2026-06-01 00:00:00"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The record in zmr.dat.

TEST(TTZMR_R, EncodesEachFieldAtItsOffsetLittleEndian)
{
    // The values are chosen to expose mix-ups: 0x0102 has two different bytes, -2 tests the sign,
    // and day numbers such as 45351.25 are exact in binary, so they can be compared for equality.
    TTZMR_R r;
    r.zmiana = 0x0102;
    r.oldzmiana = 3;
    r.oldmc = 12;
    r.x1 = -2;
    r.x2 = 0x0A0B0C0D;
    r.changez = TDateTime(45351.25);
    r.changem = TDateTime(45352.0);
    r.tx2 = TDateTime(-1.5);

    const QByteArray b = r.encode();
    ASSERT_EQ(b.size(), 40);
    const char *p = b.constData();
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 0), 0x0102);
    EXPECT_EQ(static_cast<quint8>(p[0]), 0x02) << "low byte first";
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 2), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 4), 12);
    // Three 16-bit fields fill bytes 0 to 5, and two zero bytes bring the first 32-bit field to
    // offset 8. The test reads fixed offsets because encode and decode could share a mistake and
    // still agree with each other.
    EXPECT_EQ(p[6], 0) << "padding";
    EXPECT_EQ(p[7], 0) << "padding";
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 8), -2);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 12), 0x0A0B0C0D);
    // The times are stored as the bit patterns of doubles at 16, 24 and 32, so the record ends at
    // byte 40.
    EXPECT_EQ(std::bit_cast<double>(qFromLittleEndian<quint64>(p + 16)), 45351.25);
    EXPECT_EQ(std::bit_cast<double>(qFromLittleEndian<quint64>(p + 24)), 45352.0);
    EXPECT_EQ(std::bit_cast<double>(qFromLittleEndian<quint64>(p + 32)), -1.5);

    EXPECT_EQ(TTZMR_R::decode(b), r);
    EXPECT_EQ(TTZMR_R::decode(b + QByteArray(5, 'x')), r) << "bytes beyond one record are ignored";
    // One byte short must give no record at all, not one with a partly filled last field.
    EXPECT_EQ(TTZMR_R::decode(b.left(39)), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Change detection over time: ticks at chosen moments, restarts, and the resets they cause.

// Records every reset the clock asks for, and checks that each batch covers supervisors 1..64.
struct ResetLog
{
    // Filled in by the scenario test after each tick, not by the callbacks: one entry stands for a
    // whole batch of 64 calls.
    std::vector<std::string> entries;
    // With 65 places the index is the supervisor number. Place 0 shows whether a reset was asked
    // for number 0, and at() throws for a number above 64.
    std::array<int, 65> zm{};
    std::array<int, 65> mc{};

    // The callbacks keep a pointer to this log, so it must stay in place for as long as the
    // returned Resets are in use.
    TTZMR::Resets resets()
    {
        return {[this](int sv) { ++zm.at(sv); }, [this](int sv) { ++mc.at(sv); }};
    }
};

struct Step
{
    const char *time;
    bool restart = false; // the program ends and starts again before this tick
};

struct ScenarioCase
{
    const char *name;
    int scheme;
    std::vector<Step> steps;
    std::vector<std::string> expected; // "zm <time>" / "mc <time>" per reset of all supervisors
};

// The folder and the clock belong to the fixture and so outlive each TTZMR; what a restart carries
// over is zmr.dat alone.
class ShiftClockScenario : public ::testing::TestWithParam<ScenarioCase>
{
protected:
    TempFolder folder;
    ManualClock clock;
};

// Plays the steps in order, one test() call per step, and turns the counted calls into a list of
// resets with their times.
TEST_P(ShiftClockScenario, ResetsOncePerChange)
{
    const ScenarioCase &c = GetParam();
    ResetLog log;
    std::unique_ptr<TTZMR> zmr;
    for (const Step &s : c.steps) {
        clock.set(at(s.time));
        // The first step creates the clock object, and a restart replaces it. The new one knows
        // nothing of the old one's memory: it gets its scheme again and reads the last shift and
        // month from the file in start().
        if (!zmr || s.restart) {
            zmr = std::make_unique<TTZMR>(clock, folder.path());
            zmr->setSchemat(static_cast<quint8>(c.scheme));
            zmr->start();
        }
        // Copies from before the tick let it be judged by itself: every supervisor must gain as
        // much as supervisor 1, and that gain may be only 0 or 1.
        const std::array<int, 65> zmBefore = log.zm, mcBefore = log.mc;
        ASSERT_TRUE(zmr->test(log.resets())) << s.time;
        for (int sv = 1; sv <= 64; ++sv) {
            ASSERT_EQ(log.zm[sv] - zmBefore[sv], log.zm[1] - zmBefore[1]) << "sv " << sv << " at " << s.time;
            ASSERT_EQ(log.mc[sv] - mcBefore[sv], log.mc[1] - mcBefore[1]) << "sv " << sv << " at " << s.time;
        }
        ASSERT_LE(log.zm[1] - zmBefore[1], 1);
        ASSERT_LE(log.mc[1] - mcBefore[1], 1);
        // After the checks above, supervisor 1 speaks for all 64. The shift entry is added before
        // the month entry whatever the order of the callbacks, so the expected lists name zm first
        // when both fall in one tick.
        if (log.zm[1] != zmBefore[1])
            log.entries.push_back("zm " + show(clock.now()));
        if (log.mc[1] != mcBefore[1])
            log.entries.push_back("mc " + show(clock.now()));
    }
    EXPECT_EQ(log.entries, c.expected);
    EXPECT_EQ(log.zm[0], 0);
    EXPECT_EQ(log.mc[0], 0);

    // zmr.dat holds what the clock last saw.
    const std::optional<TTZMR_R> stored = TTZMR_R::decode(folder.read(QStringLiteral("zmr.dat")));
    // Stops here if the file holds no record, since the lines below dereference it.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, zmr->RD());
    EXPECT_EQ(stored->oldzmiana, zmr->jakaZmiana());
    EXPECT_EQ(stored->oldmc, clock.now().month());
}

// The shift number alone does not decide. 08:00 on 5 January and 09:00 on 8 January are both shift
// 1, yet a new shift has begun and a reset is due; 22:30 and 03:00 the next morning are one night
// shift and none is due. In the same way March 2025 and March 2026 differ as months. When a month
// ends during the night shift, the month resets at midnight and the shift only at its own end. An
// unknown scheme has no shift starts, so after the first tick only the month can change.
INSTANTIATE_TEST_SUITE_P(Table, ShiftClockScenario,
    ::testing::Values(
        ScenarioCase{"FirstRunResetsShiftAndMonth", 0,
            {{"2026-01-05 08:00"}, {"2026-01-05 08:00:00.300"}, {"2026-01-05 13:00"}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00"}},
        ScenarioCase{"ShiftChangeAtTwoPmOnce", 0,
            {{"2026-01-05 13:59:59.400"}, {"2026-01-05 13:59:59.700"}, {"2026-01-05 14:00"},
                {"2026-01-05 14:00:00.300"}, {"2026-01-05 14:00:00.600"}, {"2026-01-05 21:59:59.900"}},
            {"zm 2026-01-05 13:59:59", "mc 2026-01-05 13:59:59", "zm 2026-01-05 14:00:00"}},
        ScenarioCase{"NightShiftRunsThroughMidnight", 0,
            {{"2026-01-05 21:59:59.700"}, {"2026-01-05 22:00"}, {"2026-01-05 23:59:59.700"},
                {"2026-01-06 00:00"}, {"2026-01-06 00:00:00.300"}, {"2026-01-06 05:59:59.700"},
                {"2026-01-06 06:00"}},
            {"zm 2026-01-05 21:59:59", "mc 2026-01-05 21:59:59", "zm 2026-01-05 22:00:00",
                "zm 2026-01-06 06:00:00"}},
        ScenarioCase{"MonthEndsInTheNightShift", 0,
            {{"2026-01-31 21:00"}, {"2026-01-31 22:00"}, {"2026-01-31 23:59:59.700"}, {"2026-02-01 00:00"},
                {"2026-02-01 00:00:00.300"}, {"2026-02-01 06:00"}},
            {"zm 2026-01-31 21:00:00", "mc 2026-01-31 21:00:00", "zm 2026-01-31 22:00:00",
                "mc 2026-02-01 00:00:00", "zm 2026-02-01 06:00:00"}},
        ScenarioCase{"LeapDayIsAnOrdinaryDay", 1,
            {{"2024-02-28 22:00"}, {"2024-02-28 23:00"}, {"2024-02-29 00:00"}, {"2024-02-29 07:00"},
                {"2024-02-29 23:00"}, {"2024-03-01 00:00"}, {"2024-03-01 06:59:59.700"}, {"2024-03-01 07:00"}},
            {"zm 2024-02-28 22:00:00", "mc 2024-02-28 22:00:00", "zm 2024-02-28 23:00:00",
                "zm 2024-02-29 07:00:00", "zm 2024-02-29 23:00:00", "mc 2024-03-01 00:00:00",
                "zm 2024-03-01 07:00:00"}},
        ScenarioCase{"YearEnd", 2,
            {{"2025-12-31 17:00"}, {"2025-12-31 18:00"}, {"2026-01-01 00:00"}, {"2026-01-01 06:00"}},
            {"zm 2025-12-31 17:00:00", "mc 2025-12-31 17:00:00", "zm 2025-12-31 18:00:00",
                "mc 2026-01-01 00:00:00", "zm 2026-01-01 06:00:00"}},
        ScenarioCase{"RestartInTheSameShiftResetsNothing", 0,
            {{"2026-01-05 08:00"}, {"2026-01-05 09:30", true}, {"2026-01-05 13:59", true}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00"}},
        ScenarioCase{"RestartInTheSameNightShiftAfterMidnight", 0,
            {{"2026-01-05 22:30"}, {"2026-01-06 03:00", true}},
            {"zm 2026-01-05 22:30:00", "mc 2026-01-05 22:30:00"}},
        ScenarioCase{"RestartInTheNextShiftResetsTheShift", 0,
            {{"2026-01-05 08:00"}, {"2026-01-05 15:00", true}, {"2026-01-05 15:00:00.300"}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00", "zm 2026-01-05 15:00:00"}},
        ScenarioCase{"RestartInTheNextMonthResetsBoth", 0,
            {{"2026-01-31 08:00"}, {"2026-02-02 15:00", true}},
            {"zm 2026-01-31 08:00:00", "mc 2026-01-31 08:00:00", "zm 2026-02-02 15:00:00",
                "mc 2026-02-02 15:00:00"}},
        ScenarioCase{"OffForDaysBackInTheSameShiftNumber", 0,
            {{"2026-01-05 08:00"}, {"2026-01-08 09:00", true}, {"2026-01-08 10:00"}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00", "zm 2026-01-08 09:00:00"}},
        ScenarioCase{"OffForANightBackInTheNextNightShift", 0,
            {{"2026-01-05 23:00"}, {"2026-01-07 01:00", true}},
            {"zm 2026-01-05 23:00:00", "mc 2026-01-05 23:00:00", "zm 2026-01-07 01:00:00"}},
        ScenarioCase{"OffForAYearBackInTheSameMonthAndShift", 0,
            {{"2025-03-10 08:00"}, {"2026-03-02 08:00", true}},
            {"zm 2025-03-10 08:00:00", "mc 2025-03-10 08:00:00", "zm 2026-03-02 08:00:00",
                "mc 2026-03-02 08:00:00"}},
        ScenarioCase{"SuspendedForADayWithoutRestart", 0,
            {{"2026-01-05 08:00"}, {"2026-01-06 08:00"}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00", "zm 2026-01-06 08:00:00"}},
        ScenarioCase{"UnknownSchemeIsOneEndlessShift", 9,
            {{"2026-01-05 08:00"}, {"2026-01-06 08:00"}, {"2026-01-09 23:00", true}, {"2026-02-01 00:00"}},
            {"zm 2026-01-05 08:00:00", "mc 2026-01-05 08:00:00", "mc 2026-02-01 00:00:00"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The clock stands at 08:00 in shift 1. The tests on this fixture set no scheme and rely on the
// default one, whose next change is at 14:00.
class ShiftClockFile : public ::testing::Test
{
protected:
    QString zmrPath() const { return folder.filePath(QStringLiteral("zmr.dat")); }

    TempFolder folder;
    ManualClock clock{at("2026-01-05 08:00")};
    ResetLog log;
};

TEST_F(ShiftClockFile, TestDoesNothingBeforeStart)
{
    // Before start() the stored record has not been read. Comparing an empty one with the time
    // would look like a first run and clear counters in the middle of a shift, so test() must
    // neither reset nor write, and it reports no failure.
    TTZMR zmr(clock, folder.path());
    EXPECT_TRUE(zmr.test(log.resets()));
    EXPECT_EQ(log.zm[1] + log.mc[1], 0);
    EXPECT_FALSE(QFile::exists(zmrPath()));
}

TEST_F(ShiftClockFile, WritesOnlyWhenSomethingChangedAndKeepsTheReservedFields)
{
    // Shift 1 since 06:00 and month 1 since its first day fit the clock's 08:00, so no change is
    // due at first. zmiana, x1, x2 and tx2 get unusual values so that losing one shows up in the
    // byte comparison at the end.
    TTZMR_R seeded;
    seeded.zmiana = 77;
    seeded.oldzmiana = 1;
    seeded.oldmc = 1;
    seeded.x1 = 5;
    seeded.x2 = -6;
    seeded.changez = at("2026-01-05 06:00");
    seeded.changem = at("2026-01-01 00:00");
    seeded.tx2 = TDateTime(123.5);
    folder.write(QStringLiteral("zmr.dat"), seeded.encode());

    TTZMR zmr(clock, folder.path());
    zmr.start();
    EXPECT_EQ(zmr.RD(), seeded);

    // Nothing changed: the file is not rewritten, so a removed file stays removed.
    QFile::remove(zmrPath());
    ASSERT_TRUE(zmr.test(log.resets()));
    EXPECT_FALSE(QFile::exists(zmrPath()));

    clock.set(at("2026-01-05 14:00:00.100"));
    ASSERT_TRUE(zmr.test(log.resets()));
    // Only two fields may differ after the shift change. changez takes the moment of the tick,
    // 14:00:00.100, and not the nominal start of the shift; the month fields stay, as it is still
    // January.
    TTZMR_R expected = seeded;
    expected.oldzmiana = 2;
    expected.changez = at("2026-01-05 14:00:00.100");
    const QByteArray bytes = folder.read(QStringLiteral("zmr.dat"));
    EXPECT_EQ(bytes, expected.encode());
    EXPECT_EQ(log.zm[64], 1);
    EXPECT_EQ(log.mc[64], 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("zmr.dat")})
        << "no temporary file is left behind";
}

struct BadFileCase
{
    const char *name;
    QByteArray content;
};

// Takes the parameter through WithParamInterface because ShiftClockFile is already a Test;
// TestWithParam would bring in a second Test base.
class ShiftClockBadFile : public ShiftClockFile, public ::testing::WithParamInterface<BadFileCase>
{
};

// A record that cannot be used counts as none: start() removes the file and leaves the default
// record. The next tick then behaves like a first run, resets both kinds of counter and writes a
// full record again.
TEST_P(ShiftClockBadFile, IsDeletedAtStartAndBothCountersAreReset)
{
    folder.write(QStringLiteral("zmr.dat"), GetParam().content);
    TTZMR zmr(clock, folder.path());
    zmr.start();
    EXPECT_FALSE(QFile::exists(zmrPath()));
    EXPECT_EQ(zmr.RD(), TTZMR_R{});

    ASSERT_TRUE(zmr.test(log.resets()));
    EXPECT_EQ(log.zm[1], 1);
    EXPECT_EQ(log.mc[1], 1);
    EXPECT_EQ(folder.read(QStringLiteral("zmr.dat")).size(), 40);
}

// Builds a record that is valid for the fixture's time except for the one double at offset, so a
// rejection can only come from that value.
QByteArray withTime(int offset, double days)
{
    TTZMR_R r;
    r.oldzmiana = 1;
    r.oldmc = 1;
    r.changez = at("2026-01-05 06:00");
    r.changem = at("2026-01-01 00:00");
    QByteArray b = r.encode();
    // Writes the bits straight into the encoded bytes, so a value such as NaN gets into the file
    // without passing through a TDateTime.
    qToLittleEndian(std::bit_cast<quint64>(days), b.data() + offset);
    return b;
}

// The first two contents are too short for a record. The other two have the full 40 bytes but an
// impossible time, at offset 16 for changez and at 24 for changem.
INSTANTIATE_TEST_SUITE_P(Table, ShiftClockBadFile,
    ::testing::Values(
        BadFileCase{"Empty", QByteArray()},
        BadFileCase{"OneByteShort", QByteArray(39, '\0')},
        BadFileCase{"ShiftChangeTimeNotANumber", withTime(16, std::numeric_limits<double>::quiet_NaN())},
        BadFileCase{"MonthChangeTimeBeyondYear9999", withTime(24, 1e12)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShiftClockFile, ALongerFileIsReadForItsFirstRecord)
{
    TTZMR_R seeded;
    seeded.oldzmiana = 1;
    seeded.oldmc = 1;
    seeded.changez = at("2026-01-05 06:00");
    seeded.changem = at("2026-01-01 00:00");
    // The record fits 08:00 in shift 1 of January, so a reset would show that the extra 40 bytes
    // had made the clock reject or misread it.
    folder.write(QStringLiteral("zmr.dat"), seeded.encode() + QByteArray(40, '\x7f'));
    TTZMR zmr(clock, folder.path());
    zmr.start();
    EXPECT_EQ(zmr.RD(), seeded);
    ASSERT_TRUE(zmr.test(log.resets()));
    EXPECT_EQ(log.zm[1] + log.mc[1], 0);
}

// Resetting must not depend on the disk. The first tick resets the counters and returns false
// because the record could not be stored; the second tries the write again but does not reset
// again, since the clock already holds the new shift and month in memory.
TEST_F(ShiftClockFile, AFailedWriteStillResetsAndIsRetriedAtTheNextTick)
{
    // A folder in the way of zmr.dat: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("zmr.dat")));
    TTZMR zmr(clock, folder.path());
    zmr.start();

    EXPECT_FALSE(zmr.test(log.resets()));
    EXPECT_EQ(log.zm[1], 1);
    EXPECT_EQ(log.mc[1], 1);
    EXPECT_FALSE(zmr.test(log.resets())) << "retried, still blocked";
    EXPECT_EQ(log.zm[1], 1) << "the change is not reported twice";

    // With the way clear, the next tick stores the pending record although neither shift nor month
    // has changed since. The total of 2 is the one shift and one month reset of the first tick.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("zmr.dat")));
    clock.advanceMs(300);
    EXPECT_TRUE(zmr.test(log.resets()));
    EXPECT_EQ(TTZMR_R::decode(folder.read(QStringLiteral("zmr.dat"))), zmr.RD());
    EXPECT_EQ(log.zm[1] + log.mc[1], 2);
}

// The counters store's own resets: shift counters at a shift change, month counters at a month change.
TEST(ShiftClockWithStore, ResetsTheShiftAndMonthCountersOfEverySupervisor)
{
    TempFolder folder;
    ManualClock clock(at("2026-01-31 13:00"));
    Lampy lampy;
    TSVBase store(folder.path(), clock, lampy);
    TTZMR zmr(clock, folder.path());
    zmr.start();
    // With no file yet, this tick resets both kinds and records shift 1 and January. Later ticks
    // then report only the changes the test brings about.
    ASSERT_TRUE(zmr.test(TTZMR::resetsOf(store)));

    // No value is 0 and each depends on the supervisor number, so a counter left alone cannot pass
    // for one that was reset, nor a neighbour's value for the right one.
    const auto fill = [&store] {
        store.withLock([](StanyNadzorcow &stany) {
            for (int sv = 1; sv <= 64; ++sv) {
                TSVStan &s = stany[sv];
                s.cykle_mc = s.cykle_zm = s.cykle_pr = sv;
                s.sztuki_mc = s.sztuki_zm = s.sztuki_pr = 1.5f * sv;
                s.praca_mc = s.praca_zm = s.praca_pr = 10 * sv;
                s.mp_mc = s.mp_zm = s.mp_pr = 20 * sv;
                s.postoj_mc = s.postoj_zm = s.postoj_pr = 30 * sv;
            }
        });
    };

    fill();
    clock.set(at("2026-01-31 14:00"));
    ASSERT_TRUE(zmr.test(TTZMR::resetsOf(store)));
    for (int sv : {1, 33, 64}) {
        const TSVStan s = store.stan(sv);
        // fill() stores only positive numbers, so the sum can be 0 only if all four counters were
        // cleared.
        EXPECT_EQ(s.cykle_zm + s.praca_zm + s.mp_zm + s.postoj_zm, 0) << sv;
        EXPECT_EQ(s.sztuki_zm, 0.0f) << sv;
        EXPECT_EQ(s.cykle_mc, sv) << "month counters kept";
        EXPECT_EQ(s.cykle_pr, sv) << "manual-reset counters kept";
    }

    // This tick uses up the change into shift 3. Filling afterwards gives the shift counters new
    // values, so the tick at midnight, still in shift 3, must clear the month counters and leave
    // the others.
    clock.set(at("2026-01-31 22:00"));
    ASSERT_TRUE(zmr.test(TTZMR::resetsOf(store)));
    fill();
    clock.set(at("2026-02-01 00:00"));
    ASSERT_TRUE(zmr.test(TTZMR::resetsOf(store)));
    for (int sv : {1, 33, 64}) {
        const TSVStan s = store.stan(sv);
        EXPECT_EQ(s.cykle_mc + s.praca_mc + s.mp_mc + s.postoj_mc, 0) << sv;
        EXPECT_EQ(s.sztuki_mc, 0.0f) << sv;
        EXPECT_EQ(s.cykle_zm, sv) << "no shift change at midnight";
        EXPECT_EQ(s.postoj_pr, 30 * sv);
    }
}

} // namespace
