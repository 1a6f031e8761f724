/*
 * Drives the timing engine with scripted inputs and checks the signals, counters, queue, beeps and
 * lamps that result. All but the last two tests use an EngineRig with simulated time: a test
 * configures supervisors, switches inputs between passes, runs to a chosen millisecond and reads
 * the state of one supervisor. Expected times can therefore be exact: an input on from pass t
 * raises b0 at pass t + 2, and second steps fall on multiples of 1000, the first at 0. The last
 * two tests start the engine's own threads on the system clock, so they check totals and not
 * moments.
 */
#include "enginerig.h"

#include "framework/helpers/tmytime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// Input `input` on for passes startMs .. startMs + durMs - 1, off from the pass at startMs + durMs.
// Long quiet stretches before it run in whole-second passes.
void pulse(EngineRig &rig, int input, qint64 startMs, qint64 durMs)
{
    // All but the last 3 seconds before the pulse go in coarse steps, and the rest in fine ones,
    // so the edges still fall on the intended millisecond. From 4500 to a start at 10500, quiet is
    // 5999 and 2999 ms run coarsely.
    const qint64 quiet = startMs - 1 - rig.ms();
    if (quiet > 5000)
        rig.run(quiet - 3000, 1000);
    // The input changes between passes: stopping at startMs - 1 makes the pass at startMs the
    // first to see it on. A start of 200 with 2500 ms is on for passes 200 to 2699 and off at
    // 2700. That last pass is made here too, so the caller continues from startMs + durMs.
    // Successive pulses must be given in rising order of time.
    rig.runTo(startMs - 1);
    rig.set(input, true);
    rig.runTo(startMs + durMs - 1);
    rig.set(input, false);
    rig.run(1);
}

// Feeds input 1 one character per pass and notes b0 after each, so a character of the result shows
// the state left by the pass that saw the input at the same position.
std::string b0Trace(EngineRig &rig, int sv, const std::string &inputs)
{
    std::string out;
    for (char c : inputs) {
        rig.set(1, c == '1');
        rig.run(1);
        out += rig.stan(sv).b0 ? '1' : '0';
    }
    return out;
}

// b0 needs three passes in a row with the signal, but falls on the first pass without it when no
// off-delay is set. In 01101110, counting positions from 0, the ones at 1 and 2 are cut off by the
// zero at 3; counting starts again at 4, b0 rises at 6 and is off at 7.
TEST(TT_ENG, DebouncesOverThreePasses)
{
    struct Case
    {
        const char *name;
        bool notwe;
        const char *inputs; // one pass per character
        const char *b0;
        int cycles;
    };
    const Case cases[] = {
        {"a held input rises on its 3rd pass", false, "0111111", "0001111", 1},
        {"pulses of 2 passes never rise", false, "0110110110", "0000000000", 0},
        {"a 1-pass gap restarts the count", false, "01101110", "00000010", 1},
        {"inverted: the input going off is the signal", true, "1110000", "0000011", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) { n.notwe = c.notwe; });
        EXPECT_EQ(b0Trace(rig, 1, c.inputs), c.b0);
        EXPECT_EQ(rig.stan(1).cykle_mc, c.cycles);
    }
}

// A drop shorter than top_off must stay invisible: b0 holds, and the two pulses count as one
// cycle. The first pulse ends with the pass at 4500 and the second starts at 4500 + dropMs, so the
// input is off for exactly dropMs.
TEST(TT_ENG, OffDelayBridgesShortDrops)
{
    struct Case
    {
        const char *name;
        qint32 top_off;
        qint64 dropMs;
        bool fell;
        int cycles;
    };
    const Case cases[] = {
        {"top_off 5: a 3-s drop keeps the signal", 5, 3000, false, 1},
        {"top_off 5: a 6-s drop ends it", 5, 6000, true, 2},
        {"no off-delay: a 10-ms drop ends it", 0, 10, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) { n.filtry.top_off = c.top_off; });
        bool inDrop = false;
        bool fell = false;
        // fell latches what b0 did during the drop. In the 10-ms row the signal is back long
        // before the checks at the end, so looking only there would miss the fall.
        rig.onPass = [&] { fell = fell || (inDrop && !rig.stan(1).b0); };
        pulse(rig, 1, 1500, 3000);
        inDrop = true;
        pulse(rig, 1, 4500 + c.dropMs, 3000);
        // Cleared before the final wait, because b0 is expected to go off after the second pulse
        // and that must not count as a fall in the drop. The 10 s that follow outlast the 5-s
        // off-delay, so b1 has to be off by then.
        inDrop = false;
        rig.run(10000);
        EXPECT_EQ(fell, c.fell);
        EXPECT_EQ(rig.stan(1).cykle_mc, c.cycles);
        EXPECT_FALSE(rig.stan(1).b1);
    }
}

