#include "framework/helpers/storedpasswordsearch.h"

#include "framework/helpers/storedpassword.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Hashing is slow on purpose: the values are made once for the suite.
const QByteArray &hashed(int which)
{
    static const QByteArray values[] = {
        StoredPassword::make(u"alfa"_s),
        StoredPassword::make(u"beta"_s),
        StoredPassword::make(u"alfa"_s), // same text, other salt
        StoredPassword::make(u"gęś"_s),
    };
    return values[which];
}

TEST(StoredPasswordSearch, AnswersTheFirstMatchInListOrderWhateverTheThreads)
{
    struct Case
    {
        const char *name;
        QString typed;
        QList<QByteArray> stored;
        qsizetype expected;
    };
    const Case cases[] = {
        {"NoValues", u"alfa"_s, {}, -1},
        {"NoMatch", u"gamma"_s, {hashed(0), hashed(1), hashed(3)}, -1},
        {"OnlyMatchLast", u"GĘŚ"_s, {hashed(0), hashed(1), hashed(2), hashed(3)}, 3},
        {"TwoHashesOfOneTextGiveTheEarlier", u"Alfa"_s, {hashed(1), hashed(2), hashed(3), hashed(0)}, 1},
        {"LegacyPlainValueInAnyCase", u"beta"_s, {hashed(0), "BeTa", hashed(1)}, 1},
        {"PlainValueAfterAHashedMatch", u"beta"_s, {hashed(1), "beta"}, 0},
        {"EmptyValuesAreNoPassword", QString(), {QByteArray(), QByteArray(), hashed(0)}, -1},
        {"LegacyCp1250PlainValue", u"ŻUK"_s, {QByteArray(), "\xbf" "uk"}, 1},
        {"DamagedHashMatchesNothing", u"alfa"_s, {"$argon2id$v=19$broken", hashed(0)}, 1},
    };
    for (const Case &c : cases) {
        for (int threads : {1, 2, 3, 16}) {
            SCOPED_TRACE(std::string(c.name) + " threads=" + std::to_string(threads));
            EXPECT_EQ(StoredPassword::firstMatch(c.typed, c.stored, threads), c.expected);
        }
    }
}

TEST(StoredPasswordSearch, ManyMatchesStillGiveTheFirst)
{
    // Every value matches: whichever worker finishes first, the answer is index 0; with the
    // matching values only late in the list, the earliest of them.
    QList<QByteArray> all(12, hashed(0));
    EXPECT_EQ(StoredPassword::firstMatch(u"alfa"_s, all, 8), 0);
    QList<QByteArray> late(9, hashed(1));
    late += QList<QByteArray>(5, hashed(2));
    EXPECT_EQ(StoredPassword::firstMatch(u"alfa"_s, late, 8), 9);
}

} // namespace
