/*
 * Checks the conversion between Unicode text and code page 1250, and the fixed-size fields built
 * on it: one length byte, then a set number of text bytes, zero-filled. The single rule behind
 * most cases is that one character takes one byte, with "?" for a character outside the page, so
 * lengths can be counted in characters. The field functions are tried both on a bare pointer and
 * on a record with an offset, where the bounds are checked. The last tests cover choosing between
 * UTF-8 and the page, and use from several threads.
 */
#include "framework/helpers/cp1250.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes ints so that values from 0x80 up can be listed without a narrowing error; each is cut to
// one char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST(Cp1250, PolishLettersMapToTheirBytesAndBack)
{
    struct Letter
    {
        char16_t ch;
        int byte;
    };
    // The last entry, 0x1A, is a control character that converters often use as a substitute; it
    // must come back as itself and not as "?".
    const Letter letters[] = {
        {u'ą', 0xB9}, {u'ć', 0xE6}, {u'ę', 0xEA}, {u'ł', 0xB3}, {u'ń', 0xF1}, {u'ó', 0xF3},
        {u'ś', 0x9C}, {u'ź', 0x9F}, {u'ż', 0xBF}, {u'Ą', 0xA5}, {u'Ć', 0xC6}, {u'Ę', 0xCA},
        {u'Ł', 0xA3}, {u'Ń', 0xD1}, {u'Ó', 0xD3}, {u'Ś', 0x8C}, {u'Ź', 0x8F}, {u'Ż', 0xAF},
        {u'€', 0x80}, {u'\x1A', 0x1A},
    };
    for (const Letter &l : letters) {
        const QString text(QChar(l.ch));
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Cp1250::encode(text), bytes({l.byte}));
        EXPECT_EQ(Cp1250::decode(bytes({l.byte})), text);
    }
    const QString sentence = u"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s;
    EXPECT_EQ(Cp1250::encode(sentence).size(), sentence.size());
    EXPECT_EQ(Cp1250::decode(Cp1250::encode(sentence)), sentence);
}

TEST(Cp1250, EveryByteSurvivesDecodeAndEncode)
{
    // Includes the five bytes the page leaves undefined, such as 0x81, so binary data read as text
    // can be stored again unchanged.
    for (int b = 0; b < 256; ++b) {
        const QByteArray one = bytes({b});
        EXPECT_EQ(Cp1250::encode(Cp1250::decode(one)), one) << "byte " << b;
    }
}

struct OutsideCase
{
    const char *name;
    QString text;
    QByteArray expected;
};

class Cp1250Outside : public ::testing::TestWithParam<OutsideCase>
{
};

TEST_P(Cp1250Outside, BecomesOneQuestionMarkPerCharacter)
{
    EXPECT_EQ(Cp1250::encode(GetParam().text), GetParam().expected);
}

// An emoji is two UTF-16 units but gives one "?", and a lone half of such a pair also gives one.
// The names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, Cp1250Outside,
    ::testing::Values(
        OutsideCase{"Cyrillic", u"ж"_s, "?"},
        OutsideCase{"Chinese", u"中"_s, "?"},
        OutsideCase{"EmojiPairIsOneCharacter", u"a😀b"_s, "a?b"},
        OutsideCase{"TwoEmojis", u"😀😀"_s, "??"},
        OutsideCase{"LoneHighSurrogateAtEnd", u"a"_s + QChar(char16_t(0xD83D)), "a?"},
        OutsideCase{"LoneLowSurrogate", u"a"_s + QChar(char16_t(0xDE00)) + u"b"_s, "a?b"},
        OutsideCase{"ZeroWidthSpaceIsNotDropped", u"a\u200Bb"_s, "a?b"},
        OutsideCase{"ByteOrderMarkIsNotDropped", u"\uFEFFab"_s, "?ab"},
        OutsideCase{"MixedWithPolish", u"łж€"_s, bytes({0xB3, '?', 0x80})}),
    [](const auto &info) { return std::string(info.param.name); });

struct WriteCase
{
    const char *name;
    int capacity;
    QString text;
    QByteArray field; // length byte + capacity bytes
};