// The on-delay counts second steps, not spans of 1000 ms, so its length depends on where in the
// second b0 rises: top_on 2 takes between 1 and 2 seconds. With the input on from 5500, b0 rises
// at 5502, the steps at 6000 and 7000 are counted, and b1 follows roughly 1500 ms after b0.
TEST(TT_ENG, OnDelayCountsWholeClockSeconds)
{
    struct Case
    {
        const char *name;
        qint32 top_on;
        qint64 phaseMs; // where in its second the input comes on
        qint64 minDelayMs, maxDelayMs; // from b0 to b1
    };
    const Case cases[] = {
        {"top_on 0 rises with b0", 0, 500, 0, 0},
        {"top_on 1 mid-second", 1, 500, 1, 1000},
        {"top_on 2 at the second", 2, 0, 1000, 2000},
        {"top_on 2 mid-second", 2, 500, 1000, 2000},
        {"top_on 2 just before the second", 2, 998, 1000, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) { n.filtry.top_on = c.top_on; });
        rig.runTo(5000 + c.phaseMs - 1);
        rig.set(1, true);
        const qint64 b0At = rig.runUntil([&] { return rig.stan(1).b0; }, 100);
        // A negative result means the condition did not come true within the limit; the test stops
        // here so that no delay is worked out from it.
        ASSERT_GE(b0At, 0);
        qint64 b1At = b0At;
        // With top_on 0, b1 comes on in the same pass as b0. The delay then stays 0 and no further
        // pass is run.
        if (!rig.stan(1).b1)
            b1At = rig.runUntil([&] { return rig.stan(1).b1; }, 5000);
        ASSERT_GE(b1At, 0);
        EXPECT_GE(b1At - b0At, c.minDelayMs);
        EXPECT_LE(b1At - b0At, c.maxDelayMs);
    }
}

// Supervisor 1 falls at 1700, so blocking for 10 seconds uses the steps at 2000 to 11000 and b1
// can return about 9300 ms after the fall. As with the on-delay, the first second is a partial
// one, hence the range of 9000 to 10000.
TEST(TT_ENG, BlockingIgnoresTheInputAndBeepsOncePerSecond)
{
    EngineRig rig;
    rig.configure(1, [](TPPNadzorca &n) { n.filtry.tblokada = 10; });
    rig.configure(2);
    // Supervisor 2 pulses four times while supervisor 1 is blocked.
    rig.onPass = [&] {
        // Moves the pattern to start at 3000: input 2 is on for 300 ms from 3000, 5000, 7000 and
        // 9000, all while supervisor 1 is blocked. All four must count, since blocking belongs to
        // one supervisor alone.
        const qint64 t = rig.ms() - 3000;
        rig.set(2, t >= 0 && t < 8000 && t % 2000 < 300);
    };
    std::vector<int> beepsPerSecond;
    int seenSteps = rig.secondSteps;

    pulse(rig, 1, 1200, 500); // falls at 1700
    // The first blocked second is the step at 2000, so nothing may be pending right after the fall
    // at 1700.
    EXPECT_EQ(rig.engine.takePendingBeeps(), 0);
    rig.set(1, true);
    const qint64 riseAt = rig.runUntil(
        [&] {
            // Takes the beeps once after each second step. This happens before b1 is returned, so
            // the last blocked second is included even if the wait ends on this call. seenSteps
            // dates from before the pulse, so the first call records a step already past and adds
            // 0 beeps.
            if (rig.secondSteps != seenSteps) {
                seenSteps = rig.secondSteps;
                beepsPerSecond.push_back(rig.engine.takePendingBeeps());
            }
            return rig.stan(1).b1;
        },
        15000);

    ASSERT_GE(riseAt, 0);
    EXPECT_GE(riseAt - 1700, 9000);
    EXPECT_LE(riseAt - 1700, 10000);
    int beeps = 0;
    for (int b : beepsPerSecond) {
        EXPECT_LE(b, 1);
        beeps += b;
    }
    EXPECT_EQ(beeps, 10);
    // One cycle from the pulse at 1200 and one from the rise after blocking; holding the input on
    // all the while adds no third.
    EXPECT_EQ(rig.stan(1).cykle_mc, 2);
    EXPECT_EQ(rig.stan(2).cykle_mc, 4);
}

