// The reports window's decisions over fake report windows docked in the window manager, and the
// window itself: its commands, its close, its opening from the main window.
#include "station/reports/reporthostlogic.h"
#include "station/reports/reportswindow.h"
#include "station/reports/tr_host.h"

#include "framework/core/izr_wf_form_interface.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"
#include "station/ui/mainwindowcontroller.h"
#include "station/ui/tmtarvoform.h"
#include "station/ui/ttm_wf.h"
#include "station/ui/ttmg.h"
#include "tests/station/config/konstruktorstation.h"
#include "tests/support/longtexts.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/station/reports/reportsmainwindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These tests drive the reports window's decisions twice over: first through ReportHostLogic alone
// on a plain tab widget, then through the real TR_HOST window and the main window's "Raporty"
// button. The fixture owns one window manager, and its slot array L, shared filter set DTSet and
// lock_message are the state that the logic, the window and the fake reports all work on. A test
// registers the report slots first, then docks them or builds TR_HOST, then acts and compares what
// the fakes wrote to the log. Commands show what was delivered, while reloads show which
// deliveries found their slot marked.
struct ReportLog
{
    // (slot, command, argument) in the order delivered.
    QList<std::tuple<int, int, int>> commands;
    // Reloads per slot, counted over the whole test. A slot gets an entry only at its first
    // reload, so an expected map without a slot also says that this report never reloaded.
    std::map<int, int> reloads;
};

// A report as the reports window drives it: command 1 reloads only when its slot is marked.
class FakeReport : public QWidget, public IZR_WF_Form_Interface
{
    Q_OBJECT
    Q_INTERFACES(IZR_WF_Form_Interface)

public:
    // Both references are kept for the widget's life, so a report may be used only while the
    // fixture's window manager and log exist.
    FakeReport(TZR_WF &wf, ReportLog &log) : m_wf(wf), m_log(log) {}

    void BuildForm() override {}
    // Logs every delivery before looking at the mark, so a command that causes no reload can still
    // be seen. The slot comes from the "Tag" property, which this class doesn't set itself;
    // without one it would read as 0.
    qint32 CommandGetSet(qint32 n1, qint32 n2) override
    {
        const int slot = property("Tag").toInt();
        m_log.commands.append({slot, n1, n2});
        // The mark is used up by the reload: a second command 1 with no new mark in between is
        // logged but leaves the count alone.
        if (n1 == 1 && m_wf.L[size_t(slot)].FRefresh) {
            m_wf.L[size_t(slot)].FRefresh = false;
            ++m_log.reloads[slot];
        }
        return 0;
    }

private:
    TZR_WF &m_wf;
    ReportLog &m_log;
};

// Member order matters here. The logic is built from wf and sends its commands to tabs, and wf is
// built from cfg, so each must stay declared after what it uses.
class ReportHost : public ::testing::Test
{
protected:
    // The folder is constructed before this body runs, so the ini file gets a path of its own for
    // each test and no saved window position leaks into the next.
    ReportHost() { cfg.A.AppLIniFile = std::make_unique<TIniFile>(folder.filePath(u"lsets.ini"_s)); }

    // Report windows in the given slots only; the others make nothing, as before they exist.
    void registerReports(std::initializer_list<int> withWindows)
    {
        // Every slot is registered, also those without a window; their factory returns null, and
        // docking such a slot adds no tab.
        for (const TTM_WF::ReportSlot &r : TTM_WF::ReportSlots) {
            const bool made = std::find(withWindows.begin(), withWindows.end(), r.slot) != withWindows.end();
            // The flag is captured by value because the factory runs later, at docking, when the
            // slot list passed in is gone.
            wf.SimpleRegister(r.slot, r.windowId, [this, made](QWidget *) -> QWidget * {
                return made ? new FakeReport(wf, log) : nullptr;
            }, QString::fromUtf16(r.caption), 1010, 710);
        }
    }

    // Needs registerReports() first. Tabs appear in the order of ReportHostLogic::Reports, and
    // slots without a window leave no gap, so a tab's index isn't its slot number.
    void dockAll()
    {
        for (const ReportHostLogic::DockedReport &r : ReportHostLogic::Reports)
            wf.DWDock(r.slot, r.picture, &tabs, QString());
    }

