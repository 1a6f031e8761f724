// A signal engine on a hand-driven clock, driven pass by pass without its threads.
#pragma once

#include "framework/helpers/clock.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

class EngineRig
{
public:
    EngineRig()
        : base(QString(), clock, lampy)
        , engine(base, config, globals, lampy, inputs, clock)
    {
        clock.set(at(0));
    }

    // Supervisor sv watches input sv unless edit says otherwise; every other setting starts at zero.
    void configure(int sv, const std::function<void(TPPNadzorca &)> &edit = {})
    {
        TPPNadzorca &cfg = konfig[size_t(sv)];
        cfg = TPPNadzorca{};
        cfg.we = quint16(sv);
        if (edit)
            edit(cfg);
        config.publish(konfig);
    }

    void set(int input, bool on) { globals.sym_input[size_t(input)].store(on); }

    // Moves the clock on by ms with a pass every stepMs, and a timing tick at every whole 100 ms
    // passed (after the pass at that moment). onPass runs after every pass.
    void run(qint64 ms, qint64 stepMs = 1)
    {
        const qint64 end = m_ms + ms;
        while (m_ms < end) {
            const qint64 prev = m_ms;
            m_ms = std::min(end, m_ms + stepMs);
            clock.set(at(m_ms));
            if (m_ms / 1000 != m_lastSecond) {
                m_lastSecond = m_ms / 1000;
                ++secondSteps;
                beforeSecond = base.stan(watched);
                engine.pass();
                classify();
            } else {
                engine.pass();
            }
            for (qint64 t = (prev / 100 + 1) * 100; t <= m_ms; t += 100)
                engine.timingTick();
            if (onPass)
                onPass();
        }
    }
    // Runs until the given moment (ms since the start).
    void runTo(qint64 ms, qint64 stepMs = 1) { run(ms - m_ms, stepMs); }
    // Passes one by one until pred holds (at most limitMs); the time it first held, or -1.
    qint64 runUntil(const std::function<bool()> &pred, qint64 limitMs)
    {
        const qint64 end = m_ms + limitMs;
        while (m_ms < end) {
            run(1);
            if (pred())
                return m_ms;
        }
        return -1;
    }

    qint64 ms() const { return m_ms; }
    static TDateTime at(qint64 ms) { return TDateTime(Start.days() + double(ms) / TDateTime::MSecsPerDay); }
    static qint64 msOf(TDateTime t) { return std::llround((t.days() - Start.days()) * TDateTime::MSecsPerDay); }

    TSVStan stan(int sv) const { return base.stan(sv); }

    // The queue emptied, oldest entry first.
    std::vector<TKolejkaItem> takeQueue()
    {
        std::vector<TKolejkaItem> out;
        while (base.z_kolejki())
            out.insert(out.begin(), TKolejkaItem{base.k_sv(), quint8(base.k_command()), base.k_val()});
        return out;
    }

    // Run-length text of the seconds of `watched` since the last clear, e.g. "S2 W5 S1 M59 S10":
    // W work, M micro-pause, S stop, X a second that counted as none or as more than one.
    std::string seconds() const
    {
        std::string out;
        for (size_t i = 0; i < m_kinds.size();) {
            size_t j = i;
            while (j < m_kinds.size() && m_kinds[j] == m_kinds[i])
                ++j;
            if (!out.empty())
                out += ' ';
            out += m_kinds[i] + std::to_string(j - i);
            i = j;
        }
        return out;
    }
    void clearSeconds() { m_kinds.clear(); }

    static inline const TDateTime Start = TDateTime::encode(2026, 1, 5, 8, 0, 0);

    ManualClock clock;
    Lampy lampy;
    TSVBase base;
    SupervisorConfig config;
    TGlobalVar globals;
    ConcentratorInputs inputs;
    TT_ENG engine;

    KonfigNadzorcow konfig{};
    int watched = 1;      // the supervisor whose seconds are classified
    int secondSteps = 0;  // whole clock seconds the passes have entered
    TSVStan beforeSecond; // the watched supervisor just before the latest once-a-second step
    std::function<void()> onPass;

private:
    void classify()
    {
        const TSVStan after = base.stan(watched);
        const int work = after.praca_mc - beforeSecond.praca_mc;
        const int mp = after.mp_mc - beforeSecond.mp_mc;
        const int stop = after.postoj_mc - beforeSecond.postoj_mc;
        if (work + mp + stop != 1)
            m_kinds.push_back('X');
        else
            m_kinds.push_back(work ? 'W' : mp ? 'M' : 'S');
    }

    qint64 m_ms = 0;
    qint64 m_lastSecond = -1;
    std::vector<char> m_kinds;
};
