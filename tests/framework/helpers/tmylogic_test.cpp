/*
 * Checks reading and changing a single bit of a byte, and turning a byte into eight flags and
 * back. The bit checks are tables of named rows, each table driving one parameterised body, while
 * the conversions are plain tests, the last of which runs over all 256 byte values.
 */
#include "framework/helpers/tmylogic.h"

#include <gtest/gtest.h>

namespace {

struct BitCase
{
    const char *name;
    quint8 n;
    int bit;
    bool isSet;
};

class TestBitTable : public ::testing::TestWithParam<BitCase>
{
};

TEST_P(TestBitTable, ReadsOneBit)
{
    const BitCase &c = GetParam();
    EXPECT_EQ(TmyLogic::TestBit(c.n, c.bit), c.isSet);
}

// Each row's name becomes part of the test name, so it must be unique in its table and made of
// plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, TestBitTable,
    ::testing::Values(BitCase{"FiveBit0", 5, 0, true}, BitCase{"FiveBit1", 5, 1, false},
        BitCase{"FiveBit2", 5, 2, true}, BitCase{"TopBit", 0x80, 7, true}, BitCase{"TopBitClear", 0x7F, 7, false},
        BitCase{"BitEightIsNoBit", 0xFF, 8, false}, BitCase{"NegativeIsNoBit", 0xFF, -1, false},
        BitCase{"HugeIsNoBit", 0xFF, 1000, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ChangeCase
{
    const char *name;
    quint8 n;
    int bit;
    bool state;
    quint8 result;
};

class ChangeBitTable : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangeBitTable, SetsOrClearsOnlyThatBit)
{
    const ChangeCase &c = GetParam();
    EXPECT_EQ(TmyLogic::ChangeBit(c.n, c.bit, c.state), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeBitTable,
    ::testing::Values(ChangeCase{"SetTopBitOfZero", 0, 7, true, 128}, ChangeCase{"ClearBit0", 0xFF, 0, false, 0xFE},
        ChangeCase{"SetAlreadySet", 0x05, 2, true, 0x05}, ChangeCase{"ClearAlreadyClear", 0x05, 1, false, 0x05},
        ChangeCase{"ClearTopBit", 0xFF, 7, false, 0x7F}, ChangeCase{"BitEightLeavesByte", 0x5A, 8, true, 0x5A},
        ChangeCase{"NegativeLeavesByte", 0x5A, -1, false, 0x5A}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TmyLogic, ElementZeroIsTheLowestBit)
{
    const TVec v = TmyLogic::ByteToBin(0x81);
    EXPECT_TRUE(v[0]);
    EXPECT_TRUE(v[7]);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(v[i]) << "bit " << i;
    // Only element 1 is set, so the byte is 1 << 1 = 2; reading the list from the top bit down
    // would give 64.
    EXPECT_EQ(TmyLogic::BinToByte(TVec{false, true, false, false, false, false, false, false}), 2);
}

TEST(TmyLogic, EveryByteSurvivesTheRoundTrip)
{
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(TmyLogic::BinToByte(TmyLogic::ByteToBin(quint8(b))), b);
}

} // namespace
