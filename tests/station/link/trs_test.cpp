/*
 * Feeds frames made by ConcentratorEmulator straight into Trs::receiveBytes and checks what comes
 * out: the entries of `bajtyrs`, their bits, the counters and the 64-bit word written to
 * ConcentratorInputs. The portmode table makes its own Trs per case, while TrsLogic gives each
 * test a fresh Trs with all ten entries in use. Requests go out later through the event loop, so
 * tests that count them have to wait; the watchdog and timeout steps are called directly instead
 * of waiting for real seconds.
 */
#include "station/link/trs.h"

#include "station/engine/concentratorinputs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTest>

#include <set>
#include <string>

namespace {

const DescramblingKey TestKey{0x3C, 0x91, 0x07, 0xE2};
// Every byte different, none zero, so each entry of `bajtyrs` shows where it came from.
const ConcentratorEmulator::Pattern FirstPattern{0x8877665544332211ull, 0xAA99};
// Differs from FirstPattern at each byte position, so an entry left over from the first frame
// can't pass for one of the second.
const ConcentratorEmulator::Pattern SecondPattern{0x1F2E3D4C5B6A7988ull, 0x0F1E};

// The default key is the one settings() gives to Trs, so a frame built without a key argument
// decodes there. Pass another key to get a mismatch.
QByteArray frame(const ConcentratorEmulator::Pattern &p, quint8 keyByte = 0x5D, const DescramblingKey &key = TestKey)
{
    return ConcentratorEmulator::buildFrame(p, keyByte, key);
}

// Entry m of `bajtyrs` for a pattern: the module bytes in input order, then the virtual inputs.
quint8 entryOf(const ConcentratorEmulator::Pattern &p, int m)
{
    // m runs from 1 to 10. With FirstPattern, m = 3 shifts by 16 and gives 0x33, and m = 9 gives
    // the low virtual byte, 0x99.
    return m <= 8 ? quint8(p.inputs >> (8 * (m - 1))) : quint8(p.virtualInputs >> (8 * (m - 9)));
}

LinkSettings settings(quint8 portmode, qint32 timeout = 20)
{
    LinkSettings s;
    s.portmode = portmode;
    s.timeout = timeout;
    s.key = TestKey;
    return s;
}

struct PortmodeCase
{
    quint8 portmode;
    // Entries, counted from 1, that a frame may write in this portmode; the others have to stay 0.
    std::set<int> changed;
};

// googletest finds this by argument type. The cast to int matters, because a quint8 would be
// streamed as a character.
void PrintTo(const PortmodeCase &c, std::ostream *os)
{
    *os << "portmode " << int(c.portmode);
}

class PortmodeTable : public testing::TestWithParam<PortmodeCase>
{
};

TEST_P(PortmodeTable, CopiesOnlyTheConfiguredModules)
{
    const PortmodeCase &c = GetParam();
    ConcentratorInputs inputs;
    // Trs writes into `inputs`, so that object is declared first and outlives it.
    Trs rs(settings(c.portmode), inputs);

    // The second frame shows that entries are replaced, not merged: entry 1 goes from 0x11 to
    // 0x88, where an OR would leave 0x99.
    for (const auto &pattern : {FirstPattern, SecondPattern}) {
        rs.receiveBytes(frame(pattern));
        quint64 published = 0;
        for (int m = 1; m <= 10; ++m) {
            const quint8 expected = c.changed.count(m) ? entryOf(pattern, m) : 0;
            ASSERT_EQ(rs.bajtyrs(m), expected) << "entry " << m;
            // Bit 1 is the lowest: 0x11 sets bits 1 and 5.
            for (int j = 1; j <= 8; ++j)
                ASSERT_EQ(rs.bityrs(m, j), bool((expected >> (j - 1)) & 1)) << "entry " << m << " bit " << j;
            // The virtual entries 9 and 10 have no place in the published word. In portmode 1
            // FirstPattern publishes 0x2211.
            if (m <= 8)
                published |= quint64(expected) << (8 * (m - 1));
        }
        EXPECT_EQ(inputs.load(), published);
    }
    EXPECT_EQ(rs.licznikpakietow(), 2);
    EXPECT_EQ(rs.licznikerr(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, PortmodeTable,
                         testing::Values(PortmodeCase{1, {1, 2, 9, 10}}, PortmodeCase{2, {1, 2, 3, 4, 9, 10}},
                                         PortmodeCase{3, {1, 2, 3, 4, 5, 6, 9, 10}},
                                         PortmodeCase{4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
                         [](const testing::TestParamInfo<PortmodeCase> &info) {
                             // Test names may hold only letters, digits and underscores; to_string
                             // turns the number into digits.
                             return "Portmode" + std::to_string(info.param.portmode);
                         });

class TrsLogic : public testing::Test
{
protected:
    ConcentratorInputs inputs;
    Trs rs{settings(4, 3), inputs};
};

TEST_F(TrsLogic, EncodedFrameDecodesBack)
{
    auto *random = QRandomGenerator::global();
    // 300 rounds take the packet count past 255, beyond what one byte could hold.
    for (int i = 1; i <= 300; ++i) {
        // Keeps the values apart from the buffer, which is encoded before it is received.
        std::array<quint8, 4> plain{};
        for (int k = 0; k < 4; ++k)
            plain[k] = rs.outbuff()[3 + k] = quint8(random->bounded(256));
        rs.zakoduj_rs();
        rs.receiveBytes(QByteArrayView(reinterpret_cast<const char *>(rs.outbuff().data()), 16));

        ASSERT_EQ(rs.licznikpakietow(), i);
        ASSERT_EQ(rs.licznikerr(), 0);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(rs.inbuff()[3 + k], plain[k]) << "byte " << 3 + k << " of round " << i;
        // Byte 4 holds inputs 1..8, byte 3 inputs 9..16.
        EXPECT_EQ(rs.bajtyrs(1), plain[1]);
        EXPECT_EQ(rs.bajtyrs(2), plain[0]);
    }
}

TEST_F(TrsLogic, FrameScrambledWithAnotherKeyGivesOtherInputs)
{
    // The frame still counts as a good packet: a wrong key shows up in the inputs, not as an
    // error. The upper 32 bits are entries 5 to 8.
    rs.receiveBytes(frame(FirstPattern, 0x5D, DescramblingKey{0, 0, 0, 0}));
    ASSERT_EQ(rs.licznikpakietow(), 1);
    EXPECT_NE(inputs.load(), FirstPattern.inputs);
    EXPECT_EQ(inputs.load() >> 32, FirstPattern.inputs >> 32) << "modules 3 and 4 are sent plain";
}

TEST_F(TrsLogic, FaultyFrameKeepsInputsAndPollsAgain)
{
    rs.receiveBytes(frame(FirstPattern));
    // Lets the request that follows the good frame go out first, so the second one counted below
    // belongs to the faulty frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rs.licznikzapytan() == 1; }, 1000));
    const bool link = rs.bitlink();

    QByteArray bad = frame(SecondPattern);
    // A single flipped bit has to be enough for the frame to be rejected.
    bad[5] = char(bad[5] ^ 0x01);
    rs.receiveBytes(bad);

    EXPECT_EQ(rs.licznikerr(), 1);
    EXPECT_EQ(rs.licznikpakietow(), 1);
    EXPECT_EQ(inputs.load(), FirstPattern.inputs);
    EXPECT_EQ(rs.bajtyrs(9), entryOf(FirstPattern, 9));
    EXPECT_EQ(rs.bitlink(), link);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rs.licznikzapytan() == 2; }, 1000));
}

TEST_F(TrsLogic, FrameSplitAtAnyPointIsAssembled)
{
    const QByteArray f = frame(SecondPattern);
    // Cuts 1 to 15 leave both parts non-empty. Nothing is reset between rounds, so the assembler
    // must be ready for a new frame right after the last byte.
    for (int cut = 1; cut < 16; ++cut) {
        rs.receiveBytes(QByteArrayView(f).first(cut));
        rs.receiveBytes(QByteArrayView(f).sliced(cut));
    }
    EXPECT_EQ(rs.licznikpakietow(), 15);
    EXPECT_EQ(rs.licznikerr(), 0);
    EXPECT_EQ(rs.licznikbajtow(), 15 * 16);
    EXPECT_EQ(inputs.load(), SecondPattern.inputs);
}

TEST_F(TrsLogic, RequestIsCountedOnceAfterTheWaitAlsoWithThePortClosed)
{
    rs.sendrs();
    rs.sendrs(); // a second call while one waits must not put two requests on the line
    EXPECT_EQ(rs.licznikzapytan(), 0);
    EXPECT_EQ(rs.lw(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rs.licznikzapytan() == 1; }, 1000));
    // Long enough for a second request to show up, had the two calls queued one each.
    QTest::qWait(30);
    EXPECT_EQ(rs.licznikzapytan(), 1);
}

TEST_F(TrsLogic, WatchdogLeavesAPortThatNeverOpenedAlone)
{
    for (int i = 0; i < 3 * Trs::WatchdogTicks; ++i)
        rs.Timer1Timer();
    EXPECT_EQ(rs.lwznowien(), 0);
    EXPECT_EQ(rs.lw(), 0);
    EXPECT_EQ(rs.licznikzapytan(), 0);
}

TEST_F(TrsLogic, KasujClearsTheFirstTwoModules)
{
    rs.receiveBytes(frame(FirstPattern));
    rs.kasuj();
    for (int m = 1; m <= 10; ++m)
        EXPECT_EQ(rs.bajtyrs(m), m <= 4 ? 0 : entryOf(FirstPattern, m)) << "entry " << m;
    EXPECT_FALSE(rs.bityrs(1, 1));
    // Clearing is published too: entries 1 to 4 are the low 32 bits, so 0x8877665500000000
    // remains.
    EXPECT_EQ(inputs.load(), FirstPattern.inputs & 0xFFFFFFFF00000000ull);
}

TEST_F(TrsLogic, LinkTimeoutReportsEachLossOnce)
{
    // settimeout2 is 3: the fourth silent second reports the loss.
    const std::vector<bool> firstLoss{false, false, false, true, false, false};
    // After the report the count goes on, to 6 here, but the error is already set and seconds five
    // and six stay quiet.
    for (std::size_t s = 0; s < firstLoss.size(); ++s)
        EXPECT_EQ(rs.linkTimeoutStep(), firstLoss[s]) << "second " << s + 1;
    EXPECT_TRUE(rs.port_error());
    EXPECT_EQ(rs.timeoutl(), 6);

    rs.receiveBytes(frame(FirstPattern)); // clears the loss without a report
    EXPECT_FALSE(rs.port_error());
    EXPECT_EQ(rs.timeoutl(), 0);
    for (int s = 1; s <= 3; ++s)
        EXPECT_FALSE(rs.linkTimeoutStep());
    EXPECT_TRUE(rs.linkTimeoutStep());
}

TEST(TrsTimeout, PortThatFailedToOpenNeverReportsAndSimulatorNeverCounts)
{
    ConcentratorInputs inputs;
    Trs failed(settings(2, 1), inputs);
    // With the error set beforehand there is no change to report, although the count passes the
    // timeout of 1. Portmode 0 does not count at all.
    failed.set_port_error(true);
    Trs simulator(settings(0, 1), inputs);
    for (int s = 0; s < 5; ++s) {
        EXPECT_FALSE(failed.linkTimeoutStep());
        EXPECT_FALSE(simulator.linkTimeoutStep());
    }
    EXPECT_EQ(failed.timeoutl(), 5);
    EXPECT_EQ(simulator.timeoutl(), 0);
}

} // namespace
