// The operator's configuration path end to end, headless: the launcher opens the configuration
// window, its grid opens the supervisor editor, and the running engine, the next start and the
// settings ini all see the outcome.
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/tt_eng.h"
#include "station/config/tkonstruktor.h"
#include "station/config/tkonstruktor_msv_edit.h"
#include "station/ui/ttm_wf.h"
#include "tests/station/config/konstruktorstation.h"
#include "tests/support/qstringprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The station with its engine running on the station's own clock, inputs from the simulator
// (portmode 0, the default), and the launcher the main window opens its windows through.
struct ConfiguredStation
{
    static constexpr int PassMs = 50;
    static constexpr int HalfPulseMs = 1000;

    // count pulses of 1 s on, 1 s off on a simulated input: a pass every 50 ms, the timing
    // tick every 100 ms.
    void pulse(int input, int count)
    {
        for (int i = 0; i < count; ++i) {
            for (const bool on : {true, false}) {
                s.globalVar.sym_input[size_t(input)].store(on, std::memory_order_relaxed);
                for (int t = 0; t < HalfPulseMs; t += PassMs) {
                    s.clock.advanceMs(PassMs);
                    m_ms += PassMs;
                    engine.pass();
                    if (m_ms % 100 == 0)
                        engine.timingTick();
                }
            }
        }
    }

    qint32 cycles(int sv) const { return s.svBase->stan(sv).cykle_mc; }

    // Opens the configuration window through the launcher; onForm works the window, onEditor
    // each supervisor editor it opens. Both must close their window.
    void configure(const std::function<void(TKONSTRUKTOR &)> &onForm,
                   const std::function<void(TKONSTRUKTOR_MSV_EDIT &)> &onEditor)
    {
        fw::ScopedModalRunner runner([&](QDialog &d) {
            d.show();
            if (auto *form = qobject_cast<TKONSTRUKTOR *>(&d)) {
                form->FormActivate();
                onForm(*form);
            } else if (auto *editor = qobject_cast<TKONSTRUKTOR_MSV_EDIT *>(&d)) {
                editor->FormActivate();
                onEditor(*editor);
            } else {
                ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
                d.close();
            }
            EXPECT_FALSE(d.isVisible()) << d.objectName().toStdString() << " left open";
            return d.result();
        });
        launcher.KonstruktorFG();
    }

    KonstruktorStation s;
    ConcentratorInputs inputs;
    TT_ENG engine{*s.svBase, s.config, s.globalVar, s.lampy, inputs, s.clock};
    TZR_WF wf{s.cfg, [this]() -> TZR_Dialog & { return s.dialog; }};
    TTM_WF launcher{{s.dialog, s.config, *s.tmdm, s.cfg, s.globalVar, wf}};

private:
    qint64 m_ms = 0;
};

template <typename T>
T &child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        throw std::runtime_error(std::string("no control ") + name);
    return *c;
}

// Double-clicks supervisor sv's row of the supervisors grid.
void openSupervisor(TKONSTRUKTOR &form, int sv)
{
    child<QTableWidget>(form, "sg1").setCurrentCell(sv - 1, 0);
    form.sg1DblClick();
}

// "AKTYWNY | Nazwa maszyny | Wejście" of supervisor sv's row, as the operator reads it.
std::string sg1Row(TKONSTRUKTOR &form, int sv)
{
    auto &sg1 = child<QTableWidget>(form, "sg1");
    QStringList cells;
    for (int c : {1, 2, 6})
        cells << sg1.item(sv - 1, c)->text();
    return cells.join(QStringLiteral(" | ")).toStdString();
}

TEST(ConfigurationFlow, AnEditedSupervisorCountsAtOnceAndSurvivesARestart)
{
    ConfiguredStation st;
    st.pulse(5, 2);
    ASSERT_EQ(st.cycles(3), 0) << "supervisor 3 is not set up yet";

    st.s.dialog.answer(QStringLiteral("YesNo"), true);
    int editors = 0;
    std::string shownAfterEdit;
    st.configure(
        [&](TKONSTRUKTOR &form) {
            openSupervisor(form, 3);
            shownAfterEdit = sg1Row(form, 3);
            child<fw::TXiButton>(form, "XiButton7").click(); // "Wpisz wszytsko"
            child<QRadioButton>(form, "RadioGroup2_2").setChecked(true);
            child<QSpinBox>(form, "SpinEdit1").setValue(7);
            child<fw::TXiButton>(form, "XiButton1").click();
        },
        [&](TKONSTRUKTOR_MSV_EDIT &editor) {
            ++editors;
            EXPECT_EQ(editor.Nr(), 3);
            child<QCheckBox>(editor, "CheckBox2").setChecked(true);
            child<QLineEdit>(editor, "Edit1").setText(QStringLiteral("Tokarka CNC"));
            child<QSpinBox>(editor, "SpinEdit1").setValue(5);
            child<fw::TXiButton>(editor, "XiButton6").click();
        });

    EXPECT_EQ(editors, 1);
    EXPECT_EQ(shownAfterEdit, "TAK | Tokarka CNC | 5");
    ASSERT_EQ(st.s.dialog.callCount(QStringLiteral("YesNo")), 1) << "an active supervisor saves without warnings";
    EXPECT_TRUE(st.s.dialog.calls(QStringLiteral("YesNo"))[0].texts.value(0).startsWith(QStringLiteral("Czy wpisać kolejno")));

    // The engine that ran before counts with the new settings; the old input is not its any more.
    st.pulse(5, 5);
    EXPECT_EQ(st.cycles(3), 5);
    st.pulse(3, 3);
    EXPECT_EQ(st.cycles(3), 5);

    const KonstruktorStation::Stored stored = st.s.reload();
    const TPPNadzorca &sv3 = stored.konfig[3];
    EXPECT_TRUE(sv3.Use);
    EXPECT_EQ(sv3.nazwa.toStdString(), "Tokarka CNC");
    EXPECT_EQ(sv3.we, 5);
    EXPECT_EQ(stored.ustawienia.kolejnosc[1], 3);
    EXPECT_EQ(stored.ustawienia.kolejnosc[2], 0);

    ASSERT_TRUE(QFile::exists(st.s.settingsIni()));
    const StationIniSettings ini = readStationIniSettings(st.s.settingsIni());
    EXPECT_EQ(ini.portmode, 0);
    EXPECT_EQ(ini.port_nr, 3);
    EXPECT_EQ(ini.port_timeout, 7);
    EXPECT_FALSE(ini.zablokuj);
}

