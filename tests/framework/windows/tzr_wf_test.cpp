/*
 * Tests the window manager TZR_WF: a numbered table of window slots from which windows are
 * created, shown modally or not, docked as tabs, positioned from an ini file and sent commands,
 * together with its editor, export, print and grid helpers. The fixture gives a test a manager
 * wired to a scripted dialog that records messages and to a temporary ini file. Tests register a
 * factory in a slot, drive the manager, then read its slot records in wf.L, the FormLog filled by
 * the hosted windows and the recorded dialog calls. Modal windows are mostly run by a scoped
 * runner whose lambda plays the user, so it has to close the window itself.
 */
#include "framework/windows/tzr_wf.h"

#include "framework/core/izr_wf_form_interface.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/tagdialog.h"
#include "tests/support/printtofile.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// These are compared whole with the first text of a recorded dialog call, so the trailing space in
// the first three is part of the match.
const QString TakenSlot = u"próba zarejestrowania okna w zajetej pozycji listy "_s;
const QString TakenId = u"próba zarejestrowania okna o istniejacym ID "_s;
const QString Unregistered = u"próba otwarcia niezarejestrowanego okna "_s;
const QString TooMany = u"Zbyt wiele kolejno otwartych okien"_s;

// What the hosted windows saw, kept outside them: the manager frees them.
struct FormLog
{
    int created = 0;
    int builds = 0;
    // Stays -1 when BuildForm never ran, which no slot number used here can be mistaken for.
    int tagAtBuild = -1;
    QList<std::pair<int, int>> commands;
};

// A window that can be addressed through IZR_WF_Form_Interface. Q_INTERFACES lets qobject_cast
// reach the interface from a plain QObject pointer. It writes to a FormLog held by reference, so
// the log has to outlive the window.
class HostedForm : public fw::TagDialog, public IZR_WF_Form_Interface
{
    Q_OBJECT
    Q_INTERFACES(IZR_WF_Form_Interface)

public:
    explicit HostedForm(FormLog &log) : m_log(log) { ++m_log.created; }

    void BuildForm() override
    {
        ++m_log.builds;
        // Reads the tag through the property system while the next check reads the member, so both
        // routes must already give the slot number when the form is built.
        m_log.tagAtBuild = property("Tag").toInt();
        EXPECT_EQ(Tag, m_log.tagAtBuild);
    }
    qint32 CommandGetSet(qint32 n1, qint32 n2) override
    {
        m_log.commands.append({n1, n2});
        // Packs both arguments into the answer: (2, 3) gives 203. A test can tell from the number
        // which command arrived, and it differs from the -1 that means no target.
        return n1 * 100 + n2;
    }

private:
    FormLog &m_log;
};

// Shared setup. The manager is built with cfg before the constructor body fills in the ini file
// and program name, so the tests rely on it seeing later changes to cfg, as the record editor test
// does with the database name.
class WindowManager : public ::testing::Test
{
protected:
    WindowManager()
    {
        cfg.A.AppLIniFile = std::make_unique<TIniFile>(folder.filePath(u"TarvoVidaSVSetsLSets.ini"_s));
        cfg.S.AppName = u"Tarvo Rira VE"_s;
    }

    TIniFile &ini() { return *cfg.A.AppLIniFile; }

    // Registers a hosted form (one that speaks the window interface) in slot nr.
    void registerHosted(int nr, int w_id, const QString &caption = u"Zdarzenia"_s, int width = 0, int height = 0)
    {
        wf.SimpleRegister(nr, w_id, [this](QWidget *owner) -> QWidget * {
            // The manager is expected to create windows without an owner, for docked ones too; a
            // docked form gets its page as parent afterwards.
            EXPECT_EQ(owner, nullptr);
            return new HostedForm(log);
        }, caption, width, height);
    }

    // The first text of each recorded call of one operation, in call order. A call without texts
    // gives an empty string, so the number of entries still equals the number of calls.
    QStringList messages(const QString &operation) const
    {
        QStringList texts;
        for (const ScriptedDialog::Call &c : dialog.calls(operation))
            texts.append(c.texts.value(0));
        return texts;
    }

