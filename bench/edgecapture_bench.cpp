// Edge capture: the emulated concentrator toggles all 64 inputs with pulses of 40 ms on and
// 40 ms off; the link polls it over a pseudo-terminal on its own thread (as the station runs
// it) and the engine's threads count, while the window thread is kept busy a given share of
// every second. Every pulse sent should be counted by every machine whatever the window thread
// does (figure: counted / sent, target 1.000).
//
//   edgecapture_bench [seconds] [busy-ms]
//
// Without busy-ms the run is made three times: the window thread idle, then busy 100 ms and
// 300 ms of every second.
#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/linkthread.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Result
{
    int sent = 0;
    int least = 0;
    int most = 0;
};

// One run; busyMs of every second the window thread spins in a timer's slot, as a window that
// paints or reflows for that long would hold it.
bool runOnce(int seconds, int busyMs, Result *result)
{
    constexpr auto Half = std::chrono::milliseconds(40);

    const DescramblingKey key{3, 141, 59, 26};
    ConcentratorEmulator emulator(key);
    emulator.setPattern({0, 0});
    if (!emulator.start()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qUtf8Printable(emulator.errorString()));
        return false;
    }
    LinkSettings settings;
    settings.portmode = 4;
    settings.device = emulator.slavePath();
    settings.key = key;
    ConcentratorInputs inputs;
    LinkThread link(settings, inputs);
    if (!link.openPort()) {
        std::fprintf(stderr, "cannot open %s\n", qUtf8Printable(link.rs().portName()));
        return false;
    }
    // The first request now rather than at the watchdog's first expiry a second later.
    link.run([](Trs &rs) { rs.sendrs(); });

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
    QTimer busy;
    int spins = 0;
    QObject::connect(&busy, &QTimer::timeout, &loop, [busyMs, &spins] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs);
        while (std::chrono::steady_clock::now() < until) {
        }
        ++spins;
    });
    if (busyMs > 0)
        busy.start(1000);
    loop.exec();
    busy.stop();
    pulser.join();
    // Let the last falling edges travel through before the engine stops.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    const int requests = link.rs().licznikzapytan();
    const int good = link.rs().licznikpakietow();
    const int faulty = link.rs().licznikerr();
    // As the station shuts down: the link first, then the engine counts its last pass.
    link.stop();
    engine.End_twp();

    result->sent = sent.load();
    result->least = INT_MAX;
    result->most = 0;
    for (int sv = 1; sv <= 64; ++sv) {
        result->least = std::min(result->least, base.stan(sv).cykle_mc);
        result->most = std::max(result->most, base.stan(sv).cykle_mc);
    }
    std::printf("  pulses sent: %d; counted per machine: least %d, most %d\n", result->sent, result->least,
                result->most);
    std::printf("  frames: good %d, faulty %d; requests %d; window thread spun %d times (%d ms)\n", good, faulty,
                requests, spins, spins * busyMs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    std::vector<int> modes = {0, 100, 300};
    if (argc > 2)
        modes = {std::clamp(std::atoi(argv[2]), 0, 900)};

    std::printf("Edge capture: 64 inputs, pulses of 40 ms on / 40 ms off for %d s, link on its own thread\n",
                seconds);
    std::vector<std::pair<int, double>> figures;
    for (const int busyMs : modes) {
        std::printf("window thread busy %d ms of every second:\n", busyMs);
        std::fflush(stdout);
        Result r;
        if (!runOnce(seconds, busyMs, &r))
            return 1;
        const double ratio = r.sent ? double(r.least) / r.sent : 0.0;
        std::printf("  counted / sent (least machine): %.3f (target 1.000: %s)\n", ratio,
                    r.least == r.sent && r.most == r.sent ? "met" : "MISSED");
        figures.emplace_back(busyMs, ratio);
        std::fflush(stdout);
    }
    if (figures.size() > 1) {
        std::printf("summary, counted / sent by busy ms:");
        for (const auto &[busyMs, ratio] : figures)
            std::printf("  %d ms: %.3f", busyMs, ratio);
        std::printf("\n");
    }
    return 0;
}
