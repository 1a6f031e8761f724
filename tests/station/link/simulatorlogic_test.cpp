#include "station/link/simulatorlogic.h"

#include "framework/helpers/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The simulator's logic on a hand-driven clock, stepped as the window's 50-ms timer steps it.
struct Rig
{
    SimulatorLogic::Inputs inputs{};
    ManualClock clock{TDateTime::encode(2026, 1, 5, 8, 0, 0)};
    SimulatorLogic logic{inputs, clock};
    int elapsedMs = 0;

    void generator(int g, int input, int rate, bool enabled = true)
    {
        logic.setGeneratorInput(g, input);
        logic.setGeneratorRate(g, rate);
        logic.setGeneratorEnabled(g, enabled);
    }

    // Runs the 50-ms step for ms milliseconds; the times (ms since the rig started) at which
    // `input` changed. Every step's change mask must match what happened to the inputs.
    std::vector<int> run(int ms, int input)
    {
        std::vector<int> changedAt;
        for (int end = elapsedMs + ms; elapsedMs < end;) {
            std::array<bool, 65> before{};
            for (int n = 0; n <= 64; ++n)
                before[size_t(n)] = inputs[size_t(n)].load();
            elapsedMs += SimulatorLogic::TickMs;
            clock.advanceMs(SimulatorLogic::TickMs);
            const SimulatorLogic::Changes changes = logic.inflash();
            EXPECT_FALSE(inputs[0].load()) << "slot 0 must stay off";
            for (int n = 1; n <= 64; ++n) {
                const bool changed = before[size_t(n)] != inputs[size_t(n)].load();
                EXPECT_EQ(changed, (changes & SimulatorLogic::bit(n)) != 0) << "input " << n << " at " << elapsedMs;
            }
            if (before[size_t(input)] != inputs[size_t(input)].load())
                changedAt.push_back(elapsedMs);
        }
        return changedAt;
    }
};

struct GeneratorCase
{
    const char *name;
    int generator;
    int input;
    int rate;
    int runMs;
    std::vector<int> changedAtMs;
};

class GeneratorRates : public ::testing::TestWithParam<GeneratorCase>
{
};

TEST_P(GeneratorRates, TogglesItsInputEveryRatePlusOneCounts)
{
    const GeneratorCase &c = GetParam();
    Rig rig;
    rig.generator(c.generator, c.input, c.rate);
    EXPECT_EQ(rig.run(c.runMs, c.input), c.changedAtMs);
    // The input ends in the state its number of toggles gives, and no other input moved.
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(rig.inputs[size_t(n)].load(), n == c.input && c.changedAtMs.size() % 2 == 1) << "input " << n;
}

// Ticks of 50 ms; the second ticker's first call (at 50 ms) only notes the second, so the
// second generators count from the clock's first new second, at 1000 ms.
INSTANTIATE_TEST_SUITE_P(
    Simulator, GeneratorRates,
    ::testing::Values(
        GeneratorCase{"Gen1Input5Rate9_HalfSecond", 1, 5, 9, 2100, {500, 1000, 1500, 2000}},
        GeneratorCase{"Gen2Rate0_EveryTick", 2, 64, 0, 250, {50, 100, 150, 200, 250}},
        GeneratorCase{"Gen1DefaultRate1_EveryOtherTick", 1, 1, 1, 300, {100, 200, 300}},
        GeneratorCase{"Gen2Rate200_Every201Ticks", 2, 33, 200, 20200, {10050, 20100}},
        GeneratorCase{"Gen3Input5Rate0_EverySecond", 3, 5, 0, 3500, {1000, 2000, 3000}},
        GeneratorCase{"Gen4Rate2_EveryThirdSecond", 4, 12, 2, 9500, {3000, 6000, 9000}},
        GeneratorCase{"Gen3Rate200_NotWithinTwoMinutes", 3, 7, 200, 120000, {}}),
    [](const ::testing::TestParamInfo<GeneratorCase> &info) { return std::string(info.param.name); });

TEST(SimulatorLogic, AGeneratorLeftOffNeverToggles)
{
    Rig rig;
    for (int g = 1; g <= 4; ++g)
        rig.generator(g, 10 + g, 0, false);
    for (int g = 1; g <= 4; ++g)
        EXPECT_TRUE(rig.run(3000, 10 + g).empty()) << "generator " << g;
}

TEST(SimulatorLogic, TwoGeneratorsOnOneInputToggleItTwiceAsOften)
{
    Rig rig;
    rig.generator(1, 5, 9);
    EXPECT_EQ(rig.run(250, 5), std::vector<int>{});
    rig.generator(2, 5, 9); // five ticks behind generator 1
    EXPECT_EQ(rig.run(1300, 5), (std::vector<int>{500, 750, 1000, 1250, 1500}));

    // In step with each other, the two toggles of one tick cancel out.
    Rig inStep;
    inStep.generator(1, 5, 9);
    inStep.generator(2, 5, 9);
    EXPECT_TRUE(inStep.run(2000, 5).empty());

    // A tick generator and a second generator on one input both toggle it.
    Rig mixed;
    mixed.generator(1, 9, 29);
    mixed.generator(3, 9, 0);
    EXPECT_EQ(mixed.run(2500, 9), (std::vector<int>{1000, 1500, 2000}));
}

