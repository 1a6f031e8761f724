// The input simulator window "symulator": a box per simulated input and four generators that toggle inputs at a rate.
#pragma once

#include "station/link/simulatorlogic.h"

#include <QWidget>

#include <array>

class Clock;
class QCheckBox;
class QSpinBox;
class QTimer;
class SupervisorConfig;
struct TGlobalVar;

// A stay-on-top tool window, created hidden; its 50-ms timer keeps the generators running
// while it is hidden. The boxes write `sym_input` of the globals at once; the engine uses
// them while `portmode` is 0.
class Tsymulator : public QWidget
{
    Q_OBJECT

public:
    // Every reference must outlive the window. The clock drives the generators counted in
    // seconds.
    Tsymulator(TGlobalVar &globalVar, const SupervisorConfig &config, const Clock &clock,
               QWidget *parent = nullptr);

    // Box `tag` (1..64) was ticked or cleared: the input takes the box's state.
    void CheckBox1Click(int tag);
    // The pointer is over box `tag`: its hint names the supervisors watching that input.
    void CheckBox1MouseMove(int tag);
    void Timer1Timer();
    // Generators 1 and 2, then the second ticker (generators 3 and 4 on a new second).
    void inflash();
    // Generators 3 and 4.
    void stimer1Sec1();

    SimulatorLogic &logic() { return m_logic; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct GeneratorControls
    {
        QCheckBox *box = nullptr;
        QSpinBox *input = nullptr;
        QSpinBox *rate = nullptr;
    };

    void FormCreate();
    // Brings the boxes in line with the inputs after the generators moved them.
    void showInputs();

    SimulatorLogic m_logic;
    const SupervisorConfig &m_config;
    std::array<QCheckBox *, 65> tc{}; // the input boxes by input number; slot 0 unused
    std::array<GeneratorControls, SimulatorLogic::GeneratorCount> m_generators{};
    QTimer *Timer1 = nullptr;
};
