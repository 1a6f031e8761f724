// The station's windows on a small screen: each opens with its title bar and its top-left corner
// on the screen's work area, at its designed size where that fits, and every button that drives
// or ends it can be reached (scrolled into view where the window scrolls). The binary runs on one
// offscreen screen of 800 x 600 and again on one of 1024 x 768 (CMakeLists.txt), the smallest the
// windows are laid out for, where each is whole at its designed size. Offscreen, a window has no
// frame; so each case runs once more in a child process on an X server of the same size with a
// real window manager, whose title bars and borders the windows must then leave room for.
#include "framework/export/tds_export_form.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "framework/widgets/windowplacement.h"
#include "station/config/tkonstruktor.h"
#include "station/engine/stationdata.h"
#include "station/reports/tr_event.h"
#include "station/reports/twykreswydajnosci.h"
#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/eventloopwait.h"
#include "tests/support/windowmanagerdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>

using namespace Qt::StringLiterals;

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << "x" << s.height();
}

namespace {

// A window as designed (its client size) and the controls a user must reach in it.
struct OnScreenWindow
{
    QSize designed;
    QStringList controls;
    // Wider than designed where its row of commands needs more in the font installed.
    bool widensForItsCommands = false;
};

const std::map<QString, OnScreenWindow> &stationWindows()
{
    static const std::map<QString, OnScreenWindow> windows = {
        {u"MTARVOFORM"_s,
         {{1000, 725},
          {u"AdvGlowButton1"_s, u"AdvGlowButton2"_s, u"AdvGlowButton4"_s, u"AdvGlowButton5"_s, u"AdvGlowButton6"_s,
           u"AdvGlowButton3"_s, u"AdvGlassButton1"_s, u"AdvGlassButton2"_s, u"XiButton3"_s, u"XiButton2"_s}}},
        {u"R_HOST"_s,
         {{1003, 684},
          {u"XiButton_wdefault"_s, u"XiButton_close"_s, u"XiButton_refresh"_s, u"XiButton_N1"_s, u"XiButton_N4"_s,
           u"XiButton_find"_s, u"XiButton2"_s, u"XiButton3"_s, u"HTMLComboBox1"_s, u"ComboBox1"_s}}},
        {u"DS_Export_form"_s,
         {{900, 560},
          {u"XiButton1"_s, u"XiButton2"_s, u"XiButton3"_s, u"XiButton4"_s, u"XiButton5"_s, u"XiButton6"_s,
           u"CheckBox1"_s},
          true}},
        {u"WykresWydajnosci"_s,
         {{TWykresWydajnosci::ClientWidth, TWykresWydajnosci::ClientHeight}, {u"XiButton1"_s, u"XiButton_close"_s}}},
        {u"KONSTRUKTOR"_s, {{874, 599}, {u"XiButton1"_s}}},
        {u"KONSTRUKTOR_MSV_EDIT"_s,
         {{786, 653}, {u"XiButton6"_s, u"XiButton7"_s, u"XiButton1"_s, u"XiButton4"_s, u"HelpButton1"_s}}},
    };
    return windows;
}

// Run by the cases under a window manager below, on an X server of their own.
bool underWindowManager()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

QRect globalRect(const QWidget &w)
{
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// Scrolls every scroll area the control stands in to show it, as a user would, and gives the part
// of it that can then be seen, in global coordinates.
QRect seenPartOf(QWidget &control)
{
    for (QWidget *p = control.parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(p))
            scroll->ensureWidgetVisible(&control, 0, 0);
    }
    QRect seen = globalRect(control);
    for (QWidget *p = control.parentWidget(); p; p = p->parentWidget()) {
        seen &= globalRect(*p);
        if (p->isWindow())
            break;
    }
    return seen;
}

// `size`: the size the window is meant to have where no designed one is (default: the designed
// size).
void expectWithinReach(QWidget &window, std::optional<QSize> size = std::nullopt)
{
    const QString name = window.objectName();
    SCOPED_TRACE(name.toStdString());
    const auto known = stationWindows().find(name);
    ASSERT_NE(known, stationWindows().end()) << "a window the test does not know";
    const OnScreenWindow &expected = known->second;
    QSize meant = size.value_or(expected.designed);
    if (expected.widensForItsCommands)
        meant.setWidth(std::max(meant.width(), window.sizeHint().width()));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (underWindowManager()) {
        // The window manager frames the window and the window is placed again, both
        // asynchronously: what is checked is where it comes to rest.
        const bool framed = waitFor(
            [&] { return !window.windowHandle()->frameMargins().isNull() && !fw::StillBeingPlaced(window); }, 30000);
        EXPECT_TRUE(framed) << "not framed";
        // Its layout follows the window's size once the X server has answered a resize.
        waitFor([&] { return !window.layout() || window.layout()->geometry() == window.rect(); });
        QApplication::sendPostedEvents();
    }
    // With the frame as the window system has it: the widget's own copy of it follows only the
    // window's next move.
    const QRect frame = window.geometry().marginsAdded(window.windowHandle()->frameMargins());
    // Title bar, corners and borders: the whole window.
    EXPECT_TRUE(area.contains(frame)) << "frame " << ::testing::PrintToString(frame) << " on "
                                      << ::testing::PrintToString(area);
    const QSize room = area.size() - (frame.size() - window.size());
    EXPECT_EQ(window.size(), meant.boundedTo(room)) << "its size, as far as the screen allows";
    if (meant.width() > room.width()) {
        EXPECT_EQ(frame.left(), area.left());
    }
    if (meant.height() > room.height()) {
        EXPECT_EQ(frame.top(), area.top());
    }
    // Whole at its size: nothing of it needs scrolling.
    if (meant.width() <= room.width() && meant.height() <= room.height()) {
        for (const QScrollArea *scroll : window.findChildren<QScrollArea *>()) {
            SCOPED_TRACE(scroll->objectName().toStdString());
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        }
    }

    for (const QString &controlName : expected.controls) {
        SCOPED_TRACE(controlName.toStdString());
        auto *control = window.findChild<QWidget *>(controlName);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        const QRect seen = seenPartOf(*control);
        const QRect whole = globalRect(*control);
        EXPECT_EQ(seen, whole) << "hidden behind the window's edge";
        EXPECT_TRUE(area.contains(whole)) << ::testing::PrintToString(whole) << " off the screen";
    }
}

class WindowsOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        ASSERT_TRUE(screen == QSize(800, 600) || screen == QSize(1024, 768))
            << "run through ctest: the test runs on its own offscreen screens";
        ASSERT_TRUE(m.startWith({1, 2}, [](int sv) { return u"Prasa %1"_s.arg(sv); }));

