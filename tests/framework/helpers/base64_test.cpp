// Strict Base64 both ways: canonical texts decode and encode back to themselves; anything a coder
// would never write is refused with the one error text.
#include "framework/helpers/base64.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Base64Codec, StrictBothWays)
{
    // A case without bytes is a text that must be refused.
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QByteArray> bytes;
    };
    // In "YR==" the two letters carry 12 bits, 01100001 and 0001. The first eight are "a", but a
    // coder leaves the last four zero, as in "YQ==", so the text is refused although a lenient
    // decoder would read it.
    const Case cases[] = {
        {"empty", u""_s, QByteArray()},
        {"one byte, two pads", u"YQ=="_s, QByteArray("a")},
        {"two bytes, one pad", u"YWI="_s, QByteArray("ab")},
        {"three bytes", u"YWJj"_s, QByteArray("abc")},
        {"high bytes", u"/+8="_s, QByteArray("\xFF\xEF")},
        {"length not a multiple of 4", u"YWJ"_s, std::nullopt},
        {"missing padding", u"YQ"_s, std::nullopt},
        {"character outside the alphabet", u"YW*j"_s, std::nullopt},
        {"URL-safe alphabet", u"_-8="_s, std::nullopt},
        {"padding inside", u"YQ==YWJj"_s, std::nullopt},
        {"three pads", u"Y==="_s, std::nullopt},
        {"line break", u"YWJj\nYWJj"_s, std::nullopt},
        {"blank", u"YWJ j"_s, std::nullopt},
        {"leftover bits set", u"YR=="_s, std::nullopt},
        {"non-ASCII letter", u"YWĄj"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QByteArray> got = Base64::decode(c.text, &error);
        EXPECT_EQ(got, c.bytes);
        // A successful decode leaves the error empty, and every refusal gives the same text,
        // whatever the cause.
        EXPECT_EQ(error, c.bytes ? QString() : u"Base64: Incorrect string format"_s);
        // Strictness leaves one accepted text for each byte string, which is why encoding must
        // give back exactly the input.
        if (c.bytes) {
            EXPECT_EQ(Base64::encode(*c.bytes), c.text.toLatin1());
        }
    }
}

} // namespace