TEST(SimulatorLogic, SwitchingOffOrChangingTheRateKeepsTheCount)
{
    Rig rig;
    rig.generator(1, 5, 9);
    rig.run(300, 5); // six ticks counted
    rig.logic.setGeneratorEnabled(1, false);
    EXPECT_TRUE(rig.run(5000, 5).empty());
    EXPECT_EQ(rig.logic.generator(1).counter, 6);

    rig.logic.setGeneratorEnabled(1, true);
    EXPECT_EQ(rig.run(200, 5), std::vector<int>{5500}); // the four ticks that were left

    rig.run(150, 5); // three more counted
    rig.logic.setGeneratorRate(1, 1); // below the count: the next tick toggles
    EXPECT_EQ(rig.run(200, 5), (std::vector<int>{5700, 5800}));

    rig.logic.setGeneratorInput(1, 6); // moves on to input 6 with the count it has
    EXPECT_EQ(rig.run(100, 6), std::vector<int>{5900});
    EXPECT_TRUE(rig.inputs[5].load()) << "input 5 keeps the state it was left in";
}

TEST(SimulatorLogic, SettersKeepToTheSpinRanges)
{
    struct Case
    {
        const char *name;
        int input, rate, expectedInput, expectedRate;
    };
    const Case cases[] = {
        {"low ends", 1, 0, 1, 0},
        {"high ends", 64, 200, 64, 200},
        {"below", 0, -5, 1, 0},
        {"above", 65, 201, 64, 200},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.generator(2, c.input, c.rate);
        EXPECT_EQ(rig.logic.generator(2).input, c.expectedInput) << c.name;
        EXPECT_EQ(rig.logic.generator(2).rate, c.expectedRate) << c.name;
    }

    Rig rig;
    for (int g : {0, 5, -1}) {
        rig.generator(g, 7, 0); // no such generator: ignored
        EXPECT_FALSE(rig.logic.generator(g).enabled);
    }
    EXPECT_TRUE(rig.run(1000, 7).empty());
    for (int g = 1; g <= 4; ++g) {
        EXPECT_FALSE(rig.logic.generator(g).enabled) << "generator " << g << " starts off";
        EXPECT_EQ(rig.logic.generator(g).input, 1);
        EXPECT_EQ(rig.logic.generator(g).rate, 1);
    }
}

TEST(SimulatorLogic, SetInputWritesTheEngineInputAtOnce)
{
    struct Case
    {
        const char *name;
        int n;
        bool on;
        int slotSet; // the slot of sym_input that ends up set, 0 for none
    };
    const Case cases[] = {
        {"first", 1, true, 1},
        {"last", 64, true, 64},
        {"off again", 20, false, 0},
        {"slot 0 stays off", 0, true, 0},
        {"beyond the boxes", 65, true, 0},
        {"negative", -1, true, 0},
    };
    for (const Case &c : cases) {
        Rig rig;
        rig.inputs[20].store(true);
        rig.logic.setInput(c.n, c.on);
        for (int n = 0; n <= 64; ++n) {
            const bool expected = (c.slotSet != 0 && n == c.slotSet) || (n == 20 && c.n != 20);
            EXPECT_EQ(rig.inputs[size_t(n)].load(), expected) << c.name << ", slot " << n;
            EXPECT_EQ(rig.logic.input(n), n >= 1 && expected) << c.name << ", slot " << n;
        }
    }
}

TEST(SimulatorLogic, WatcherNamesAreTheSupervisorsOnTheInput)
{
    KonfigNadzorcow konfig{};
    auto set = [&konfig](int sv, int we, const char *name) {
        konfig[size_t(sv)].we = quint16(we);
        konfig[size_t(sv)].nazwa = QString::fromUtf8(name);
    };
    set(3, 7, "Prasa 3");
    set(9, 7, "Wtryskarka <b>9</b> & co");
    set(7, 1, "Piła");    // supervisor 7 watches input 1, not input 7
    set(12, 4, "");       // unnamed
    set(0, 2, "slot 0");  // not a supervisor
    set(65, 2, "slot 65"); // not a supervisor
    set(20, 0, "Bez wejścia");

    struct Case
    {
        const char *name;
        int input;
        const char *expected;
    };
    const Case cases[] = {
        {"two watchers, in supervisor order, text kept as it is", 7, "Prasa 3\nWtryskarka <b>9</b> & co"},
        {"a supervisor on another number's input", 1, "Piła"},
        {"unnamed watcher", 4, ""},
        {"only the spare slots", 2, ""},
        {"nobody", 64, ""},
        {"input 0 is no box", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SimulatorLogic::watcherNames(konfig, c.input), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace
