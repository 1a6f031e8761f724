/*
 * Pins down how number and date patterns turn into text, mostly through tables of pattern and
 * expected result that run as parameterised tests. The formatting functions read process-wide
 * settings, so the fixtures put the defaults in place before each test and restore the former
 * settings afterwards. The number table also replaces the separators with visible ones. Separate
 * tests cover non-finite values, the default settings, date edge cases and a reader thread running
 * against a writer.
 */
#include "framework/helpers/formatpatterns.h"
#include "tests/support/qstringprinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Every test starts from the station's settings and leaves them as it found them.
class WithFormatSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old settings have to be read before the defaults overwrite them, or TearDown would
        // have nothing to restore.
        saved = formatSettings();
        setFormatSettings(FormatSettings{});
    }
    void TearDown() override { setFormatSettings(saved); }

    // Starts from a default FormatSettings, so a call also resets the other fields to their
    // defaults and does not build on an earlier change.
    static void useSeparators(QChar decimal, QChar thousand)
    {
        FormatSettings fs;
        fs.decimalSeparator = decimal;
        fs.thousandSeparator = thousand;
        setFormatSettings(fs);
    }

    FormatSettings saved;
};

struct FloatCase
{
    // Becomes part of the test's name through the lambda at the end of each table, so it must be
    // unique within that table and hold only letters, digits and underscores, as GoogleTest
    // demands.
    const char *name;
    const char *pattern;
    double value;
    const char *expected; // '_' stands for the thousand separator
};

// GoogleTest finds this by argument-dependent lookup and prints it for the parameter instead of a
// dump of the struct's bytes, so it has to stay in the same namespace as FloatCase.
void PrintTo(const FloatCase &c, std::ostream *os)
{
    *os << c.pattern << " of " << c.value;
}

// WithFormatSettings already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FormatFloatTable : public WithFormatSettings, public ::testing::WithParamInterface<FloatCase>
{
};

TEST_P(FormatFloatTable, FormatsAsTheStoredPatternsSay)
{
    const FloatCase &c = GetParam();
    // The default thousand separator is a no-break space, which looks like a literal blank in a
    // pattern; the underscore keeps the two apart in the expected texts.
    useSeparators(QLatin1Char('.'), QLatin1Char('_'));
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
        << "pattern " << c.pattern << " value " << c.value;
}

// Halves go away from zero, judged on the decimal value and not on the binary one: 2.675 is stored
// slightly below itself, yet two places give 2.68, and 1.005 gives 1.01. The sign is settled after
// rounding, so -0.004 shows as 0.00 without a minus. A percent sign does not multiply by 100.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatFloatTable,
    ::testing::Values(
        FloatCase{"HalfRoundsUp", "0", 0.5, "1"},
        FloatCase{"OneAndAHalf", "0", 1.5, "2"},
        FloatCase{"TwoAndAHalfAwayFromZeroNotToEven", "0", 2.5, "3"},
        FloatCase{"NegativeHalfAwayFromZero", "0", -0.5, "-1"},
        FloatCase{"NegativeOneAndAHalf", "0", -1.5, "-2"},
        FloatCase{"DecimalHalfOf2675", "0.00", 2.675, "2.68"},
        FloatCase{"DecimalHalfOf1005", "0.00", 1.005, "1.01"},
        FloatCase{"CarryThroughNines", "0.00", 9.995, "10.00"},
        FloatCase{"TinyNegativeIsNoMinusZero", "0.00", -0.004, "0.00"},
        FloatCase{"NegativeRoundingToWholeZero", "0", -0.4, "0"},
        FloatCase{"PercentIsOnlyALiteral", "##0.00%", 12.345, "12.35%"}),
    [](const auto &info) { return std::string(info.param.name); });

