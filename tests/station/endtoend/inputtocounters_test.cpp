// One input change on its whole road: the emulated concentrator on a pseudo-terminal, the
// link through a real serial port, the engine's own threads, the counters and their file.
#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"
#include "tests/support/eventloopwait.h"
#include "tests/support/tempfolder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const DescramblingKey Key{7, 130, 66, 201};


TEST(InputToCounters, PulsesOnTheConcentratorBecomeCountedCyclesThatSurviveARestart)
{
    ConcentratorEmulator emulator(Key);
    emulator.setPattern({0, 0});
    ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();

    LinkSettings settings;
    settings.portmode = 4;
    settings.device = emulator.slavePath();
    settings.key = Key;
    ConcentratorInputs inputs;
    Trs rs(settings, inputs);
    ASSERT_TRUE(rs.openPort()) << rs.portErrorString().toStdString();
    rs.sendrs();

    TempFolder folder;
    Lampy lampy;
    TSVBase base(folder.path(), Clock::system(), lampy);
    TGlobalVar globals;
    globals.portmode = 4;
    KonfigNadzorcow konfig{};
    // Machine 1 on input 1 (module 1), machine 2 on input 43 (module 3, not scrambled),
    // machine 3 inverted on input 64 (module 4).
    konfig[1].Use = true;
    konfig[1].we = 1;
    konfig[1].DB.evon = true;
    konfig[2].Use = true;
    konfig[2].we = 43;
    konfig[2].gniazd = 2.0f;
    konfig[3].Use = true;
    konfig[3].we = 64;
    konfig[3].notwe = true;
    SupervisorConfig config;
    config.publish(konfig);

    const quint64 on = (1ull << 0) | (1ull << 42);
    const quint64 off = 1ull << 63; // machine 3 sees its inverted input off while this bit is set
    emulator.setPattern({off, 0});
    ASSERT_TRUE(waitFor([&] { return inputs.load() == off; }));

    // Started once the inputs are at rest, so the inverted machine does not count the moment
    // before the first frame (all inputs off, so its signal on) as a cycle.
    TT_ENG engine(base, config, globals, lampy, inputs, Clock::system());
    engine.Create_twp();
    engine.Begin_twp();
    constexpr int Pulses = 4;
    for (int i = 1; i <= Pulses; ++i) {
        emulator.setPattern({on, 0});
        ASSERT_TRUE(waitFor([&] { return base.stan(1).cykle_mc == i && base.stan(2).cykle_mc == i; })) << i;
        emulator.setPattern({off, 0});
        ASSERT_TRUE(waitFor([&] { return base.stan(1).b1 == 0 && base.stan(2).b1 == 0; })) << i;
    }
    engine.End_twp();

    EXPECT_EQ(base.stan(1).cykle_mc, Pulses);
    EXPECT_EQ(base.stan(1).cykle_pr, Pulses);
    EXPECT_FLOAT_EQ(base.stan(2).sztuki_mc, 2.0f * Pulses);
    EXPECT_EQ(base.stan(3).cykle_mc, Pulses);
    EXPECT_EQ(rs.licznikerr(), 0);
    // Machine 1 records switch-ons; the 3-second hold-off lets the first of them through.
    ASSERT_TRUE(base.z_kolejki());
    EXPECT_EQ(base.k_sv(), 1);
    EXPECT_EQ(base.k_command(), 1);

    ASSERT_TRUE(base.SaveOnDisc());
    Lampy otherLamps;
    TSVBase restarted(folder.path(), Clock::system(), otherLamps);
    EXPECT_EQ(restarted.LoadFromDisc(), TSVBase::LoadResult::Loaded);
    EXPECT_EQ(restarted.stan(1).cykle_mc, Pulses);
    EXPECT_FLOAT_EQ(restarted.stan(2).sztuki_mc, 2.0f * Pulses);
}

} // namespace
