/*
 * Pins down the text helpers: blank trimming, word counting, character classes, cutting, deleting
 * and replacing text, number formatting and sorting with duplicates removed. Most tests walk a
 * local table of named cases, and SCOPED_TRACE adds the case name to a failure message. The number
 * formatting and sorting tests depend on process-wide state, the format settings and the default
 * QLocale, so they set what they need and put the earlier value back.
 */
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmystr.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the space character counts as a blank: a tab is kept even at the ends, where it also
// shields the spaces behind it from the one-sided trims.
TEST(TmyStr, BlanksAreSpacesOnly)
{
    struct Case
    {
        const char *name;
        QString in, all, left, right;
    } cases[] = {
        {"Empty", u""_s, u""_s, u""_s, u""_s},
        {"SpacesAround", u"  a b  "_s, u"ab"_s, u"a b  "_s, u"  a b"_s},
        {"OnlySpaces", u"   "_s, u""_s, u""_s, u""_s},
        {"TabsStay", u"\t a\t "_s, u"\ta\t"_s, u"\t a\t "_s, u"\t a\t"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::BezSpacji(c.in), c.all);
        EXPECT_EQ(TmyStr::BezSpacjiZLewej(c.in), c.left);
        EXPECT_EQ(TmyStr::BezSpacjiZPrawej(c.in), c.right);
    }
}

// A word is a run of characters that are neither a space nor the given separator, and neighbouring
// delimiters of both kinds merge into one gap. So "a; ;b ; c" has 3 words, and a text of
// delimiters alone has none.
TEST(TmyStr, WordInStringCountsRunsBetweenBlanksAndTheSeparator)
{
    struct Case
    {
        const char *name;
        QString s;
        QChar ds;
        int words;
    } cases[] = {
        {"Empty", u""_s, u';', 0},
        {"OnlySeparators", u" ;; ; "_s, u';', 0},
        {"TwoWordsManyBlanks", u"   ala    ma   "_s, u';', 2},
        {"TwoLettersAfterSeparatorRuns", u";;;a;;;b"_s, u';', 2},
        {"BlankAndSeparatorMixed", u"a; ;b ; c"_s, u';', 3},
        {"TabIsPartOfAWord", u"a\tb c"_s, u';', 2},
        {"OneWord", u"słowo"_s, u',', 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::WordInString(c.s, c.ds), c.words);
    }
}

// The real-number class looks at characters, not at the shape of the number: "12,5.0" passes with
// both a comma and a dot. A minus sign fails all three classes, and so does the empty text. Digits
// from other scripts are refused although Unicode classes them as digits.
TEST(TmyStr, CharacterClassTests)
{
    struct Case
    {
        const char *name;
        QString s;
        bool digits, real, hex;
    } cases[] = {
        {"Empty", u""_s, false, false, false},
        {"Digits", u"0123456789"_s, true, true, true},
        {"Decimal", u"12,5.0"_s, false, true, false},
        {"HexBothCases", u"09afAF"_s, false, false, true},
        {"HexPastF", u"0g"_s, false, false, false},
        {"LettersAreNotAlpha", u"abc"_s, false, false, true},
        {"ArabicIndicDigitIsNot", u"1\u0663"_s, false, false, false},
        {"Blank", u"1 2"_s, false, false, false},
        {"SignIsNot", u"-1"_s, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::StrIsAlpha(c.s), c.digits);
        EXPECT_EQ(TmyStr::StrIsRealAlpha(c.s), c.real);
        EXPECT_EQ(TmyStr::StrIsHex(c.s), c.hex);
    }
    EXPECT_TRUE(TmyStr::CharIsAlpha(u'7'));
    EXPECT_FALSE(TmyStr::CharIsAlpha(u'x'));
    EXPECT_TRUE(TmyStr::CharIsHex(u'c'));
    EXPECT_FALSE(TmyStr::CharIsHex(u'G'));
}

TEST(TmyStr, CharacterCounting)
{
    // The letter ą takes two bytes in UTF-8, so the count of 3 shows that characters are counted,
    // not bytes.
    EXPECT_EQ(TmyStr::CountCharInStr(u'ą', u"ąbąą"_s), 3);
    EXPECT_EQ(TmyStr::CountCharInStr(u'x', u""_s), 0);
    EXPECT_TRUE(TmyStr::IsCharInString(u';', u"a;b"_s));
    EXPECT_FALSE(TmyStr::IsCharInString(u'A', u"a"_s));
}

