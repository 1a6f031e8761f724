/*
 * Shows one check box per simulated input and a row of controls per generator, all working on a
 * single SimulatorLogic. Changes by the user travel from a widget's signal into the logic. Changes
 * by the generators travel the other way: each timer tick advances the logic, then showInputs
 * copies the inputs back to the boxes with their signals blocked. An event filter on the boxes
 * fills each hint on demand.
 */
#include "station/ui/tsymulator.h"

#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int BoxesPerRow = 8;
// Marks a widget as an input box and carries its input number; eventFilter recognises the boxes by
// it.
const char *const TagProperty = "Tag";

QSpinBox *makeSpin(QWidget *parent, const QString &name, int min, int max)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(1);
    return spin;
}

} // namespace

// FormCreate must run before the first tick, because showInputs uses every box pointer without a
// null check.
Tsymulator::Tsymulator(TGlobalVar &globalVar, const SupervisorConfig &config, const Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_logic(globalVar.sym_input, clock), m_config(config)
{
    setObjectName(QStringLiteral("symulator"));
    setWindowTitle(QStringLiteral("symulator"));
    FormCreate();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(SimulatorLogic::TickMs);
    connect(Timer1, &QTimer::timeout, this, &Tsymulator::Timer1Timer);
    Timer1->start();
}

void Tsymulator::FormCreate()
{
    auto *boxes = new QGridLayout;
    for (int n = 1; n <= SimulatorLogic::InputCount; ++n) {
        auto *box = new QCheckBox(QString::number(n), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        box->setProperty(TagProperty, n);
        // The starting state is set before toggled is connected, so showing it doesn't write it
        // back to the input.
        box->setChecked(m_logic.input(n));
        box->installEventFilter(this);
        connect(box, &QCheckBox::toggled, this, [this, n] { CheckBox1Click(n); });
        tc[size_t(n)] = box;
        // Inputs run row by row: input 10 gives 9 / 8 = 1 and 9 % 8 = 1, the second box of the
        // second row.
        boxes->addWidget(box, (n - 1) / BoxesPerRow, (n - 1) % BoxesPerRow);
    }

    auto *generators = new QGridLayout;
    for (int g = 1; g <= SimulatorLogic::GeneratorCount; ++g) {
        GeneratorControls &c = m_generators[size_t(g - 1)];
        c.box = new QCheckBox(QStringLiteral("zmieniaj we"), this);
        c.box->setObjectName(QStringLiteral("GenBox%1").arg(g));
        c.input = makeSpin(this, QStringLiteral("GenInput%1").arg(g), 1, SimulatorLogic::InputCount);
        c.rate = makeSpin(this, QStringLiteral("GenRate%1").arg(g), SimulatorLogic::RateMin, SimulatorLogic::RateMax);

        connect(c.box, &QCheckBox::toggled, this, [this, g](bool on) { m_logic.setGeneratorEnabled(g, on); });
        connect(c.input, &QSpinBox::valueChanged, this, [this, g](int input) { m_logic.setGeneratorInput(g, input); });
        connect(c.rate, &QSpinBox::valueChanged, this, [this, g](int rate) { m_logic.setGeneratorRate(g, rate); });
        // The signals report later changes only, so the values the controls start with are handed
        // over once here; otherwise the logic could run on settings that differ from those shown.
        m_logic.setGeneratorEnabled(g, c.box->isChecked());
        m_logic.setGeneratorInput(g, c.input->value());
        m_logic.setGeneratorRate(g, c.rate->value());

        const int row = g - 1;
        generators->addWidget(c.box, row, 0);
        generators->addWidget(c.input, row, 1);
        // Generators 1 and 2 count 50-ms ticks and carry the "tempo" caption; 3 and 4 count seconds.
        if (g <= 2) {
            auto *tempo = new QLabel(QStringLiteral("tempo"), this);
            tempo->setObjectName(QStringLiteral("GenTempo%1").arg(g));
            generators->addWidget(tempo, row, 2);
        }
        generators->addWidget(c.rate, row, 3);
    }
    // Column 4 holds no widget; it takes the spare width and keeps the controls together on the
    // left.
    generators->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(generators);
}

// Takes the new state from the box itself. The range check keeps the index off slot 0, which holds
// no box, and inside the array.
void Tsymulator::CheckBox1Click(int tag)
{
    if (tag < 1 || tag > SimulatorLogic::InputCount)
        return;
    m_logic.setInput(tag, tc[size_t(tag)]->isChecked());
}

void Tsymulator::CheckBox1MouseMove(int tag)
{
    if (tag < 1 || tag > SimulatorLogic::InputCount)
        return;
    // When nobody watches the input the hint is set to empty, which clears names left from an
    // earlier visit.
    const QString names = SimulatorLogic::watcherNames(*m_config.snapshot(), tag);
    // A tooltip is shown as rich text when it looks like markup, so a machine name is always
    // handed over escaped inside rich text: it shows as typed and never opens a tag.
    tc[size_t(tag)]->setToolTip(names.isEmpty() ? QString() : Qt::convertFromPlainText(names, Qt::WhiteSpacePre));
}

void Tsymulator::Timer1Timer()
{
    inflash();
}

// The logic moves first and the boxes follow, so they show the result of this very tick.
void Tsymulator::inflash()
{
    m_logic.inflash();
    showInputs();
}

void Tsymulator::stimer1Sec1()
{
    m_logic.secondStep();
    showInputs();
}

void Tsymulator::showInputs()
{
    // All 64 are compared rather than only the changed ones, so the boxes also follow an
    // input set from elsewhere.
    for (int n = 1; n <= SimulatorLogic::InputCount; ++n) {
        QCheckBox *box = tc[size_t(n)];
        const bool on = m_logic.input(n);
        if (box->isChecked() == on)
            continue;
        // Without the blocker setChecked would emit toggled and CheckBox1Click would write the
        // input again. It lasts for this one box, so the user's next click is reported as usual.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
}

bool Tsymulator::eventFilter(QObject *watched, QEvent *event)
{
    // The hint is filled just before the tooltip shows, so it names the watchers as they are
    // configured now.
    if (event->type() == QEvent::ToolTip || event->type() == QEvent::Enter) {
        // A widget without the property yields an invalid QVariant and is passed over. The event
        // is not consumed here, so the box still gets it and Qt shows the hint just filled.
        const QVariant tag = watched->property(TagProperty);
        if (tag.isValid())
            CheckBox1MouseMove(tag.toInt());
    }
    return QWidget::eventFilter(watched, event);
}
