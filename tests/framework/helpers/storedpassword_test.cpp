/*
 * Checks how passwords are turned into stored values and how typed text is matched against them. A
 * stored value takes one of three forms: empty for no password, a salted Argon2id hash recognised
 * by its leading marker, or plain text in code page 1250. Matching ignores letter case in both
 * filled forms. A value that carries the marker but is damaged must match nothing, not even its
 * own text.
 */
#include "framework/helpers/storedpassword.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Hashing is slow on purpose; each password is hashed once for the whole suite.
class StoredPasswordTest : public ::testing::Test
{
protected:
    // Returns a reference into the cache, which stays valid while later passwords are added
    // because a std::map does not move its elements. Tests using the same password in one run
    // share one hash and one salt.
    static const QByteArray &storedFor(const QString &password)
    {
        static std::map<QString, QByteArray> cache;
        auto it = cache.find(password);
        if (it == cache.end())
            it = cache.emplace(password, StoredPassword::make(password)).first;
        return it->second;
    }
};

TEST_F(StoredPasswordTest, HashedValueMatchesTheSameTextInAnyCase)
{
    struct Case
    {
        const char *name;
        QString set, typed;
        bool matches;
    };
    // Only case and the way an accent is composed may differ: o followed by U+0301 equals ó, but Z
    // does not equal ż. The last two rows would match if letters missing from code page 1250 were
    // all replaced by the same character before hashing.
    const Case cases[] = {
        {"SameText", u"tajne"_s, u"tajne"_s, true},
        {"SetLowerTypedUpper", u"tajne"_s, u"TAJNE"_s, true},
        {"SetLowerTypedMixed", u"tajne"_s, u"TaJnE"_s, true},
        {"SetUpperTypedLower", u"TAJNE1"_s, u"tajne1"_s, true},
        {"PolishLetters", u"zażółć"_s, u"ZAŻÓŁĆ"_s, true},
        {"DecomposedAccentIsTheSameLetter", u"zażółć"_s, u"zażo\u0301łć"_s, true},
        {"OtherText", u"tajne"_s, u"tajna"_s, false},
        {"Prefix", u"tajne"_s, u"tajn"_s, false},
        {"Longer", u"tajne"_s, u"tajne "_s, false},
        {"EmptyTyped", u"tajne"_s, QString(), false},
        {"PolishLetterIsNotItsBase", u"zażółć"_s, u"ZAZOLC"_s, false},
        {"LettersOutsideCodePageStayDistinct", u"жжжж"_s, u"中中中中"_s, false},
        {"LettersOutsideCodePageAreNotQuestionMarks", u"жжжж"_s, u"????"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray &stored = storedFor(c.set);
        // Without this check a value kept as plain text could satisfy the matching rows too.
        ASSERT_TRUE(StoredPassword::isHashed(stored));
        EXPECT_EQ(StoredPassword::match(c.typed, stored), c.matches);
    }
}

TEST_F(StoredPasswordTest, HashedValueIsShortPrintableAndSaltedEachTime)
{
    const QByteArray first = storedFor(u"zażółć gęślą jaźń"_s);
    // Calls make directly, since storedFor would hand back the first value again and the salts
    // could not be compared.
    const QByteArray second = StoredPassword::make(u"zażółć gęślą jaźń"_s);
    EXPECT_NE(first, second);
    EXPECT_TRUE(StoredPassword::match(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s, first));
    EXPECT_TRUE(StoredPassword::match(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s, second));
    // A password of 1000 letters shows that the stored length does not grow with the text; the
    // limit of 200 holds here too.
    const QByteArray longest = StoredPassword::make(QString(1000, u'Ż'));
    for (const QByteArray &stored : {first, second, longest}) {
        EXPECT_LE(stored.size(), 200);
        for (char c : stored)
            EXPECT_TRUE(c >= '!' && c <= '~') << "not printable: " << int(c);
    }
    EXPECT_TRUE(StoredPassword::match(QString(1000, u'ż'), longest));
}

TEST_F(StoredPasswordTest, PlainValueFromOlderRecordMatchesInAnyCase)
{
    struct Case
    {
        const char *name;
        QByteArray stored; // code page 1250, as an older version kept it
        QString typed;
        bool matches;
    };
    // The bytes BF F3 B3 E6 are żółć in code page 1250, so the stored value has to be decoded from
    // that page before case is ignored. The last row starts with $argon2i$, not the full marker
    // $argon2id$, and therefore counts as plain text.
    const Case cases[] = {
        {"SameCase", "haslo", u"haslo"_s, true},
        {"OtherCase", "haslo", u"HaSlO"_s, true},
        {"StoredUpperTypedLower", "HASLO", u"haslo"_s, true},
        {"PolishInCodePage", "za\xBF\xF3\xB3\xE6", u"ZAŻÓŁĆ"_s, true},
        {"Different", "haslo", u"hasla"_s, false},
        {"Prefix", "haslo", u"hasl"_s, false},
        {"EmptyTyped", "haslo", QString(), false},
        {"ArgonLikeButNoMarker", "$argon2i$x", u"$ARGON2I$X"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StoredPassword::isHashed(c.stored));
        EXPECT_EQ(StoredPassword::match(c.typed, c.stored), c.matches);
    }
}

TEST_F(StoredPasswordTest, EmptyValueMeansNoPassword)
{
    // Null and empty text are treated alike, but a single blank is already a password and does not
    // match an empty value.
    EXPECT_TRUE(StoredPassword::match(QString(), QByteArray()));
    EXPECT_TRUE(StoredPassword::match(u""_s, QByteArray()));
    EXPECT_FALSE(StoredPassword::match(u"x"_s, QByteArray()));
    EXPECT_FALSE(StoredPassword::match(u" "_s, QByteArray()));
    EXPECT_FALSE(StoredPassword::isHashed(QByteArray()));
    EXPECT_TRUE(StoredPassword::make(QString()).isEmpty());
}

TEST_F(StoredPasswordTest, DamagedHashedValueNeverMatches)
{
    const QByteArray good = storedFor(u"tajne"_s);
    ASSERT_TRUE(StoredPassword::match(u"tajne"_s, good));
    const qsizetype lastDollar = good.lastIndexOf('$');

    // Relies on the exact parameters that make writes, such as m=19456 and t=2. If those change,
    // the replacement finds nothing, the value stays good and the row fails, so the table has to
    // be updated with them.
    auto replaced = [&](const char *from, const char *to) {
        QByteArray b = good;
        return b.replace(from, to);
    };
    // Always changes the character, as an A becomes B and anything else becomes A.
    auto flipped = [&](qsizetype at) {
        QByteArray b = good;
        b[at] = b[at] == 'A' ? 'B' : 'A';
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray stored;
    };
    // The last dollar sign separates salt from hash, so a position just before it lies in the salt
    // and one near the end in the hash. The parameter rows must be refused too, whatever memory or
    // number of passes they ask for.
    const Case cases[] = {
        {"MarkerOnly", "$argon2id$"},
        {"Truncated", good.left(good.size() - 5)},
        {"HashCharChanged", flipped(good.size() - 3)},
        {"SaltCharChanged", flipped(lastDollar - 3)},
        {"HashMissing", good.left(lastDollar + 1)},
        {"ExtraField", good + "$AAAA"},
        {"HugeMemory", replaced("m=19456", "m=4194304")},
        {"ZeroPasses", replaced("t=2", "t=0")},
        {"HugePasses", replaced("t=2", "t=4000000000")},
        {"TwoLanes", replaced("p=1", "p=2")},
        {"OtherVersion", replaced("v=19", "v=16")},
        {"NotANumber", replaced("m=19456", "m=19x56")},
        {"EmbeddedNul", good.left(20) + QByteArray(1, '\0') + good.mid(20)},
        {"NonAsciiByte", good.left(40) + "\xB9" + good.mid(41)},
        {"TooLong", good + QByteArray(300, 'A')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(StoredPassword::isHashed(c.stored));
        EXPECT_FALSE(StoredPassword::match(u"tajne"_s, c.stored));
        // Typing the stored text itself would succeed if a value that fails to parse were compared
        // as plain text instead.
        EXPECT_FALSE(StoredPassword::match(QString::fromLatin1(c.stored), c.stored)) << "taken as a plain value";
    }
}

} // namespace