// A 0 forces a digit while a # shows one only where the number has it, so 0 under "#" gives an
// empty text and 0.05 under "#.##" loses its leading zero. A 0 further right makes the # before it
// count as well: 2.5 under "0.#0" is 2.50. One comma in any place turns on grouping for the whole
// integer part, even beyond the length of the pattern.
INSTANTIATE_TEST_SUITE_P(Placeholders, FormatFloatTable,
    ::testing::Values(
        FloatCase{"GroupedHours", "#,##0.00", 1234567.891, "1_234_567.89"},
        FloatCase{"GroupedNegative", "#,##0.00", -1234.5, "-1_234.50"},
        FloatCase{"GroupedZero", "#,##0.00", 0.0, "0.00"},
        FloatCase{"GroupedFraction", "#,##0.00", 0.5, "0.50"},
        FloatCase{"BytesZero", "#,###,##0", 0.0, "0"},
        FloatCase{"BytesUnderAThousand", "#,###,##0", 999.0, "999"},
        FloatCase{"BytesAThousand", "#,###,##0", 1000.0, "1_000"},
        FloatCase{"BytesBeyondThePattern", "#,###,##0", 1234567890.0, "1_234_567_890"},
        FloatCase{"CommaAnywhereTurnsGroupingOn", "0,", 1234567.0, "1_234_567"},
        FloatCase{"LeadingZerosPadded", "0000", 5.0, "0005"},
        FloatCase{"HashAloneShowsNothingForZero", "#", 0.0, ""},
        FloatCase{"OptionalDecimalsDropped", "0.##", 2.0, "2"},
        FloatCase{"OptionalDecimalsKept", "0.##", 2.5, "2.5"},
        FloatCase{"OptionalDecimalsRounded", "0.##", 0.005, "0.01"},
        FloatCase{"NoIntegerZeroBeforeTheComma", "#.##", 0.05, ".05"},
        FloatCase{"HashZeroFractionIsTwoPlaces", "0.#0", 2.5, "2.50"},
        FloatCase{"CalculatorEntry", "#0.####", 3.14159265, "3.1416"},
        FloatCase{"CalculatorEntryZero", "#0.####", 0.0, "0"},
        FloatCase{"LiteralSuffix", "0.0s", 12.3, "12.3s"},
        FloatCase{"LargeWholeNumber", "0", 1e15, "1000000000000000"}),
    [](const auto &info) { return std::string(info.param.name); });

// A blank inside the pattern is a literal, placed where it stands; the digits that do not fit
// go to the first placeholder, and skipped placeholders leave the literals in front.
INSTANTIATE_TEST_SUITE_P(LiteralBlanks, FormatFloatTable,
    ::testing::Values(
        FloatCase{"TickInterval", "# ###", 12345.0, "12 345"},
        FloatCase{"TickIntervalShort", "# ###", 345.0, " 345"},
        FloatCase{"TickIntervalLong", "# ###", 1234567.0, "1234 567"},
        FloatCase{"TickIntervalZero", "# ###", 0.0, " "},
        FloatCase{"PiecesZero", "# ##0", 0.0, " 0"},
        FloatCase{"PiecesFive", "# ##0", 5.0, " 5"},
        FloatCase{"PiecesThousands", "# ##0", 12345.0, "12 345"},
        FloatCase{"RecordCount", "### ##0", 1234.0, "1 234"},
        FloatCase{"RecordCountSmall", "### ##0", 12.0, " 12"}),
    [](const auto &info) { return std::string(info.param.name); });