    // Declaration order matters: wf comes last, so it is destroyed first, while the log, dialog
    // and configuration that its windows and callbacks refer to still exist.
    TempFolder folder;
    TZRConfig cfg;
    ScriptedDialog dialog;
    FormLog log;
    TZR_WF wf{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};

// --- registration ----------------------------------------------------------------------------

TEST_F(WindowManager, RegistrationRefusesTakenSlotsAndHeldIds)
{
    struct Reg
    {
        int nr;
        int id;
        QString caption;
    };
    // One registration scenario: the registrations to make, the refusals expected, then the slot
    // to inspect and what it should hold.
    struct Case
    {
        const char *name;
        QList<Reg> regs;
        QStringList stops;
        int slot;
        bool use;
        QString caption;
        int id;
    };
    // A free slot reads ID 0, so registering ID 0 is refused as an ID already held. Slot numbers
    // outside 1 to 100 are ignored without a message; the case for 101 inspects slot 0, which must
    // stay untouched.
    const Case cases[] = {
        {"second registration of a slot keeps the first",
         {{5, 50, u"A"_s}, {5, 51, u"B"_s}}, {TakenSlot}, 5, true, u"A"_s, 50},
        {"an ID held by another slot", {{5, 50, u"A"_s}, {6, 50, u"B"_s}}, {TakenId}, 6, false, QString(), 0},
        {"ID 0 while any slot is free", {{6, 0, u"B"_s}}, {TakenId}, 6, false, QString(), 0},
        {"slot 0 is never registered", {{0, 9, u"B"_s}}, {}, 0, false, QString(), 0},
        {"slot 101 does not exist", {{101, 9, u"B"_s}}, {}, 0, false, QString(), 0},
        {"ID 0 even in the last free slot", {}, {TakenId}, 100, false, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A manager per case keeps registrations from carrying over. The dialog is shared with the
        // fixture, so its record is cleared as well.
        TZR_WF fresh(cfg, [this]() -> TZR_Dialog & { return dialog; });
        dialog.clear();
        QList<Reg> regs = c.regs;
        // An empty list stands for a nearly full table: slots 1 to 99 take IDs 1001 to 1099, then
        // slot 100 is tried with ID 0.
        if (c.regs.isEmpty()) {
            for (int i = 1; i < 100; ++i)
                regs.append({i, 1000 + i, u"x"_s});
            regs.append({100, 0, u"last"_s});
        }
        for (const Reg &r : regs)
            fresh.SimpleRegister(r.nr, r.id, [](QWidget *) { return new QWidget; }, r.caption, 10, 20);
        EXPECT_EQ(messages(u"OK_Stop"_s), c.stops);
        EXPECT_EQ(fresh.L[c.slot].use, c.use);
        EXPECT_EQ(fresh.L[c.slot].Caption, c.caption);
        EXPECT_EQ(fresh.L[c.slot].window_ini_id, c.id);
    }
}

TEST_F(WindowManager, UnregisterAllFreesSlotsAndIdsButKeepsTheClass)
{
    registerHosted(5, 50);
    wf.UnregisterAll();
    EXPECT_FALSE(wf.L[5].use);
    EXPECT_EQ(wf.L[5].window_ini_id, 0);
    EXPECT_TRUE(wf.L[5].aFormClass);
    EXPECT_EQ(wf.L[5].Caption, u"Zdarzenia"_s);
    // ID 50 goes to another slot with no refusal recorded, which proves that it was released and
    // not just hidden by the cleared use flag.
    registerHosted(6, 50);
    EXPECT_TRUE(wf.L[6].use);
    EXPECT_TRUE(dialog.calls().isEmpty());
}

// --- modal showing ---------------------------------------------------------------------------

TEST_F(WindowManager, ShowModalIsTrueOnlyForAPositiveResult)
{
    struct Case
    {
        const char *name;
        // Without a value the window closes and WModalEnd is not called.
        std::optional<int> modalResult;
        int n1;
        int n2;
        bool expected;
    };
    const Case cases[] = {
        {"OK (10)", 10, 0, 0, true},
        {"closed without a result", std::nullopt, 0, 0, false},
        {"result 0", 0, 0, 0, false},
        {"negative result", -1, 0, 0, false},
        {"command before showing", 1, 7, 3, true},
        {"no command when n1 is 0", 1, 0, 3, true},
    };
    registerHosted(3, 30, u"Komentarze"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning keeps the log at the same address, so the reference held by windows created
        // later stays valid while the counts start from zero.
        log = FormLog();
        // Turns null by itself when the dialog is deleted, which is how the check after the call
        // sees that the window was freed.
        QPointer<QDialog> shown;
        fw::ScopedModalRunner runner([&](QDialog &d) {
            shown = &d;
            EXPECT_EQ(d.windowTitle(), u"Komentarze"_s);
            EXPECT_EQ(wf.L[3].licznik_instancji, 1);
            // A modal instance is counted in licznik_instancji but not stored in aF, which holds
            // the instance kept by WShow or docking.
            EXPECT_TRUE(wf.L[3].aF.isNull());
            if (c.modalResult)
                wf.WModalEnd(&d, *c.modalResult);
            d.close();
            return d.result();
        });
        EXPECT_EQ(wf.WShowModal(3, c.n1, c.n2), c.expected);
        EXPECT_EQ(log.created, 1);
        EXPECT_EQ(log.builds, 1);
        EXPECT_EQ(log.tagAtBuild, 3);
        // n1 alone decides whether a command goes out: (7, 3) is delivered once before showing,
        // while (0, 3) sends nothing although n2 is set.
        const QList<std::pair<int, int>> commands =
            c.n1 != 0 ? QList<std::pair<int, int>>{{c.n1, c.n2}} : QList<std::pair<int, int>>{};
        EXPECT_EQ(log.commands, commands);
        EXPECT_EQ(wf.L[3].licznik_instancji, 0);
        EXPECT_TRUE(shown.isNull()) << "the modal instance is freed";
    }
    EXPECT_TRUE(dialog.calls().isEmpty());
}

// Covers a window that is not a QDialog, for which the manager has to wait by itself until the
// widget closes.
TEST_F(WindowManager, PlainWidgetRunsModallyUntilItCloses)
{
    QPointer<QWidget> made;
    wf.SimpleRegister(4, 40, [&](QWidget *) {
        auto *w = new QWidget;
        made = w;
        // A zero timer fires once events are processed, that is after WShowModal has started
        // waiting. With w as context it is dropped if the widget dies first. Without the close the
        // test would never return.
        QTimer::singleShot(0, w, [this, w] {
            EXPECT_TRUE(w->isModal());
            EXPECT_EQ(w->property("Tag").toInt(), 4);
            wf.WModalEnd(w, 10);
            w->close();
        });
        return w;
    }, QString(), 0, 0);
    EXPECT_TRUE(wf.WShowModal(4));
    EXPECT_TRUE(made.isNull());
}

TEST_F(WindowManager, OneModalInstancePerSlot)
{
    registerHosted(3, 30);
    int runs = 0;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        // Only the first run makes the nested calls; the second run, started after the first
        // window has closed, just closes.
        if (++runs == 1) {
            wf.WModalEnd(&d, 10);
            // Set by hand, because this window was opened without selection. A refused call that
            // cleaned up after itself would reset the flag and be caught below.
            wf.L[3].Mode_Select = true;
            EXPECT_FALSE(wf.WShowModal(3));
            EXPECT_EQ(wf.WShowModalWithSelect(3, 5, u"Wybierz"_s), 0);
            EXPECT_TRUE(wf.L[3].Mode_Select) << "a refused call leaves the open window's selection mode";
            EXPECT_EQ(wf.L[3].ex_id_find, 0);
        }
        d.close();
        // The runner reports 0, yet the outer call is expected to be true, so the answer comes
        // from the value given to WModalEnd.
        return 0;
    });
    EXPECT_TRUE(wf.WShowModal(3)) << "the refused calls leave the open window's result";
    EXPECT_EQ(messages(u"OK_Note"_s), (QStringList{TooMany, TooMany}));
    EXPECT_EQ(log.created, 1) << "the refused calls create nothing";