// The input is held on through the whole blocking time. If the on-delay ran alongside, it would be
// used up by the end of the blocking and b1 would come on near 5001. Instead the steps at 6000 and
// 7000 serve the on-delay, and the next pass raises b1.
TEST(TT_ENG, OnDelayStartsAfreshWhenBlockingEnds)
{
    EngineRig rig;
    rig.configure(1, [](TPPNadzorca &n) {
        n.filtry.tblokada = 3;
        n.filtry.top_on = 2;
    });
    pulse(rig, 1, 200, 2500); // b1 on from 2001, falls at 2700
    ASSERT_EQ(rig.stan(1).cykle_mc, 1);
    rig.set(1, true);
    // Blocked through the seconds at 3000, 4000 and 5000, then two whole seconds of on-delay.
    EXPECT_EQ(rig.runUntil([&] { return rig.stan(1).b1; }, 10000), 7001);
}

// czas_cyklu is in ticks of 100 ms, so 30 s give 300. With trybczascykl 0 a measurement runs from
// one switch-on to the next; with 1 it is the time the signal stays on. The mean is taken over the
// measurements present, so a single one comes out unchanged.
TEST(TT_ENG, CycleTimeIsTheMeanOfTheLastThreeMeasurements)
{
    struct Pulse
    {
        qint64 startMs, durMs;
    };
    struct Case
    {
        const char *name;
        quint8 trybczascykl;
        std::vector<Pulse> pulses;
        qint32 czas_cyklu;
    };
    // A measurement of 0 ticks is left out: 300, 0 and 600 give (300 + 600) / 2 = 450, not 300.
    // Halves go to the even number, so 1.5 and 2.5 both become 2. In the third row the last gap is
    // 100032050 - 31050 = 100001000 ms, too long to be measured, and the earlier 300 stands.
    const Case cases[] = {
        {"switch-ons 30 s apart give 300", 0, {{1050, 1000}, {31050, 1000}}, 300},
        {"the first switch-on after start-up measures nothing", 0, {{5050, 1000}}, 0},
        {"switch-ons 100,001 s apart measure nothing", 0, {{1050, 1000}, {31050, 1000}, {100032050, 1000}}, 300},
        {"300, 0 and 600 average to 450", 1, {{1050, 30000}, {32050, 50}, {33050, 60000}}, 450},
        {"1 and 2 ticks: 1.5 rounds to 2", 1, {{1050, 100}, {2050, 200}}, 2},
        {"2 and 3 ticks: 2.5 rounds to 2", 1, {{1050, 200}, {2050, 300}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) { n.trybczascykl = c.trybczascykl; });
        for (const Pulse &p : c.pulses)
            pulse(rig, 1, p.startMs, p.durMs);
        rig.run(2000);
        EXPECT_EQ(rig.stan(1).czas_cyklu, c.czas_cyklu);
    }
}

// With timemode 1 a switch-on gives timett seconds of work, however short the pulse. For timett 9
// and a pulse at 1200 these are the steps at 2000 to 10000. A second pulse at 6200 restarts the
// count: 5 steps up to 6000 and 9 more from 7000 make 14, not 18.
TEST(TT_ENG, PulseWorkTimeCountsDownFromTimettPlusOne)
{
    struct Case
    {
        const char *name;
        qint32 timett;
        std::vector<qint64> pulseStarts;
        qint32 work;
    };
    const Case cases[] = {
        {"timett 9: one pulse gives 9 work seconds", 9, {1200}, 9},
        {"a pulse during the countdown restarts it", 9, {1200, 6200}, 14},
        {"timett 0: a pulse gives no work", 0, {1200}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) {
            n.timemode = 1;
            n.timett = c.timett;
        });
        for (qint64 start : c.pulseStarts)
            pulse(rig, 1, start, 300);
        // The longest row stops working at 15000, so no countdown is still running when the
        // counters are read.
        rig.runTo(40000);
        const TSVStan s = rig.stan(1);
        EXPECT_EQ(s.praca_mc, c.work);
        EXPECT_EQ(s.d_time, c.work);
        EXPECT_EQ(s.h_praca, c.work);
        EXPECT_EQ(s.cykle_mc, qint32(c.pulseStarts.size()));
    }
}