class Cp1250ShortStringWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(Cp1250ShortStringWrite, WritesLengthTextAndZeroes)
{
    const WriteCase &c = GetParam();
    // Dirty buffer with a guard byte behind the field.
    QByteArray buffer(c.capacity + 2, char(0xCC));
    Cp1250::writeShortString(buffer.data(), c.capacity, c.text);
    EXPECT_EQ(buffer.left(c.capacity + 1), c.field);
    EXPECT_EQ(buffer.back(), char(0xCC)) << "wrote past the field";
}

// Truncation counts stored bytes, so "zażółć" in a field of 3 keeps "zaż" under the length 3. The
// length byte cannot go above 255, so of 300 characters 255 are kept.
INSTANTIATE_TEST_SUITE_P(Table, Cp1250ShortStringWrite,
    ::testing::Values(
        WriteCase{"ShortTextZeroFilled", 5, u"abc"_s, bytes({3, 'a', 'b', 'c', 0, 0})},
        WriteCase{"ExactlyCapacity", 3, u"abc"_s, bytes({3, 'a', 'b', 'c'})},
        WriteCase{"TruncatedToCapacity", 2, u"abc"_s, bytes({2, 'a', 'b'})},
        WriteCase{"PolishLetterIsOneByte", 6, u"zażółć"_s, bytes({6, 'z', 'a', 0xBF, 0xF3, 0xB3, 0xE6})},
        WriteCase{"PolishTruncated", 3, u"zażółć"_s, bytes({3, 'z', 'a', 0xBF})},
        WriteCase{"EmojiCountsOneByte", 3, u"😀ab"_s, bytes({3, '?', 'a', 'b'})},
        WriteCase{"EmptyText", 3, QString(), bytes({0, 0, 0, 0})},
        WriteCase{"ZeroCapacity", 0, u"abc"_s, bytes({0})},
        WriteCase{"LongestField", 255, QString(300, u'x'), bytes({255}) + QByteArray(255, 'x')}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReadCase
{
    const char *name;
    int capacity;
    QByteArray field;
    QString expected;
};

class Cp1250ShortStringRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(Cp1250ShortStringRead, ReadsWhatTheLengthByteSays)
{
    const ReadCase &c = GetParam();
    // The reader gets a bare pointer and relies on the capacity, so a table entry of the wrong
    // size would make it read past the array.
    ASSERT_EQ(c.field.size(), c.capacity + 1);
    EXPECT_EQ(Cp1250::readShortString(c.field.constData(), c.capacity), c.expected);
}

// The length byte is not taken at its word: 200 in a field of 3 reads three characters. Bytes
// beyond a smaller length are ignored, as a field need not be zero-filled.
INSTANTIATE_TEST_SUITE_P(Table, Cp1250ShortStringRead,
    ::testing::Values(
        ReadCase{"GarbageBehindTextIgnored", 5, bytes({2, 'o', 'k', 'x', 0x9C, 0xFF}), u"ok"_s},
        ReadCase{"Polish", 4, bytes({4, 0x8C, 0xB3, 0xB9, 0x9F}), u"Śłąź"_s},
        ReadCase{"LengthAboveCapacityClamped", 3, bytes({200, 'a', 'b', 'c'}), u"abc"_s},
        ReadCase{"LengthByte255Clamped", 2, bytes({255, 'a', 'b'}), u"ab"_s},
        ReadCase{"Empty", 3, bytes({0, 'a', 'b', 'c'}), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cp1250ShortString, RecordOverloadsWriteAtOffsetAndStayInside)
{
    QByteArray record(10, char(0xEE));
    ASSERT_TRUE(Cp1250::writeShortString(record, 2, 4, u"ąb"_s));
    // The length is at offset 2 and the text area covers 3 to 6, zeroed after the two letters. The
    // 0xEE bytes on both sides must stay.
    EXPECT_EQ(record, bytes({0xEE, 0xEE, 2, 0xB9, 'b', 0, 0, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(Cp1250::readShortString(record, 2, 4), u"ąb"_s);

    const QByteArray before = record;
    // Offset 6 plus the length byte plus 4 makes 11, one more than the record's 10 bytes. A
    // refused write must leave the record untouched, which is compared below.
    EXPECT_FALSE(Cp1250::writeShortString(record, 6, 4, u"x"_s)) << "field would end past the record";
    EXPECT_FALSE(Cp1250::writeShortString(record, -1, 2, u"x"_s));
    EXPECT_EQ(record, before);
}

TEST(Cp1250ShortString, RecordReadPastTheEndTakesWhatIsThere)
{
    // A stored blob can be shorter than the layout says.
    const QByteArray shortBlob = bytes({0, 5, 'a', 'b'});
    // The length byte says 5 but only two bytes follow, so the read stops at the end of the blob.
    // Offset 4 is just past the last byte, where not even a length byte is left, and gives an
    // empty text.
    EXPECT_EQ(Cp1250::readShortString(shortBlob, 1, 10), u"ab"_s);
    EXPECT_EQ(Cp1250::readShortString(shortBlob, 4, 10), QString());
    EXPECT_EQ(Cp1250::readShortString(shortBlob, 40, 10), QString());
}

TEST(Cp1250, StorableKeepsOneCharacterPerStoredByte)
{
    const struct
    {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"polish and euro", u"Zażółć €"_s, u"Zażółć €"_s},
        {"outside the page", u"łж中"_s, u"ł??"_s},
        {"pair is one character", u"a😀b"_s, u"a?b"_s},
        {"invisible characters are kept", u"\uFEFFa\u200B"_s, u"?a?"_s},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cp1250::storable(c.text), c.expected) << c.name;
        // The storable text is as long as its encoded form, so its length can be held against a
        // field's capacity without encoding it first.
        EXPECT_EQ(Cp1250::storable(c.text).size(), Cp1250::encode(c.text).size()) << c.name;
    }
}

TEST(Cp1250, DecodeTextPrefersUtf8AndReportsTheMark)
{
    // Valid UTF-8 wins and anything else is read as the page: a trailing 0xC5 is a cut-off
    // sequence in UTF-8, so it becomes "Ĺ". A mark settles the matter for UTF-8, and a bad byte
    // after it then becomes U+FFFD.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString expected;
        bool bom;
    } cases[] = {
        {"utf8", QByteArray("\xC5\x81\xC3\xB3""d\xC5\xBA"), u"Łódź"_s, false},
        {"mark dropped", QByteArray("\xEF\xBB\xBF""a\xC5\x82"), u"ał"_s, true},
        {"mark before page bytes still means utf8", QByteArray("\xEF\xBB\xBF\xB3"), u"\uFFFD"_s, true},
        {"invalid utf8 is the page", QByteArray("\xA3\xF3""d\x9F"), u"Łódź"_s, false},
        {"truncated utf8 sequence is the page", QByteArray("a\xC5"), u"aĹ"_s, false},
        {"empty", QByteArray(), QString(), false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so the check fails if decodeText leaves
        // the flag unwritten.
        bool bom = !c.bom;
        EXPECT_EQ(Cp1250::decodeText(c.bytes, &bom), c.expected) << c.name;
        EXPECT_EQ(bom, c.bom) << c.name;
        EXPECT_EQ(Cp1250::decodeText(c.bytes), c.expected) << c.name;
    }
}

TEST(Cp1250, ThreadsEncodeAndDecodeIndependently)
{
    const QString text = u"Zażółć 😀 ж gęślą\u200B jaźń"_s;
    const QByteArray expected = Cp1250::encode(text);
    // One counter per thread, each written by its own thread alone, so no lock or atomic is
    // needed.
    std::array<int, 4> failures{};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t) {
        // The index is captured by value because the loop goes on changing t while the threads
        // run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const QByteArray b = Cp1250::encode(text);
                if (b != expected || Cp1250::decode(b) != Cp1250::decode(expected))
                    ++failures[t];
            }
        });
    }
    // All threads must be finished before the counters are read and before the locals they refer
    // to go away.
    for (std::thread &th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

} // namespace