    // This window closes without WModalEnd, so false also shows that the 10 from the first opening
    // is not carried over.
    EXPECT_FALSE(wf.WShowModal(3)) << "after the first closed, a second one opens";
    EXPECT_EQ(runs, 2);
}

TEST_F(WindowManager, UnregisteredSlotsAreRefused)
{
    registerHosted(8, 80);
    wf.UnregisterAll();
    int runs = 0;
    fw::ScopedModalRunner runner([&](QDialog &) { return ++runs; });
    // Slot 9 was never registered, 8 was registered and released but keeps its factory, and the
    // other three lie outside the table. The three calls must each record one refusal and open
    // nothing.
    for (const int nr : {9, 8, 0, -1, 101}) {
        SCOPED_TRACE(nr);
        dialog.clear();
        EXPECT_FALSE(wf.WShowModal(nr, 1, 1));
        wf.WShow(nr);
        EXPECT_EQ(wf.WShowModalWithSelect(nr, 1, u"?"_s), 0);
        EXPECT_EQ(messages(u"OK_Stop"_s), (QStringList{Unregistered, Unregistered, Unregistered}));
    }
    EXPECT_EQ(log.created, 0);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(wf.L[8].aF.isNull());
}

TEST_F(WindowManager, SelectionReturnsTheIdTheWindowLeft)
{
    registerHosted(2, 20);
    // Left empty, it makes the window close without writing ID_Out, as when the user picks
    // nothing.
    std::optional<int> chosen;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        EXPECT_TRUE(wf.L[2].Mode_Select);
        EXPECT_EQ(wf.L[2].Mode_Select_caption, u"Wybierz maszynę"_s);
        EXPECT_EQ(wf.L[2].ex_id_find, 12);
        if (chosen)
            wf.L[2].ID_Out = *chosen;
        d.close();
        return 0;
    });
    chosen = 77;
    EXPECT_EQ(wf.WShowModalWithSelect(2, 12, u"Wybierz maszynę"_s, 4, 5), 77);
    EXPECT_EQ(log.commands, (QList<std::pair<int, int>>{{4, 5}}));
    // Mode_Select, its caption and ex_id_find are reset when the call ends, but ID_Out is not,
    // which is why the second call below still returns 77.
    EXPECT_FALSE(wf.L[2].Mode_Select);
    EXPECT_TRUE(wf.L[2].Mode_Select_caption.isEmpty());
    EXPECT_EQ(wf.L[2].ex_id_find, 0);

    chosen.reset();
    EXPECT_EQ(wf.WShowModalWithSelect(2, 12, u"Wybierz maszynę"_s), 77) << "the last value stays";
}

