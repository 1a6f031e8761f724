// The whole station over the emulated concentrator on a pseudo-terminal, with its own threads:
// counting must not depend on the window thread, nor on how fast the database writes.
#include "station/app/station.h"

#include "framework/helpers/tinifile.h"
#include "station/link/trs.h"
#include "tests/station/stationrig.h"
#include "tests/support/emulator/concentratoremulator.h"
#include "tests/support/eventloopwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

const DescramblingKey Key{7, 130, 66, 201};
constexpr int Machines = 8;

// The window thread's event loop, busy busyMs of every second, until the condition holds.
bool runBusy(const std::function<bool()> &condition, int busyMs, int limitMs = 15000)
{
    return waitFor(condition, limitMs, busyMs);
}

// A station polling the emulator through a device name that can be pointed at a new terminal.
class StationOverPty : public ::testing::Test
{
protected:
    void startStation(const Recorder::Options &recorder = {})
    {
        ASSERT_TRUE(emulator->start()) << emulator->errorString().toStdString();
        device = rig().home.filePath(QStringLiteral("concentrator"));
        ASSERT_TRUE(QFile::link(emulator->slavePath(), device));

        KonfigNadzorcow konfig{};
        TPPUstawienia ustawienia;
        for (int sv = 1; sv <= Machines; ++sv) {
            konfig[size_t(sv)].Use = true;
            konfig[size_t(sv)].we = quint16(sv);
            konfig[size_t(sv)].nazwa = QStringLiteral("M%1").arg(sv);
            konfig[size_t(sv)].DB.evon = true;
            konfig[size_t(sv)].DB.evon_db = true;
            konfig[size_t(sv)].DB.ev_txt_on = QStringLiteral("Włączenie");
            ustawienia.kolejnosc[size_t(sv)] = sv;
        }
        m_recorder = recorder;
        ASSERT_TRUE(rig().exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(konfig)}));
        ASSERT_TRUE(rig().exec(QStringLiteral("update msnv_sets set bl = ? where id = 2"), {ustawienia.encode()}));
        TIniFile ini(rig().cfg.A.SetIniFile);
        ini.WriteInteger(QStringLiteral("interface"), QStringLiteral("portmode"), 1);
        ini.WriteString(QStringLiteral("interface"), QStringLiteral("device"), device);
        ini.WriteString(QStringLiteral("interface"), QStringLiteral("klucz"), QStringLiteral("7,130,66,201"));
        ASSERT_EQ(rig().station->start(), Station::StartResult::Started);
    }

    StationRig &rig()
    {
        if (!m_rig) {
            StationRig::Setup setup;
            setup.systemClock = true;
            setup.asyncWrites = true;
            setup.threads = Station::EngineThreads::Run;
            setup.recorder = m_recorder;
            m_rig = std::make_unique<StationRig>(setup);
        }
        return *m_rig;
    }

    // Pulses of 40 ms on / 40 ms off on inputs 1..8, from a thread of their own. Each half lasts
    // 40 ms from when it was set and until the concentrator has answered four requests since: the
    // link has then read the half in at least two frames (the fourth request follows its reading
    // of the third reply), whatever a loaded machine did to the pulser, the emulator or the
    // terminal between them. Catching up on a fixed schedule instead would send pulses no
    // concentrator could show.
    void pulse(int pulses)
    {
        sent = 0;
        pulser = std::thread([this, pulses] {
            const auto hold = [this](quint64 inputs) {
                emulator->setPattern({inputs, 0});
                const quint64 frames = emulator->framesSent();
                const auto until = std::chrono::steady_clock::now() + 40ms;
                const auto giveUp = until + 10s;
                std::this_thread::sleep_until(until);
                while (emulator->framesSent() < frames + 4 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(1ms);
            };
            for (int i = 0; i < pulses; ++i) {
                hold(0xFF);
                hold(0);
                ++sent;
            }
        });
    }

    int leastCycles()
    {
        int least = INT32_MAX;
        for (int sv = 1; sv <= Machines; ++sv)
            least = std::min(least, rig().station->svBase().stan(sv).cykle_mc);
        return least;
    }

    void TearDown() override
    {
        if (pulser.joinable())
            pulser.join();
        if (m_rig)
            m_rig->station->shutdown();
    }

    std::unique_ptr<ConcentratorEmulator> emulator = std::make_unique<ConcentratorEmulator>(Key);
    QString device;
    std::thread pulser;
    std::atomic<int> sent{0};

private:
    Recorder::Options m_recorder;
    std::unique_ptr<StationRig> m_rig;
};