    bool marked(int slot) const { return wf.L[size_t(slot)].FRefresh; }

    TempFolder folder;
    TZRConfig cfg;
    ScriptedDialog dialog;
    ReportLog log;
    TZR_WF wf{cfg, [this]() -> TZR_Dialog & { return dialog; }};
    QTabWidget tabs;
    // The second argument is how the logic sends a command: the window manager passes it on to the
    // page control, here the bare tab widget.
    ReportHostLogic logic{wf, [this](int c, int a) { wf.FMES_Send_Get_PControl(&tabs, c, a); }};
};

// The end lies just before midnight: 0.99999 of a day is 23:59:59.136, so the whole last day is
// inside the range.
const ReportHostLogic::TimeFilter HostRange{true, TDateTime(45000.0), TDateTime(45030.99999), u"range text"_s};
// Has dates and a text of its own, so a test can tell whether the text was replaced by the "off"
// wording or merely copied.
const ReportHostLogic::TimeFilter Off{false, TDateTime(1.0), TDateTime(2.0), u"01.01.1900 .. 02.01.1900"_s};

TEST_F(ReportHost, MachineComboSkipsEmptyPositionsAndMapsItemsToSupervisors)
{
    KonfigNadzorcow konfig{};
    konfig[5].nazwa = u"Prasa"_s;
    konfig[7].nazwa = u"Tokarka"_s;
    // Indexed by list position; zero marks an empty position. With 5 at position 1 and 7 at
    // position 3, the items are "all", 5 and 7, so item 2 must give supervisor 7 although its
    // position is 3.
    std::array<qint32, 65> kolejnosc{};
    kolejnosc[1] = 5;
    kolejnosc[3] = 7;
    logic.setMachines(kolejnosc, konfig);
    EXPECT_EQ(logic.machineItems(), (QStringList{u"WSZYSTKIE"_s, u"Prasa"_s, u"Tokarka"_s}));

    struct Case
    {
        int item;
        int sv;
    };
    // -1: typed text that names no item.
    for (const Case c : {Case{0, 0}, Case{1, 5}, Case{2, 7}, Case{3, 0}, Case{-1, 0}}) {
        // Items 3 and -1 lie outside the list on either side, and both must fall back to 0, all
        // machines.
        SCOPED_TRACE(c.item);
        EXPECT_EQ(logic.supervisorForItem(c.item), c.sv);
        // No case expects -5, so the check for 0 below proves that the value was written and not
        // just left over.
        wf.DTSet.SPF1 = -5;
        // Clearing the marks in every round makes sure the ones found afterwards come from this
        // machine change.
        for (int s = 1; s <= 4; ++s)
            wf.L[size_t(s)].FRefresh = false;
        logic.machineChanged(c.item);
        EXPECT_EQ(wf.DTSet.SPF1, c.sv);
        for (int s = 1; s <= 4; ++s)
            EXPECT_TRUE(marked(s)) << s;
    }
}

TEST_F(ReportHost, TheFilterGoesToTheSharedStateAndAnOffFilterSaysSo)
{
    // With no report windows there is nobody to receive commands, and only the shared filter state
    // is under test.
    registerReports({});
    wf.DTSet.SPF1 = 7; // left by an earlier showing
    logic.firstActivation(Off);
    EXPECT_FALSE(wf.DTSet.time_active);
    EXPECT_EQ(wf.DTSet.TimeAsStr, u"Filtr czasu wyłączony"_s);
    EXPECT_EQ(wf.DTSet.SPF1, 0) << "a new showing starts with all machines, as its combo does";

    logic.timeRangeChanged(HostRange);
    EXPECT_TRUE(wf.DTSet.time_active);
    EXPECT_EQ(wf.DTSet.Time_start.days(), 45000.0);
    EXPECT_EQ(wf.DTSet.time_stop.days(), 45030.99999);
    EXPECT_EQ(wf.DTSet.TimeAsStr, u"range text"_s);
    logic.timeRangeChanged(Off);
    EXPECT_EQ(wf.DTSet.TimeAsStr, u"Filtr czasu wyłączony"_s);
}

