#include "station/engine/tstimer.h"

#include "station/engine/wholesecond.h"

Tstimer::Tstimer(const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock),
      m_prog{{{10, true, 0}, {60, false, 0}, {900, false, 0}, {3600, false, 0}}}
{
}

void Tstimer::testing()
{
    // Any other second counts as a step, not only one with another seconds field: a pause of a
    // whole minute, or a clock set back, still moves the ticker on.
    const qint64 second = wholeSecond(m_clock.now());
    if (!m_started) {
        m_started = true;
        m_oldSecond = second;
        return;
    }
    if (second == m_oldSecond)
        return;
    m_oldSecond = second;
    DoSec1();

    for (std::size_t i = 0; i < m_prog.size(); ++i) {
        Program &p = m_prog[i];
        if (p.czas <= 0 || !p.enable)
            continue;
        if (++p.licz < p.czas)
            continue;
        p.licz = 0;
        switch (i) {
        case 0: DoProg1(); break;
        case 1: DoProg2(); break;
        case 2: DoProg3(); break;
        case 3: DoProg4(); break;
        }
    }
}

void Tstimer::DoProg1()
{
    emit OnProg1(this);
}

void Tstimer::DoProg2()
{
    emit OnProg2(this);
}

void Tstimer::DoProg3()
{
    emit OnProg3(this);
}

void Tstimer::DoProg4()
{
    emit OnProg4(this);
}

void Tstimer::DoSec1()
{
    emit OnSec1(this);
}
