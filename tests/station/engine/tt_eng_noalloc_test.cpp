// The input pass and the timing tick must never allocate: this binary counts every call of
// malloc, calloc and realloc (operator new and Qt's containers both end there).
#include "enginerig.h"

#include "framework/helpers/fastlocalclock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

namespace {
constinit std::atomic<long> allocations{0};
}

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);

void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void *calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void *realloc(void *p, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace {

TEST(TT_ENG, PassesAndTicksAllocateNothing)
{
    EngineRig rig;
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        rig.configure(sv, [&](TPPNadzorca &n) {
            n.filtry = {sv % 3, sv % 2, sv % 4};
            n.gniazd = 1.5f;
            n.timemode = quint8(sv % 2);
            n.timett = 5;
            n.mpczas = 30;
            n.trybczascykl = quint8(sv / 2 % 2);
            n.DB = TPPDB{true, 2, true, true, {}, {}, false, false};
        });
    }
    rig.run(100); // let the rig's own bookkeeping settle

    long during = 0;
    for (qint64 ms = 0; ms < 60000; ms += 7) {
        for (int n = 1; n <= SupervisorCount; ++n)
            rig.set(n, (ms / (97 * n)) % 2 == 1);
        rig.clock.set(EngineRig::at(rig.ms() + ms));
        const long before = allocations.load();
        rig.engine.pass();
        if (ms % 100 < 7)
            rig.engine.timingTick();
        during += allocations.load() - before;
    }
    EXPECT_EQ(during, 0);
    // The run did take the paths that count, queue and classify.
    EXPECT_GT(rig.stan(5).cykle_mc, 0);
    EXPECT_GT(rig.base.kolejka_id(), 0);
    EXPECT_GT(rig.stan(5).praca_mc + rig.stan(5).mp_mc + rig.stan(5).postoj_mc, 50);
}

TEST(FastLocalClock, ReadsTheTimeWithoutAllocating)
{
    const FastLocalClock clock;
    const qint64 start = 1767600000000; // 2026-01-05 08:00 UTC
    const long before = allocations.load();
    double sum = 0;
    for (qint64 ms = 0; ms < 400LL * 24 * 3600 * 1000; ms += 7LL * 60 * 1000 + 1)
        sum += clock.fromUtcMs(start + ms).days();
    sum += clock.now().days();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(sum, 0.0);
}

} // namespace
