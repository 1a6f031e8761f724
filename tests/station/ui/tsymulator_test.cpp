/*
 * Tests the input simulator window: 64 check boxes that mirror the flags in TGlobalVar::sym_input,
 * and four generators that toggle a chosen input at a set rate. The flow is checked both ways,
 * from a clicked box to its flag and from a flag set elsewhere back to the box on the next tick.
 * Fixture replaces real time with a ManualClock, and each tick advances that clock before calling
 * inflash. The hints are tested through the configuration published to SupervisorConfig, which
 * names the machines watching each input.
 */
#include "station/ui/tsymulator.h"

#include "framework/helpers/clock.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHelpEvent>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// The window over its own globals, configuration and hand-driven clock. Its timer is stopped,
// so only the test steps the generators.
struct Fixture
{
    TGlobalVar globals;
    SupervisorConfig config;
    ManualClock clock{TDateTime::encode(2026, 1, 5, 8, 0, 0)};
    // Declared last because it is built from the three members above; being destroyed first, it
    // does not outlive them.
    Tsymulator window{globals, config, clock};

    Fixture() { window.findChild<QTimer *>(QStringLiteral("Timer1"))->stop(); }

    template<typename T>
    T *find(const QString &name)
    {
        T *w = window.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox *box(int n) { return find<QCheckBox>(QStringLiteral("CheckBox%1").arg(n)); }

    // One 50-ms step, as the window's timer makes it.
    void tick()
    {
        // The clock has to move before inflash runs, so that the step sees the new time.
        clock.advanceMs(SimulatorLogic::TickMs);
        window.inflash();
    }

    void setUpGenerator(int g, int input, int rate)
    {
        // Input and rate are set before the box is clicked, so the generator starts with these
        // values.
        find<QSpinBox>(QStringLiteral("GenInput%1").arg(g))->setValue(input);
        find<QSpinBox>(QStringLiteral("GenRate%1").arg(g))->setValue(rate);
        QTest::mouseClick(find<QCheckBox>(QStringLiteral("GenBox%1").arg(g)), Qt::LeftButton);
    }

    // What the tooltip of box n shows once the pointer rests on it.
    QString hint(int n)
    {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), box(n)->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers the event synchronously, so the window has handled the hover by the
        // time the tooltip is read. It takes no ownership, which is why the event can live on the
        // stack.
        QCoreApplication::sendEvent(box(n), &event);
        const QString tip = box(n)->toolTip();
        // Qt guesses from the text whether a tooltip is rich text. Rendering such a tip the same
        // way turns escaped characters back into what the user reads, while a tag left unescaped
        // would vanish and fail the comparison.
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument shown;
        shown.setHtml(tip);
        return shown.toPlainText();
    }
};

std::vector<int> inputsOn(const TGlobalVar &globals)
{
    std::vector<int> on;
    // Boxes and inputs count from 1, but index 0 is read as well, so a flag set there by an
    // off-by-one error would show up in the list.
    for (int n = 0; n <= 64; ++n)
        if (globals.sym_input[size_t(n)].load())
            on.push_back(n);
    return on;
}