TEST_F(WindowManager, NonModalInstanceIsKeptUntilDestroyed)
{
    registerHosted(1, 10, u"Zdarzenia"_s);
    wf.WShow(1);
    QPointer<QWidget> form = wf.L[1].aF;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), u"Zdarzenia"_s);
    wf.WHide(1);
    EXPECT_FALSE(form->isVisible());
    wf.WShow(1);
    // Hiding keeps the instance: the second WShow brings back the same object, and BuildForm has
    // run once in total.
    EXPECT_EQ(wf.L[1].aF, form);
    EXPECT_EQ(log.builds, 1);
    EXPECT_EQ(wf.FMES_Send_Get_nr(1, 2, 3), 203);
    wf.WDestroy(1);
    // No events are processed in between, so the window has to be deleted within WDestroy itself
    // and not by a deferred delete.
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(wf.FMES_Send_Get_nr(1, 2, 3), -1);
}

// --- positions -------------------------------------------------------------------------------

TEST_F(WindowManager, MaximisedWindowRoundTripsItsNormalRectangle)
{
    registerHosted(2, 20);
    wf.WShow(2);
    QWidget *form = wf.L[2].aF;
    form->setGeometry(120, 80, 800, 600);
    form->showMaximized();
    wf.WindowPositionSave(form);
    // The rectangle is stored as left, top, right, bottom with exclusive edges: 120 + 800 = 920
    // and 80 + 600 = 680. It is the normal rectangle, not the maximised one, and the section name
    // is the window ID.
    EXPECT_EQ(ini().ReadString(u"20"_s, u"FormSize"_s, QString()), u"120,80,920,680"_s);
    EXPECT_EQ(ini().ReadInteger(u"20"_s, u"FormState"_s, -1), 2);

    form->showNormal();
    // Moves the window elsewhere, so that the load below has to restore the rectangle and cannot
    // pass on what was already there.
    form->setGeometry(10, 10, 300, 200);
    wf.WindowPositionLoad(form);
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->normalGeometry(), QRect(120, 80, 800, 600));

    // With state 0 the same rectangle is applied directly and the window leaves the maximised
    // state.
    ini().WriteInteger(u"20"_s, u"FormState"_s, 0);
    wf.WindowPositionLoad(form);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->geometry(), QRect(120, 80, 800, 600));
}

TEST_F(WindowManager, DisableFlagsStopOnlyTheWindowIdSection)
{
    struct Case
    {
        const char *name;
        bool global;
        bool slot;
        QString key;
        QString section; // empty: nothing written nor read
    };
    // Either flag is enough to stop the section named after window ID 20. With the explicit key 10
    // both flags are set and still saving and loading go ahead.
    const Case cases[] = {
        {"nothing disabled", false, false, QString(), u"20"_s},
        {"all windows disabled", true, false, QString(), QString()},
        {"this window disabled", false, true, QString(), QString()},
        {"an explicit key wins", true, true, u"10"_s, u"10"_s},
    };
    registerHosted(2, 20);
    wf.WShow(2);
    QWidget *form = wf.L[2].aF;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the file first means that the sections listed after the save are those written
        // by this case.
        for (const QString &s : ini().ReadSections())
            ini().EraseSection(s);
        wf.global_window_position_disable = c.global;
        wf.L[2].window_position_disable = c.slot;
        form->setGeometry(50, 60, 400, 300);
        wf.WindowPositionSave(form, c.key);
        EXPECT_EQ(ini().ReadSections(), c.section.isEmpty() ? QStringList() : QStringList{c.section});

        // Written directly, so loading is tested even where saving was disabled. The value means
        // position 100,110 and size 600 - 100 = 500 by 510 - 110 = 400.
        ini().WriteString(c.key.isEmpty() ? u"20"_s : c.key, u"FormSize"_s, u"100,110,600,510"_s);
        wf.WindowPositionLoad(form, c.key);
        EXPECT_EQ(form->geometry(), c.section.isEmpty() ? QRect(50, 60, 400, 300) : QRect(100, 110, 500, 400));
    }
}