struct CountCase
{
    const char *name;
    int busyMs;
    std::chrono::milliseconds writeDelay;
};

class StationCounting : public StationOverPty, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(StationCounting, EveryPulseIsCountedAndRecorded)
{
    const CountCase c = GetParam();
    Recorder::Options recorder;
    recorder.beforeTransaction = [delay = c.writeDelay] {
        std::this_thread::sleep_for(delay);
        return true;
    };
    startStation(recorder);
    ASSERT_TRUE(runBusy([&] { return rig().station->rs() && rig().station->rs()->licznikpakietow() > 20; }, c.busyMs));

    constexpr int Pulses = 40; // 3.2 s
    pulse(Pulses);
    ASSERT_TRUE(runBusy([&] { return sent == Pulses && leastCycles() >= Pulses; }, c.busyMs))
        << "counted " << leastCycles() << " of " << sent.load();
    // Let a late edge show before the counts are read.
    runBusy([] { return false; }, c.busyMs, 300);
    for (int sv = 1; sv <= Machines; ++sv)
        EXPECT_EQ(rig().station->svBase().stan(sv).cykle_mc, Pulses) << "machine " << sv;

    // Switching events reached the database (held back to one per 3 s per machine) and the
    // hourly rows carry every cycle: the shutdown's partial hour, and in minute 58 or 59 also
    // the hour's own row written just before.
    rig().station->shutdown();
    EXPECT_GE(rig().count(QStringLiteral("log_ev where mode = 1")), Machines);
    const auto rows = rig().rows(QStringLiteral("select sv, sum(d_l) from raporth group by sv order by sv"));
    ASSERT_EQ(rows.size(), size_t(Machines));
    for (const QVariantList &row : rows)
        EXPECT_EQ(row[1].toInt(), Pulses) << "machine " << row[0].toInt();
}

INSTANTIATE_TEST_SUITE_P(Cases, StationCounting,
                         ::testing::Values(CountCase{"WindowThreadBusy300MsASecond", 300, 0ms},
                                           CountCase{"DatabaseWritesTake20Ms", 0, 20ms}),
                         [](const ::testing::TestParamInfo<CountCase> &info) { return info.param.name; });

// The counters file as it is on disk.
std::unique_ptr<StanyNadzorcow> savedCounters(const StationRig &rig)
{
    QFile file(rig.home.filePath(TSVBase::counterFileName()));
    if (!file.open(QIODevice::ReadOnly) || file.size() != StanyNadzorcowSize)
        return nullptr;
    auto stany = std::make_unique<StanyNadzorcow>();
    decodeStanyNadzorcow(file.readAll().constData(), *stany);
    return stany;
}

// Every machine's count in the counters file on disk is pulses.
void expectCountersSaved(const StationRig &rig, int pulses)
{
    const std::unique_ptr<StanyNadzorcow> saved = savedCounters(rig);
    ASSERT_NE(saved, nullptr);
    for (int sv = 1; sv <= Machines; ++sv)
        EXPECT_EQ((*saved)[size_t(sv)].cykle_mc, pulses) << "machine " << sv;
}

