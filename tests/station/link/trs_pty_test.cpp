// The link against the emulated concentrator on a pseudo-terminal, through a real serial port.
#include "station/link/trs.h"

#include "station/engine/concentratorinputs.h"
#include "tests/support/emulator/concentratoremulator.h"
#include "tests/support/eventloopwait.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

const DescramblingKey Key{201, 17, 99, 250};
const ConcentratorEmulator::Pattern PatternA{0x0123456789ABCDEFull, 0xBEEF};
const ConcentratorEmulator::Pattern PatternB{0xFEDCBA9876543210ull, 0x1234};
constexpr int WaitMs = 2800;

class TrsOverPty : public testing::Test
{
protected:
    void SetUp() override
    {
        emulator.setPattern(PatternA);
        ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();
        // The link reaches the terminal through a name of the test's own: once the emulator is
        // gone the name is removed, so a reopening cannot find the terminal number reused by
        // another test running beside this one.
        device = folder.filePath(QStringLiteral("concentrator"));
        ASSERT_TRUE(QFile::link(emulator.slavePath(), device));
        LinkSettings s;
        s.portmode = 4;
        s.device = device;
        s.key = Key;
        rs = std::make_unique<Trs>(s, inputs);
        ASSERT_TRUE(rs->openPort()) << rs->portErrorString().toStdString();
    }

    static bool waitFor(const std::function<bool()> &condition) { return ::waitFor(condition, WaitMs); }

    // Skips the start-up second before the watchdog's first request.
    void pollSteadily()
    {
        rs->sendrs();
        ASSERT_TRUE(waitFor([&] { return rs->licznikpakietow() >= 20; }));
    }

    TempFolder folder;
    QString device;
    ConcentratorEmulator emulator{Key};
    ConcentratorInputs inputs;
    std::unique_ptr<Trs> rs;
};

TEST_F(TrsOverPty, FirstRequestComesFromTheWatchdogThenPollingRunsBackToBack)
{
    EXPECT_EQ(rs->licznikzapytan(), 0);
    ASSERT_TRUE(waitFor([&] { return rs->licznikpakietow() >= 50; }));

    EXPECT_EQ(rs->lwznowien(), 1);
    EXPECT_EQ(rs->licznikerr(), 0);
    EXPECT_EQ(inputs.load(), PatternA.inputs);
    EXPECT_EQ(rs->bajtyrs(9), 0xEF);
    EXPECT_EQ(rs->bajtyrs(10), 0xBE);
    EXPECT_GE(rs->licznikbajtow(), 16 * rs->licznikpakietow());
    EXPECT_GE(rs->licznikzapytan(), rs->licznikpakietow());
    EXPECT_FALSE(rs->port_error());
}

TEST_F(TrsOverPty, PublishedInputsFollowTheConcentrator)
{
    pollSteadily();
    EXPECT_EQ(inputs.load(), PatternA.inputs);
    emulator.setPattern(PatternB);
    ASSERT_TRUE(waitFor([&] { return inputs.load() == PatternB.inputs; }));
    EXPECT_EQ(rs->bajtyrs(10), 0x12);
    EXPECT_EQ(rs->licznikerr(), 0);
}

struct FaultCase
{
    std::string name;
    std::function<void(ConcentratorEmulator &)> inject;
    int faultyFrames;
    bool reopens; // the reply is lost, so only the watchdog gets polling going again
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class FaultTable : public TrsOverPty, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultTable, PollingRecovers)
{
    const FaultCase &c = GetParam();
    pollSteadily();
    const qint32 packets = rs->licznikpakietow();
    const qint32 reopenings = rs->lwznowien();

    c.inject(emulator);
    ASSERT_TRUE(waitFor([&] {
        return rs->licznikerr() >= c.faultyFrames && (!c.reopens || rs->lwznowien() > reopenings)
            && rs->licznikpakietow() >= packets + 30;
    })) << "packets " << rs->licznikpakietow() << ", faulty " << rs->licznikerr() << ", reopenings "
        << rs->lwznowien();

    EXPECT_EQ(rs->licznikerr(), c.faultyFrames);
    if (!c.reopens) {
        EXPECT_EQ(rs->lwznowien(), reopenings);
    }
    EXPECT_EQ(inputs.load(), PatternA.inputs);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTable,
    testing::Values(
        FaultCase{"BadChecksums", [](ConcentratorEmulator &e) { e.corruptChecksums(3); }, 3, false},
        FaultCase{"GarbageBeforeFrame",
                  [](ConcentratorEmulator &e) { e.sendGarbageBeforeNextFrame(QByteArray::fromHex("0055aceeaa01aaac02")); },
                  0, false},
        FaultCase{"SplitFrames", [](ConcentratorEmulator &e) { e.splitFrames(10, 5, 3ms); }, 0, false},
        FaultCase{"SilentForOneRequest", [](ConcentratorEmulator &e) { e.ignoreRequests(1); }, 0, true},
        FaultCase{"SilentForOverASecond", [](ConcentratorEmulator &e) { e.ignoreRequestsFor(1200ms); }, 0, true},
        // A stray start byte right before the reply makes AA AA AC EE, which is no frame start.
        FaultCase{"StartByteBeforeFrame", [](ConcentratorEmulator &e) { e.sendGarbageBeforeNextFrame("\xAA"); }, 0,
                  true}),
    [](const testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

TEST_F(TrsOverPty, VanishedDeviceIsRetriedEverySecond)
{
    pollSteadily();
    const qint32 reopenings = rs->lwznowien();
    const qint32 requests = rs->licznikzapytan();
    emulator.stop();
    QFile::remove(device);

    // Each second: one more reopening and one more request, counted with the port closed.
    ASSERT_TRUE(waitFor([&] { return rs->lwznowien() >= reopenings + 2 && rs->licznikzapytan() >= requests + 2; }));
    EXPECT_FALSE(rs->isPortOpen());
    EXPECT_EQ(inputs.load(), PatternA.inputs);
}

} // namespace
