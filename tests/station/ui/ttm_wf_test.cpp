// The window launcher: the supervisor editor's result, the configuration window's run, the report
// registrations and the windows installed later.
#include "station/ui/ttm_wf.h"

#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "station/config/tkonstruktor.h"
#include "tests/station/config/konstruktorstation.h"

#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Bundles a station with the two objects under test. The order of the members matters: wf is built
// from the station's configuration and tm from both, and destruction runs the other way round. The
// lambda given to wf captures this, so a Launcher has to stay where it was constructed.
struct Launcher
{
    Launcher()
        : wf(s.cfg, [this]() -> TZR_Dialog & { return s.dialog; }),
          tm({s.dialog, s.config, *s.tmdm, s.cfg, s.globalVar, wf})
    {
    }

    KonstruktorStation s;
    TZR_WF wf;
    TTM_WF tm;
};

void clickButton(QDialog &d, const char *name)
{
    auto *b = d.findChild<fw::TXiButton *>(QLatin1String(name));
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the click.
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

TEST(TTM_WF_Editor, TrueOnlyWhenTheEditorClosedWithOk)
{
    struct Case
    {
        const char *name;
        int nr;
        std::function<void(QDialog &)> close; // empty: the editor must not open
        bool result;
    };
    // Machine 5 is the one added below. The numbers 0 and 65 lie just outside the range 1 to 64,
    // so the call has to return false without opening a dialog.
    const Case cases[] = {
        {"OK", 5, [](QDialog &d) { clickButton(d, "XiButton6"); }, true},
        {"Anuluj", 5, [](QDialog &d) { clickButton(d, "XiButton7"); }, false},
        {"frame", 5, [](QDialog &d) { d.close(); }, false},
        {"number 0", 0, {}, false},
        {"number 65", 65, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Launcher l;
        l.s.addMachine(5, QStringLiteral("Prasa"));
        int opened = 0;
        // The handler takes the place of the modal loop: it gets the dialog about to run, acts as
        // the user would and returns the result code.
        fw::ScopedModalRunner runner([&](QDialog &d) {
            ++opened;
            EXPECT_EQ(d.objectName(), QStringLiteral("KONSTRUKTOR_MSV_EDIT"));
            // The dialog is shown first, so that the check after closing proves it was really
            // hidden by the button or the frame.
            d.show();
            c.close(d);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(l.tm.EdytorNadzorcy(c.nr), c.result);
        // An empty close function means no dialog is expected. The count matters because false
        // alone could also come from an editor that opened and was cancelled.
        EXPECT_EQ(opened, c.close ? 1 : 0);
    }
}

TEST(TTM_WF_Konstruktor, RunsTheConfigurationWindowWhoseGridOpensTheEditorThroughTheLauncher)
{
    Launcher l;
    l.s.addMachine(5, QStringLiteral("Prasa"));
    // A guarded pointer, which turns null when the window is deleted; a plain pointer could not
    // show that.
    QPointer<QDialog> konstruktor;
    QStringList shown;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        shown << d.objectName();
        d.show();
        // The handler runs twice, one call inside the other. The first call gets the configuration
        // window, and its double click opens the editor, which arrives here as the second dialog
        // and takes the else branch. XiButton1 is clicked only after that nested run has returned.
        if (auto *k = qobject_cast<TKONSTRUKTOR *>(&d)) {
            konstruktor = k;
            auto *sg1 = k->findChild<QTableWidget *>(QStringLiteral("sg1"));
            // Grid rows count from zero, so row 4 belongs to machine 5.
            sg1->setCurrentCell(4, 0);
            k->sg1DblClick();
            clickButton(d, "XiButton1");
        } else {
            clickButton(d, "XiButton6");
        }
        return d.result();
    });
    l.tm.KonstruktorFG();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("KONSTRUKTOR"), QStringLiteral("KONSTRUKTOR_MSV_EDIT")}));
    EXPECT_TRUE(konstruktor.isNull()) << "freed when its run ended";
    // Nothing was typed in the editor, so accepting it has to leave the machine's name as it was.
    EXPECT_EQ(l.s.reload().konfig[5].nazwa, QStringLiteral("Prasa"));
}

