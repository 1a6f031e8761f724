// The input simulator's state: the 64 simulated inputs the engine reads and four generators that toggle an input at a rate.
#pragma once

#include "station/engine/stationdata.h"
#include "station/engine/tstimer.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>

class Clock;

// Main thread only. The inputs are the engine's `sym_input`: the input thread loads them on
// every pass, so each change is one relaxed store and no lock is needed.
class SimulatorLogic
{
public:
    using Inputs = std::array<std::atomic<bool>, 65>;

    static constexpr int InputCount = 64;
    static constexpr int GeneratorCount = 4;
    static constexpr int RateMin = 0;
    static constexpr int RateMax = 200;
    static constexpr int TickMs = 50;

    // Generators 1 and 2 count 50-ms ticks, 3 and 4 seconds. A ticked generator toggles its
    // input every rate + 1 counts.
    struct Generator
    {
        bool enabled = false;
        int input = 1; // 1..64
        int rate = 1;  // 0..200
        int counter = 0;
    };

    // Bit n - 1 set: input n was toggled an odd number of times in one step, so it changed.
    using Changes = quint64;
    static constexpr Changes bit(int input) { return Changes(1) << (input - 1); }

    // Both references must outlive the logic.
    SimulatorLogic(Inputs &inputs, const Clock &clock);
    SimulatorLogic(const SimulatorLogic &) = delete;
    SimulatorLogic &operator=(const SimulatorLogic &) = delete;

    // Input n (1..64); any other n reads false.
    bool input(int n) const;
    // Sets input n (1..64) at once; any other n (slot 0 stays off) is ignored.
    void setInput(int n, bool on);

    // Generator g (1..4); any other g reads a generator that is off.
    const Generator &generator(int g) const;
    // Switching a generator off keeps its count, so it resumes where it stopped; changing its
    // input or rate keeps it too. Values are clamped to their ranges; any other g is ignored.
    void setGeneratorEnabled(int g, bool enabled);
    void setGeneratorInput(int g, int input);
    void setGeneratorRate(int g, int rate);

    // The 50-ms step: generators 1 and 2, then the second ticker, which runs generators 3
    // and 4 when the clock's second has changed since its last call.
    Changes inflash();
    // The once-a-second step: generators 3 and 4.
    Changes secondStep();

    Tstimer &stimer1() { return m_stimer1; }

    // The hint of input n's box: the names of the supervisors 1..64 whose main signal is
    // input n, one a line, in supervisor order; unnamed supervisors are left out. Plain text.
    static QString watcherNames(const KonfigNadzorcow &konfig, int input);

private:
    static bool validGenerator(int g) { return g >= 1 && g <= GeneratorCount; }
    // One count of generator g; the input it toggled as a change bit, else 0.
    Changes stepGenerator(Generator &gen);

    Inputs &m_inputs;
    std::array<Generator, GeneratorCount> m_gen{};
    Tstimer m_stimer1;
    Changes m_secondChanges = 0; // collected from the ticker's event during inflash()
};