TEST(TT_ENG, PiecesFollowTheMultiplicity)
{
    struct Case
    {
        const char *name;
        float gniazd;
        int cycles;
        float pieces;
        qint32 efficiency;
    };
    const Case cases[] = {
        {"2.5 per cycle: 2 to the efficiency counter", 2.5f, 1, 2.5f, 2},
        {"two cycles of 2.5", 2.5f, 2, 5.0f, 4},
        {"3.5 rounds to 4", 3.5f, 1, 3.5f, 4},
        {"exactly 0 counts as 1", 0.0f, 3, 3.0f, 3},
        {"a negative value is used unchanged", -1.5f, 1, -1.5f, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) { n.gniazd = c.gniazd; });
        for (int i = 0; i < c.cycles; ++i)
            pulse(rig, 1, 1000 * (i + 1) + 100, 500);
        const TSVStan s = rig.stan(1);
        EXPECT_EQ(s.cykle_mc, c.cycles);
        EXPECT_FLOAT_EQ(s.sztuki_mc, c.pieces);
        EXPECT_FLOAT_EQ(s.sztuki_zm, c.pieces);
        EXPECT_FLOAT_EQ(s.sztuki_pr, c.pieces);
        EXPECT_FLOAT_EQ(s.d_g, c.pieces);
        EXPECT_EQ(rig.engine.takeLicznikWydajnosci(1), c.efficiency);
        // Taking the counter also empties it: without a cycle in between, the second take must
        // give 0, or the same pieces would be handed out twice.
        EXPECT_EQ(rig.engine.takeLicznikWydajnosci(1), 0);
    }
}

// Counters one below the top of their type take the next two seconds or cycles and stop at the
// top: no wrap to a negative count.
TEST(TT_ENG, CountersStopAtTheTopOfTheirType)
{
    constexpr qint32 top = std::numeric_limits<qint32>::max();
    struct Case
    {
        const char *name;
        // A pointer to member lets one row name the counter that is first preset and later read
        // through the same expression.
        qint32 TSVStan::*counter;
    };
    const Case cases[] = {
        {"cycles, month", &TSVStan::cykle_mc},   {"cycles, shift", &TSVStan::cykle_zm},
        {"cycles, reset", &TSVStan::cykle_pr},   {"cycles, hourly row", &TSVStan::d_l},
        {"cycles, hour", &TSVStan::h_cykle},     {"work, month", &TSVStan::praca_mc},
        {"work, shift", &TSVStan::praca_zm},     {"work, reset", &TSVStan::praca_pr},
        {"work, hourly row", &TSVStan::d_time},  {"work, hour", &TSVStan::h_praca},
        {"micro-pause, month", &TSVStan::mp_mc}, {"micro-pause, shift", &TSVStan::mp_zm},
        {"micro-pause, reset", &TSVStan::mp_pr}, {"micro-pause, hourly row", &TSVStan::d_tmp},
        {"stop, month", &TSVStan::postoj_mc},    {"stop, shift", &TSVStan::postoj_zm},
        {"stop, reset", &TSVStan::postoj_pr},    {"stop, hourly row", &TSVStan::d_none},
    };
    // Two cycles, and at least two seconds of each kind.
    const auto drive = [](EngineRig &rig, const std::function<void(TSVStan &)> &preset) {
        rig.configure(1, [](TPPNadzorca &n) { n.mpczas = 60; });
        // Set before the first pass, so the whole run counts on top of the preset.
        rig.base.withLock([&](StanyNadzorcow &stany) { preset(stany[1]); });
        pulse(rig, 1, 3050, 2000);
        pulse(rig, 1, 8050, 2000);
        rig.runTo(80000);
    };

    EngineRig fromZero;
    drive(fromZero, [](TSVStan &) {});
    // Pins down what the run contains: work at 4000, 5000, 9000 and 10000, which makes 4 work, 62
    // micro-pause and 15 stop seconds up to 80000. If the classification changes, this fails first
    // and explains failures in the rows below.
    ASSERT_EQ(fromZero.seconds(), "S4 W2 S1 M2 W2 M60 S10");
    for (const Case &c : cases)
        ASSERT_GE(fromZero.stan(1).*c.counter, 2) << c.name << ": the run must count it at least twice";

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        // From top - 1 the first count reaches top and the second would go past it. That is why
        // the loop above insists on at least two counts per counter.
        drive(rig, [&](TSVStan &s) { s.*c.counter = top - 1; });
        EXPECT_EQ(rig.stan(1).*c.counter, top);
    }

    // Pieces are floats: at the largest float they stay there rather than become infinite.
    constexpr float topPieces = std::numeric_limits<float>::max();
    EngineRig rig;
    // The largest float is about 3.4e38, so adding 1e38 would give infinity. A small multiplicity
    // would vanish in rounding and leave the value at the top without any limit being applied.
    rig.configure(1, [](TPPNadzorca &n) { n.gniazd = 1e38f; });
    rig.base.withLock([&](StanyNadzorcow &stany) {
        TSVStan &s = stany[1];
        s.sztuki_mc = s.sztuki_zm = s.sztuki_pr = s.d_g = topPieces;
    });
    pulse(rig, 1, 1050, 500);
    const TSVStan s = rig.stan(1);
    for (float pieces : {s.sztuki_mc, s.sztuki_zm, s.sztuki_pr, s.d_g})
        EXPECT_EQ(pieces, topPieces);
}

