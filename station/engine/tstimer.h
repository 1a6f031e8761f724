// A second ticker driven by its owner's fast timer: a once-a-second event and four periodic programs in whole seconds.
#pragma once

#include "framework/helpers/clock.h"

#include <QObject>

#include <array>

class Tstimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Ti1_czas READ Ti1_czas WRITE setTi1_czas)
    Q_PROPERTY(bool Ti1_enable READ Ti1_enable WRITE setTi1_enable)
    Q_PROPERTY(int Ti2_czas READ Ti2_czas WRITE setTi2_czas)
    Q_PROPERTY(bool Ti2_enable READ Ti2_enable WRITE setTi2_enable)
    Q_PROPERTY(int Ti3_czas READ Ti3_czas WRITE setTi3_czas)
    Q_PROPERTY(bool Ti3_enable READ Ti3_enable WRITE setTi3_enable)
    Q_PROPERTY(int Ti4_czas READ Ti4_czas WRITE setTi4_czas)
    Q_PROPERTY(bool Ti4_enable READ Ti4_enable WRITE setTi4_enable)

public:
    explicit Tstimer(const Clock &clock, QObject *parent = nullptr);

    // Periods in seconds; a period of 0 or less never fires. Changing a period or switching a
    // program off keeps its count of seconds.
    int Ti1_czas() const { return m_prog[0].czas; }
    void setTi1_czas(int czas) { m_prog[0].czas = czas; }
    bool Ti1_enable() const { return m_prog[0].enable; }
    void setTi1_enable(bool enable) { m_prog[0].enable = enable; }
    int Ti2_czas() const { return m_prog[1].czas; }
    void setTi2_czas(int czas) { m_prog[1].czas = czas; }
    bool Ti2_enable() const { return m_prog[1].enable; }
    void setTi2_enable(bool enable) { m_prog[1].enable = enable; }
    int Ti3_czas() const { return m_prog[2].czas; }
    void setTi3_czas(int czas) { m_prog[2].czas = czas; }
    bool Ti3_enable() const { return m_prog[2].enable; }
    void setTi3_enable(bool enable) { m_prog[2].enable = enable; }
    int Ti4_czas() const { return m_prog[3].czas; }
    void setTi4_czas(int czas) { m_prog[3].czas = czas; }
    bool Ti4_enable() const { return m_prog[3].enable; }
    void setTi4_enable(bool enable) { m_prog[3].enable = enable; }

    // Called by the owner every 50..300 ms. The first call only notes the clock's second; each
    // later call in a new second makes one second step (OnSec1, then the programs that are due),
    // however many seconds have passed since the last step.
    void testing();

signals:
    void OnSec1(Tstimer *sender);
    void OnProg1(Tstimer *sender);
    void OnProg2(Tstimer *sender);
    void OnProg3(Tstimer *sender);
    void OnProg4(Tstimer *sender);

protected:
    virtual void DoProg1();
    virtual void DoProg2();
    virtual void DoProg3();
    virtual void DoProg4();
    virtual void DoSec1();

private:
    struct Program
    {
        int czas = 0;
        bool enable = false;
        int licz = 0; // second steps counted towards the next firing
    };

    const Clock &m_clock;
    std::array<Program, 4> m_prog;
    bool m_started = false;
    qint64 m_oldSecond = 0; // whole seconds of the last step's time stamp
};