TEST(Tsymulator, IsAHiddenStayOnTopToolWithAllControlsAtTheirStart)
{
    Fixture f;
    EXPECT_EQ(f.window.objectName(), QStringLiteral("symulator"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("symulator"));
    EXPECT_TRUE(f.window.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(f.window.isVisible());

    for (int n = 1; n <= 64; ++n) {
        ASSERT_NE(f.box(n), nullptr);
        EXPECT_EQ(f.box(n)->property("Tag").toInt(), n);
        EXPECT_FALSE(f.box(n)->isChecked());
    }
    for (int g = 1; g <= 4; ++g) {
        const auto *genBox = f.find<QCheckBox>(QStringLiteral("GenBox%1").arg(g));
        const auto *input = f.find<QSpinBox>(QStringLiteral("GenInput%1").arg(g));
        const auto *rate = f.find<QSpinBox>(QStringLiteral("GenRate%1").arg(g));
        ASSERT_TRUE(genBox && input && rate);
        EXPECT_EQ(genBox->text(), QStringLiteral("zmieniaj we"));
        EXPECT_FALSE(genBox->isChecked());
        EXPECT_EQ(input->value(), 1);
        EXPECT_EQ(std::pair(input->minimum(), input->maximum()), std::pair(1, 64));
        EXPECT_EQ(rate->value(), 1);
        EXPECT_EQ(std::pair(rate->minimum(), rate->maximum()), std::pair(0, 200));
    }

    // A fresh window's own timer runs while the window is hidden.
    TGlobalVar globals;
    SupervisorConfig config;
    Tsymulator running(globals, config, Clock::system());
    const auto *timer1 = running.findChild<QTimer *>(QStringLiteral("Timer1"));
    ASSERT_NE(timer1, nullptr);
    // The window has not been shown, so an active timer here proves that the generators do not
    // depend on it being visible.
    EXPECT_TRUE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 50);
}

TEST(Tsymulator, TickingABoxSetsItsInputAtOnce)
{
    // The first box, the last one and one in between; none of them is 10, the input set separately
    // below.
    for (int n : {1, 37, 64}) {
        Fixture f;
        f.window.show();
        f.globals.sym_input[10].store(true); // set elsewhere: a click on another box keeps it

        QTest::mouseClick(f.box(n), Qt::LeftButton);
        // inputsOn lists inputs in ascending order, so the expected pair is sorted too: box 1
        // gives {1, 10} and box 37 gives {10, 37}.
        EXPECT_EQ(inputsOn(f.globals), (std::vector<int>{std::min(n, 10), std::max(n, 10)})) << "box " << n;

        QTest::mouseClick(f.box(n), Qt::LeftButton);
        EXPECT_EQ(inputsOn(f.globals), std::vector<int>{10}) << "box " << n;
    }
}

TEST(Tsymulator, GeneratorsToggleTheirBoxAndInput)
{
    Fixture f;
    // With steps of 50 ms, rate 9 means a toggle every 10 steps, (9 + 1) * 50 = 500 ms. Rate 0
    // does not follow that pattern and gives one toggle a second.
    f.setUpGenerator(1, 5, 9);  // every 500 ms
    f.setUpGenerator(3, 40, 0); // every second

    struct Expect
    {
        int ms;
        bool input5, input40;
    };
    // Input 5 toggles at 500, 1000, 1500 and 2000 ms, input 40 at 1000 and 2000 ms, so both are
    // off again at the end. The rows at 450 and 950 ms catch a toggle that comes one step early.
    const Expect expected[] = {{450, false, false}, {500, true, false},  {950, true, false},
                               {1000, false, true}, {1500, true, true}, {2000, false, false}};
    int ms = 0;
    for (const Expect &e : expected) {
        while (ms < e.ms) {
            f.tick();
            ms += SimulatorLogic::TickMs;
        }
        EXPECT_EQ(f.globals.sym_input[5].load(), e.input5) << e.ms << " ms";
        EXPECT_EQ(f.box(5)->isChecked(), e.input5) << e.ms << " ms";
        EXPECT_EQ(f.globals.sym_input[40].load(), e.input40) << e.ms << " ms";
        EXPECT_EQ(f.box(40)->isChecked(), e.input40) << e.ms << " ms";
    }

    // Clearing generator 1's box stops it; the input stays as it was left.
    QTest::mouseClick(f.find<QCheckBox>(QStringLiteral("GenBox1")), Qt::LeftButton);
    f.box(5)->setChecked(true);
    for (int i = 0; i < 40; ++i)
        f.tick();
    EXPECT_TRUE(f.globals.sym_input[5].load());

    // Generator 3 runs on the second ticker's event without the clock as well.
    const bool before = f.globals.sym_input[40].load();
    // Called directly with the clock standing still, so the change can come only from this event.
    // The state is read beforehand because the ticks above have moved generator 3 on.
    f.window.stimer1Sec1();
    EXPECT_NE(f.globals.sym_input[40].load(), before);
    EXPECT_EQ(f.box(40)->isChecked(), !before);
}

TEST(Tsymulator, BoxesFollowInputsSetElsewhere)
{
    Fixture f;
    f.globals.sym_input[7].store(true);
    // The step has to bring the box into line with the flag without writing the flag back to off,
    // hence the check of both sides.
    f.tick();
    EXPECT_TRUE(f.box(7)->isChecked());
    EXPECT_TRUE(f.globals.sym_input[7].load());
}

TEST(Tsymulator, HintNamesTheWatchingMachinesAsPlainText)
{
    Fixture f;
    // The index is the supervisor's number and the field we holds the input it watches; the hint
    // of a box is found through we, not through the index.
    KonfigNadzorcow konfig{};
    konfig[3].we = 7;
    konfig[3].nazwa = QStringLiteral("Prasa <b>3</b> & Co");
    konfig[9].we = 7;
    // The double space is deliberate: HTML collapses runs of spaces, so a hint built as rich text
    // has to preserve them.
    konfig[9].nazwa = QStringLiteral("Tokarka  CNC");
    konfig[7].we = 1; // supervisor 7 watches input 1, so box 7 names supervisors 3 and 9 only
    konfig[7].nazwa = QStringLiteral("Piła");
    f.config.publish(konfig);

    EXPECT_EQ(f.hint(7), QStringLiteral("Prasa <b>3</b> & Co\nTokarka  CNC"));
    EXPECT_EQ(f.hint(1), QStringLiteral("Piła"));
    // Supervisor 3 exists but watches input 7, so box 3 has no hint.
    EXPECT_EQ(f.hint(3), QString());

    // A changed configuration shows at the next hover; a hint never outlives its watcher.
    konfig[3].we = 8;
    // No box has number 0, so this supervisor drops out of the hints altogether.
    konfig[9].we = 0;
    f.config.publish(konfig);
    // Box 7 already carried a hint from the earlier hover, so this shows that the old text is
    // cleared and not just left unreplaced.
    EXPECT_EQ(f.hint(7), QString());
    EXPECT_EQ(f.hint(8), QStringLiteral("Prasa <b>3</b> & Co"));
}

} // namespace
