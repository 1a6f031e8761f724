// Figures of the signal engine: the cost of one input pass for 64 busy supervisors, and the
// CPU share of both engine threads running idle.
#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double PassTargetNs = 2000.0;
constexpr double CpuTargetPercent = 2.0;

KonfigNadzorcow busyConfiguration()
{
    KonfigNadzorcow konfig{};
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        TPPNadzorca &n = konfig[size_t(sv)];
        n.Use = true;
        n.we = quint16(sv);
        n.notwe = sv % 5 == 0;
        n.filtry = {sv % 3, sv % 2, sv % 4};
        n.gniazd = 1.5f;
        n.timemode = quint8(sv % 2);
        n.timett = 5;
        n.mpczas = 30;
        n.trybczascykl = quint8(sv / 2 % 2);
        n.DB.replay_use = true;
        n.DB.replay_time = 2;
        n.DB.evon = true;
        n.DB.evoff = true;
    }
    return konfig;
}

struct PassFigures
{
    double medianNs, meanNs, p99Ns, maxNs;
};

// One pass per simulated millisecond; every input toggles at its own rate, so edges, queue
// pushes and the once-a-second step all happen during the run.
PassFigures measurePasses(const Clock &clock, ManualClock *manual, int passes)
{
    Lampy lampy;
    TSVBase base(QString(), clock, lampy);
    SupervisorConfig config;
    config.publish(busyConfiguration());
    TGlobalVar globals;
    ConcentratorInputs inputs;
    TT_ENG engine(base, config, globals, lampy, inputs, clock);

    std::vector<double> ns;
    ns.reserve(size_t(passes));
    for (int i = 0; i < passes; ++i) {
        for (int n = 1; n <= SupervisorCount; ++n)
            globals.sym_input[size_t(n)].store((i / (5 + n)) % 2 == 1, std::memory_order_relaxed);
        if (manual)
            manual->advanceMs(1);
        const auto t0 = SteadyClock::now();
        engine.pass();
        const auto t1 = SteadyClock::now();
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        if (i % 100 == 0)
            engine.timingTick();
        // The main window takes from the queue; keep it from filling up.
        if (i % 50 == 0)
            while (base.z_kolejki()) {
            }
    }
    PassFigures f{};
    double sum = 0;
    for (double v : ns)
        sum += v;
    f.meanNs = sum / double(ns.size());
    std::sort(ns.begin(), ns.end());
    f.medianNs = ns[ns.size() / 2];
    f.p99Ns = ns[ns.size() * 99 / 100];
    f.maxNs = ns.back();
    return f;
}

// Threads of this process by kernel id.
std::set<long> threadIds()
{
    std::set<long> ids;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ids.insert(std::atol(entry->d_name));
        closedir(dir);
    }
    return ids;
}

// Nanoseconds the thread has run on a CPU, kernel time for its wake-ups included.
double threadCpuNs(long tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
    double ns = 0;
    if (FILE *f = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &ns) != 1)
            ns = 0;
        std::fclose(f);
    }
    return ns;
}

double sumCpuNs(const std::vector<long> &tids)
{
    double ns = 0;
    for (long tid : tids)
        ns += threadCpuNs(tid);
    return ns;
}

struct IdleFigures
{
    double enginePercent;  // both engine threads together
    double sleeperPercent; // a bare 1-ms sleep loop in the same window
};

// Both engine threads with no input changing, beside a thread that only sleeps 1 ms in a loop:
// the sleeper shows what this machine charges for 1,000 wake-ups a second, whatever the pass costs.
IdleFigures idleCpu(const Clock &clock, std::chrono::seconds span)
{
    Lampy lampy;
    TSVBase base(QString(), clock, lampy);
    SupervisorConfig config;
    config.publish(busyConfiguration());
    TGlobalVar globals;
    ConcentratorInputs inputs;
    TT_ENG engine(base, config, globals, lampy, inputs, clock);

    const std::set<long> before = threadIds();
    engine.Create_twp();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<long> engineThreads;
    for (long tid : threadIds())
        if (!before.count(tid))
            engineThreads.push_back(tid);
    engine.Begin_twp();

    std::atomic<bool> stop{false};
    std::atomic<long> sleeperTid{0};
    std::thread sleeper([&] {
        sleeperTid.store(long(gettid()));
        while (!stop.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::vector<long> sleeperThreads{sleeperTid.load()};
    const double engine0 = sumCpuNs(engineThreads);
    const double sleeper0 = sumCpuNs(sleeperThreads);
    const auto wall0 = SteadyClock::now();
    std::this_thread::sleep_for(span);
    const double engine1 = sumCpuNs(engineThreads);
    const double sleeper1 = sumCpuNs(sleeperThreads);
    const double wallNs = std::chrono::duration<double, std::nano>(SteadyClock::now() - wall0).count();

    stop.store(true);
    sleeper.join();
    engine.End_twp();
    if (engineThreads.size() != 2)
        std::printf("(found %zu engine threads instead of 2)\n", engineThreads.size());
    return {100.0 * (engine1 - engine0) / wallNs, 100.0 * (sleeper1 - sleeper0) / wallNs};
}

void printPass(const char *label, const PassFigures &f)
{
    std::printf("%-46s median %7.0f ns  mean %7.0f ns  p99 %7.0f ns  max %8.0f ns  (target median < %.0f ns: %s)\n", label,
                f.medianNs, f.meanNs, f.p99Ns, f.maxNs, PassTargetNs, f.medianNs < PassTargetNs ? "met" : "MISSED");
}

} // namespace

int main()
{
    constexpr int Passes = 200000;
    std::printf("Signal engine, 64 supervisors configured and toggling, %d passes each\n", Passes);

    ManualClock manual;
    measurePasses(manual, &manual, 20000); // warm the caches and the allocator up
    printPass("input pass, hand-driven clock:", measurePasses(manual, &manual, Passes));
    printPass("input pass, Clock::system() (the engine's clock):", measurePasses(Clock::system(), nullptr, Passes));

    const IdleFigures idle = idleCpu(Clock::system(), std::chrono::seconds(10));
    std::printf("both engine threads idle for 10 s: %.2f %% of one core (target < %.1f %%: %s)\n", idle.enginePercent,
                CpuTargetPercent, idle.enginePercent < CpuTargetPercent ? "met" : "MISSED");
    std::printf("  beside them, a bare 1-ms sleep loop: %.2f %% of one core (this machine's cost of the wake-ups alone)\n",
                idle.sleeperPercent);
    return 0;
}