// Each character run is one kind of second: W work, M micro-pause, S stop.
TEST(TT_ENG, ClassifiesEverySecondOnce)
{
    struct Case
    {
        const char *name;
        quint8 timemode;
        qint32 timett;
        qint32 mpczas;
        std::vector<std::pair<qint64, qint64>> pulses;
        const char *seconds;
    };
    // Steps count from 0. In the first row 0 to 3000 are 4 stops, 4000 to 8000 work, 9000 is a
    // stop, 10000 to 68000 are 59 micro-pause seconds and 69000 to 100000 are 32 stops, 101 steps
    // in all. In the second row the idle time from 24000 has a recent stop before it, so it begins
    // with micro-pause and gets the full 60.
    const Case cases[] = {
        {"first idle second is a stop, then 59 micro-pause seconds", 0, 0, 60, {{3050, 5000}}, "S4 W5 S1 M59 S32"},
        {"a stop within mpczas of the last one starts as a micro-pause", 0, 0, 60, {{3050, 5000}, {20050, 3000}},
         "S4 W5 S1 M11 W3 M60 S17"},
        {"mpczas 0: no micro-pause", 0, 0, 0, {{3050, 5000}}, "S4 W5 S92"},
        {"pulse work time", 1, 4, 60, {{3050, 300}}, "S4 W4 S1 M59 S33"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) {
            n.timemode = c.timemode;
            n.timett = c.timett;
            n.mpczas = c.mpczas;
        });
        for (const auto &[start, dur] : c.pulses)
            pulse(rig, 1, start, dur);
        rig.runTo(100000);
        EXPECT_EQ(rig.seconds(), c.seconds);
    }
}

TEST(TT_ENG, StateFlagsShowThePreviousSecond)
{
    EngineRig rig;
    rig.configure(1, [](TPPNadzorca &n) { n.mpczas = 60; });
    pulse(rig, 1, 3050, 5000);
    rig.runTo(8500); // the second at 8000 still worked
    EXPECT_TRUE(rig.stan(1).st_praca);
    rig.runTo(9500); // the second at 9000 is the first idle one
    EXPECT_TRUE(rig.stan(1).st_praca);
    rig.runTo(10500);
    EXPECT_TRUE(rig.stan(1).st_mp);
    // The micro-pause seconds end at 68000, so by now the stop flag must have replaced the
    // micro-pause flag.
    rig.runTo(80500);
    const TSVStan s = rig.stan(1);
    EXPECT_TRUE(s.st_postoj);
    EXPECT_FALSE(s.st_praca || s.st_mp);
}

// Idle time ends at the new rising edge. It starts at t_stop, or at t_zbocze with timemode 1,
// where a pulse's end says nothing about when work stopped. The threshold itself is included: 300
// idle seconds queue an event, 299 do not.
TEST(TT_ENG, QueuesResumptionAfterAnIdlePeriod)
{
    struct Case
    {
        const char *name;
        quint8 timemode;
        bool replay_use;
        qint32 replay_time;
        qint32 idleSeconds;
        bool queued;
    };
    const Case cases[] = {
        {"600 idle seconds, threshold 300", 0, true, 300, 600, true},
        {"exactly at the threshold", 0, true, 300, 300, true},
        {"below the threshold", 0, true, 300, 299, false},
        {"resumption events off", 0, false, 300, 600, false},
        {"replay_time 0 switches them off", 0, true, 0, 600, false},
        {"pulse work time measures from the last switch-on", 1, true, 300, 600, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [&](TPPNadzorca &n) {
            n.timemode = c.timemode;
            n.DB.replay_use = c.replay_use;
            n.DB.replay_time = c.replay_time;
        });
        pulse(rig, 1, 1050, 2000);
        rig.runTo(6000);
        const TSVStan s = rig.stan(1);
        const TDateTime since = c.timemode == 1 ? s.t_zbocze : s.t_stop;
        // A zero time stands for no edge so far; the target below would then be reckoned from the
        // zero date and not from the end of the first pulse.
        ASSERT_NE(since.days(), 0.0);
        // The rising edge comes on the 3rd pass of the input.
        const qint64 riseAt = EngineRig::msOf(since) + 1000 * qint64(c.idleSeconds);
        pulse(rig, 1, riseAt - 2, 1000);
        // Confirms that the edge landed on the exact millisecond. Only then do the rows with 299
        // and 300 seconds lie on the two sides of the threshold.
        ASSERT_EQ(EngineRig::msOf(rig.stan(1).t_zbocze), riseAt);

        const std::vector<TKolejkaItem> queue = rig.takeQueue();
        if (c.queued) {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0], (TKolejkaItem{1, 3, c.idleSeconds}));
        } else {
            EXPECT_TRUE(queue.empty());
        }
    }
}

