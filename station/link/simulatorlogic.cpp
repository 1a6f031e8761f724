/*
 * Flips simulated inputs by counting steps in four generators and writing the shared flags they
 * point at. inflash() steps the first two itself and reaches the other two through the ticker's
 * event, whose handler leaves its result in m_secondChanges to be merged. Change words are
 * combined with XOR, so two toggles of one input within a step cancel out.
 */
#include "station/link/simulatorlogic.h"

#include <algorithm>

SimulatorLogic::SimulatorLogic(Inputs &inputs, const Clock &clock) : m_inputs(inputs), m_stimer1(clock)
{
    QObject::connect(&m_stimer1, &Tstimer::OnSec1, &m_stimer1,
                     [this](Tstimer *) { m_secondChanges ^= secondStep(); });
}

bool SimulatorLogic::input(int n) const
{
    if (n < 1 || n > InputCount)
        return false;
    return m_inputs[std::size_t(n)].load(std::memory_order_relaxed);
}

void SimulatorLogic::setInput(int n, bool on)
{
    if (n < 1 || n > InputCount)
        return;
    m_inputs[std::size_t(n)].store(on, std::memory_order_relaxed);
}

const SimulatorLogic::Generator &SimulatorLogic::generator(int g) const
{
    static const Generator off;
    return validGenerator(g) ? m_gen[std::size_t(g - 1)] : off;
}

void SimulatorLogic::setGeneratorEnabled(int g, bool enabled)
{
    if (validGenerator(g))
        m_gen[std::size_t(g - 1)].enabled = enabled;
}

void SimulatorLogic::setGeneratorInput(int g, int input)
{
    // The clamp also keeps the shift in bit() within 0..63 when the generator fires.
    if (validGenerator(g))
        m_gen[std::size_t(g - 1)].input = std::clamp(input, 1, InputCount);
}

void SimulatorLogic::setGeneratorRate(int g, int rate)
{
    if (validGenerator(g))
        m_gen[std::size_t(g - 1)].rate = std::clamp(rate, RateMin, RateMax);
}

SimulatorLogic::Changes SimulatorLogic::stepGenerator(Generator &gen)
{
    if (!gen.enabled)
        return 0;
    // With rate 2 the counter passes 1 and 2, and the third count flips the input; rate 0 flips it
    // on every count.
    if (++gen.counter <= gen.rate)
        return 0;
    gen.counter = 0;
    // Only this thread writes the inputs, so a load and a store make a toggle.
    setInput(gen.input, !input(gen.input));
    return bit(gen.input);
}

SimulatorLogic::Changes SimulatorLogic::inflash()
{
    Changes changes = stepGenerator(m_gen[0]);
    changes ^= stepGenerator(m_gen[1]);
    // Cleared first because the event may not fire in this call; the previous second's changes
    // would otherwise be reported again.
    m_secondChanges = 0;
    m_stimer1.testing();
    return changes ^ m_secondChanges;
}

SimulatorLogic::Changes SimulatorLogic::secondStep()
{
    Changes changes = stepGenerator(m_gen[2]);
    changes ^= stepGenerator(m_gen[3]);
    return changes;
}

QString SimulatorLogic::watcherNames(const KonfigNadzorcow &konfig, int input)
{
    QString names;
    if (input < 1 || input > InputCount)
        return names;
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        const TPPNadzorca &cfg = konfig[std::size_t(sv)];
        // Unnamed supervisors are skipped before the separator is added, so they leave no blank
        // line.
        if (cfg.we != input || cfg.nazwa.isEmpty())
            continue;
        if (!names.isEmpty())
            names += QLatin1Char('\n');
        names += cfg.nazwa;
    }
    return names;
}