        KonstruktorStation &s = m.s;
        const QString db = s.tmdm->connectionName();
        m.launcher.setReportWindowFactory(TR_EVENT::Slot, [this, db](QWidget *owner) -> QWidget * {
            return new TR_EVENT(m.wf, m.s.config, db, m.s.cfg, m.s.clock, owner);
        });
        installExportForm(m.wf, [&s]() -> TZR_Dialog & { return s.dialog; }, &m.window);
        installEfficiencyWindow(m.launcher, s.config, [&s](int sv) { return s.svBase->stan(sv); }, s.cfg, &m.window);
    }

    ReportsMainWindow m;
};

// Checks each modal window as it opens, then does what the test asks of it (which may open more).
class CheckingRunner
{
public:
    using Then = std::function<void(QDialog &)>;
    // sizes: what the windows named there are meant to open at, where it is not their designed size.
    explicit CheckingRunner(std::map<QString, Then> then = {}, std::map<QString, QSize> sizes = {})
        : m_then(std::move(then)), m_sizes(std::move(sizes)), m_runner([this](QDialog &d) {
              d.show();
              QApplication::sendPostedEvents();
              opened << d.objectName();
              const auto size = m_sizes.find(d.objectName());
              expectWithinReach(d, size == m_sizes.end() ? std::nullopt : std::optional(size->second));
              if (const auto t = m_then.find(d.objectName()); t != m_then.end())
                  t->second(d);
              d.reject();
              return int(QDialog::Rejected);
          })
    {
    }
    QStringList opened;

private:
    std::map<QString, Then> m_then;
    std::map<QString, QSize> m_sizes;
    fw::ScopedModalRunner m_runner;
};

TEST_F(WindowsOnScreen, MainWindowOpensWithinReach)
{
    m.window.show();
    QApplication::sendPostedEvents();
    expectWithinReach(m.window);
}

