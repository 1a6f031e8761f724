// Edge capture: the emulated concentrator toggles all 64 inputs with pulses of 40 ms on and
// 40 ms off; the link polls it over a pseudo-terminal on its own thread (as the station runs
// it) and the engine's threads count, while the window thread is kept busy a given share of
// every second. Every pulse sent should be counted by every machine whatever the window thread
// does (figure: counted / sent, target 1.000).
//
//   edgecapture_bench [seconds] [busy-ms] [--load N]
//
// Without busy-ms the run is made three times: the window thread idle, then busy 100 ms and
// 300 ms of every second. --load starts N busy loops at normal priority beside the station for
// the whole run, as other programs on a loaded machine would be (try about 2x the cores).
#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/threadpriority.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/linkthread.h"
#include "station/link/trs.h"
#include "tests/support/emulator/concentratoremulator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Result
{
    int sent = 0;
    int least = 0;
    int most = 0;
};

// The emulated concentrator and the pulses stand for hardware, which a loaded computer cannot
// slow down: their threads run above everything of the station's (threads inherit the policy of
// the thread that starts them).
void runAsHardware()
{
    ThreadPriority::raiseCurrent(ThreadPriority::TimingFifo + 10, -20);
}

// One run; busyMs of every second the window thread spins in a timer's slot, as a window that
// paints or reflows for that long would hold it.
bool runOnce(int seconds, int busyMs, Result *result)
{
    constexpr auto Half = std::chrono::milliseconds(40);

    const DescramblingKey key{3, 141, 59, 26};
    ConcentratorEmulator emulator(key);
    emulator.setPattern({0, 0});
    bool emulating = false;
    std::thread([&] {
        runAsHardware();
        emulating = emulator.start();
    }).join();
    if (!emulating) {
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
    // Pulses start once the link reads frames and the engine's threads have surely started and
    // raised themselves: a pulse already on at the engine's first pass is no switch-on, and a
    // thread being created is not yet the thread being measured.
    const auto warmUpUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < warmUpUntil || link.rs().licznikpakietow() < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    std::thread pulser([&] {
        runAsHardware();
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

    // The longest wait for the next good frame: a pulse shorter than it can be missed whoever
    // polls. Sampled from a thread above the station's, so the sampling itself is not delayed.
    std::atomic<long long> longestGapMs{0};
    std::thread sampler([&] {
        runAsHardware();
        int frames = link.rs().licznikpakietow();
        auto since = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto now = std::chrono::steady_clock::now();
            if (const int seen = link.rs().licznikpakietow(); seen != frames) {
                frames = seen;
                since = now;
            } else {
                const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
                longestGapMs = std::max<long long>(longestGapMs, gap);
            }
        }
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
    sampler.join();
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
    std::printf("  frames: good %d, faulty %d; requests %d; longest wait for a frame %lld ms; window thread spun "
                "%d times (%d ms)\n",
                good, faulty, requests, longestGapMs.load(), spins, spins * busyMs);
    return true;
}

// Threads that only spin, the load of other programs on the machine.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                unsigned long spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    ++spins;
                m_spins.fetch_add(spins);
            });
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_spins{0};
    std::vector<std::thread> m_threads;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int load = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--load")); at >= 0) {
        load = at + 1 < args.size() ? std::clamp(args[at + 1].toInt(), 0, 1024) : 0;
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const int seconds = !args.isEmpty() ? std::max(1, args[0].toInt()) : 60;
    std::vector<int> modes = {0, 100, 300};
    if (args.size() > 1)
        modes = {std::clamp(args[1].toInt(), 0, 900)};

    std::printf("Edge capture: 64 inputs, pulses of 40 ms on / 40 ms off for %d s, link on its own thread\n",
                seconds);
    if (load > 0)
        std::printf("beside %d busy loops at normal priority (%d cores)\n", load, int(std::thread::hardware_concurrency()));
    const BusyLoops busyLoops(load);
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
