// The arithmetic of the number, duration and date dialogs and the browser-address list, without
// a screen: durations both ways, the shift ranges, month moves, the planner's range and the rows
// and held texts of the address list.
#include "forms/dialogs/browserwindowlist.h"
#include "forms/dialogs/datedialoglogic.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qbn;
using namespace qbn::DateDialogLogic;

namespace {

// Leaving out the time gives midnight, so rows that speak only of days stay short.
TDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return TDateTime::encode(y, m, d, h, mi, s);
}

// Times are compared as text down to the second. That avoids comparing day fractions for equality
// and makes a failure readable.
std::string shown(TDateTime t)
{
    return t.toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

TEST(DurationFieldsTest, SplitDropsSecondsAndNonPositiveStartsAtZero)
{
    // Worked through: 90061 is 86400 + 3600 + 60 + 1, hence one of each field with the last second
    // dropped. The largest start, 2147483647, is 24855 days with 11647 seconds left, which is 3
    // hours and 14 minutes plus 7 lost seconds.
    struct Case
    {
        const char *name;
        std::int32_t seconds;
        DurationFields expected;
    } cases[] = {
        {"a day, an hour, a minute and a second", 90061, {1, 1, 1}},
        {"under a minute", 59, {0, 0, 0}},
        {"zero", 0, {0, 0, 0}},
        {"negative", -3600, {0, 0, 0}},
        {"just under a day stays in hours", 86399, {0, 23, 59}},
        {"exactly a day", 86400, {1, 0, 0}},
        {"the largest start", std::numeric_limits<std::int32_t>::max(), {24855, 3, 14}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitDuration(c.seconds), c.expected) << c.name;
}

TEST(DurationFieldsTest, SecondsAreComputedWideAndHeldAtTheIntegerCeiling)
{
    // Hours and minutes may exceed a day or an hour and are simply summed: 30 hours and 90 minutes
    // make 113400 seconds. A sum beyond 32 bits is held at the maximum and does not wrap to a
    // negative number.
    struct Case
    {
        const char *name;
        DurationFields fields;
        std::int32_t expected;
    } cases[] = {
        {"round trip without the seconds", {1, 1, 1}, 90060},
        {"hours and minutes beyond a day", {0, 30, 90}, 30 * 3600 + 90 * 60},
        {"the largest days that fit", {24855, 3, 14}, 2147483640},
        {"days past the 32-bit range", {MaxDays, 0, 0}, std::numeric_limits<std::int32_t>::max()},
        {"every field at its top", {MaxDays, MaxHours, MaxMinutes}, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(durationSeconds(c.fields), c.expected) << c.name;
    // A negative field is refused with an exception, whereas too large a sum is quietly held.
    EXPECT_THROW(durationSeconds({0, -1, 0}), EDateDialogInput);
}

TEST(QuickRangeTest, EveryMenuEntryGivesItsShiftFromTheStartDay)
{
    // A range's stop is the last second before the end in its caption, so neighbouring shifts do
    // not overlap: "06 - 14" stops at 13:59:59. Night shifts stop on the next day, across a month,
    // a leap day or a year. The time of the given day is ignored, as the 17:12 and 23:59:59 rows
    // show.
    struct Case
    {
        int tag;
        const char *caption;
        TDateTime day;
        TDateTime start, stop;
    } cases[] = {
        {1, "06 - 14", at(2024, 5, 3, 17, 12), at(2024, 5, 3, 6), at(2024, 5, 3, 13, 59, 59)},
        {2, "14 - 22", at(2024, 5, 3), at(2024, 5, 3, 14), at(2024, 5, 3, 21, 59, 59)},
        {3, "22 - 06", at(2024, 12, 31), at(2024, 12, 31, 22), at(2025, 1, 1, 5, 59, 59)},
        {4, "07 -15", at(2024, 5, 3), at(2024, 5, 3, 7), at(2024, 5, 3, 14, 59, 59)},
        {5, "15 - 23", at(2024, 5, 3), at(2024, 5, 3, 15), at(2024, 5, 3, 22, 59, 59)},
        {6, "23 - 07", at(2024, 2, 28), at(2024, 2, 28, 23), at(2024, 2, 29, 6, 59, 59)},
        {7, "6:30 - 14:30", at(2024, 5, 3), at(2024, 5, 3, 6, 30), at(2024, 5, 3, 14, 29, 59)},
        {8, "14:30 - 22:30", at(2024, 5, 3), at(2024, 5, 3, 14, 30), at(2024, 5, 3, 22, 29, 59)},
        {9, "22:30 - 6:30", at(2023, 2, 28), at(2023, 2, 28, 22, 30), at(2023, 3, 1, 6, 29, 59)},
        {10, "6:00 -18:00", at(2024, 5, 3), at(2024, 5, 3, 6), at(2024, 5, 3, 17, 59, 59)},
        {11, "18:00 - 6:00", at(2024, 4, 30, 23, 59, 59), at(2024, 4, 30, 18), at(2024, 5, 1, 5, 59, 59)},
    };
    // The loop indexes both tables with one counter, so a difference in length has to end the test
    // here.
    ASSERT_EQ(quickRanges().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(quickRanges()[i].tag, c.tag);
        EXPECT_STREQ(quickRanges()[i].caption, c.caption);
        const Range r = quickRange(c.tag, c.day);
        EXPECT_EQ(shown(r.start), shown(c.start));
        EXPECT_EQ(shown(r.stop), shown(c.stop));
    }
    // Separators follow the third, sixth and ninth entry, which splits the menu into its groups.
    for (int tag = 1; tag <= 11; ++tag)
        EXPECT_EQ(separatorAfter(tag), tag == 3 || tag == 6 || tag == 9) << tag;
    // The tags just outside 1 to 11 must throw, so a wrong tag cannot pass as a shift.
    EXPECT_THROW(quickRange(0, at(2024, 5, 3)), EDateDialogInput);
    EXPECT_THROW(quickRange(12, at(2024, 5, 3)), EDateDialogInput);
}

TEST(MonthMoveTest, ADayTheMonthLacksIsCutToItsLastDay)
{
    // Year and month are the target, and day is the one wanted there. 2000 divides by 400 and has
    // a 29 February; 1900 divides only by 100 and has none.
    struct Case
    {
        const char *name;
        int year, month, day;
        TDateTime expected;
    } cases[] = {
        {"31 March to February of a leap year", 2024, 2, 31, at(2024, 2, 29)},
        {"31 March to February of a common year", 2023, 2, 31, at(2023, 2, 28)},
        {"2000 is a leap year", 2000, 2, 30, at(2000, 2, 29)},
        {"1900 is not", 1900, 2, 29, at(1900, 2, 28)},
        {"31 to April", 2024, 4, 31, at(2024, 4, 30)},
        {"a day the month has is kept", 2024, 7, 15, at(2024, 7, 15)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(moveToMonth(c.year, c.month, c.day)), shown(c.expected)) << c.name;
    // Only the day is cut to fit. A month outside 1 to 12 is an input error and throws.
    EXPECT_THROW(moveToMonth(2024, 13, 1), EDateDialogInput);
    EXPECT_THROW(moveToMonth(2024, 0, 1), EDateDialogInput);
}

TEST(MonthMoveTest, MonthBoundsStartAtMidnightAndEndOnTheLastSecond)
{
    EXPECT_EQ(shown(firstOfMonth(2024, 2)), "2024-02-01 00:00:00");
    EXPECT_EQ(shown(lastOfMonth(2024, 2)), "2024-02-29 23:59:59");
    EXPECT_EQ(shown(lastOfMonth(2023, 2)), "2023-02-28 23:59:59");
    EXPECT_EQ(shown(lastOfMonth(2023, 12)), "2023-12-31 23:59:59");
    EXPECT_EQ(shown(dayStart(at(2024, 5, 3, 13, 1, 2))), "2024-05-03 00:00:00");
    EXPECT_EQ(shown(dayEnd(at(2024, 5, 9))), "2024-05-09 23:59:59");
}

TEST(DateFieldsTest, YearsAndTimeSteps)
{
    // Ten years are offered, from seven before the given year to two after it.
    EXPECT_EQ(yearChoices(2024), (QList<int>{2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}));
    EXPECT_EQ(fiveMinuteStep(0), 0);
    // Turns a row of the five-minute list into minutes: row 11 is 11 * 5 = 55.
    EXPECT_EQ(fiveMinuteStep(11), 55);
    EXPECT_EQ(twoDigits(QStringLiteral("7")), QStringLiteral("07"));
    EXPECT_EQ(twoDigits(QStringLiteral("17")), QStringLiteral("17"));
    // An empty text stays empty and is not padded to zeros.
    EXPECT_EQ(twoDigits(QString()), QString());
}

TEST(YearPlannerLogicTest, CellsAreDaysOfTheYearAndARangeComesInDateOrder)
{
    EXPECT_TRUE(plannerCellIsDay(2024, {2, 29}));
    EXPECT_FALSE(plannerCellIsDay(2023, {2, 29}));
    EXPECT_FALSE(plannerCellIsDay(2024, {4, 31}));
    // An impossible month is answered with false, not an exception, so any grid cell can be asked
    // about.
    EXPECT_FALSE(plannerCellIsDay(2024, {13, 1}));

    const Range forwards = plannerRange(2024, {5, 3}, {5, 9});
    // Pressed on 2 June and released on 30 May: the ends are swapped so that the start is the
    // earlier day. Both ends are midnights here, and the stop does not reach to the end of its
    // day.
    const Range backwards = plannerRange(2024, {6, 2}, {5, 30});
    EXPECT_EQ(shown(forwards.start), "2024-05-03 00:00:00");
    EXPECT_EQ(shown(forwards.stop), "2024-05-09 00:00:00");
    EXPECT_EQ(shown(backwards.start), "2024-05-30 00:00:00");
    EXPECT_EQ(shown(backwards.stop), "2024-06-02 00:00:00");
}

TEST(BrowserWindowListTest, RowsAreLowerCasedBrowsersWithAnAddress)
{
    // The middle window has no address and is dropped, so two rows remain from three. Address and
    // page name are both lower-cased.
    const BrowserWindowList list({{QStringLiteral("HTTPS://Example.COM/A"), QStringLiteral("Strona A")},
                                  {QString(), QStringLiteral("Nowa karta")},
                                  {QStringLiteral("http://intranet/Raport"), QStringLiteral("RAPORT Zmiany")}});
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows().at(0), (BrowserWindow{QStringLiteral("https://example.com/a"), QStringLiteral("strona a")}));
    EXPECT_EQ(list.rows().at(1),
              (BrowserWindow{QStringLiteral("http://intranet/raport"), QStringLiteral("raport zmiany")}));
    EXPECT_EQ(list.currentRow(), 0);
}

TEST(BrowserWindowListTest, HeldAddressIsTheEditsTextAndThePageNameTheCurrentRows)
{
    BrowserWindowList list({{QStringLiteral("http://a"), QStringLiteral("A")}, {QStringLiteral("http://b"), QStringLiteral("B")}});
    EXPECT_EQ(list.selectRow(1), QStringLiteral("http://b"));
    // Typed text is held exactly as typed, capitals included, unlike the listed addresses. The
    // page name still comes from the selected row, hence "b" beside an address that is not b's.
    list.addressEdited(QStringLiteral("HTTP://Typed"));
    EXPECT_EQ(list.heldAddress(), QStringLiteral("HTTP://Typed"));
    EXPECT_EQ(list.heldPageName(), QStringLiteral("b"));
    // A row that does not exist gives an empty text and leaves the current row at 1.
    EXPECT_EQ(list.selectRow(5), QString());
    EXPECT_EQ(list.currentRow(), 1);

    BrowserWindowList none({});
    // With no rows there is no current row, shown as -1, yet a typed address is still held.
    EXPECT_EQ(none.currentRow(), -1);
    none.addressEdited(QStringLiteral("intranet/raport"));
    EXPECT_EQ(none.heldAddress(), QStringLiteral("intranet/raport"));
    EXPECT_EQ(none.heldPageName(), QString());
}

TEST(BrowserWindowListTest, TheSystemSourceListsNoWindowsAndATestSourceReplacesIt)
{
    struct Fake : BrowserWindowSource
    {
        QList<BrowserWindow> windows() const override { return {{QStringLiteral("x"), QStringLiteral("y")}}; }
    };
    EXPECT_TRUE(browserWindowSource().windows().isEmpty());
    setBrowserWindowSource(std::make_unique<Fake>());
    EXPECT_EQ(browserWindowSource().windows().size(), 1);
    // A null source brings the system source back. The source is shared by the whole process, so
    // the fake must not remain in place for other tests.
    setBrowserWindowSource(nullptr);
    EXPECT_TRUE(browserWindowSource().windows().isEmpty());
}

} // namespace