TEST(TTM_WF_Reports, RegistersTheFourSlotsOnceAndServesWindowsInstalledLater)
{
    Launcher l;
    l.tm.Raport_Register();
    const struct
    {
        int slot;
        int id;
        const char *caption;
    } expected[] = {{1, 100, "Zdarzenia"}, {2, 200, "Komentarze"}, {3, 300, "Czas pracy maszyn"}, {4, 400, "Raport miesięczny"}};
    for (const auto &e : expected) {
        const TWindowsArrayRecord &r = l.wf.L[size_t(e.slot)];
        EXPECT_TRUE(r.use) << e.slot;
        EXPECT_EQ(r.window_ini_id, e.id);
        EXPECT_EQ(r.Caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(r.default_width, 1010);
        EXPECT_EQ(r.default_height, 710);
    }
    EXPECT_FALSE(l.wf.L[5].use);

    l.tm.Raport_Register();
    // All four slots are taken by now, so the second registration is refused once for each slot,
    // with a message every time.
    EXPECT_EQ(l.s.dialog.calls(QStringLiteral("OK_Stop")).size(), 4);
    for (const auto &c : l.s.dialog.calls(QStringLiteral("OK_Stop")))
        EXPECT_EQ(c.texts.value(0), QStringLiteral("próba zarejestrowania okna w zajetej pozycji listy "));
    EXPECT_EQ(l.wf.L[3].window_ini_id, 300);

    // A registered slot whose window is not built yet opens nothing.
    l.wf.WShow(2);
    EXPECT_TRUE(l.wf.L[2].aF.isNull());

    int made = 0;
    l.tm.setReportWindowFactory(2, [&](QWidget *owner) {
        ++made;
        return new QWidget(owner);
    });
    // A factory alone does not register a slot: slot 5 was not among the four, and the last check
    // finds it still unused.
    l.tm.setReportWindowFactory(5, [&](QWidget *owner) { return new QWidget(owner); });
    l.wf.WShow(2);
    EXPECT_EQ(made, 1);
    // Fatal on failure, because the next line dereferences the window. The factory sets no title,
    // so the one found there comes from the slot's registered caption.
    ASSERT_FALSE(l.wf.L[2].aF.isNull());
    EXPECT_EQ(l.wf.L[2].aF->windowTitle(), QStringLiteral("Komentarze"));
    EXPECT_FALSE(l.wf.L[5].use);
}

TEST(TTM_WF_Windows, ReportsAndEfficiencyOpenOnlyOnceTheirWindowsAreInstalled)
{
    Launcher l;
    QStringList shown;
    // Records which dialogs reach a modal run and ends each one at once with 0, the value of
    // QDialog::Rejected.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        shown << d.objectName();
        return 0;
    });
    EXPECT_FALSE(l.tm.hasReportsWindow());
    EXPECT_FALSE(l.tm.hasEfficiencyWindow());
    l.tm.Raporty();
    // Without a factory this call must do nothing; the 3 must not turn up in the list of charts
    // later.
    l.tm.TrendWydajnosci(3);
    EXPECT_TRUE(shown.isEmpty());

    int reportsMade = 0;
    // The factory hands over ownership through the unique_ptr, so each window belongs to the
    // launcher and not to the test.
    l.tm.setReportsWindowFactory([&] {
        ++reportsMade;
        auto d = std::make_unique<QDialog>();
        d->setObjectName(QStringLiteral("R_HOST"));
        return d;
    });
    QList<int> charts;
    l.tm.setEfficiencyWindowFactory([&](int nsv) {
        charts << nsv;
        auto d = std::make_unique<QDialog>();
        d->setObjectName(QStringLiteral("WykresWydajnosci"));
        return d;
    });
    EXPECT_TRUE(l.tm.hasReportsWindow());
    EXPECT_TRUE(l.tm.hasEfficiencyWindow());
    l.tm.Raporty();
    l.tm.Raporty();
    l.tm.TrendWydajnosci(12);
    EXPECT_EQ(reportsMade, 2) << "a new window for every showing";
    // The number given to TrendWydajnosci reaches the factory unchanged.
    EXPECT_EQ(charts, QList<int>{12});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("R_HOST"), QStringLiteral("R_HOST"), QStringLiteral("WykresWydajnosci")}));
}

} // namespace