// A zero t_stop or t_zbocze is no previous edge: the first switch-on after a fresh start
// measures no cycle from the ticks since start-up and queues no resumption.
TEST(TT_ENG, FirstSwitchOnHasNoPreviousEdge)
{
    EngineRig rig;
    rig.configure(1, [](TPPNadzorca &n) {
        n.DB.replay_use = true;
        n.DB.replay_time = 300;
    });
    // 700 s is beyond the 300-s threshold and far below a gap too long to measure. Only the
    // absence of an earlier edge can therefore keep the cycle time at 0 and the queue empty.
    pulse(rig, 1, 700000, 1000);
    EXPECT_EQ(rig.stan(1).cykle_mc, 1);
    EXPECT_EQ(rig.stan(1).czas_cyklu, 0);
    EXPECT_TRUE(rig.takeQueue().empty());
}

// Command 1 is the switch-on and 2 the switch-off. The input comes on at 1500; going off at 2500
// falls within the hold-off that the switch-on started, while going off at 6000 falls after it.
TEST(TT_ENG, SwitchingEventsAreHeldOffForThreeSeconds)
{
    struct Case
    {
        const char *name;
        qint64 onMs;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"off 1 s after on: only the switch-on", 1000, {1}},
        {"off 4.5 s after on: both", 4500, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        rig.configure(1, [](TPPNadzorca &n) {
            n.DB.evon = true;
            n.DB.evoff = true;
        });
        pulse(rig, 1, 1500, c.onMs);
        rig.run(1000);
        std::vector<int> commands;
        for (const TKolejkaItem &item : rig.takeQueue()) {
            EXPECT_EQ(item.sv, 1);
            commands.push_back(item.command);
        }
        EXPECT_EQ(commands, c.commands);
    }
}

// Each working second reloads the timer, and the last one, at 4000, leaves 239. Every idle second
// takes one off: after the step at 242000 there is 1 left and the lamp is still lit, and the step
// at 243000 brings it to 0 and puts it out.
TEST(TT_ENG, LampStaysLitFor240Seconds)
{
    EngineRig rig;
    rig.configure(1);
    rig.configure(2);
    pulse(rig, 1, 1050, 3000); // works in the seconds at 2000, 3000 and 4000
    rig.runTo(4500);
    EXPECT_TRUE(rig.lampy[1].on);
    EXPECT_EQ(rig.lampy[1].timer, 239);
    rig.runTo(242500, 10); // the 238th idle second
    EXPECT_TRUE(rig.lampy[1].on);
    rig.run(1000);
    EXPECT_FALSE(rig.lampy[1].on);
    EXPECT_EQ(rig.lampy[1].timer, 0);
    EXPECT_FALSE(rig.lampy[2].on);
}

