/*
 * Checks the text form of a person's rights: thirty characters, one for each right, where a dot
 * grants, then a separator character and four option digits. Decoding is tried on short, long and
 * malformed strings, encoding is compared with exact output, and the two are then run against each
 * other in both directions. Expected values come from rightsOf and filler text from commas, so
 * rights in the tables count from 1 while the array behind them counts from 0.
 */
#include "framework/helpers/rightsstring.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Each number in granted must lie in 1 to 30, because k - 1 is used directly as the array index:
// rightsOf({1, 3}) sets granted[0] and granted[2]. Options left out are all 0.
PersonRights rightsOf(std::initializer_list<int> granted, std::array<int, 4> options = {})
{
    PersonRights r;
    for (int k : granted)
        r.granted[k - 1] = true;
    r.options = options;
    return r;
}

QString commas(int n)
{
    return QString(n, u',');
}

TEST(RightsString, DecodingTableOfStoredStrings)
{
    struct Case
    {
        const char *name;
        QString stored;
        PersonRights expected;
    };
    // Position alone decides what a character means. In ".,.x5" the x stands in the place of right
    // 4 and the 5 in that of right 5, so neither grants and no option is read. Character 31 is
    // skipped whatever it is, options start at character 32, and an option that is missing or not
    // an ASCII digit reads 0.
    const Case cases[] = {
        {"Empty", QString(), rightsOf({})},
        {"EmptyNotNull", u""_s, rightsOf({})},
        {"WholeString", u".,.,,,,,,,,,,,,,,,,,,,,,,,,,,.x1234"_s, rightsOf({1, 3, 30}, {1, 2, 3, 4})},
        {"ExactlyThirtyReadsNoOptions", QString(30, u'.'), [] {
             PersonRights r;
             r.granted.fill(true);
             return r;
         }()},
        {"TenCharactersGrantAtMostTheFirstTen", QString(10, u'.'), rightsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"FiveCharactersNoOptions", u".,.x5"_s, rightsOf({1, 3})},
        {"OnlyDotGrants", u"x;. ,Xo0!."_s, rightsOf({3, 10})},
        {"BlanksAndCommasDoNotGrant", u"  ,, .  "_s, rightsOf({6})},
        {"NonDigitOptionReadsZero", commas(30) + u"x1a-9"_s, rightsOf({}, {1, 0, 0, 9})},
        {"ForeignDigitOptionReadsZero", commas(30) + u"x\u0663\u0663\u0663\u0663"_s, rightsOf({})},
        {"OptionsPastTheEndReadZero", commas(30) + u"x75"_s, rightsOf({}, {7, 5, 0, 0})},
        {"SeparatorIsNotChecked", commas(29) + u".?2222"_s, rightsOf({30}, {2, 2, 2, 2})},
        {"LongerStringIgnoresTheRest", commas(30) + u"x1111....9"_s, rightsOf({}, {1, 1, 1, 1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PersonRights got = PersonRights::decode(c.stored);
        EXPECT_EQ(got.granted, c.expected.granted);
        EXPECT_EQ(got.options, c.expected.options);
    }
}

TEST(RightsString, EncodingIsAlwaysThirtyFiveCharacters)
{
    struct Case
    {
        const char *name;
        PersonRights rights;
        QString expected;
    };
    // An option has one character to itself, so a value outside 0 to 9 becomes 0 instead of
    // widening the string: {10, 12, 99, 9} is written as 0009.
    const Case cases[] = {
        {"Nothing", rightsOf({}), commas(30) + u"x0000"_s},
        {"FirstAndLast", rightsOf({1, 30}, {0, 9, 3, 1}), u"."_s + commas(28) + u".x0931"_s},
        {"OptionAboveNineWritesZero", rightsOf({2}, {10, 12, 99, 9}), u",."_s + commas(28) + u"x0009"_s},
        {"NegativeOptionWritesZero", rightsOf({}, {-1, 4, 0, 0}), commas(30) + u"x0400"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = PersonRights::encode(c.rights);
        EXPECT_EQ(got.size(), 35);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(RightsString, RoundTrips)
{
    // Every well-formed string comes back unchanged, and every set of rights with one-digit
    // options survives a write and a read.
    const QString wellFormed[] = {
        commas(30) + u"x0000"_s,
        QString(30, u'.') + u"x9999"_s,
        u".,,.,.,,,..,,,,.,,,,,,,,,,,,.,x3072"_s,
    };
    for (const QString &s : wellFormed) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(PersonRights::encode(PersonRights::decode(s)), s);
    }
    // The formulas vary the rights and options from seed to seed; seed 0 grants rights 1 and 3 but
    // not 2, with options 0, 3, 6, 9. The remainder by 10 keeps options to one digit, without
    // which they could not survive the trip.
    for (int seed = 0; seed < 64; ++seed) {
        PersonRights r;
        for (int k = 0; k < 30; ++k)
            r.granted[k] = ((seed * 7 + k * 13) % 5) < 2;
        for (int n = 0; n < 4; ++n)
            r.options[n] = (seed + n * 3) % 10;
        SCOPED_TRACE(seed);
        EXPECT_EQ(PersonRights::decode(PersonRights::encode(r)), r);
    }
}

TEST(RightsString, RightOutsideOneToThirtyIsNeverGranted)
{
    // With every right granted, a false answer can come only from the range check on the number.
    PersonRights all;
    all.granted.fill(true);
    EXPECT_TRUE(all.right(1));
    EXPECT_TRUE(all.right(30));
    EXPECT_FALSE(all.right(0));
    EXPECT_FALSE(all.right(31));
    EXPECT_FALSE(all.right(-1));
}

} // namespace
