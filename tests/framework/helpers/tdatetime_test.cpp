/*
 * Checks a date and time kept as a count of days from 1899-12-30, with the time of day as the
 * fraction. The tests go from encoding and decoding, through weekdays and rounding, to the
 * QDateTime values bound in database queries. Those come in two kinds: toQDateTime gives the
 * moment itself and stopBound the end of a range. Tests that depend on summer time set the zone
 * before building any expected local time.
 */
#include "framework/helpers/tdatetime.h"

#include "tests/support/scopedtimezone.h"

#include <gtest/gtest.h>

namespace {

// One row of the encoding table: the calendar fields and the day count they must give, checked in
// both directions.
struct EncodeCase
{
    const char *name;
    int y, mo, d, h, mi, s;
    double days;
};

class TDateTimeEncode : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(TDateTimeEncode, EncodesAndDecodesBack)
{
    const EncodeCase &c = GetParam();
    const TDateTime dt = TDateTime::encode(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_DOUBLE_EQ(dt.days(), c.days);
    const TDateTime::Parts p = dt.decode();
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.mo);
    EXPECT_EQ(p.day, c.d);
    EXPECT_EQ(p.hour, c.h);
    EXPECT_EQ(p.minute, c.mi);
    EXPECT_EQ(p.second, c.s);
}

// Before the epoch the whole part counts days back while the fraction still counts forward from
// midnight: -1.25 is day -1, 1899-12-29, plus a quarter of a day, so 06:00 and not 18:00. The row
// names become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TDateTimeEncode,
    ::testing::Values(
        EncodeCase{"Epoch", 1899, 12, 30, 0, 0, 0, 0.0},
        EncodeCase{"DayBeforeEpochAtSixIsMinusOneAndAQuarter", 1899, 12, 29, 6, 0, 0, -1.25},
        EncodeCase{"Y2KNoon", 2000, 1, 1, 12, 0, 0, 36526.5},
        EncodeCase{"LeapDay2024", 2024, 2, 29, 0, 0, 0, 45351.0},
        EncodeCase{"FirstOfYearOne", 1, 1, 1, 0, 0, 0, -693593.0},
        EncodeCase{"LastDay9999", 9999, 12, 31, 0, 0, 0, 2958465.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TDateTime, RejectsDatesAndTimesThatDoNotExist)
{
    // 2023 is no leap year, whereas 2000 is one because it divides by 400.
    EXPECT_THROW(TDateTime::encodeDate(2023, 2, 29), EInvalidDate);
    EXPECT_THROW(TDateTime::encodeDate(2024, 13, 1), EInvalidDate);
    EXPECT_THROW(TDateTime::encodeDate(2024, 4, 31), EInvalidDate);
    EXPECT_THROW(TDateTime::encodeTime(25, 0), EInvalidDate);
    EXPECT_NO_THROW(TDateTime::encodeDate(2000, 2, 29));
}

TEST(TDateTime, DayOfWeekCountsSundayAsOne)
{
    EXPECT_EQ(TDateTime(0.0).dayOfWeek(), 7); // 1899-12-30 was a Saturday
    EXPECT_EQ(TDateTime::encodeDate(2026, 12, 13).dayOfWeek(), 1);
    EXPECT_EQ(TDateTime::encodeDate(2026, 12, 17).dayOfWeek(), 5);
    // The time of day must not shift the weekday: -1.25 is still Friday 1899-12-29, the day before
    // the epoch's Saturday.
    EXPECT_EQ(TDateTime(-1.25).dayOfWeek(), 6);
}

TEST(TDateTime, TimeJustBeforeMidnightRoundsIntoTheNextDay)
{
    // This is less than a tenth of a microsecond before midnight, so decode must carry into the
    // date as well as the time, giving 1899-12-31 at 00:00 instead of hour 24 or the day before.
    const TDateTime dt(1.0 - 1e-12);
    const TDateTime::Parts p = dt.decode();
    EXPECT_EQ(p.day, 31);
    EXPECT_EQ(p.hour, 0);
}

// A range's stop lies 100 µs before midnight; it must bind and show on its own day.
TEST(TDateTime, APartOfAMillisecondCountsDownWhileRoundingNoiseDoesNot)
{
    struct Case
    {
        const char *name;
        TDateTime value;
        const char *shown;
    };
    // 100 microseconds as a fraction of a day.
    const double tenthOfMs = 0.0001 / TDateTime::SecondsPerDay;
    // A double near day 46000 moves in steps of about 0.6 microseconds, and in the year 9999 of
    // about 40, so an encoded whole millisecond may lie slightly under its true value and still
    // has to show in full. A real part of a millisecond is dropped instead: 23:59:59.9999 shows as
    // 23:59:59.999, not as the next midnight.
    const Case cases[] = {
        {"DayEnd", TDateTime::encodeDate(2026, 11, 30) + (1.0 - tenthOfMs), "2026-11-30 23:59:59.999"},
        {"YearEnd", TDateTime::encodeDate(2026, 12, 31) + (1.0 - tenthOfMs), "2026-12-31 23:59:59.999"},
        {"SecondEnd", TDateTime::encode(2026, 11, 30, 13, 59, 59) + (1.0 / TDateTime::SecondsPerDay - tenthOfMs),
         "2026-11-30 13:59:59.999"},
        {"HalfAMillisecond", TDateTime::encode(2026, 11, 30, 8) + 0.5 / TDateTime::MSecsPerDay,
         "2026-11-30 08:00:00.000"},
        {"WholeMillisecond", TDateTime::encode(2026, 11, 30, 23, 59, 59, 999), "2026-11-30 23:59:59.999"},
        {"WholeMinuteOfYear9999", TDateTime::encode(9999, 12, 31, 23, 59), "9999-12-31 23:59:00.000"},
        {"NoiseBelowMidnight", TDateTime(TDateTime::encodeDate(2026, 12, 1).days() - 1e-12), "2026-12-01 00:00:00.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString(), c.shown);
        // Both must settle on the same day; otherwise a range's stop could show one date and bind
        // another.
        EXPECT_EQ(c.value.datePart().toQDateTime().date(), c.value.toQDateTime().date()) << "datePart agrees";
    }
}

// Bound by the database as toQDateTime and stopBound give them, in a zone with summer time: the
// night of 29 March 2026 in Warsaw skips from 02:00 to 03:00, that of 25 October runs 02:00 to
// 03:00 twice.
TEST(TDateTime, BindsTheFirstMomentAfterAReadingTheClockSkips)
{
    const ScopedTimeZone warsaw("Europe/Warsaw");
    const double tenthOfMs = 0.0001 / TDateTime::SecondsPerDay;
    // Builds a local time in the zone set above, in March unless the last argument names another
    // month.
    const auto local = [](int d, int h, int mi, int s = 0, int ms = 0, int mo = 3) {
        return QDateTime(QDate(2026, mo, d), QTime(h, mi, s, ms));
    };
    struct Case
    {
        const char *name;
        TDateTime value;
        QDateTime bound;     // toQDateTime
        QDateTime stopBound; // the first whole millisecond past the value's own
    };
    // A reading inside the gap moves to 03:00 for both bounds, since 03:00 already lies past it.
    // Elsewhere the stop is one millisecond further on: 01:59:59.999 is followed by 03:00, and
    // 03:00 by 03:00:00.001. At the day's end 23:59:59.9999 binds as 23:59:59.999 and stops at the
    // next midnight.
    const Case cases[] = {
        {"GapStart", TDateTime::encode(2026, 3, 29, 2, 0), local(29, 3, 0), local(29, 3, 0)},
        {"InsideTheGap", TDateTime::encode(2026, 3, 29, 2, 30), local(29, 3, 0), local(29, 3, 0)},
        {"GapEnd", TDateTime::encode(2026, 3, 29, 2, 59, 59, 999), local(29, 3, 0), local(29, 3, 0)},
        {"BeforeTheGap", TDateTime::encode(2026, 3, 29, 1, 59, 59, 999), local(29, 1, 59, 59, 999), local(29, 3, 0)},
        {"AfterTheGap", TDateTime::encode(2026, 3, 29, 3, 0), local(29, 3, 0), local(29, 3, 0, 0, 1)},
        {"RepeatedHour", TDateTime::encode(2026, 10, 25, 2, 30), local(25, 2, 30, 0, 0, 10),
            local(25, 2, 30, 0, 1, 10)},
        {"DayEnd", TDateTime::encodeDate(2026, 3, 28) + (1.0 - tenthOfMs), local(28, 23, 59, 59, 999), local(29, 0, 0)},
        {"SecondEnd", TDateTime::encode(2026, 3, 29, 13, 59, 59) + (1.0 / TDateTime::SecondsPerDay - tenthOfMs),
            local(29, 13, 59, 59, 999), local(29, 14, 0)},
        {"SecondEndInsideTheGap", TDateTime::encode(2026, 3, 29, 2, 30, 0) + (1.0 / TDateTime::SecondsPerDay - tenthOfMs),
            local(29, 3, 0), local(29, 3, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the table itself: an expected time that fell into the gap would be invalid and
        // prove nothing.
        ASSERT_TRUE(c.bound.isValid());
        const QDateTime bound = c.value.toQDateTime();
        EXPECT_TRUE(bound.isValid());
        EXPECT_EQ(bound, c.bound) << bound.toString(Qt::ISODateWithMs).toStdString();
        const QDateTime stop = c.value.stopBound();
        EXPECT_TRUE(stop.isValid());
        EXPECT_EQ(stop, c.stopBound) << stop.toString(Qt::ISODateWithMs).toStdString();
    }
}

// Firebird keeps no moment past 9999-12-31 23:59:59.9999: a range stopping on that day binds the
// day's last millisecond, the last bound the database takes, and a stop before its end binds as
// any other.
TEST(TDateTime, StopOnTheLastDayTheDatabaseKeepsBindsItsLastMillisecond)
{
    const ScopedTimeZone warsaw("Europe/Warsaw");
    const double tenthOfMs = 0.0001 / TDateTime::SecondsPerDay;
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    struct Case
    {
        const char *name;
        TDateTime value;
        QDateTime stopBound;
    };
    // One millisecond past 23:59:59.999 would be the year 10000, so the stop stays on that last
    // millisecond. Noon still moves on to 12:00:00.001, which shows that only the final moment is
    // held back.
    const Case cases[] = {
        {"DayEnd", TDateTime::encodeDate(9999, 12, 31) + (1.0 - tenthOfMs), last},
        {"LastSecond", TDateTime::encode(9999, 12, 31, 23, 59, 59), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 1))},
        {"LastMillisecond", TDateTime::encode(9999, 12, 31, 23, 59, 59, 999), last},
        {"Noon", TDateTime::encode(9999, 12, 31, 12, 0), QDateTime(QDate(9999, 12, 31), QTime(12, 0, 0, 1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.stopBound(), c.stopBound) << c.value.stopBound().toString(u"yyyy-MM-dd hh:mm:ss.zzz").toStdString();
    }
}

TEST(TDateTime, RoundTripsThroughQDateTime)
{
    // The time becomes a day count near 46110.1043, and its 250 milliseconds must come back
    // exactly from that fraction.
    const QDateTime q(QDate(2026, 3, 29), QTime(2, 30, 15, 250));
    EXPECT_EQ(TDateTime::fromQDateTime(q).toQDateTime(), q);
}

} // namespace