TEST_F(WindowManager, BadFormSizeThrowsAndLeavesTheWindow)
{
    QWidget form;
    form.setGeometry(50, 60, 400, 300);
    for (const QString &bad : {u"1,2,3"_s, u"1,2,3,4,5"_s, u"a,b,c,d"_s, u"1;2;3;4"_s, QString()}) {
        SCOPED_TRACE(bad.toStdString());
        ini().WriteString(u"okno"_s, u"FormSize"_s, bad);
        // State 2 would maximise the window, so the later check shows that the size is parsed
        // before the state is applied. A stored empty value throws as well, unlike a missing one.
        ini().WriteInteger(u"okno"_s, u"FormState"_s, 2);
        EXPECT_THROW(wf.WindowPositionLoad(&form, u"okno"_s), EConvertError);
        EXPECT_EQ(form.geometry(), QRect(50, 60, 400, 300));
        EXPECT_FALSE(form.isMaximized());
    }
    // No stored value: the window's own rectangle, so nothing moves.
    wf.WindowPositionLoad(&form, u"inne"_s);
    EXPECT_EQ(form.geometry(), QRect(50, 60, 400, 300));
}

TEST_F(WindowManager, RestoreTakesTheRegisteredSize)
{
    registerHosted(2, 20, u"Raport"_s, 1010, 710);
    wf.WShow(2);
    QWidget *form = wf.L[2].aF;
    form->showMaximized();
    wf.WindowPositionRestore(form);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->size(), QSize(1010, 710));
    // The HD variant ignores the registered 1010 by 710 and sets a fixed 1280 by 720.
    wf.WindowPositionRestoreHD(form);
    EXPECT_EQ(form->size(), QSize(1280, 720));
}

// --- docking and messages --------------------------------------------------------------------

TEST_F(WindowManager, DockingMakesOnePagePerSlot)
{
    registerHosted(1, 10, u"Zdarzenia"_s);
    registerHosted(2, 20, u"Komentarze"_s);
    registerHosted(3, 30);
    QTabWidget pc;
    const QIcon second(QPixmap(4, 4));
    // Two icons for the pages, the first one null. Image number 5 used below is out of range and
    // leaves the tab without an icon, while number 1 picks the real one.
    TZR_WF::SetPageImages(&pc, {QIcon(), second});

    wf.DWDock(1, 5, &pc, QString());
    wf.DWDock(1, 5, &pc, QString());
    wf.DWDock(2, 1, &pc, u"Uwagi"_s);
    ASSERT_EQ(pc.count(), 2);
    EXPECT_EQ(log.builds, 2) << "docking a docked slot again does nothing";
    // An empty caption falls back to the registered one; a caption passed to DWDock replaces it
    // for the tab.
    EXPECT_EQ(pc.tabText(0), u"Zdarzenia"_s);
    EXPECT_EQ(pc.tabText(1), u"Uwagi"_s);
    EXPECT_EQ(pc.widget(0)->property("ImageIndex").toInt(), 5);
    EXPECT_TRUE(pc.tabIcon(0).isNull());
    EXPECT_FALSE(pc.tabIcon(1).isNull());
    EXPECT_TRUE(wf.L[1].is_docked);
    EXPECT_EQ(wf.L[1].aF->parentWidget(), pc.widget(0));
    EXPECT_EQ(wf.L[1].TabIndex, 0);
    EXPECT_EQ(wf.L[2].TabIndex, 1);

    // The argument is a page position, not a slot: page 1 holds slot 2, whose ID is 20. Positions
    // without a page give 0.
    EXPECT_EQ(wf.FindDockIniID(1), 20);
    EXPECT_EQ(wf.FindDockIniID(0), 10);
    EXPECT_EQ(wf.FindDockIniID(7), 0);
    EXPECT_EQ(wf.FindDockIniID(-1), 0);

    pc.setCurrentIndex(1);
    // The command goes to the form on the current page, here slot 2, and its answer comes back
    // unchanged: 1 * 100 + 2.
    EXPECT_EQ(wf.FMES_Send_Get_PControl(&pc, 1, 2), 102);
    wf.lock_message = true;
    EXPECT_EQ(wf.FMES_Send_Get_PControl(&pc, 14, 0), -1);
    EXPECT_EQ(log.commands, (QList<std::pair<int, int>>{{1, 2}})) << "nothing sent while locked";
    wf.lock_message = false;

    QPointer<QWidget> first = wf.L[1].aF;
    wf.DWUnDock(1);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(wf.L[1].is_docked);
    EXPECT_EQ(pc.count(), 1);
    // The tab after it moved up: found at its new place, nothing at the old one.
    EXPECT_EQ(wf.FindDockIniID(0), 20);
    EXPECT_EQ(wf.FindDockIniID(1), 0);
    wf.DWDock(1, 0, &pc, QString());
    EXPECT_EQ(pc.count(), 2);
}

