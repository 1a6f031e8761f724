/*
 * Feeds byte sequences one byte at a time to a FrameParser and checks how many good and faulty
 * frames it reports and which state it stops in. goodFrame() builds one valid 16-byte frame, from
 * which withByteChanged() and join() derive damaged, chained and garbage-prefixed input. cases()
 * gathers these as rows, and the table test runs each row on a fresh parser. A separate test reads
 * the stored bytes back after one good frame.
 */
#include "station/link/frameparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<quint8>;

// A frame whose body holds none of the sync bytes, so a missed start cannot be found
// again inside it.
Bytes goodFrame()
{
    Bytes f{0xAA, 0xAC, 0xEE, 0x13, 0x24, 0x35, 0x46, 0x00, 0x57, 0x68, 0x79, 0x8A, 0x9B, 0x01, 0x02};
    // The checksum is the XOR of all 15 bytes before it, sync bytes included: 0xF8 here, stored as
    // byte 15.
    quint8 sum = 0;
    for (quint8 b : f)
        sum ^= b;
    f.push_back(sum);
    return f;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes withByteChanged(int index)
{
    // Flipping one bit always alters the XOR, so the checksum cannot match. Use index 3 or above:
    // a changed sync byte means no frame start, so nothing would be counted as faulty.
    Bytes f = goodFrame();
    f[index] ^= 0x10;
    return f;
}

struct Case
{
    std::string name;
    Bytes bytes;
    int good;
    int faulty;
    quint8 endState;
};

std::vector<Case> cases()
{
    const Bytes good = goodFrame();
    std::vector<Case> c{
        {"GoodFrame", goodFrame(), 1, 0, 0},
        {"GarbageThenFrame", join({{0x00, 0x55, 0xAC, 0xEE, 0xAA, 0x01, 0xAA, 0xAC, 0x02}, goodFrame()}), 1, 0, 0},
        // The second 0xAA is rejected by state 1 and not taken as a new start.
        {"DoubleStartByteIsNoFrameStart", join({{0xAA}, goodFrame()}), 0, 0, 0},
        {"WrongThirdSyncByteIsNoFrameStart", join({{0xAA, 0xAC, 0xAA, 0xAC, 0xEE}, Bytes(good.begin() + 3, good.end())}), 0, 0, 0},
        {"ChecksumByteChanged", withByteChanged(15), 0, 1, 0},
        {"TwoFramesBackToBack", join({goodFrame(), goodFrame()}), 2, 0, 0},
        {"FaultyThenGood", join({withByteChanged(7), goodFrame()}), 1, 1, 0},
        {"IncompleteFrameWaits", Bytes(good.begin(), good.begin() + 10), 0, 0, 10},
    };
    for (int i = 3; i <= 14; ++i)
        c.push_back({"Byte" + std::to_string(i) + "Changed", withByteChanged(i), 0, 1, 0});
    return c;
}

// Names the row in test output instead of dumping its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class FrameParserTable : public testing::TestWithParam<Case>
{
};

TEST_P(FrameParserTable, CountsFramesAndEndsInState)
{
    const Case &c = GetParam();
    FrameParser parser;
    int good = 0;
    int faulty = 0;
    for (quint8 b : c.bytes) {
        switch (parser.feed(b)) {
        case FrameParser::Result::GoodFrame:
            ++good;
            break;
        case FrameParser::Result::FaultyFrame:
            ++faulty;
            break;
        case FrameParser::Result::Pending:
            break;
        }
    }
    EXPECT_EQ(good, c.good);
    EXPECT_EQ(faulty, c.faulty);
    // Inside a frame the state equals the number of bytes taken so far, so ten bytes of a frame
    // leave state 10.
    EXPECT_EQ(parser.state(), c.endState);
}

INSTANTIATE_TEST_SUITE_P(Sequences, FrameParserTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

TEST(FrameParser, KeepsTheBytesOfAGoodFrame)
{
    FrameParser parser;
    const Bytes f = goodFrame();
    for (quint8 b : f)
        parser.feed(b);
    for (int i = 3; i < 16; ++i)
        EXPECT_EQ(parser.frame()[i], f[i]) << "byte " << i;
}

} // namespace