TEST_F(WindowsOnScreen, ReportsTheirExportAndTheEfficiencyChartOpenWithinReach)
{
    m.window.show();
    QApplication::sendPostedEvents();
    CheckingRunner runner({{u"R_HOST"_s, [](QDialog &d) {
                                // Back to the default size and place, then the export window.
                                auto *defaults = d.findChild<fw::TXiButton *>(u"XiButton_wdefault"_s);
                                ASSERT_NE(defaults, nullptr);
                                defaults->click();
                                QApplication::sendPostedEvents();
                                {
                                    SCOPED_TRACE("after the default size and place");
                                    expectWithinReach(d, QSize(1010, 710));
                                }
                                if (auto *exportButton = d.findChild<fw::TXiButton *>(u"XiButton2"_s))
                                    exportButton->click();
                            }},
                           {u"DS_Export_form"_s, [](QDialog &d) {
                                // One row of commands at the designed width, as laid out; narrower,
                                // they wrap onto a second.
                                auto *first = d.findChild<QWidget *>(u"XiButton1"_s);
                                auto *last = d.findChild<QWidget *>(u"CheckBox1"_s);
                                ASSERT_TRUE(first && last);
                                const int room = QGuiApplication::primaryScreen()->availableGeometry().width()
                                                 - (d.frameGeometry().width() - d.width());
                                const bool roomForTheRow = room >= d.sizeHint().width();
                                EXPECT_EQ(first->geometry().center().y() == last->geometry().center().y(),
                                          roomForTheRow);
                            }}});
    m.launcher.Raporty();
    m.launcher.TrendWydajnosci(1);
    EXPECT_EQ(runner.opened, (QStringList{u"R_HOST"_s, u"DS_Export_form"_s, u"WykresWydajnosci"_s}));
}

TEST_F(WindowsOnScreen, ReportsWindowStoredOnALargerScreenOpensWithinReach)
{
    // Where the window was closed last, at 1200 x 800 on a 1920 x 1080 screen.
    m.s.cfg.A.AppLIniFile->WriteString(u"10"_s, u"FormSize"_s, u"700,250,1900,1050"_s);
    m.window.show();
    QApplication::sendPostedEvents();
    CheckingRunner runner({}, {{u"R_HOST"_s, QSize(1200, 800)}});
    m.launcher.Raporty();
    EXPECT_EQ(runner.opened, QStringList{u"R_HOST"_s});
}

TEST_F(WindowsOnScreen, ConfigurationAndSupervisorEditorOpenWithinReach)
{
    m.window.show();
    QApplication::sendPostedEvents();
    CheckingRunner runner({{u"KONSTRUKTOR"_s, [](QDialog &d) {
                                auto *k = qobject_cast<TKONSTRUKTOR *>(&d);
                                auto *sg1 = d.findChild<QTableWidget *>(u"sg1"_s);
                                ASSERT_TRUE(k && sg1);
                                sg1->setCurrentCell(0, 0);
                                k->sg1DblClick();
                            }}});
    m.launcher.KonstruktorFG();
    EXPECT_EQ(runner.opened, (QStringList{u"KONSTRUKTOR"_s, u"KONSTRUKTOR_MSV_EDIT"_s}));
}

// The cases above once more, each in a process of its own on an X server the size of this run's
// screen, with a window manager that frames every window, as on a station's display.
TEST(WindowsUnderAWindowManager, OpenWithTheirWholeFramesOnTheScreen)
{
    if (underWindowManager())
        GTEST_SKIP() << "the child processes run the cases themselves";
    const QString missing = WindowManagerDisplay::missingPrograms();
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << missing.toStdString() << " (scripts/deps.sh installs them)";
    WindowManagerDisplay x(QGuiApplication::primaryScreen()->size());
    ASSERT_TRUE(x.ready()) << "the X server or the window manager did not start: " << x.output().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, x.display());
    QStringList cases;
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *tests.GetTestSuite(s);
        if (std::string_view(suite.name()) != "WindowsOnScreen")
            continue;
        for (int t = 0; t < suite.total_test_count(); ++t)
            cases << u"WindowsOnScreen.%1"_s.arg(QLatin1String(suite.GetTestInfo(t)->name()));
    }
    ASSERT_FALSE(cases.isEmpty());
    for (const QString &name : std::as_const(cases)) {
        SCOPED_TRACE(name.toStdString());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=%1"_s.arg(name)});
        ASSERT_TRUE(child.waitForFinished(120000)) << "still running";
        const QString said = QString::fromLocal8Bit(child.readAll());
        EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << said.toStdString();
        EXPECT_TRUE(said.contains(u"[  PASSED  ] 1 test"_s)) << said.toStdString();
    }
}

} // namespace