// Sections stand for positive, negative and zero values in that order, and the choice is made on
// the rounded value: -0.01 to one place is zero, so it takes the third section, or the first where
// there is no third. A negative section writes no minus of its own, but when it is empty the first
// section is used and the minus comes back. Semicolons inside quotes do not split sections.
INSTANTIATE_TEST_SUITE_P(SectionsAndQuotes, FormatFloatTable,
    ::testing::Values(
        FloatCase{"NegativeSectionHasNoMinus", "0.00;(0.00)", -5.0, "(5.00)"},
        FloatCase{"PositiveOfTwoSections", "0.00;(0.00)", 5.0, "5.00"},
        FloatCase{"ZeroSection", "0;-0;'zero'", 0.0, "zero"},
        FloatCase{"RoundedToZeroTakesZeroSection", "0.0;(0.0);'nic'", -0.01, "nic"},
        FloatCase{"RoundedToZeroWithoutZeroSection", "0.0;(0.0)", -0.01, "0.0"},
        FloatCase{"EmptyNegativeSectionUsesFirst", "0;;'zero'", -3.0, "-3"},
        FloatCase{"SemicolonInsideQuotes", "'a;b'0", 7.0, "a;b7"},
        FloatCase{"SingleQuotedPrefix", "'Nr '0", 7.0, "Nr 7"},
        FloatCase{"DoubleQuotedHash", "\"#\"0", 7.0, "#7"},
        FloatCase{"QuotedSuffixWithPolishText", "0' szt. ł'", 7.0, "7 szt. ł"},
        FloatCase{"MinusGoesBeforeLiterals", "'$'0", -5.0, "-$5"},
        FloatCase{"UnterminatedQuoteRunsToTheEnd", "0' kg", 3.0, "3 kg"}),
    [](const auto &info) { return std::string(info.param.name); });