TEST(TmyStr, ByteTextsCountPositionsFromOne)
{
    // Counting from one, the equals signs stand at positions 4 and 8, so the rest from position 5
    // is "def=g".
    const QByteArray s = "abc=def=g";
    struct Case
    {
        const char *name;
        QByteArray got, expected;
    } cases[] = {
        {"RestOfFromOne", TmyStr::StrRestOf(s, 1), s},
        {"RestOfFromFive", TmyStr::StrRestOf(s, 5), "def=g"},
        {"RestOfPastEnd", TmyStr::StrRestOf(s, 100), ""},
        {"RestOfZeroIsAll", TmyStr::StrRestOf(s, 0), s},
        {"LeftThree", TmyStr::StrLeft(s, 3), "abc"},
        {"LeftNegative", TmyStr::StrLeft(s, -2), ""},
        {"LeftPastEnd", TmyStr::StrLeft(s, 50), s},
        {"AfterFirst", TmyStr::StrAfter("=", s), "def=g"},
        {"BeforeFirst", TmyStr::StrBefore("=", s), "abc"},
        {"AfterMissing", TmyStr::StrAfter("#", s), ""},
        {"BeforeMissing", TmyStr::StrBefore("#", s), s},
        {"AfterEmptySub", TmyStr::StrAfter("", s), ""},
        {"BeforeEmptySub", TmyStr::StrBefore("", s), s},
        {"AfterAtEnd", TmyStr::StrAfter("g", s), ""},
        {"CodePageBytes", TmyStr::StrAfter("\xB9", "a\xB9\x9C"), "\x9C"},
    };
    // The helpers already ran while the table was being built, so this loop only compares their
    // results.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

// Deleting goes on until the substring no longer occurs: "aabb" loses its inner "ab", which leaves
// a new "ab" that must go as well. "xaaabbby" needs three such rounds to become "xy". An empty
// substring removes nothing.
TEST(TmyStr, DeleteSubStringRemovesOccurrencesARemovalJoins)
{
    struct Case
    {
        const char *name;
        QString sub, in, out;
    } cases[] = {
        {"JoinedOccurrence", u"ab"_s, u"aabb"_s, u""_s},
        {"Nested", u"ab"_s, u"xaaabbby"_s, u"xy"_s},
        {"CaseMatters", u"ab"_s, u"AbaB"_s, u"AbaB"_s},
        {"EmptySubstring", u""_s, u"abc"_s, u"abc"_s},
        {"Absent", u"zz"_s, u"abc"_s, u"abc"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::DeleteSubStringInString(c.sub, c.in), c.out);
    }
}

TEST(TmyStr, FirstWordAndLastCharacter)
{
    EXPECT_EQ(TmyStr::FirstWord(u"   ala ma kota"_s), u"ala"_s);
    EXPECT_EQ(TmyStr::FirstWord(u"  jedno  "_s), u"jedno"_s);
    EXPECT_EQ(TmyStr::FirstWord(u"bez\tspacji"_s), u"bez\tspacji"_s);
    EXPECT_EQ(TmyStr::FirstWord(u""_s), u""_s);

    // Trailing spaces go first, then at most one separator: "a,  " becomes "a" and "a,," becomes
    // "a,". A text that is down to the separator alone keeps it, and a znak longer than one
    // character never equals the last character.
    struct Case
    {
        const char *name;
        QString s, znak, out;
    } cases[] = {
        {"SeparatorThenBlanks", u"a,  "_s, u","_s, u"a"_s},
        {"OnlySeparatorStays", u","_s, u","_s, u","_s},
        {"OnlySeparatorAndBlanks", u",  "_s, u","_s, u","_s},
        {"OtherLastCharacter", u"a;b "_s, u","_s, u"a;b"_s},
        {"OnlyOneRemoved", u"a,,"_s, u","_s, u"a,"_s},
        {"LongerZnakMatchesNothing", u"ab,"_s, u",,"_s, u"ab,"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::WywalOstatniZnak(c.s, c.znak), c.out);
    }
}

// Letters outside the folding table pass through unchanged, here ł and ń in both cases.
TEST(TmyStr, WywalOgonkiFoldsTheTableAndKeepsCase)
{
    EXPECT_EQ(TmyStr::WywalOgonki(u"ąęśćóżź ĄĘŚĆÓŻŹ łŁńŃ x"_s), u"aescozz AESCOZZ łŁńŃ x"_s);
}

// Each break character becomes one space, so "\r\n" turns into two and the characters after it
// keep their positions.
TEST(TmyStr, DeleteLineBreaksKeepsTheLength)
{
    const QString in = u"a\r\nb\nc\rd\t"_s;
    const QString out = TmyStr::DeleteLineBreaks(in);
    EXPECT_EQ(out, u"a  b c d\t"_s);
    EXPECT_EQ(out.size(), in.size());
}

// Case is ignored for Polish letters too, not just ASCII, and every match is replaced. An empty
// search text leaves the input as it is.
TEST(TmyStr, MyStringReplaceIgnoresCase)
{
    struct Case
    {
        const char *name;
        QString str, old, repl, out;
    } cases[] = {
        {"MixedCase", u"Select :ID from t where id2 = :id"_s, u":id"_s, u"5"_s, u"Select 5 from t where id2 = 5"_s},
        {"PolishLetters", u"ŁÓDŹ i łódź"_s, u"łódź"_s, u"X"_s, u"X i X"_s},
        {"EmptyOldLeavesText", u"abc"_s, u""_s, u"-"_s, u"abc"_s},
        {"NoMatch", u"abc"_s, u"x"_s, u"y"_s, u"abc"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyStr::MyStringReplace(c.str, c.old, c.repl), c.out);
    }
}

TEST(TmyStr, MyFormatFloatDropsLeadingBlanksOnly)
{
    // The settings outlive this test, so the earlier ones are put back at its end. The checks
    // between are EXPECT, not ASSERT, because a failed ASSERT would return before that.
    const FormatSettings saved = formatSettings();
    FormatSettings settings = saved;
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u' ';
    setFormatSettings(settings);
    // The quoted part of the pattern puts three literal spaces before the number, and these are
    // dropped. The spaces between the thousands in the next check are inside the text and stay.
    EXPECT_EQ(TmyStr::MyFormatFloat(u"'   '0.00"_s, 3.14159), u"3.14"_s);
    EXPECT_EQ(TmyStr::MyFormatFloat(u"#,##0"_s, 1234567.0), u"1 234 567"_s);
    setFormatSettings(saved);
}

// The text for false comes before the text for true, the reverse of the ?: operator.
TEST(TmyStr, IffPicksByState)
{
    EXPECT_EQ(TmyStr::iff(true, u"nie"_s, u"tak"_s), u"tak"_s);
    EXPECT_EQ(TmyStr::iff(false, u"nie"_s, u"tak"_s), u"nie"_s);
}

// The expected orders hold for Polish collation, so each test runs with Polish as the default
// locale and TearDown puts back the one found before, whatever the test's outcome.
class SortRemoveDuplicate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

// Entries that differ only in case are equal, and the one that stood first in the input survives:
// "ala" beats "Ala" and "ALA", "b" beats "B". Polish order treats ą and ł as letters of their own,
// which puts "ąb" after "ala" and "Łódź" after "lwów".
TEST_F(SortRemoveDuplicate, SortsByPolishRulesAndKeepsTheFirstOfEqualEntries)
{
    QStringList sl{u"b"_s, u"Łódź"_s, u"ala"_s, u"Ala"_s, u"ąb"_s, u"lwów"_s, u"B"_s, u"zet"_s, u"ALA"_s};
    TmyStr::SL_Sort_RemoveDuplicate(sl);
    EXPECT_EQ(sl, (QStringList{u"ala"_s, u"ąb"_s, u"b"_s, u"lwów"_s, u"Łódź"_s, u"zet"_s}));
}

// The object list runs parallel to the strings and must be reordered and thinned with them.
// "delta" keeps 4 and drops the 40 of "DELTA"; "Alfa" keeps 1 and drops the 10 of "alfa".
TEST_F(SortRemoveDuplicate, KeptEntriesKeepTheirObjects)
{
    QStringList sl{u"delta"_s, u"Alfa"_s, u"DELTA"_s, u"alfa"_s, u"beta"_s};
    QList<QVariant> objects{4, 1, 40, 10, 2};
    TmyStr::SL_Sort_RemoveDuplicate(sl, objects);
    EXPECT_EQ(sl, (QStringList{u"Alfa"_s, u"beta"_s, u"delta"_s}));
    EXPECT_EQ(objects, (QList<QVariant>{1, 2, 4}));
}

TEST_F(SortRemoveDuplicate, EmptyListStaysEmpty)
{
    QStringList sl;
    TmyStr::SL_Sort_RemoveDuplicate(sl);
    EXPECT_TRUE(sl.isEmpty());
}

} // namespace
