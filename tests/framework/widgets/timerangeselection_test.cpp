/*
 * Checks how a TimeRangeSelection turns a chosen list entry into a start and stop moment, words
 * the range as captions and text, and keeps it in an ini file. A ManualClock set in 2024 supplies
 * "now", so expected dates can be written as literals. Parameterised suites hold the tables of
 * entries, captions, refused ini contents and policies, while plain fixture tests run sequences in
 * which one choice affects the next. The policy tests build their own selection, because the
 * policy is a constructor argument.
 */
#include "framework/widgets/timerangeselection.h"

#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmytime.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fw::TimeRangeSelection;

namespace {

using R = TimeRangeSelection;

TDateTime dateOf(int y, int m, int d)
{
    return TDateTime::encodeDate(y, m, d);
}

// Gives the last moment of a day, midnight plus R::DayEnd, which stays below the next midnight.
TDateTime endOf(int y, int m, int d)
{
    return dateOf(y, m, d) + R::DayEnd;
}

// Formats down to the millisecond, so that a mismatch reads as a date and not as a raw number. The
// end of 31 May 2024 becomes "2024-05-31 23:59:59.999".
std::string text(TDateTime t)
{
    const TDateTime::Parts p = R::shown(t).decode();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                             p.second, p.msec)
        .toStdString();
}

// 2024 is a leap year; "now" is a Friday in May.
class TimeRangeSelectionTest : public ::testing::Test
{
protected:
    // Has to stand before sel, since members are built in declaration order and sel is constructed
    // from the clock.
    ManualClock clock{TDateTime::encode(2024, 5, 17, 10, 30, 0)};
    TimeRangeSelection sel{clock};
};