TEST_F(ReportHost, CommandOneReachesOnlyTheActiveTabWhichReloadsOncePerMark)
{
    // Slot 3 has no window yet: the month report is the second tab, not the fourth.
    registerReports({1, 2, 4});
    dockAll();
    ASSERT_EQ(tabs.count(), 3);
    // Connected only after docking: a tab widget also emits currentChanged when its first tab is
    // added, which would call the logic before the first activation.
    QObject::connect(&tabs, &QTabWidget::currentChanged, [this] { logic.tabChanged(); });

    struct Step
    {
        const char *name;
        std::function<void()> act;
        int activeSlot;
        std::map<int, int> reloads; // cumulative
        // Indexed by slot number; element 0 is a filler that the loop below doesn't read.
        std::array<bool, 5> marks;  // slots 1..4; slot 3 has no window to take its mark
    };
    // Each step starts from the tab, marks and counts the previous one left, so the order can't
    // change. A new range marks slots 1 to 3 but not the month report: it gets command 1 and its
    // count stays at 1. A machine change marks slot 4 as well. "Events again" shows a delivery
    // without a mark, where slot 1 stays at 2 reloads.
    const Step steps[] = {
        {"first activation", [&] { logic.firstActivation(HostRange); }, 1, {{1, 1}}, {false, false, true, true, true}},
        {"to the month tab", [&] { tabs.setCurrentIndex(2); }, 4, {{1, 1}, {4, 1}}, {false, false, true, true, false}},
        {"range on the month tab", [&] { logic.timeRangeChanged(Off); }, 4, {{1, 1}, {4, 1}},
         {false, true, true, true, false}},
        {"back to events", [&] { tabs.setCurrentIndex(0); }, 1, {{1, 2}, {4, 1}}, {false, false, true, true, false}},
        {"to comments", [&] { tabs.setCurrentIndex(1); }, 2, {{1, 2}, {2, 1}, {4, 1}},
         {false, false, false, true, false}},
        {"events again", [&] { tabs.setCurrentIndex(0); }, 1, {{1, 2}, {2, 1}, {4, 1}},
         {false, false, false, true, false}},
        {"machine", [&] { logic.machineChanged(0); }, 1, {{1, 3}, {2, 1}, {4, 1}}, {false, false, true, true, true}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Only the deliveries are cleared per step; the reload counts run on, as the table
        // expects.
        log.commands.clear();
        s.act();
        // Without this the loop over the commands would pass when nothing was sent at all.
        ASSERT_FALSE(log.commands.isEmpty());
        for (const auto &[slot, n1, n2] : log.commands) {
            EXPECT_EQ(slot, s.activeSlot);
            EXPECT_EQ(n1, 1);
            EXPECT_EQ(n2, 0);
        }
        EXPECT_EQ(log.reloads, s.reloads);
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_EQ(marked(slot), s.marks[size_t(slot)]) << "slot " << slot;
    }
}

TEST_F(ReportHost, ToolbarFollowsTheActivePagesSlotNotItsTabIndex)
{
    using T = ReportHostLogic::Toolbar;
    struct Case
    {
        int slot;
        T toolbar;
    };
    // Slot 0 stands for no page, as slotOfPage(nullptr) returns it, and gets the same toolbar as
    // the events report.
    const Case cases[] = {
        {1, T{true, true, true, true, true}},  {2, T{true, true, true, true, true}},
        {3, T{false, false, true, true, false}}, {4, T{false, false, true, false, true}},
        {0, T{true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(ReportHostLogic::toolbarFor(c.slot), c.toolbar);
    }

    // Two docked slots are enough to pull index and slot apart: index 0 is slot 2 and index 1 is
    // slot 4.
    registerReports({2, 4});
    dockAll();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(logic.slotOfPage(tabs.widget(0)), 2);
    EXPECT_EQ(logic.slotOfPage(tabs.widget(1)), 4) << "tab index 1 holds the month report";
    EXPECT_EQ(logic.slotOfPage(nullptr), 0);
}

TEST_F(ReportHost, CloseLocksBeforeSavingAndUndocksAfter)
{
    registerReports({1, 2, 3, 4});
    dockAll();
    // Both start at values the checks below reject, so the test also fails if close() never calls
    // the save function.
    bool lockedAtSave = false;
    int dockedAtSave = 0;
    // The callback looks at the window manager in the middle of closing, the only moment at which
    // the order of lock, save and undock can be seen.
    logic.close([&] {
        lockedAtSave = wf.lock_message;
        for (int s = 1; s <= 4; ++s)
            dockedAtSave += wf.L[size_t(s)].is_docked ? 1 : 0;
    });
    EXPECT_TRUE(lockedAtSave);
    EXPECT_EQ(dockedAtSave, 4) << "the position is saved while the reports still sit in the window";
    EXPECT_EQ(tabs.count(), 0);
    for (int s = 1; s <= 4; ++s)
        EXPECT_FALSE(wf.L[size_t(s)].is_docked);
}

TEST_F(ReportHost, WindowSendsToolbarCommandsAndSavesItsPositionOnClose)
{
    registerReports({1});
    SupervisorConfig config;
    // The window docks the registered reports itself, so dockAll() isn't called here and the
    // registration has to come first.
    TR_HOST host(wf, config, &dialog, cfg.A.AppLIniFile.get());
    EXPECT_EQ(host.windowTitle(), u"Raporty"_s);
    host.show();
    // Showing the window sends exactly one command 1, and the mark set by the first activation
    // turns it into one reload.
    ASSERT_EQ(log.commands, (QList<std::tuple<int, int, int>>{{1, 1, 0}}));
    EXPECT_EQ(log.reloads[1], 1);
    log.commands.clear();

    // Navigation goes out on the press, with the button's tag.
    auto *next = host.findChild<fw::TXiButton *>(u"XiButton_N3"_s);
    ASSERT_NE(next, nullptr);
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_EQ(log.commands, (QList<std::tuple<int, int, int>>{{1, 11, 3}}));
    QTest::mouseRelease(next, Qt::LeftButton);
    // The release completes a click, which must not send the navigation command a second time.
    EXPECT_EQ(log.commands.size(), 1);
    log.commands.clear();
    for (const char *name : {"XiButton_find", "XiButton2", "XiButton3"})
        host.findChild<fw::TXiButton *>(QLatin1String(name))->click();
    EXPECT_EQ(log.commands, (QList<std::tuple<int, int, int>>{{1, 12, 0}, {1, 13, 0}, {1, 14, 0}}));

    // The button has to take the whole closing path: hide the window, lock messages, undock the
    // report and write the position to the ini file.
    host.findChild<fw::TXiButton *>(u"XiButton_close"_s)->click();
    EXPECT_FALSE(host.isVisible());
    EXPECT_TRUE(wf.lock_message);
    EXPECT_FALSE(wf.L[1].is_docked);
    EXPECT_FALSE(cfg.A.AppLIniFile->ReadString(u"10"_s, u"FormSize"_s, QString()).isEmpty());
}

// "Odśwież" reads the report on the active tab again, with no filter changed; the other
// reports' marks stay as they were.
TEST_F(ReportHost, OdswiezReloadsTheActiveReportOnly)
{
    registerReports({1, 2});
    SupervisorConfig config;
    TR_HOST host(wf, config, &dialog, cfg.A.AppLIniFile.get());
    host.show();
    auto *refresh = host.findChild<fw::TXiButton *>(u"XiButton_refresh"_s);
    auto *pages = host.findChild<QTabWidget *>(u"AdvPageControl1"_s);
    ASSERT_TRUE(refresh && pages);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(log.reloads, (std::map<int, int>{{1, 1}}));

    struct Step
    {
        const char *name;
        int tab;
        std::map<int, int> reloads; // cumulative
        bool commentsMarked;        // since the first showing, until the comments are shown
    };
    // Refresh has to mark the active slot before sending command 1, or the fake wouldn't count a
    // reload. For the comments the count goes from none to 1 with the tab change and to 2 with the
    // button.
    const Step steps[] = {
        {"events", 0, {{1, 2}}, true},
        {"events again", 0, {{1, 3}}, true},
        // The tab change reloads the comments once (marked at the first showing), the button again.
        {"comments", 1, {{1, 3}, {2, 2}}, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        pages->setCurrentIndex(s.tab);
        // Cleared after the tab change, which sends a command of its own, so that the log holds
        // the button's command alone.
        log.commands.clear();
        refresh->click();
        const int slot = s.tab == 0 ? 1 : 2;
        EXPECT_EQ(log.commands, (QList<std::tuple<int, int, int>>{{slot, 1, 0}}));
        EXPECT_EQ(log.reloads, s.reloads);
        EXPECT_FALSE(marked(1));
        EXPECT_EQ(marked(2), s.commentsMarked);
    }
    host.reject();
}

TEST_F(ReportHost, PageControlHasTheHouseStyleAndTheButtonsHavePictures)
{
    registerReports({1});
    SupervisorConfig config;
    TR_HOST host(wf, config, &dialog, cfg.A.AppLIniFile.get());
    auto *pages = host.findChild<QTabWidget *>(u"AdvPageControl1"_s);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->property("tabStyle").toInt(), 3);
    EXPECT_TRUE(pages->styleSheet().contains(u"QTabWidget::pane { background"_s)) << "sheets coloured";
    host.show();

    QList<QImage> glyphs;
    for (const char *name : {"XiButton_N1", "XiButton_N2", "XiButton_N3", "XiButton_N4", "XiButton_wdefault"}) {
        SCOPED_TRACE(name);
        auto *b = host.findChild<fw::TXiButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->glyph().isNull());
        // Kept as images so that the five pictures can be compared pixel by pixel, pair by pair,
        // at the end.
        glyphs.append(b->glyph().toImage());
        // The picture shows on the button: some of its pixels are the picture's dark blue.
        const QImage face = b->grab().toImage();
        int dark = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                // Adds 1 for a dark blue pixel. White fails on red and green and black fails on
                // blue, so neither a plain face nor black text is counted.
                dark += c.blue() > 90 && c.red() < 60 && c.green() < 60;
            }
        EXPECT_GE(dark, 6);
    }
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        for (qsizetype j = i + 1; j < glyphs.size(); ++j)
            EXPECT_NE(glyphs[i], glyphs[j]) << i << " and " << j << " look alike";
    host.reject();
}

TEST_F(ReportHost, WindowWorksWithNoReportDocked)
{
    registerReports({});
    SupervisorConfig config;
    KonfigNadzorcow konfig{};
    konfig[7].nazwa = u"Tokarka"_s;
    // The names and the order must be in place before the window is built. Position 1 stays empty
    // and is skipped, so supervisor 7 becomes item 1.
    config.publish(konfig);
    config.ustawienia().kolejnosc[2] = 7;
    wf.lock_message = true; // left by the last close
    TR_HOST host(wf, config, &dialog, cfg.A.AppLIniFile.get());
    // The constructor lifts the lock that closing leaves behind; otherwise it would still be set
    // at the second opening.
    EXPECT_FALSE(wf.lock_message);
    host.show();
    auto *machines = host.findChild<QComboBox *>(u"ComboBox1"_s);
    ASSERT_NE(machines, nullptr);
    ASSERT_EQ(machines->count(), 2);
    EXPECT_EQ(machines->itemText(1), u"Tokarka"_s);
    EXPECT_EQ(machines->currentIndex(), 0);
    EXPECT_EQ(host.findChild<QTabWidget *>(u"AdvPageControl1"_s)->count(), 0);
    // Typed text: the name of an item counts as that item, anything else as all machines.
    machines->lineEdit()->clear();
    // Matching ignores case, and the result is the supervisor number 7, not the item index 1. The
    // "x" typed next makes "tokarkax", which names no item, so the filter returns to 0.
    QTest::keyClicks(machines->lineEdit(), u"tokarka"_s);
    EXPECT_EQ(wf.DTSet.SPF1, 7);
    QTest::keyClicks(machines->lineEdit(), u"x"_s);
    EXPECT_EQ(wf.DTSet.SPF1, 0);
    EXPECT_EQ(wf.DTSet.TimeAsStr.isEmpty(), false);
    host.reject();
    // Showing, typing and closing all ran without a page, and none of them delivered a command to
    // a report.
    EXPECT_TRUE(log.commands.isEmpty());
}

// Long machine names: the closed box shows a name's start and the whole name as its tooltip; the
// list opens as wide as its longest name (up to the screen), so that every name shows whole,
// also where the list is longer than the screen is high and scrolls.
TEST_F(ReportHost, MachineBoxShowsANamesStartAndItsListWholeNames)
{
    registerReports({});
    SupervisorConfig config;
    KonfigNadzorcow konfig{};
    constexpr int Machines = 40;
    for (int sv = 1; sv <= Machines; ++sv) {
        konfig[size_t(sv)].nazwa = u"Prasa %1"_s.arg(sv);
        // Position and supervisor number are the same here, so item n of the box is supervisor n,
        // with item 0 for all machines.
        config.ustawienia().kolejnosc[size_t(sv)] = sv;
    }
    konfig[1].nazwa = longMachineName();
    config.publish(konfig);
    TR_HOST host(wf, config, &dialog, cfg.A.AppLIniFile.get());
    host.show();
    auto *machines = host.findChild<QComboBox *>(u"ComboBox1"_s);
    ASSERT_NE(machines, nullptr);
    ASSERT_EQ(machines->count(), Machines + 1);
    const QString name = konfig[1].nazwa;
    EXPECT_EQ(machines->toolTip(), u"WSZYSTKIE"_s);

    struct Case
    {
        int item;
        QString text;
    };
    // Goes from the long name to a short one and back, so the tooltip and the cursor are checked
    // after a change in either direction.
    for (const Case &c : {Case{1, name}, Case{2, u"Prasa 2"_s}, Case{1, name}}) {
        SCOPED_TRACE(c.item);
        // Chosen from the list, as the user does.
        machines->showPopup();
        QAbstractItemView *list = machines->view();
        const QFontMetrics fm(list->font());
        int widest = 0;
        for (int i = 0; i < machines->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(machines->itemText(i)));
        const int screen = machines->screen()->availableGeometry().width();
        // A precondition, with 20 pixels to spare: on a screen narrower than the longest name the
        // list couldn't show it whole, and the checks below would mean nothing.
        ASSERT_LT(widest + 20, screen);
        for (int i = 0; i < machines->count(); ++i) {
            const QModelIndex index = list->model()->index(i, 0);
            // Measured against the viewport, which leaves out the scroll bar, so the list must be
            // wide enough for the longest name and the bar together.
            EXPECT_LE(list->sizeHintForIndex(index).width(), list->viewport()->width())
                << "the list cuts " << machines->itemText(i).toStdString();
        }
        EXPECT_LE(list->window()->width(), screen);
        list->setCurrentIndex(list->model()->index(c.item, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(machines->currentIndex(), c.item);
        EXPECT_EQ(machines->currentText(), c.text);
        // A line edit scrolls to its cursor, so a name longer than the box shows its start only
        // with the cursor at 0.
        EXPECT_EQ(machines->lineEdit()->cursorPosition(), 0) << "the name's start shows";
        EXPECT_EQ(machines->toolTip(), c.text);
    }
    host.reject();
}

TEST(ReportsWindowInMainWindow, RaportyIsEnabledAndOpensTheReportsWindow)
{
    ReportsMainWindow m;
    ASSERT_TRUE(m.launcher.hasReportsWindow());
    // Gives the button its action; the click below opens the window through it.
    m.connectRaporty();

    auto *raporty = m.raporty();
    ASSERT_NE(raporty, nullptr);
    EXPECT_EQ(raporty->text(), u"Raporty"_s);
    EXPECT_TRUE(raporty->isEnabled());
    QStringList opened;
    // Takes the place of the blocking modal loop: each dialog is noted, shown and rejected at
    // once, so click() returns without a user.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        opened << d.objectName() + u':' + d.windowTitle();
        d.show();
        d.reject();
        return d.result();
    });
    raporty->click();
    // Comparing the whole list also proves that one click opens one window and no other dialog.
    EXPECT_EQ(opened, QStringList{u"R_HOST:Raporty"_s});
}

} // namespace

#include "reporthost_test.moc"