TEST(TT_ENG, TakesInputsByPortMode)
{
    // The first and last input of each module of 16, and input 9. Supervisor i + 1 watches entry
    // i, so a position in the b0 strings is a position in this list.
    const int watched[] = {1, 9, 16, 17, 32, 33, 48, 49, 64};
    struct Case
    {
        const char *name;
        quint8 portmode;
        quint64 word;
        const char *b0; // per watched input
    };
    // With all 64 bits set, a 0 in the result marks an input the mode does not take. In the last
    // row bits 8 and 63 are inputs 9 and 64, the second and the last of the list.
    const Case cases[] = {
        {"simulator: sym_input only", 0, ~0ull, "000100000"},
        {"one module: inputs 1..16", 1, ~0ull, "111000000"},
        {"two modules: 1..32", 2, ~0ull, "111110000"},
        {"three modules: 1..48", 3, ~0ull, "111111100"},
        {"four modules: 1..64", 4, ~0ull, "111111111"},
        {"bit n - 1 is input n", 4, (1ull << 8) | (1ull << 63), "010000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        for (int i = 0; i < 9; ++i)
            rig.configure(i + 1, [&](TPPNadzorca &n) { n.we = quint16(watched[i]); });
        rig.globals.portmode = c.portmode;
        // Input 17 is on in the simulator for every row. It still reads 0 with one module, so
        // simulated inputs do not mix with those of the modules.
        rig.set(17, true);
        rig.inputs.publish(c.word);
        rig.run(5);
        std::string b0;
        for (int sv = 1; sv <= 9; ++sv)
            b0 += rig.stan(sv).b0 ? '1' : '0';
        EXPECT_EQ(b0, c.b0);
    }
}

// Going from four modules to two ends the reading of inputs 33 to 64, which then keep their last
// value. The zero word therefore switches off supervisors 1 and 2 only. Five passes are enough for
// the debounce each time.
TEST(TT_ENG, InputsOfModulesNotFittedKeepTheirValue)
{
    EngineRig rig;
    const int watched[] = {1, 32, 33, 64};
    for (int i = 0; i < 4; ++i)
        rig.configure(i + 1, [&](TPPNadzorca &n) { n.we = quint16(watched[i]); });
    rig.globals.portmode = 4;
    rig.inputs.publish(~0ull);
    rig.run(5);
    rig.globals.portmode = 2;
    rig.inputs.publish(0);
    rig.run(5);
    EXPECT_FALSE(rig.stan(1).b0);
    EXPECT_FALSE(rig.stan(2).b0);
    EXPECT_TRUE(rig.stan(3).b0);
    EXPECT_TRUE(rig.stan(4).b0);
}

// Input 0 stays off even with everything switched on, so a supervisor that inverts it is on all
// the time. Numbers 65 and 0xFFFF lie past the 64 inputs and must read as off too.
TEST(TT_ENG, InputZeroAndInputsPastTheLastAreAlwaysOff)
{
    EngineRig rig;
    rig.configure(1, [](TPPNadzorca &n) { n.we = 0; });
    rig.configure(2, [](TPPNadzorca &n) {
        n.we = 0;
        n.notwe = true;
    });
    rig.configure(3, [](TPPNadzorca &n) { n.we = 65; });
    rig.configure(4, [](TPPNadzorca &n) { n.we = 0xFFFF; });
    for (int n = 0; n <= SupervisorCount; ++n)
        rig.set(n, true);
    rig.run(5);
    EXPECT_FALSE(rig.stan(1).b0);
    EXPECT_TRUE(rig.stan(2).b0);
    EXPECT_FALSE(rig.stan(3).b0);
    EXPECT_FALSE(rig.stan(4).b0);
    EXPECT_FALSE(rig.stan(0).b0);
}

// Over a long random run every supervisor counts each second exactly once, and the month,
// shift, resettable, since-last-row and hourly counters agree.
TEST(TT_ENG, EverySecondCountsOnceOverALongRandomRun)
{
    EngineRig rig;
    // The fixed seed gives the same draws in each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20260105);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        rig.configure(sv, [&](TPPNadzorca &n) {
            n.we = quint16(pick(0, 64));
            n.notwe = pick(0, 3) == 0;
            n.filtry = {pick(0, 3), pick(0, 3), pick(0, 4)};
            // Multiples of one half add up exactly in a float at these sizes, so the comparison
            // with cycles times gniazd below is not disturbed by rounding.
            n.gniazd = float(pick(0, 6)) / 2.0f;
            n.timemode = quint8(pick(0, 1));
            n.timett = pick(0, 20);
            n.mpczas = pick(0, 90);
            n.trybczascykl = quint8(pick(0, 1));
        });
    }
    std::vector<int> holdMs(SupervisorCount + 1, 0);
    rig.onPass = [&] {
        for (int n = 1; n <= SupervisorCount; ++n) {
            // A hold is counted in passes, which lie 1 to 25 ms apart: a hold of 400 lasts 0.4 to
            // 10 s. One draw in ten is a hundred times longer, which brings in long work and long
            // idle periods. Starting from 0, every input is drawn on the first pass.
            if (--holdMs[size_t(n)] > 0)
                continue;
            rig.set(n, pick(0, 1) == 1);
            holdMs[size_t(n)] = pick(1, 400) * (pick(0, 9) == 0 ? 100 : 1);
        }
    };
    for (int chunk = 0; chunk < 3000; ++chunk)
        rig.run(1000, pick(1, 25));

    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        SCOPED_TRACE(sv);
        const TSVStan s = rig.stan(sv);
        EXPECT_EQ(s.praca_mc + s.mp_mc + s.postoj_mc, rig.secondSteps);
        EXPECT_EQ(s.praca_zm + s.mp_zm + s.postoj_zm, rig.secondSteps);
        EXPECT_EQ(s.praca_pr + s.mp_pr + s.postoj_pr, rig.secondSteps);
        EXPECT_EQ(s.d_time + s.d_tmp + s.d_none, rig.secondSteps);
        // The test takes no hourly row and resets nothing, so the hourly counters keep level with
        // the month counters.
        EXPECT_EQ(s.h_praca, s.praca_mc);
        EXPECT_EQ(s.sek_godz, s.praca_mc % 3600);
        EXPECT_EQ(int(s.st_praca) + int(s.st_mp) + int(s.st_postoj), 1);
        EXPECT_EQ(s.cykle_zm, s.cykle_mc);
        EXPECT_EQ(s.d_l, s.cykle_mc);
        EXPECT_EQ(s.h_cykle, s.cykle_mc);
        const TPPNadzorca &n = rig.konfig[size_t(sv)];
        EXPECT_FLOAT_EQ(s.sztuki_mc, float(s.cykle_mc) * (n.gniazd == 0.0f ? 1.0f : n.gniazd));
        EXPECT_GE(s.czas_cyklu, 0);
        // b1 follows b0 through the on-delay; b1 on while b0 is off is the one pair that must not
        // occur.
        EXPECT_TRUE(s.b0 || !s.b1);
        EXPECT_GE(rig.lampy[size_t(sv)].timer.load(), 0);
        EXPECT_LT(rig.lampy[size_t(sv)].timer.load(), TT_ENG::LampSeconds);
    }
}