// One close event, and the hourly rows carry every machine's pulses once.
void expectRecordedOnce(StationRig &rig, int pulses)
{
    EXPECT_EQ(rig.count(QStringLiteral("log_ev where sv = 0 and ev = 'Zamknięcie programu'")), 1);
    const auto rows = rig.rows(QStringLiteral("select sv, sum(d_l) from raporth group by sv order by sv"));
    ASSERT_EQ(rows.size(), size_t(Machines));
    for (const QVariantList &row : rows)
        EXPECT_EQ(row[1].toInt(), pulses) << "machine " << row[0].toInt();
}

// SIGTERM with a stuck window thread: the counting side is shut down from another thread while
// the window thread runs nothing, and whatever the window thread does afterwards writes nothing
// twice.
TEST_F(StationOverPty, ShutdownFromOutsideSavesWhatWasCountedWhileTheWindowThreadIsStuck)
{
    startStation();
    ASSERT_TRUE(runBusy([&] { return rig().station->rs() && rig().station->rs()->licznikpakietow() > 20; }, 0));
    constexpr int Pulses = 10;
    pulse(Pulses);
    ASSERT_TRUE(runBusy([&] { return sent == Pulses && leastCycles() >= Pulses; }, 0));
    pulser.join();

    bool took = false;
    std::thread outside([&] { took = rig().station->shutdownFromOutside(); });
    outside.join();
    ASSERT_TRUE(took);
    EXPECT_TRUE(rig().station->shutDown());
    expectCountersSaved(rig(), Pulses);
    EXPECT_FALSE(rig().station->shutdownFromOutside());
    // The window thread comes back and closes: nothing more is logged, written or saved.
    QFile::remove(rig().home.filePath(TSVBase::counterFileName()));
    rig().station->shutdown();
    EXPECT_FALSE(QFile::exists(rig().home.filePath(TSVBase::counterFileName())));
    expectRecordedOnce(rig(), Pulses);
}

// The window thread's shutdown and the one from outside it, started together: one of them does
// it all, once.
TEST_F(StationOverPty, ShutdownsFromBothSidesAtOnceWriteEverythingOnce)
{
    startStation();
    ASSERT_TRUE(runBusy([&] { return rig().station->rs() && rig().station->rs()->licznikpakietow() > 20; }, 0));
    constexpr int Pulses = 10;
    pulse(Pulses);
    ASSERT_TRUE(runBusy([&] { return sent == Pulses && leastCycles() >= Pulses; }, 0));
    pulser.join();

    std::atomic<bool> go{false};
    std::thread outside([&] {
        while (!go) {
        }
        rig().station->shutdownFromOutside();
    });
    go = true;
    rig().station->shutdown();
    outside.join();

    expectCountersSaved(rig(), Pulses);
    // One partial-hour row per machine (two in minute 58 or 59), carrying every cycle once.
    expectRecordedOnce(rig(), Pulses);
}

TEST_F(StationOverPty, PollingResumesWhenTheDeviceComesBackWhileTheWindowThreadIsBusy)
{
    startStation();
    Trs *rs = rig().station->rs();
    ASSERT_TRUE(runBusy([&] { return rs->licznikpakietow() > 20; }, 300));

    emulator->stop();
    // Gone with its name, so a reopening cannot reach a terminal number another test reuses.
    QFile::remove(device);
    const qint32 reopenings = rs->lwznowien();
    ASSERT_TRUE(runBusy([&] { return rs->lwznowien() >= reopenings + 1; }, 300));
    EXPECT_FALSE(rs->isPortOpen());

    // The device returns, on a new terminal behind the same name.
    emulator = std::make_unique<ConcentratorEmulator>(Key);
    emulator->setPattern({0x05, 0});
    ASSERT_TRUE(emulator->start());
    ASSERT_TRUE(QFile::link(emulator->slavePath(), device));
    const qint32 frames = rs->licznikpakietow();
    EXPECT_TRUE(runBusy([&] { return rs->licznikpakietow() > frames + 20; }, 300));
    EXPECT_TRUE(runBusy([&] { return rig().station->inputs().load() == 0x05; }, 300));
}

} // namespace
