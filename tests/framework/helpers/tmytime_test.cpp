/*
 * Pins down the date and time helpers: spans in seconds, durations as text, numbered date styles,
 * Polish names, month arithmetic, twelve-digit codes, time windows and the refusal of impossible
 * clock settings. A TDateTime is a count of days from 1899-12-30 with the time of day as a
 * fraction, and zero often stands for "no date". Functions that depend on the present take it as
 * an argument here, so results do not vary with the day. Tests whose output follows the format
 * settings use a fixture that installs the defaults and later puts back the earlier ones.
 */
#include "framework/helpers/tmytime.h"

#include "framework/helpers/formatpatterns.h"
#include "tests/support/qstringprinter.h"

#include <gtest/gtest.h>

#include <limits>

// Lets gtest show a date and its day count when a comparison fails. It stands outside the
// anonymous namespace so that argument-dependent lookup finds it for TDateTime, and the attribute
// avoids a warning should no assertion need it.
[[maybe_unused]] static void PrintTo(TDateTime t, std::ostream *os)
{
    *os << qPrintable(t.toQDateTime().toString(Qt::ISODateWithMs)) << " (" << t.days() << ")";
}

namespace {

// Expected texts hold for default-constructed FormatSettings, so these are installed before each
// test. TearDown restores the earlier settings even after a failed ASSERT.
class WithStationFormats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = formatSettings();
        setFormatSettings(FormatSettings{});
    }
    void TearDown() override { setFormatSettings(saved); }

    FormatSettings saved;
};

// The divisor the stored durations were computed with.
constexpr double SecondFraction = 0.000011574079;

struct SpanCase
{
    const char *name;
    double days;
    int seconds;
};

// Found by argument-dependent lookup because it shares the namespace of SpanCase; without it gtest
// would show a failing row as raw bytes.
void PrintTo(const SpanCase &c, std::ostream *os)
{
    *os << c.days << " days";
}

class SekundOdDoTable : public ::testing::TestWithParam<SpanCase>
{
};

TEST_P(SekundOdDoTable, RoundsTheQuotientByTheTruncatedSecond)
{
    const SpanCase &c = GetParam();
    const TDateTime start = TDateTime::encode(2024, 3, 1, 6, 0);
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime(0.0), TDateTime(c.days)), c.seconds);
    // Far from the epoch the span loses a few bits, but the whole seconds stay the same.
    EXPECT_EQ(Tmytime::SekundOdDo(start, start + c.days), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Table, SekundOdDoTable,
    ::testing::Values(
        SpanCase{"OneSecond", 1.0 / 86400, 1},
        SpanCase{"OneHour", 1.0 / 24, 3600},
        SpanCase{"OneDay", 1.0, 86400},
        SpanCase{"ThirteenDaysStillExact", 13.0, 1123200},
        SpanCase{"ThirteenAndAHalfDaysStillExact", 13.5, 1166400},
        SpanCase{"FourteenDaysLoseASecond", 14.0, 1209599},
        SpanCase{"ThirtyOneDaysLoseASecond", 31.0, 2678399},
        SpanCase{"AYearLosesThirteen", 365.0, 31535987},
        SpanCase{"EarlierIsNegative", -1.0, -86400},
        SpanCase{"FourteenDaysBack", -14.0, -1209599},
        SpanCase{"None", 0.0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A quotient exactly halfway goes to the even neighbour: 0.5 to 0, 2.5 to 2 and 3.5 to 4. Rounding
// halves upwards would give 1, 3 and 4.
TEST(SekundOdDo, RoundsHalfToEvenAndSaturates)
{
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime(0.0), TDateTime(0.5 * SecondFraction)), 0);
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime(0.0), TDateTime(2.5 * SecondFraction)), 2);
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime(0.0), TDateTime(3.5 * SecondFraction)), 4);
    // Since the epoch is more seconds than 32 bits hold: the largest duration, not a wrapped one.
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime(0.0), TDateTime::encode(2024, 1, 1)), std::numeric_limits<int>::max());
    EXPECT_EQ(Tmytime::SekundOdDo(TDateTime::encode(2024, 1, 1), TDateTime(0.0)), std::numeric_limits<int>::min());
}