struct RangeCase
{
    // Used both as the printed value and as the suffix of the test name, so it must be unique in
    // its table and made of letters, digits or underscores.
    const char *name;
    // The range shown before the choice.
    TDateTime startBefore, stopBefore;
    int entry;
    // The expected result of choose(): true when the entry sets a range, false when it leaves the
    // shown one, as Custom and FilterOff do.
    bool taken;
    TDateTime start, stop;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failing case would
// be printed as the bytes of the struct.
void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RangeOfEntry : public TimeRangeSelectionTest, public ::testing::WithParamInterface<RangeCase>
{
};

// The index is expected to follow the entry even where choose() returns false and the range stays.
TEST_P(RangeOfEntry, SetsTheRangeOfTheChosenEntry)
{
    const RangeCase &c = GetParam();
    sel.DTStart = c.startBefore;
    sel.DTStop = c.stopBefore;
    EXPECT_EQ(sel.choose(c.entry), c.taken);
    EXPECT_EQ(text(sel.DTStart), text(c.start));
    EXPECT_EQ(text(sel.DTStop), text(c.stop));
    // text() stops at milliseconds and goes through R::shown(), so the stop is compared as a value
    // too.
    EXPECT_EQ(sel.DTStop, c.stop);
    EXPECT_EQ(sel.index(), c.entry);
}

// Starting ranges in two years show which entries depend on the range already shown. February
// chosen from lastYear ends on 2023-02-28 and from thisYear on 2024-02-29, while CurrentYear gives
// 2024 even from lastYear.
const TDateTime lastYear = dateOf(2023, 1, 1);
const TDateTime thisYear = dateOf(2024, 3, 1);

// R::January + n is the month n places after January, so + 1 is February and + 3 is April. With an
// empty range a month takes the clock's year, hence 2024-04-01. Custom and FilterOff keep a stop
// at midnight as it is, with no day end added.
INSTANTIATE_TEST_SUITE_P(
    Entries, RangeOfEntry,
    ::testing::Values(
        RangeCase{"CurrentYear", lastYear, lastYear, R::CurrentYear, true, dateOf(2024, 1, 1), endOf(2024, 12, 31)},
        RangeCase{"CurrentMonth", lastYear, lastYear, R::CurrentMonth, true, dateOf(2024, 5, 1), endOf(2024, 5, 31)},
        RangeCase{"Today", lastYear, lastYear, R::Today, true, dateOf(2024, 5, 17), endOf(2024, 5, 17)},
        RangeCase{"LeapFebruary", thisYear, thisYear, R::January + 1, true, dateOf(2024, 2, 1), endOf(2024, 2, 29)},
        RangeCase{"FebruaryOfLastYear", lastYear, lastYear, R::January + 1, true, dateOf(2023, 2, 1),
                  endOf(2023, 2, 28)},
        RangeCase{"DecemberOfLastYear", lastYear, lastYear, R::December, true, dateOf(2023, 12, 1),
                  endOf(2023, 12, 31)},
        RangeCase{"MonthWithNoRangeYetIsThisYears", TDateTime(), TDateTime(), R::January + 3, true,
                  dateOf(2024, 4, 1), endOf(2024, 4, 30)},
        RangeCase{"PreviousYear", thisYear, thisYear, R::PreviousYear, true, dateOf(2023, 1, 1), endOf(2023, 12, 31)},
        RangeCase{"CustomKeepsTheRange", dateOf(2024, 2, 3), dateOf(2024, 2, 9), R::Custom, false, dateOf(2024, 2, 3),
                  dateOf(2024, 2, 9)},
        RangeCase{"FilterOffKeepsTheRange", dateOf(2024, 2, 3), dateOf(2024, 2, 9), R::FilterOff, false,
                  dateOf(2024, 2, 3), dateOf(2024, 2, 9)}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST_F(TimeRangeSelectionTest, RangeHoldsEveryMomentOfItsLastDay)
{
    sel.choose(R::CurrentMonth);
    // The last second before midnight, which a range ending at 0.99999 of a day lost.
    EXPECT_GE(sel.DTStop, TDateTime::encode(2024, 5, 31, 23, 59, 59, 999));
    // The stop must also stay under the next midnight, or the range would reach into June.
    EXPECT_LT(sel.DTStop, dateOf(2024, 6, 1));
    EXPECT_EQ(text(sel.DTStop), "2024-05-31 23:59:59.999");
}

// One selection runs through all the steps, because a month takes its year from the range the step
// before left behind. March gives 2023 after PreviousYear, but 2024 after CurrentYear or Today.
TEST_F(TimeRangeSelectionTest, MonthEntriesTakeTheYearOfTheRangeShownBeforeTheChoice)
{
    const TDateTime march2023 = dateOf(2023, 3, 1), march2024 = dateOf(2024, 3, 1);
    struct Step
    {
        int entry;
        TDateTime start;
    } steps[] = {{R::PreviousYear, dateOf(2023, 1, 1)}, {R::January + 2, march2023}, {R::December, dateOf(2023, 12, 1)},
                 {R::CurrentYear, dateOf(2024, 1, 1)},  {R::January + 2, march2024}, {R::PreviousYear, dateOf(2023, 1, 1)},
                 {R::Today, dateOf(2024, 5, 17)},       {R::January + 2, march2024}};
    for (const Step &s : steps) {
        sel.choose(s.entry);
        EXPECT_EQ(text(sel.DTStart), text(s.start)) << "after entry " << s.entry;
    }
}

struct CaptionCase
{
    const char *name;
    int entry;
    // Copied to sel.DateOnly. When true, the Custom caption keeps date and weekday but drops the
    // times.
    bool dateOnly;
    const char16_t *caption;
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptionOfEntry : public TimeRangeSelectionTest, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(CaptionOfEntry, IsExact)
{
    const CaptionCase &c = GetParam();
    // Two different icon numbers reveal which one a caption uses: FilterOff expects idx:7 from
    // iconc, the other entries idx:3 from iconid.
    sel.iconid = 3;
    sel.iconc = 7;
    sel.DateOnly = c.dateOnly;
    // A range in 2023 under a clock in 2024 separates captions built from the range, such as the
    // months and Custom, from those built from the clock, such as CurrentMonth.
    sel.DTStart = dateOf(2023, 2, 1);
    sel.DTStop = endOf(2023, 2, 28);
    EXPECT_EQ(sel.caption(c.entry), QString::fromUtf16(c.caption));
}

// The comparison is exact, double spaces and tags included, so a change of markup has to be
// repeated here.
INSTANTIATE_TEST_SUITE_P(
    Entries, CaptionOfEntry,
    ::testing::Values(
        CaptionCase{"CurrentYear", R::CurrentYear, false,
                    uR"(<IMG src="idx:3" align="top">  Bieżący <b>rok</b><IND x="130">(2024))"},
        CaptionCase{"CurrentMonth", R::CurrentMonth, false,
                    uR"(<IMG src="idx:3" align="top">  Bieżący <b>miesiac</b><IND x="130">(Maj 2024))"},
        CaptionCase{"Today", R::Today, false,
                    uR"(<IMG src="idx:3" align="top">  Bieżąca <b>doba</b><IND x="130">(2024-05-17))"},
        CaptionCase{"January", R::January, false,
                    uR"(<IMG src="idx:3" align="top">  <b>01</b>  <i>Styczeń</i><IND x="130">(2023))"},
        CaptionCase{"October", R::January + 9, false,
                    uR"(<IMG src="idx:3" align="top">  <b>10</b>  <i>Październik</i><IND x="130">(2023))"},
        CaptionCase{"December", R::December, false,
                    uR"(<IMG src="idx:3" align="top">  <b>12</b>  <i>Grudzień</i><IND x="130">(2023))"},
        CaptionCase{"CustomWithTimes", R::Custom, false,
                    uR"(<IMG src="idx:3" align="top">  <b>OdDo</b>  <b>od </b><font color="clgreen">2023-02-01(Śr) 00:00:00</font>  <b>do</b> <font color="clred">2023-02-28(Wt) 23:59:59</font>)"},
        CaptionCase{"CustomDatesOnly", R::Custom, true,
                    uR"(<IMG src="idx:3" align="top">  <b>OdDo</b>  <b>od </b><font color="clgreen">2023-02-01(Śr)</font>  <b>do</b> <font color="clred">2023-02-28(Wt)</font>)"},
        CaptionCase{"PreviousYear", R::PreviousYear, false,
                    uR"(<IMG src="idx:3" align="top">  <b>Miniony Rok</b><IND x="130">(2023))"},
        CaptionCase{"FilterOff", R::FilterOff, false,
                    uR"(<IMG src="idx:7" align="top">  <b><font color="clred">Filtr czasu wyłączony</font></b>)"}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) { return std::string(info.param.name); });

// Ties caption() to choose(): the year in a month's caption is the one that choosing it would
// take.
TEST_F(TimeRangeSelectionTest, MonthCaptionsShowTheYearTheyWouldChoose)
{
    EXPECT_TRUE(sel.caption(R::January).endsWith(u"(2024)"_s)) << "no range yet means this year, not 1899";
    sel.choose(R::PreviousYear);
    for (int i = R::January; i <= R::December; ++i)
        EXPECT_TRUE(sel.caption(i).endsWith(u"(2023)"_s)) << i;
}

// hideRes takes FilterOff out of the list. Choosing it then returns false, keeps the May range and
// sets the index to -1, which still counts as an active filter.
TEST_F(TimeRangeSelectionTest, HiddenFilterOffEntryLeavesSeventeenEntriesAndTheFilterOn)
{
    EXPECT_EQ(sel.captions().size(), 18);
    sel.hideRes = true;
    EXPECT_EQ(sel.captions().size(), 17);
    sel.choose(R::CurrentMonth);
    const TDateTime start = sel.DTStart, stop = sel.DTStop;
    EXPECT_FALSE(sel.choose(R::FilterOff));
    EXPECT_EQ(sel.index(), -1);
    EXPECT_TRUE(sel.FActive());
    EXPECT_EQ(sel.DTStart, start);
    EXPECT_EQ(sel.DTStop, stop);
}

TEST_F(TimeRangeSelectionTest, FilterIsOffOnlyOnTheFilterOffEntry)
{
    for (int i = 0; i < 18; ++i) {
        sel.select(i);
        EXPECT_EQ(sel.FActive(), i != R::FilterOff) << i;
    }
}

// prepareCustom() fills an empty range with today's midnight at both ends. takeCustom() stores
// what the dialog gave: with times, 14:30 is widened to 14:30:00.999; with DateOnly the stop
// becomes the end of its day.
TEST_F(TimeRangeSelectionTest, CustomRangeStartsFromTodayAndWithDatesOnlyEndsWithItsDay)
{
    sel.prepareCustom();
    EXPECT_EQ(sel.DTStart, dateOf(2024, 5, 17));
    EXPECT_EQ(sel.DTStop, dateOf(2024, 5, 17));
    sel.DTStart = dateOf(2024, 1, 2);
    sel.prepareCustom();
    EXPECT_EQ(sel.DTStart, dateOf(2024, 1, 2)) << "a range already shown is where the dialog starts";

    sel.takeCustom(TDateTime::encode(2024, 3, 4, 6, 0), TDateTime::encode(2024, 3, 8, 14, 30));
    EXPECT_EQ(text(sel.DTStop), "2024-03-08 14:30:00.999") << "the dialog's last second is taken whole";
    sel.DateOnly = true;
    sel.takeCustom(dateOf(2024, 3, 4), dateOf(2024, 3, 8));
    EXPECT_EQ(sel.DTStart, dateOf(2024, 3, 4));
    EXPECT_EQ(sel.DTStop, endOf(2024, 3, 8));
}

TEST_F(TimeRangeSelectionTest, RangeAsTextAndSeconds)
{
    sel.DTStart = dateOf(2024, 2, 1);
    sel.DTStop = endOf(2024, 2, 1);
    EXPECT_EQ(sel.RangeAsStr(), u"Zakres czasu od 2024-02-01(Cz) 00:00:00 do 2024-02-01(Cz) 23:59:59"_s);
    // One more than the 86400 seconds of a day.
    EXPECT_EQ(sel.RangeAsSec(), 86401) << "a closed day";
    sel.DateOnly = true;
    EXPECT_EQ(sel.RangeAsStr(), u"Zakres czasu od 2024-02-01(Cz) do 2024-02-01(Cz)"_s);

    // Moves "now" into the range that is chosen next. From 1 May 00:00 to 5 May 10:30 the count is
    // 345600 + 36000 + 1800 = 383400 seconds, not the whole month.
    clock.set(TDateTime::encode(2024, 5, 5, 10, 30, 0));
    sel.choose(R::CurrentMonth);
    EXPECT_EQ(sel.RangeAsSec(), 4 * 86400 + 10 * 3600 + 30 * 60) << "a running month counts to now";
}

class SavedRange : public TimeRangeSelectionTest
{
protected:
    // Must come before ini, which takes its path from this folder.
    TempFolder folder;
    TIniFile ini{folder.filePath(u"TarvoVidaSVSetsLSets.ini"_s)};
    const QString section = u"10"_s;
};

// The stored codes hold year, month, day, hour and minute in twelve digits. The end of a day,
// 23:59:59.999, is therefore written as 2359, and loading has to turn 2359 back into the full day
// end.
TEST_F(SavedRange, RoundTripKeepsTheRangeTheEntryAndTheDayEnd)
{
    struct Case
    {
        int entry;
        const char *start, *stop;
    } cases[] = {{R::CurrentMonth, "202405010000", "202405312359"},
                 {R::CurrentYear, "202401010000", "202412312359"},
                 {R::January + 1, "202402010000", "202402292359"}};
    for (const Case &c : cases) {
        sel.choose(c.entry);
        sel.DTSave(ini, section, 3);
        EXPECT_EQ(ini.ReadString(section, u"dts_dtstart3"_s, {}), QString::fromLatin1(c.start));
        EXPECT_EQ(ini.ReadString(section, u"dts_dtstop3"_s, {}), QString::fromLatin1(c.stop));
        // The default -9 differs both from the entries 0 to 17 and from the -1 of no selection, so
        // a missing key cannot pass for a saved index.
        EXPECT_EQ(ini.ReadInteger(section, u"dt_index3"_s, -9), c.entry);

        TimeRangeSelection loaded(clock);
        ASSERT_TRUE(loaded.DTLoad(ini, section, 3)) << c.entry;
        EXPECT_EQ(loaded.DTStart, sel.DTStart);
        EXPECT_EQ(loaded.DTStop, sel.DTStop) << "the stored day end reads back as the day's end";
        EXPECT_EQ(loaded.index(), c.entry);
    }
}

// Other times are taken to the minute as written: 1430 reads back as 14:30:00.000, unlike 2359,
// which becomes the day's end.
TEST_F(SavedRange, StoredRangeIsTakenAsStoredNotFromItsEntry)
{
    ini.WriteString(section, u"dts_dtstart1"_s, u"202403040615"_s);
    ini.WriteString(section, u"dts_dtstop1"_s, u"202403081430"_s);
    ASSERT_TRUE(sel.DTLoad(ini, section, 1));
    EXPECT_EQ(text(sel.DTStart), "2024-03-04 06:15:00.000");
    EXPECT_EQ(text(sel.DTStop), "2024-03-08 14:30:00.000");
    EXPECT_EQ(sel.index(), 0) << "no stored entry selects entry 0";
}

struct LoadCase
{
    const char *name;
    // A null pointer leaves the key out of the file.
    const char16_t *start, *stop;
};

void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedRange : public SavedRange, public ::testing::WithParamInterface<LoadCase>
{
};

// A load is all or nothing. June is chosen first while the file names Today as its entry, so a
// refused load that still took over the index would be noticed.
TEST_P(RefusedRange, ChangesNothing)
{
    const LoadCase &c = GetParam();
    if (c.start)
        ini.WriteString(section, u"dts_dtstart2"_s, QString::fromUtf16(c.start));
    if (c.stop)
        ini.WriteString(section, u"dts_dtstop2"_s, QString::fromUtf16(c.stop));
    ini.WriteInteger(section, u"dt_index2"_s, R::Today);
    sel.choose(R::January + 5);
    const TDateTime start = sel.DTStart, stop = sel.DTStop;
    EXPECT_FALSE(sel.DTLoad(ini, section, 2));
    EXPECT_EQ(sel.DTStart, start);
    EXPECT_EQ(sel.DTStop, stop);
    EXPECT_EQ(sel.index(), R::January + 5);
}

// Both ends must be real moments in the clock's year, 2024. SavedLastYear and EndsNextYear are
// well formed but touch 2023 and 2025, while 202402300000 names a 30 February and 202405012500 an
// hour 25.
INSTANTIATE_TEST_SUITE_P(
    Stored, RefusedRange,
    ::testing::Values(LoadCase{"Missing", nullptr, nullptr}, LoadCase{"StopMissing", u"202405010000", nullptr},
                      LoadCase{"NotACode", u"2024-05-01", u"202405312359"},
                      LoadCase{"SavedLastYear", u"202305010000", u"202305312359"},
                      LoadCase{"EndsNextYear", u"202412010000", u"202501012359"},
                      LoadCase{"NoSuchDay", u"202402300000", u"202405312359"},
                      LoadCase{"NoSuchMonth", u"202405010000", u"202413312359"},
                      LoadCase{"NoSuchHour", u"202405012500", u"202405312359"}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

// ---- the two policies ---------------------------------------------------------------------

struct PolicyCase
{
    const char *name;
    R::Policy policy;
    // On a leap February day.
    bool dateOnly;
    // -1 means that no entry is selected yet.
    int index;
    TDateTime start, stop;
    bool asks;
    bool keepsInIni;
};

void PrintTo(const PolicyCase &c, std::ostream *os)
{
    *os << c.name;
}

class Policies : public ::testing::TestWithParam<PolicyCase>
{
protected:
    ManualClock clock{TDateTime::encode(2024, 2, 10, 8, 0, 0)};
    TempFolder folder;
    TIniFile ini{folder.filePath(u"local.ini"_s)};
};

TEST_P(Policies, DecideTheStartTheCustomEntryAndTheIniFile)
{
    const PolicyCase &c = GetParam();
    TimeRangeSelection sel(clock, c.policy);
    EXPECT_EQ(sel.policy(), c.policy);
    EXPECT_EQ(sel.DateOnly, c.dateOnly);
    EXPECT_EQ(sel.index(), c.index);
    EXPECT_EQ(text(sel.DTStart), text(c.start));
    EXPECT_EQ(sel.DTStop, c.stop);
    EXPECT_EQ(sel.asksCustomRange(), c.asks);

    // A range of this year stored by the program is taken only where ranges are kept.
    TimeRangeSelection program(clock, R::Policy::Program);
    // With no range yet, January falls in the clock's year, so the stored range cannot be refused
    // for its year and the result of DTLoad() depends on the policy.
    program.choose(R::January);
    program.DTSave(ini, u"10"_s, 1);
    sel.choose(R::Today);
    EXPECT_EQ(sel.DTLoad(ini, u"10"_s, 1), c.keepsInIni);
    EXPECT_EQ(sel.DTStart, c.keepsInIni ? dateOf(2024, 1, 1) : dateOf(2024, 2, 10));

    // A second file is needed, because the first already holds the section that program wrote.
    TempFolder other;
    TIniFile empty(other.filePath(u"local.ini"_s));
    sel.DTSave(empty, u"10"_s, 1);
    EXPECT_EQ(empty.ReadSections().isEmpty(), !c.keepsInIni);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, Policies,
    ::testing::Values(PolicyCase{"Program", R::Policy::Program, false, -1, TDateTime(), TDateTime(), true, true},
                      PolicyCase{"FormsLibrary", R::Policy::FormsLibrary, true, R::CurrentMonth, dateOf(2024, 2, 1),
                                 endOf(2024, 2, 29), false, false}),
    [](const ::testing::TestParamInfo<PolicyCase> &info) { return std::string(info.param.name); });

// The default constructor has to agree with ThisCopy, so that code naming no policy gets the
// program's.
TEST(TimeRangeSelectionCopy, TheProgramsCopyTakesTheProgramPolicy)
{
    EXPECT_EQ(R::ThisCopy, R::Policy::Program);
    EXPECT_EQ(TimeRangeSelection().policy(), R::Policy::Program);
}

} // namespace