// E+ writes the exponent's sign in both directions, E- only when it is negative. Rounding can
// raise the exponent: 9.96 to one place would be 10.0E+0, so it has to become 1.0E+1. An E with no
// sign after it is plain text.
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatTable,
    ::testing::Values(
        FloatCase{"PlusSign", "0.00E+00", 12345.0, "1.23E+04"},
        FloatCase{"NegativeExponent", "0.00E+00", 0.00012345, "1.23E-04"},
        FloatCase{"MinusOnlyWhenNegative", "0.0e-0", 1234.0, "1.2e3"},
        FloatCase{"NegativeValue", "0.00E+00", -12345.0, "-1.23E+04"},
        FloatCase{"Zero", "0.00E+00", 0.0, "0.00E+00"},
        FloatCase{"RoundsUpIntoTheNextPower", "0.0E+0", 9.96, "1.0E+1"},
        FloatCase{"EWithoutSignIsALiteral", "0E", 5.0, "5E"}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty pattern, or an empty first section, gives the shortest form within 15 significant
// digits, so 0.1 + 0.2 shows as 0.3 and not 0.30000000000000004. Small values change to an
// exponent between 0.0001 and 0.00001, and there the exponent has neither a plus sign nor padding.
INSTANTIATE_TEST_SUITE_P(General, FormatFloatTable,
    ::testing::Values(
        FloatCase{"Plain", "", 1234.5, "1234.5"},
        FloatCase{"FifteenDigitsHideBinaryNoise", "", 0.1 + 0.2, "0.3"},
        FloatCase{"Negative", "", -2.5, "-2.5"},
        FloatCase{"Zero", "", 0.0, "0"},
        FloatCase{"SmallFixed", "", 0.0001, "0.0001"},
        FloatCase{"SmallScientific", "", 0.00001, "1E-5"},
        FloatCase{"LargeScientific", "", 1e20, "1E20"},
        FloatCase{"LargeRounded", "", 123456789012345678.0, "1.23456789012346E17"},
        FloatCase{"EmptyPositiveSection", ";(0)", 42.0, "42"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WithFormatSettings, FloatSeparatorsComeFromTheSettings)
{
    // No separators have been set yet, so this shows the defaults: a no-break space (U+00A0)
    // between thousands and a point before the decimals.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1\u00A0234.50"));

    useSeparators(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    // The decimal separator also applies without a pattern and, in the next check, to the mantissa
    // of the scientific form.
    EXPECT_EQ(FormatFloat(QString(), 2.5), QStringLiteral("2,5"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0E+00"), 1234.0), QStringLiteral("1,2E+03"));
}

TEST_F(WithFormatSettings, NonFiniteValuesAreNamed)
{
    // The pattern is ignored for these values; only infinity carries a sign.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(FormatFloat(QString(), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

TEST_F(WithFormatSettings, DefaultsAreWhatStartUpSets)
{
    // A freshly built object is examined, not the shared settings, so the test holds whatever the
    // fixture has installed.
    const FormatSettings fs;
    EXPECT_EQ(fs.shortDateFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(fs.longTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(fs.shortTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(fs.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.dateSeparator, QLatin1Char('-'));
    EXPECT_EQ(fs.timeSeparator, QLatin1Char(':'));
}

// Readers on other threads see either the old settings or the new ones, never a mix.
TEST_F(WithFormatSettings, ReadersNeverSeeHalfWrittenSettings)
{
    FormatSettings a;
    FormatSettings b;
    // Two fields differ between a and b, so a reader that caught one field from each would match
    // neither whole pair.
    b.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    b.decimalSeparator = QLatin1Char(',');
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    // The lambda holds references to the locals of this test, so the thread has to be joined
    // before they go out of scope.
    std::thread reader([&] {
        while (!stop) {
            const FormatSettings fs = formatSettings();
            const bool isA = fs.shortDateFormat == a.shortDateFormat && fs.decimalSeparator == a.decimalSeparator;
            const bool isB = fs.shortDateFormat == b.shortDateFormat && fs.decimalSeparator == b.decimalSeparator;
            if (!isA && !isB)
                ++mixed;
        }
    });
    // Even turns write b and odd ones a, so nearly every write changes both fields while the
    // reader is copying them.
    for (int i = 0; i < 20000; ++i)
        setFormatSettings(i % 2 ? a : b);
    stop = true;
    // Joining first makes the count final before it is compared.
    reader.join();
    EXPECT_EQ(mixed, 0);
}

struct DateCase
{
    const char *name;
    const char *pattern;
    const char *expected;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.pattern;
}

class FormatDateTimeTable : public WithFormatSettings, public ::testing::WithParamInterface<DateCase>
{
};

// Tuesday 5 March 2024, 14:07:09.045.
const TDateTime Afternoon = TDateTime::encode(2024, 3, 5, 14, 7, 9, 45);

TEST_P(FormatDateTimeTable, FormatsTuesdayAfternoon)
{
    const DateCase &c = GetParam();
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), Afternoon), QString::fromUtf8(c.expected))
        << "pattern " << c.pattern;
}

// The same mm means minutes after an hour and the month elsewhere: "yyyy-mm-dd  hh:mm:ss" holds
// both meanings in one pattern.
INSTANTIATE_TEST_SUITE_P(StationPatterns, FormatDateTimeTable,
    ::testing::Values(
        DateCase{"Date", "yyyy-mm-dd", "2024-03-05"},
        DateCase{"Time", "hh:nn:ss", "14:07:09"},
        DateCase{"GridDateTimeMonthAfterHourIsMinute", "yyyy-mm-dd  hh:mm:ss", "2024-03-05  14:07:09"},
        DateCase{"HourMinute", "hh:mm", "14:07"},
        DateCase{"DayMonth", "dd-mm", "05-03"},
        DateCase{"FileStamp", "yyyy_mm_dd_hh_nn", "2024_03_05_14_07"}),
    [](const auto &info) { return std::string(info.param.name); });

// The number of repeated letters selects the form: d is the day, ddd and dddd the Polish day name,
// ddddd the short date from the settings. An am/pm mark switches the hour to the twelve-hour clock
// even though it stands after the hour, so the pattern has to be looked through ahead of writing:
// "hh:nn am/pm" gives 02:07 pm for 14:07. After minutes mm is the month again, while a blank
// between h and m does not break their link.
INSTANTIATE_TEST_SUITE_P(Tokens, FormatDateTimeTable,
    ::testing::Values(
        DateCase{"ShortForms", "d-m-yy h:n:s", "5-3-24 14:7:9"},
        DateCase{"Milliseconds", "z zzz", "45 045"},
        DateCase{"ThreeYsAreFourDigits", "yyy", "2024"},
        DateCase{"UppercaseTokens", "YYYY-MM-DD HH:NN", "2024-03-05 14:07"},
        DateCase{"ShortMonthName", "mmm", "Mar"},
        DateCase{"LongMonthName", "mmmm", "Marzec"},
        DateCase{"ShortDayName", "ddd", "Wt"},
        DateCase{"LongDayName", "dddd", "Wtorek"},
        DateCase{"ShortDate", "ddddd", "2024-03-05"},
        DateCase{"LongDateIsTheShortDate", "dddddd", "2024-03-05"},
        DateCase{"C", "c", "2024-03-05 14:07:09"},
        DateCase{"EmptyIsC", "", "2024-03-05 14:07:09"},
        DateCase{"ShortTime", "t", "14:07:09"},
        DateCase{"LongTime", "tt", "14:07:09"},
        DateCase{"SeparatorTokens", "dd/mm/yyyy hh:nn", "05-03-2024 14:07"},
        DateCase{"MonthAfterMinuteIsMonth", "nn:mm", "07:03"},
        DateCase{"MinuteAfterHourWithBlank", "h m", "14 7"},
        DateCase{"AmPm", "hh:nn am/pm", "02:07 pm"},
        DateCase{"AmPmKeepsCase", "h AM/PM", "2 PM"},
        DateCase{"AP", "h a/p", "2 p"},
        DateCase{"AmPmWord", "hh ampm", "02 PM"},
        DateCase{"LoneAIsALiteral", "a", "a"},
        DateCase{"QuotedText", "'Dnia' d", "Dnia 5"},
        DateCase{"QuotedTokens", "\"mm\" mm", "mm 03"},
        DateCase{"OtherCharactersCopied", "[yyyy] #", "[2024] #"}),
    [](const auto &info) { return std::string(info.param.name); });

// At midnight "c" leaves the time out and the twelve-hour clock shows 12, not 0. Day number 0.0 is
// 30 December 1899. Years below 1000 are padded to four digits, so 987 gives 0987 and, for yy, its
// last two digits.
TEST_F(WithFormatSettings, DateTimeEdges)
{
    const TDateTime midnight = TDateTime::encode(2024, 10, 1);
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), midnight), QStringLiteral("2024-10-01"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm mmm"), midnight), QStringLiteral("Październik Paź"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd ddd"), TDateTime::encode(2024, 10, 2)), QStringLiteral("Środa Śr"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), midnight), QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), TDateTime(0.0)), QStringLiteral("1899-12-30 00:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy yy"), TDateTime::encode(987, 6, 1)), QStringLiteral("0987 87"));
}

// The slash and the colon in a pattern are tokens for the separators in the settings: with both
// set to a point, "dd/mm/yyyy" gives 05.03.2024 and "hh:nn" gives 14.07.
TEST_F(WithFormatSettings, DateTimeFollowsTheSettings)
{
    FormatSettings fs;
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.longTimeFormat = QStringLiteral("hh:nn");
    fs.dateSeparator = QLatin1Char('.');
    fs.timeSeparator = QLatin1Char('.');
    setFormatSettings(fs);
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), Afternoon), QStringLiteral("05.03.2024 14.07"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), Afternoon), QStringLiteral("14.07"));

    // A short date that refers to itself must not recurse for ever.
    fs.shortDateFormat = QStringLiteral("c");
    setFormatSettings(fs);
    // Patterns that do not expand the short date are unaffected by the loop in it. The "c" call
    // after this has only to return; its text is not checked.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy"), Afternoon), QStringLiteral("2024"));
    (void)FormatDateTime(QStringLiteral("c"), Afternoon);
}

} // namespace