TEST_F(WindowManager, FailedDockLeavesNoPage)
{
    wf.SimpleRegister(1, 10, [](QWidget *) -> QWidget * { return nullptr; }, u"x"_s, 0, 0);
    // An exception from a factory must not escape DWDock; it ends like a null window, with the
    // page removed and the slot not docked.
    wf.SimpleRegister(2, 20, [](QWidget *) -> QWidget * { throw std::runtime_error("no form"); }, u"x"_s, 0, 0);
    QTabWidget pc;
    wf.DWDock(1, 0, &pc, QString());
    wf.DWDock(2, 0, &pc, QString());
    EXPECT_EQ(pc.count(), 0);
    EXPECT_FALSE(wf.L[1].is_docked);
    EXPECT_FALSE(wf.L[2].is_docked);
    EXPECT_TRUE(wf.L[2].aF.isNull());
}

TEST_F(WindowManager, MessagesWithoutATargetAnswerMinusOne)
{
    QTabWidget pc;
    EXPECT_EQ(wf.FMES_Send_Get_PControl(&pc, 1, 0), -1) << "no page";
    pc.addTab(new QWidget, u"pusta"_s);
    EXPECT_EQ(wf.FMES_Send_Get_PControl(&pc, 1, 0), -1) << "a page without a form";
    QWidget plain;
    EXPECT_EQ(wf.FMES_Send_Get(&plain, 1, 0), -1);
    EXPECT_EQ(wf.FMES_Send_Get(nullptr, 1, 0), -1);
    EXPECT_EQ(wf.FMES_Send_Get_nr(0, 1, 0), -1);
    EXPECT_EQ(wf.FMES_Send_Get_nr(101, 1, 0), -1);
    // The widget belongs to no slot, so ending it must leave the stored result of every slot at 0.
    wf.WModalEnd(&plain, 10);
    for (const TWindowsArrayRecord &r : wf.L)
        EXPECT_EQ(r.MResult, 0);
}

// --- requests --------------------------------------------------------------------------------

struct EditorCall
{
    QString db;
    QStringList s;
    QList<int> i;
    QList<bool> b;
};

TEST_F(WindowManager, RecordEditorGetsTheFilledBlock)
{
    struct Case
    {
        const char *name;
        int mode;
        QString masterField;
    };
    const Case cases[] = {{"adding sends the master-id column", 0, u"ID_MASZYNY"_s},
                          {"editing sends an empty master-id column", 1, QString()}};
    cfg.DB.BaseDataBase = u"main"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wf.SSQLEdit_reset();
        wf.SSQLEdit_Add_Str(1, u"NAZWA"_s, u"Nazwa"_s, 40);
        wf.SSQLEdit_Add_DT(2, true, u"CZAS"_s, u"Czas"_s, true, true);
        wf.SSQLEdit_Add_Bool(3, u"AKTYWNY"_s, u"Aktywny"_s, u"Jest"_s, u"Brak"_s);
        wf.SSQLEdit_Add_Str(7, u"X"_s, u"X"_s, 1);
        wf.SSQLEdit_Add_Memo(u"OPIS"_s, u"Opis"_s);
        std::optional<EditorCall> seen;
        wf.setSQLEditor([&](TDLL_DBHandle db, const TDLL_ParamsEx &p) {
            EditorCall call{QString::fromUtf8(db), {}, {}, {}};
            for (const TDLL_Text t : p.s)
                call.s.append(QString::fromUtf8(t));
            for (const std::int32_t v : p.i)
                call.i.append(v);
            for (const bool v : p.b)
                call.b.append(v);
            seen = call;
            return 42;
        });
        EXPECT_EQ(wf.SSQLEdit(c.mode, 7, 3, u"MASZYNY"_s, u"Maszyna – edycja"_s, u"ID_MASZYNY"_s), 42);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->db, u"main"_s);
        EXPECT_EQ(seen->i.mid(0, 3), (QList<int>{7, c.mode, 3}));
        EXPECT_EQ(seen->s.mid(1, 5),
                  (QStringList{u"MASZYNY"_s, c.masterField, u"Opis"_s, u"OPIS"_s, u"Maszyna – edycja"_s}));
        // Field n occupies the positions from n * 10: label, column name, text for true, text for
        // false. Tak and Nie are the defaults, replaced for field 3 by the texts passed in; the
        // unused field 4 has empty names but keeps the defaults.
        EXPECT_EQ(seen->s.mid(10, 4), (QStringList{u"Nazwa"_s, u"NAZWA"_s, u"Tak"_s, u"Nie"_s}));
        EXPECT_EQ(seen->s.mid(20, 4), (QStringList{u"Czas"_s, u"CZAS"_s, u"Tak"_s, u"Nie"_s}));
        EXPECT_EQ(seen->s.mid(30, 4), (QStringList{u"Aktywny"_s, u"AKTYWNY"_s, u"Jest"_s, u"Brak"_s}));
        EXPECT_EQ(seen->s.mid(40, 4), (QStringList{QString(), QString(), u"Tak"_s, u"Nie"_s}));
        // Position n * 10 holds the kind: 0 for text, 2 for date and time, 1 for yes/no. An unused
        // field also reads 0, so the empty column name is what tells it apart. Position 11 is the
        // length given for field 1.
        EXPECT_EQ((QList<int>{seen->i[10], seen->i[11], seen->i[20], seen->i[30], seen->i[40]}),
                  (QList<int>{0, 40, 2, 1, 0}));
        EXPECT_EQ((QList<bool>{seen->b[10], seen->b[20], seen->b[30], seen->b[40]}),
                  (QList<bool>{false, false, false, false}))
            << "no field is sent as not-null";
        EXPECT_EQ((QList<bool>{seen->b[11], seen->b[21], seen->b[31], seen->b[41]}),
                  (QList<bool>{false, true, false, false}))
            << "only the date that starts empty says so";
        EXPECT_EQ(seen->s[6], QString()) << "every other text slot is empty";
    }
}

