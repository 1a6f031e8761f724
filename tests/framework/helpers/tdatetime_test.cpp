#include "framework/helpers/tdatetime.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(TDateTime(-1.25).dayOfWeek(), 6);
}

TEST(TDateTime, TimeJustBeforeMidnightRoundsIntoTheNextDay)
{
    const TDateTime dt(1.0 - 1e-12);
    const TDateTime::Parts p = dt.decode();
    EXPECT_EQ(p.day, 31);
    EXPECT_EQ(p.hour, 0);
}

TEST(TDateTime, RoundTripsThroughQDateTime)
{
    const QDateTime q(QDate(2026, 3, 29), QTime(2, 30, 15, 250));
    EXPECT_EQ(TDateTime::fromQDateTime(q).toQDateTime(), q);
}

} // namespace