// Only the hours are capped, at 999; minutes and seconds still show the true remainder. The
// largest int is 596523 hours and 847 seconds, hence "999:14:07".
TEST(Durations, SecToGMS)
{
    const struct
    {
        int s;
        const char *text;
    } cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {100 * 3600, "100:00:00"},
        {999 * 3600 + 3599, "999:59:59"},
        {1000 * 3600 + 61, "999:01:01"},
        {std::numeric_limits<int>::max(), "999:14:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tmytime::SecToGMS(c.s), QString::fromUtf8(c.text)) << c.s;
}

// Days are split off only above 86400 seconds, so exactly one day still reads "24:00:00". 200000
// seconds are 2 days and 27200 seconds, or 07:33:20. The two forms differ only for zero and
// negative input, where the second gives a plain "0".
TEST(Durations, SecTcDGMAndSecTcDGM2)
{
    const struct
    {
        int s;
        const char *dgm;
        const char *dgm2;
    } cases[] = {
        {-5, "00:00:00", "0"},
        {0, "00:00:00", "0"},
        {61, "00:01:01", "00:01:01"},
        {86400, "24:00:00", "24:00:00"},
        {86401, "1D 00:00:01", "1D 00:00:01"},
        {200000, "2D 07:33:20", "2D 07:33:20"},
        {100 * 86400 + 3600, "100D 01:00:00", "100D 01:00:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Tmytime::SecTcDGM(c.s), QString::fromUtf8(c.dgm)) << c.s;
        EXPECT_EQ(Tmytime::SecTcDGM2(c.s), QString::fromUtf8(c.dgm2)) << c.s;
    }
}

TEST_F(WithStationFormats, HoursAsNumbers)
{
    EXPECT_EQ(Tmytime::LhToLh(5400), 1.5f);
    EXPECT_EQ(Tmytime::LhToLhStr(5400), QStringLiteral("1.50"));
    EXPECT_EQ(Tmytime::LhToLhStr(0), QStringLiteral("0.00"));
    EXPECT_EQ(Tmytime::LhToLhStr(18), QStringLiteral("0.01")); // 0.005 h rounds up
    // 4444200 / 3600 = 1234.5, and the thousands are parted by a no-break space, not an ordinary
    // one.
    EXPECT_EQ(Tmytime::LhToLhStr(4444200), QStringLiteral("1\u00A0234.50"));
    EXPECT_EQ(Tmytime::LhToLhStr(-5400), QStringLiteral("-1.50"));
}

// Tuesday 5 March 2024, 14:07:09.
const TDateTime Tuesday = TDateTime::encode(2024, 3, 5, 14, 7, 9);

struct StyleCase
{
    const char *name;
    int style;
    const char *text;
};

void PrintTo(const StyleCase &c, std::ostream *os)
{
    *os << "style " << c.style;
}

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second copy of that base would make the class ambiguous.
class CzasToStrTable : public WithStationFormats, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(CzasToStrTable, LabelsTuesdayAfternoon)
{
    const StyleCase &c = GetParam();
    // The present is set one day and 61 seconds after the labelled moment, which is where "1D
    // 00:01:01" in styles 9 and 10 comes from.
    const TDateTime now = Tuesday + 1.0 + 61.0 / 86400;
    EXPECT_EQ(Tmytime::CzasToStr(Tuesday, c.style, now), QString::fromUtf8(c.text));
}

// Styles run from 0 to 11; numbers outside that range give empty text, not an error.
INSTANTIATE_TEST_SUITE_P(Styles, CzasToStrTable,
    ::testing::Values(
        StyleCase{"S0DateTwoBlanksTime", 0, "2024-03-05  14:07:09"},
        StyleCase{"S1", 1, "05-03/14:07"},
        StyleCase{"S2", 2, "05-03 14:07"},
        StyleCase{"S3", 3, "05-03_14:07"},
        StyleCase{"S4", 4, "2024-03-05(Wt) 14:07:09"},
        StyleCase{"S5", 5, "05-03 [Wtorek] 14:07"},
        StyleCase{"S6", 6, "Marzec  2024"},
        StyleCase{"S7", 7, "2024-03-05(Wt)"},
        StyleCase{"S8", 8, "05-03(Wt) 14:07:09"},
        StyleCase{"S9", 9, "05-03(Wt) 14:07:09  [ 1D 00:01:01 ]"},
        StyleCase{"S10", 10, "2024-03-05(Wt) 14:07:09  [ 1D 00:01:01 ]"},
        StyleCase{"S11", 11, "2024-03-05(Wt) 14:07:09"},
        StyleCase{"S12", 12, ""},
        StyleCase{"S255", 255, ""},
        StyleCase{"Negative", -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WithStationFormats, CzasToStrEdges)
{
    // Styles 11 and 4 look the same for a real date and part only here: style 11 shows nothing for
    // the zero date, while style 4 prints it as the Saturday it falls on.
    EXPECT_EQ(Tmytime::CzasToStr(TDateTime(0.0), 11), QString());
    EXPECT_EQ(Tmytime::CzasToStr(TDateTime(0.0), 4), QStringLiteral("1899-12-30(So) 00:00:00"));
    // A moment still to come has no elapsed time yet.
    const TDateTime earlier = Tuesday - 1.0;
    EXPECT_EQ(Tmytime::CzasToStr(Tuesday, 9, earlier), QStringLiteral("05-03(Wt) 14:07:09  [ 00:00:00 ]"));
    EXPECT_EQ(Tmytime::CzasToStr(Tuesday, 10, earlier), QStringLiteral("2024-03-05(Wt) 14:07:09  [ 00:00:00 ]"));
    // TTostr writes dashes for the zero date and otherwise matches style 0.
    EXPECT_EQ(Tmytime::TTostr(TDateTime(0.0)), QStringLiteral("-- -- --"));
    EXPECT_EQ(Tmytime::TTostr(Tuesday), QStringLiteral("2024-03-05  14:07:09"));
}

TEST_F(WithStationFormats, CzasToStrFollowsTheFormatSettings)
{
    // Neither format is a default, and the time lacks seconds, so the result shows that style 0
    // takes both parts from the settings and adds only the two blanks between them.
    FormatSettings fs;
    fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.longTimeFormat = QStringLiteral("hh:nn");
    setFormatSettings(fs);
    EXPECT_EQ(Tmytime::CzasToStr(Tuesday, 0, Tuesday), QStringLiteral("05.03.2024  14:07"));
    // dm and hm are fixed forms, whatever the settings.
    EXPECT_EQ(Tmytime::CzasToStr(Tuesday, 2, Tuesday), QStringLiteral("05-03 14:07"));
}

// Months count from 1, and weekdays from Sunday as 1, so day 4 is Wednesday. A number outside the
// range gives an empty name. TimeToGM cuts the seconds off without rounding: 07:05:59 stays
// "07:05".
TEST(Names, MonthsAndDays)
{
    EXPECT_EQ(Tmytime::MiesiacAsString(1), QStringLiteral("Styczeń"));
    EXPECT_EQ(Tmytime::MiesiacAsString(10), QStringLiteral("Październik"));
    EXPECT_EQ(Tmytime::MiesiacAsString(12), QStringLiteral("Grudzień"));
    EXPECT_EQ(Tmytime::MiesiacAsString(0), QString());
    EXPECT_EQ(Tmytime::MiesiacAsString(13), QString());
    EXPECT_EQ(Tmytime::DzienT(1), QStringLiteral("Niedziela"));
    EXPECT_EQ(Tmytime::DzienT(4), QStringLiteral("Środa"));
    EXPECT_EQ(Tmytime::DzienTshort(4), QStringLiteral("Śr"));
    EXPECT_EQ(Tmytime::DzienTshort(7), QStringLiteral("So"));
    EXPECT_EQ(Tmytime::DzienT(0), QString());
    EXPECT_EQ(Tmytime::DzienTshort(8), QString());
    EXPECT_EQ(Tmytime::DateToDzienT(TDateTime::encodeDate(2026, 12, 13)), QStringLiteral("Niedziela"));
    EXPECT_EQ(Tmytime::TimeToGM(TDateTime::encode(2024, 1, 1, 7, 5, 59)), QStringLiteral("07:05"));
    EXPECT_EQ(Tmytime::DateToDM(TDateTime::encodeDate(2024, 1, 9)), QStringLiteral("09-01"));
}

TEST(Parts, OfADateTime)
{
    EXPECT_EQ(Tmytime::Rok(Tuesday), 2024);
    EXPECT_EQ(Tmytime::Mies(Tuesday), 3);
    EXPECT_EQ(Tmytime::Dzien(Tuesday), 5);
    EXPECT_EQ(Tmytime::Godzina(Tuesday), 14);
    EXPECT_EQ(Tmytime::Minuta(Tuesday), 7);
    // The zero date is 1899-12-30, so a date left unset reports the year 1899.
    EXPECT_EQ(Tmytime::Rok(TDateTime(0.0)), 1899);
}

// February follows the century rule: 28 days in 1900 but 29 in 2000. A month that does not exist
// has 0 days here, yet makes EncodeDateEnd throw, so callers of the two must handle it
// differently.
TEST(Months, DaysAndEnds)
{
    const struct
    {
        int mc, rok, days;
    } cases[] = {{2, 2020, 29}, {2, 1900, 28}, {2, 2000, 29}, {2, 2023, 28}, {4, 2021, 30},
                 {12, 2021, 31}, {13, 2020, 0}, {0, 2020, 0}, {-1, 2020, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(Tmytime::Dni_w_miesiacu(c.mc, c.rok), c.days) << c.mc << "/" << c.rok;

    EXPECT_EQ(Tmytime::EncodeDateEnd(2024, 2), TDateTime::encodeDate(2024, 2, 29));
    EXPECT_EQ(Tmytime::EncodeDateEnd(2023, 12), TDateTime::encodeDate(2023, 12, 31));
    EXPECT_THROW(Tmytime::EncodeDateEnd(2024, 13), EInvalidDate);
    EXPECT_THROW(Tmytime::EncodeDateEnd(2024, 0), EInvalidDate);

    EXPECT_EQ(Tmytime::RokMcToDate(2024, 3), TDateTime::encodeDate(2024, 3, 1));
    // A zero year or a month outside 1..12 is taken as "no date" and gives zero, while a year past
    // 9999 throws.
    EXPECT_EQ(Tmytime::RokMcToDate(0, 3), TDateTime(0.0));
    EXPECT_EQ(Tmytime::RokMcToDate(2024, 0), TDateTime(0.0));
    EXPECT_EQ(Tmytime::RokMcToDate(2024, 13), TDateTime(0.0));
    EXPECT_THROW(Tmytime::RokMcToDate(10000, 1), EInvalidDate);
}

TEST(DateTimeCode, DecodesTwelveDigitsOnly)
{
    EXPECT_EQ(Tmytime::date_time_code(Tuesday), QStringLiteral("202403051407"));
    // The code carries no seconds, so 14:07:09 comes back as 14:07:00.
    EXPECT_EQ(Tmytime::decode_date_time(QStringLiteral("202403051407")), TDateTime::encode(2024, 3, 5, 14, 7));

    // Text of the wrong length, or with a part that is not a number, is no code at all and quietly
    // gives the zero date.
    const char *notACode[] = {"", "20240305140", "2024030514070", "2024O3051407", "2024 3051407", "2024-3051407x"};
    for (const char *s : notACode)
        EXPECT_EQ(Tmytime::decode_date_time(QString::fromUtf8(s)), TDateTime(0.0)) << s;

    // These have the right length and readable numbers but name no real moment, so decoding
    // throws. In the last one the month is read as -1, so it fails as a date and not as text.
    const char *noSuchMoment[] = {"202413051407", "202302291200", "202403052500", "202403051260", "000001010000",
                                  "2024-1011200"};
    for (const char *s : noSuchMoment)
        EXPECT_THROW(Tmytime::decode_date_time(QString::fromUtf8(s)), EInvalidDate) << s;
}

TEST(DateTimeCode, IsInverseAcrossTheYears)
{
    // Compares the code as well as the date, each after a full round trip. A failed ASSERT in a
    // lambda leaves only the lambda, so the loops carry on with the next moment.
    auto roundTrip = [](TDateTime t) {
        const QString code = Tmytime::date_time_code(t);
        ASSERT_EQ(code.size(), 12);
        EXPECT_EQ(Tmytime::date_time_code(Tmytime::decode_date_time(code)), code) << qPrintable(code);
        EXPECT_EQ(Tmytime::decode_date_time(code), t) << qPrintable(code);
    };
    // Every minute of days where the calendar turns over, before and after 1899-12-30 (where the
    // time of day of a negative date-time counts away from zero).
    const QDate days[] = {QDate(1000, 1, 1), QDate(1899, 12, 29), QDate(1899, 12, 30), QDate(2000, 2, 29),
                          QDate(2023, 12, 31), QDate(9999, 12, 31)};
    for (const QDate &day : days)
        for (int m = 0; m < 24 * 60; ++m)
            roundTrip(TDateTime::encode(day.year(), day.month(), day.day(), m / 60, m % 60));
    // And a prime stride of minutes through all of 1000..9999.
    const QDate first(1000, 1, 1);
    // The stride is 17 days, 8 hours and 29 minutes. Being prime, it shares no factor with 1440
    // and so moves through all the minutes of the day, while about 190,000 steps span the years.
    // The count passes 4.7 billion minutes, which needs 64 bits.
    for (qint64 minute = 0;; minute += 24989) {
        const QDate day = first.addDays(minute / 1440);
        if (day.year() > 9999)
            break;
        const int m = static_cast<int>(minute % 1440);
        roundTrip(TDateTime::encode(day.year(), day.month(), day.day(), m / 60, m % 60));
    }
}

TEST(FileNames, DateFileName)
{
    EXPECT_EQ(Tmytime::DateFileName(Tuesday, false), QStringLiteral("2024_03_05_14_07"));
    EXPECT_EQ(Tmytime::DateFileName(Tuesday, true), QStringLiteral("2024_03_05_14_07_09"));
    // Every part but the year is padded to two digits; a year before 1000 stays at three.
    EXPECT_EQ(Tmytime::DateFileName(TDateTime::encode(987, 1, 2, 3, 4), false), QStringLiteral("987_01_02_03_04"));
}

// Only whole days count, with the fraction dropped toward zero: from 5 March 14:00 to 10 March
// 00:00 is 4 days and 10 hours, hence 4. Half a day ahead is 0, not -1. The two functions differ
// only in sign.
TEST(Days, FromAndToToday)
{
    const TDateTime today = TDateTime::encodeDate(2024, 3, 10);
    const struct
    {
        const char *name;
        TDateTime d;
        int odDoTeraz, odTerazDo;
    } cases[] = {
        {"FourDaysAndAFractionAgo", TDateTime::encode(2024, 3, 5, 14, 0), 4, -4},
        {"Today", today, 0, 0},
        {"LaterToday", today + 0.5, 0, 0},
        {"InFiveDays", TDateTime::encodeDate(2024, 3, 15), -5, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Tmytime::DniOdDoTeraz(c.d, today), c.odDoTeraz) << c.name;
        EXPECT_EQ(Tmytime::DniOdTerazDo(c.d, today), c.odTerazDo) << c.name;
    }
}

// Both ends belong to the window, so 16:00 is inside 8:00..16:00 and 16:01 is not. A window whose
// end lies before its start does not wrap past midnight: 22:00..5:59 contains neither 23:00 nor
// 3:00, nor even 22:00 itself.
TEST(Windows, HourMinuteRanges)
{
    const struct
    {
        int g, m, odG, odM, doG, doM;
        bool inside;
    } cases[] = {
        {8, 0, 8, 0, 16, 0, true},   {16, 0, 8, 0, 16, 0, true},  {16, 1, 8, 0, 16, 0, false},
        {7, 59, 8, 0, 16, 0, false}, {23, 0, 22, 0, 5, 59, false}, {3, 0, 22, 0, 5, 59, false},
        {22, 0, 22, 0, 5, 59, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tmytime::GMwZakresie(c.g, c.m, c.odG, c.odM, c.doG, c.doM), c.inside)
            << c.g << ":" << c.m << " in " << c.odG << ":" << c.odM << ".." << c.doG << ":" << c.doM;

    // Seconds are ignored, so the closing minute counts in full, up to 16:00:59.
    EXPECT_TRUE(Tmytime::CzasWZakresie(TDateTime::encode(2024, 1, 1, 16, 0, 59), 8, 0, 16, 0));
    EXPECT_FALSE(Tmytime::CzasWZakresie(TDateTime::encode(2024, 1, 1, 16, 1, 0), 8, 0, 16, 0));
}

// Only dates that cannot exist: a valid one would move this machine's clock when run as root.
TEST(Clock, SetSystemTimeRefusesMomentsThatDoNotExist)
{
    // Each call has one impossible field and is otherwise valid: 29 February in a common year,
    // month 13, hour 24, minute 60.
    EXPECT_FALSE(Tmytime::SetSystemTime(2023, 2, 29, 12, 0));
    EXPECT_FALSE(Tmytime::SetSystemTime(2024, 13, 1, 0, 0));
    EXPECT_FALSE(Tmytime::SetSystemTime(2024, 1, 1, 24, 0));
    EXPECT_FALSE(Tmytime::SetSystemTime(2024, 1, 1, 0, 60));
}

} // namespace
