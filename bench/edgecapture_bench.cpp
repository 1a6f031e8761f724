// Edge capture: the emulated concentrator toggles all 64 inputs with pulses of 40 ms on and
// 40 ms off; the link polls it over a pseudo-terminal and the engine's threads count. Every
// pulse sent should be counted by every machine (figure: counted / sent, target 1.000).
#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    constexpr auto Half = std::chrono::milliseconds(40);

    const DescramblingKey key{3, 141, 59, 26};
    ConcentratorEmulator emulator(key);
    emulator.setPattern({0, 0});
    if (!emulator.start()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qUtf8Printable(emulator.errorString()));
        return 1;
    }
    LinkSettings settings;
    settings.portmode = 4;
    settings.device = emulator.slavePath();
    settings.key = key;
    ConcentratorInputs inputs;
    Trs rs(settings, inputs);
    if (!rs.openPort()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(rs.portName()), qUtf8Printable(rs.portErrorString()));
        return 1;
    }
    rs.sendrs();

    QTemporaryDir folder;
    Lampy lampy;
    TSVBase base(folder.path(), Clock::system(), lampy);
    TGlobalVar globals;
    globals.portmode = 4;
    KonfigNadzorcow konfig{};
    for (int sv = 1; sv <= 64; ++sv) {
        konfig[size_t(sv)].Use = true;
        konfig[size_t(sv)].we = quint16(sv);
    }
    SupervisorConfig config;
    config.publish(konfig);
    TT_ENG engine(base, config, globals, lampy, inputs, Clock::system());
    engine.Create_twp();
    engine.Begin_twp();

    std::printf("Edge capture: 64 inputs, pulses of 40 ms on / 40 ms off for %d s\n", seconds);
    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    std::thread pulser([&] {
        auto next = std::chrono::steady_clock::now();
        const auto end = next + std::chrono::seconds(seconds);
        while (next < end) {
            emulator.setPattern({~0ull, 0});
            next += Half;
            std::this_thread::sleep_until(next);
            emulator.setPattern({0, 0});
            sent.fetch_add(1);
            next += Half;
            std::this_thread::sleep_until(next);
        }
        done = true;
    });

    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    pulser.join();
    // Let the last falling edges travel through before the engine stops.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    engine.End_twp();

    int least = INT32_MAX;
    int most = 0;
    for (int sv = 1; sv <= 64; ++sv) {
        least = std::min(least, base.stan(sv).cykle_mc);
        most = std::max(most, base.stan(sv).cykle_mc);
    }
    const int pulses = sent.load();
    std::printf("pulses sent: %d; counted per machine: least %d, most %d\n", pulses, least, most);
    std::printf("frames: good %d, faulty %d; requests %d\n", rs.licznikpakietow(), rs.licznikerr(), rs.licznikzapytan());
    std::printf("counted / sent (least machine): %.3f (target 1.000: %s)\n", pulses ? double(least) / pulses : 0.0,
                least == pulses && most == pulses ? "met" : "MISSED");
    return 0;
}