TEST(TT_ENG, ThreadsRunUntilEnded)
{
    Lampy lampy;
    TSVBase base(QString(), Clock::system(), lampy);
    SupervisorConfig config;
    KonfigNadzorcow konfig{};
    konfig[1].we = 1;
    // Switch-ons then put events in the queue, which gives the z_kolejki loop below something to
    // drain.
    konfig[1].DB.evon = true;
    config.publish(konfig);
    TGlobalVar globals;
    globals.portmode = 1;
    ConcentratorInputs inputs;
    TT_ENG engine(base, config, globals, lampy, inputs, Clock::system());

    // Create_twp and Begin_twp are each called twice, since a repeated call has to be tolerated.
    engine.Create_twp();
    engine.Create_twp();
    engine.Begin_twp();
    engine.Begin_twp();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    bool on = false;
    int pieces = 0;
    while (std::chrono::steady_clock::now() < end) {
        // A switch-on comes about every 200 ms, so roughly seven fall within the 1500 ms.
        on = !on;
        inputs.publish(on ? 1u : 0u);
        // What the main window does meanwhile.
        pieces += engine.takeLicznikWydajnosci(1);
        (void)engine.takePendingBeeps();
        // The reset and the configuration change touch only supervisor 2, so they compete with the
        // engine's threads without altering the totals of supervisor 1 checked afterwards.
        base.reset_all_pr(2);
        while (base.z_kolejki()) {
        }
        konfig[2].mpczas += 1;
        config.update(2, konfig[2]);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    engine.End_twp();

    const TSVStan stopped = base.stan(1);
    EXPECT_GT(stopped.cykle_mc, 0);
    // Each take empties the counter and a cycle is worth one piece here, so the parts taken during
    // the run and the remainder must add up to the cycles. A cycle lost between reading and
    // clearing would break the sum.
    EXPECT_EQ(pieces + engine.takeLicznikWydajnosci(1), stopped.cykle_mc);
    EXPECT_GT(stopped.czas_cyklu, 0); // the timing thread ticked between the switch-ons
    EXPECT_GT(stopped.praca_mc + stopped.mp_mc + stopped.postoj_mc, 0);

    // No pass after End_twp, and the threads do not come back.
    engine.Begin_twp();
    // The input is turned to the opposite of its last state, so passes still running would change
    // b0 and fail the comparison.
    inputs.publish(on ? 0u : 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(base.stan(1), stopped);
    engine.End_twp();
}

// The threads are created but not begun. End_twp must still finish them and not wait for a start
// that never comes, and the untouched state of supervisor 1 shows that nothing was counted
// meanwhile.
TEST(TT_ENG, EndBeforeBeginStopsThreadsThatNeverRan)
{
    Lampy lampy;
    TSVBase base(QString(), Clock::system(), lampy);
    SupervisorConfig config;
    TGlobalVar globals;
    globals.sym_input[0] = true;
    ConcentratorInputs inputs;
    TT_ENG engine(base, config, globals, lampy, inputs, Clock::system());
    engine.End_twp(); // before Create_twp: nothing to stop
    engine.Create_twp();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.End_twp();
    EXPECT_EQ(base.stan(1), TSVStan{});
}

} // namespace