TEST_F(WindowManager, ExportRequestHoldsAtMostTwentyOneColumns)
{
    int idx = 0;
    wf.DSE_SetInteger(idx, u"ID"_s, u"Nr"_s);
    wf.DSE_SetFloat(idx, u"ILE"_s, u"Ilość"_s);
    for (int k = 0; k < 25; ++k)
        wf.DSE_SetString(idx, u"F%1"_s.arg(k), u"Pole %1"_s.arg(k));
    // 27 columns are offered and 21 fit, in places 0 to 20. The two numeric ones come first, so
    // place 20 holds F18 and F19 to F24 are dropped, with the index no longer moving.
    EXPECT_EQ(idx, 21);
    EXPECT_EQ(wf.DSE.f[0].mode, 1);
    EXPECT_EQ(wf.DSE.f[1].flabel, u"Ilość"_s);
    EXPECT_EQ(wf.DSE.f[1].mode, 2);
    EXPECT_EQ(wf.DSE.f[20].field, u"F18"_s);
    int negative = -1;
    wf.DSE_SetString(negative, u"X"_s, u"X"_s);
    EXPECT_EQ(negative, -1);

    wf.DS_Exporter(); // nothing installed: nothing happens
    // The setters advance the caller's index; the number of columns in the request is set from it
    // here, before exporting.
    wf.DSE.c_fields = idx;
    int exported = 0;
    wf.setExportForm([&](TDS_Export_set &request) {
        ++exported;
        EXPECT_EQ(request.c_fields, 21);
    });
    wf.DS_Exporter();
    EXPECT_EQ(exported, 1);
}

TEST_F(WindowManager, IdListTakesTheMarkedRows)
{
    TestDatabase db;
    DataSet ds(db.connectionName());
    // The marks for IDs 1 to 4 are 0, 3, null and -1. Null counts as unmarked and a negative value
    // as marked, which gives 2 and 4.
    ds.setSelectSql(u"select 1 as id, 0 as f from rdb$database union all select 2, 3 from rdb$database "
                    "union all select 3, null from rdb$database union all select 4, -1 from rdb$database"_s);
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    ds.setRecNo(2);
    struct Case
    {
        const char *name;
        QString field;
        bool noTest;
        QList<qint32> ids;
    };
    const Case cases[] = {
        {"non-zero marks", u"f"_s, false, {2, 4}},
        {"every row without the test", u"f"_s, true, {1, 2, 3, 4}},
        {"an unknown mark column takes nothing", u"nope"_s, false, {}},
    };
    // A leftover entry that the first call has to replace, not append to.
    wf.ID_LIST.t_id = {99};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wf.GetIdToIDList(ds, c.field, c.noTest);
        EXPECT_EQ(wf.ID_LIST.t_id, c.ids);
        EXPECT_EQ(wf.ID_LIST.count, c.ids.size());
        EXPECT_EQ(wf.ID_LIST.use, !c.ids.isEmpty());
        // Collecting walks the whole data set, so the record that was current beforehand has to be
        // current again.
        EXPECT_EQ(ds.recNo(), 2);
    }
}

// --- window chrome ---------------------------------------------------------------------------