TEST(ConfigurationFlow, CancelledEditChangesNothingWhileTheWindowsCloseStillSaves)
{
    ConfiguredStation st;
    st.s.addMachine(3, QStringLiteral("Prasa"));
    st.s.config.ustawienia().kolejnosc[1] = 3;
    st.pulse(3, 2);
    ASSERT_EQ(st.cycles(3), 2);

    std::string shownAfterCancel;
    st.configure(
        [&](TKONSTRUKTOR &form) {
            openSupervisor(form, 3);
            shownAfterCancel = sg1Row(form, 3);
            child<QLineEdit>(form, "Edit3").setText(QStringLiteral("Zakład „Łąka”"));
            child<fw::TXiButton>(form, "XiButton1").click();
        },
        [&](TKONSTRUKTOR_MSV_EDIT &editor) {
            child<QCheckBox>(editor, "CheckBox2").setChecked(false);
            child<QLineEdit>(editor, "Edit1").setText(QStringLiteral("Tokarka CNC"));
            child<QSpinBox>(editor, "SpinEdit1").setValue(5);
            child<fw::TXiButton>(editor, "XiButton7").click(); // "Anuluj"
        });

    EXPECT_EQ(shownAfterCancel, "TAK | Prasa | 3");
    EXPECT_TRUE(st.s.dialog.calls().isEmpty());

    st.pulse(3, 3);
    EXPECT_EQ(st.cycles(3), 5);
    st.pulse(5, 2);
    EXPECT_EQ(st.cycles(3), 5);

    const KonstruktorStation::Stored stored = st.s.reload();
    EXPECT_TRUE(stored.konfig[3].Use);
    EXPECT_EQ(stored.konfig[3].nazwa.toStdString(), "Prasa");
    EXPECT_EQ(stored.konfig[3].we, 3);
    EXPECT_EQ(stored.ustawienia.kolejnosc[1], 3);
    EXPECT_EQ(stored.ustawienia.firma.toStdString(), "Zakład „Łąka”");
    EXPECT_TRUE(QFile::exists(st.s.settingsIni()));
}

// The order list labels each position with its machine's name: a rename in the editor shows
// there at once, as it does in the drop-down, while the window stays open.
TEST(ConfigurationFlow, TheOrderListShowsAMachinesNameAsTheEditorLeftIt)
{
    const struct
    {
        const char *name;
        const char *button;
        QString shown;
    } cases[] = {
        {"OK", "XiButton6", QStringLiteral("[sv03] Tokarka CNC")},
        {"Anuluj", "XiButton7", QStringLiteral("[sv03] Prasa")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConfiguredStation st;
        st.s.addMachine(3, QStringLiteral("Prasa"));
        st.s.config.ustawienia().kolejnosc[1] = 3;
        QString listed;
        QString listedBefore;
        QStringList offered;
        st.configure(
            [&](TKONSTRUKTOR &form) {
                child<QTabWidget>(form, "AdvPageControl1").setCurrentIndex(1);
                auto &sgg = child<QTableWidget>(form, "sgg");
                listedBefore = sgg.item(0, 2)->text();
                openSupervisor(form, 3);
                listed = sgg.item(0, 2)->text();
                // The drop-down of the same position, opened by one click as the operator does.
                QTest::mouseClick(sgg.viewport(), Qt::LeftButton, {}, sgg.visualRect(sgg.model()->index(0, 2)).center());
                if (auto *combo = sgg.findChild<QComboBox *>(QStringLiteral("sggCombo"))) {
                    for (int i = 0; i < combo->count(); ++i)
                        offered << combo->itemText(i);
                    combo->hidePopup();
                }
                child<fw::TXiButton>(form, "XiButton1").click();
            },
            [&](TKONSTRUKTOR_MSV_EDIT &editor) {
                child<QLineEdit>(editor, "Edit1").setText(QStringLiteral("Tokarka CNC"));
                child<fw::TXiButton>(editor, c.button).click();
            });

        EXPECT_EQ(listedBefore, QStringLiteral("[sv03] Prasa"));
        EXPECT_EQ(listed, c.shown);
        EXPECT_EQ(offered, (QStringList{QString(), c.shown}));
        EXPECT_EQ(st.s.reload().ustawienia.kolejnosc[1], 3) << "the position keeps its machine";
    }
}

} // namespace