TEST_F(WindowManager, GridMenuCopiesTextWithoutTags)
{
    QTableWidget sg(0, 3);
    wf.WC_VGrid(&sg, u"Zdarzenia"_s);
    EXPECT_EQ(sg.rowCount(), 100);
    sg.setRowCount(2);
    // Filled row by row, three to a row. The cells mix a real tag, a lone less-than sign that must
    // survive, an entity to be decoded and an empty cell.
    const QStringList cells{u"a"_s, u"<b>M1</b>"_s, u"x < y"_s, u"b"_s, u"M&amp;2"_s, QString()};
    for (int k = 0; k < cells.size(); ++k)
        sg.setItem(k / 3, k % 3, new QTableWidgetItem(cells[k]));

    wf.WC_VGridMenu(&sg, 2);
    // Command 2 copies the whole grid, with tabs between cells and a line break between rows. The
    // empty last cell leaves a trailing tab, and no line break follows the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"a\tM1\tx < y\nb\tM&2\t"_s);
    sg.setCurrentCell(0, 2);
    wf.WC_VGridMenu(&sg, 3);
    // Command 3 gives the text from column 1 of the current row, not the current cell, which holds
    // "x < y".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"M1"_s);

    int previews = 0;
    wf.setPrintPreviewRunner([&](QPrintPreviewDialog &d) {
        ++previews;
        EXPECT_EQ(d.windowTitle(), u"Podgląd"_s);
        EXPECT_EQ(d.size(), QSize(600, 600));
    });
    wf.WC_VGridMenu(&sg, 1);
    EXPECT_EQ(previews, 1);
}

TEST_F(WindowManager, GridPreviewPrintsThroughTheSharedPrintDialog)
{
    QTableWidget sg(0, 2);
    wf.WC_VGrid(&sg, u"Zdarzenia"_s);
    sg.setRowCount(1);
    sg.setItem(0, 0, new QTableWidgetItem(u"Postój"_s));
    sg.setItem(0, 1, new QTableWidgetItem(u"<b>M1</b>"_s));
    TempFolder folder;
    const QString pdf = folder.filePath(u"siatka.pdf"_s);

    QStringList shown;
    // Answers modal dialogs by printing to the PDF and notes their class in shown, the list that
    // must end up with exactly one entry.
    fw::ScopedModalRunner runner(printingTo(pdf, &shown));
    int result = -1;
    wf.setPrintPreviewRunner([&](QPrintPreviewDialog &d) {
        QAction *print = nullptr;
        for (QAction *a : d.findChildren<QAction *>())
            if (a->text() == u"Drukuj"_s)
                print = a;
        // A failed assertion here leaves just this lambda; result then stays -1 and the checks
        // after the call fail too.
        ASSERT_NE(print, nullptr);
        // Qt's own print dialog would run its own loop here, past the modal runner.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto *own = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // Noting the class name makes a dialog that bypassed the runner fail the
                // comparison below, and rejecting it keeps the test from hanging.
                shown << QString::fromLatin1(own->metaObject()->className());
                own->reject();
            }
        });
        guard.start(100);
        print->trigger();
        result = d.result();
    });
    wf.WC_VGridMenu(&sg, 1);
    EXPECT_EQ(shown, QStringList{u"fw::PrintDialog"_s});
    EXPECT_EQ(result, int(QDialog::Accepted)) << "the preview stayed open after printing";
    const QString text = outsidereader::pdfText(pdf);
    EXPECT_TRUE(text.contains(u"Postój"_s) && text.contains(u"M1"_s)) << text.toStdString();
}

TEST_F(WindowManager, CaptionsAndStatusBar)
{
    registerHosted(2, 20, u"Raport"_s);
    wf.WShow(2);
    QLabel panel;
    wf.WC_SetCaptions(wf.L[2].aF, &panel);
    EXPECT_EQ(panel.text(), u"Raport"_s);
    EXPECT_EQ(wf.L[2].aF->windowTitle(),
              u"Raport      Tarvo Rira VE"_s + wf.caption_company_text + QString::number(QDate::currentDate().year()));
    // CaptionEX, when filled, takes the place of the registered caption on the panel.
    wf.L[2].CaptionEX = u"Raport zdarzeń"_s;
    wf.WC_SetCaptions(wf.L[2].aF, &panel);
    EXPECT_EQ(panel.text(), u"Raport zdarzeń"_s);

    // The profile and user names contain markup characters because the status panels show rich
    // text; unescaped, "<2>" would be read as a tag.
    cfg.CS.profil_c_name = u"Hala <2>"_s;
    wf.setLoggedUserName([] { return u"Kowalski & syn"_s; });
    QStatusBar sb;
    // One panel is added before WC_StatusBarCreate, yet two are expected after it: the logged-in
    // user first, then the profile.
    wf.WC_StatusBarAdd(&sb, 0, true, 120);
    wf.WC_StatusBarCreate(&sb);
    const QList<QLabel *> panels = sb.findChildren<QLabel *>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->text(),
              u"&nbsp;&nbsp;&nbsp;&nbsp; Zalogowany <b> Kowalski &amp; syn</b>&nbsp;&nbsp;&nbsp;&nbsp;"_s);
    EXPECT_EQ(panels[1]->text(), u"&nbsp;&nbsp;&nbsp;&nbsp; Profil <b> Hala &lt;2&gt;</b>&nbsp;&nbsp;&nbsp;&nbsp;"_s);
}

} // namespace

#include "tzr_wf_test.moc"
