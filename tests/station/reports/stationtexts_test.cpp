// Every window the station opens shows its texts whole in the font the windows were laid out
// for (Arial at the forms' size, Liberation Sans standing in): the main window and what its
// buttons open, the reports with sample rows, the configuration and the supervisor editor.
#include "framework/dialogs/tzr_dbtools_updater.h"
#include "framework/dialogs/tzr_zdebug_form.h"
#include "framework/export/tds_export_form.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/helpers/arialfont.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "station/app/installationtexts.h"
#include "station/config/htmlcombobox.h"
#include "station/config/tkonstruktor.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/reports/tr_comment.h"
#include "station/reports/tr_cpm.h"
#include "station/reports/tr_event.h"
#include "station/reports/tr_miesiac.h"
#include "station/reports/twykreswydajnosci.h"
#include "framework/views/tzr_filtry.h"
#include "station/engine/concentratorinputs.h"
#include "station/link/linksettings.h"
#include "station/link/trs.h"
#include "station/ui/rsmonitor.h"
#include "station/ui/tinfo.h"
#include "station/ui/tsymulator.h"
#include "tests/station/reports/logwindowfixture.h"
#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/longtexts.h"
#include "tests/support/filedialogsample.h"
#include "tests/support/tempfolder.h"
#include "tests/support/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QChart>
#include <QChartView>
#include <QFontInfo>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A chart's title runs across the chart inside its margins; what is longer is cut off.
std::optional<textfit::Measure> chartTitle(QWidget &w)
{
    auto *view = qobject_cast<QChartView *>(&w);
    if (!view || !view->chart() || view->chart()->title().isEmpty())
        return std::nullopt;
    const QChart &chart = *view->chart();
    const int room = int(chart.size().width()) - chart.margins().left() - chart.margins().right();
    return textfit::Measure{chart.title(), QFontMetrics(chart.titleFont()).horizontalAdvance(chart.title()), room};
}

// A drop-down of markup items draws the chosen item's markup (bold parts and all) in its closed
// box: its widest item against the room the box gives.
std::optional<textfit::Measure> markupComboItems(QWidget &w)
{
    auto *combo = qobject_cast<HtmlComboBox *>(&w);
    if (!combo || combo->count() == 0)
        return std::nullopt;
    std::optional<textfit::Measure> worst;
    for (int i = 0; i < combo->count(); ++i) {
        const textfit::Measure m{combo->itemText(i), combo->itemMarkupWidth(i), combo->markupRoom()};
        if (!worst || m.needed > worst->needed)
            worst = m;
    }
    return worst;
}

textfit::Options stationOptions()
{
    textfit::Options o;
    o.rules << textfit::gradientButtonRule<fw::TXiButton>() << chartTitle << markupComboItems;
    // The configuration's supervisor grid keeps this column two pixels wide; nothing is written in it.
    o.elidedByDesign << u"k.Nazwa"_s;
    return o;
}

// Walks each modal window as it opens, then runs what the test asks of it (which may open more).
class WalkingRunner
{
public:
    using Then = std::function<void(QDialog &)>;
    explicit WalkingRunner(textfit::Options options, std::map<QString, Then> then = {})
        : m_options(std::move(options)), m_then(std::move(then)),
          m_runner([this](QDialog &d) {
              d.show();
              QApplication::sendPostedEvents();
              opened << (d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName());
              expectTextsWhole(d, m_options);
              if (const auto t = m_then.find(d.objectName()); t != m_then.end())
                  t->second(d);
              d.reject();
              return int(QDialog::Rejected);
          })
    {
    }
    QStringList opened;

private:
    textfit::Options m_options;
    std::map<QString, Then> m_then;
    fw::ScopedModalRunner m_runner;
};

class StationWindowTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ArialFont::installAsApplicationFont(); }
};

TEST_F(StationWindowTexts, ArialIsTheApplicationFontAndResolvesToAMetricCompatibleFace)
{
    const QFont app = QApplication::font();
    EXPECT_EQ(app.family(), u"Arial"_s);
    EXPECT_EQ(app.pointSize(), ArialFont::FormPoints);
    const QString resolved = QFontInfo(app).family();
    EXPECT_TRUE(resolved == u"Arial"_s || resolved == u"Liberation Sans"_s) << resolved.toStdString();
    // Arial's own advance of "Wymagana autoryzacja SMTP" at 12 pixels; the default sans is wider.
    EXPECT_LE(QFontMetrics(app).horizontalAdvance(u"Wymagana autoryzacja SMTP"_s), 163);
}

// The report windows, the export window, the find box and the efficiency window, as the station
// installs them behind the main window's buttons.
void installStationWindows(ReportsMainWindow &m)
{
    TTM_WF &l = m.launcher;
    KonstruktorStation &s = m.s;
    const QString db = s.tmdm->connectionName();
    l.setReportWindowFactory(TR_EVENT::Slot, [&m, &s, db](QWidget *owner) -> QWidget * {
        return new TR_EVENT(m.wf, s.config, db, s.cfg, s.clock, owner);
    });
    l.setReportWindowFactory(TR_COMMENT::Slot, [&m, &s, db](QWidget *owner) -> QWidget * {
        return new TR_COMMENT(m.wf, s.config, db, s.cfg, s.clock, owner);
    });
    l.setReportWindowFactory(TR_MIESIAC::Slot, [&m, &s, db](QWidget *owner) -> QWidget * {
        return new TR_MIESIAC(m.wf, s.config, db, s.station->zmr(), s.clock, owner);
    });
    l.setReportWindowFactory(TR_CPM::Slot, [&m, &s, db](QWidget *owner) -> QWidget * {
        return new TR_CPM(m.wf, s.config, db, s.cfg.A.AppLIniFile.get(), s.clock, owner);
    });
    installExportForm(m.wf, [&s]() -> TZR_Dialog & { return s.dialog; }, &m.window);
    TZR_Filtry::installAsDataObjectFindBox();
    installEfficiencyWindow(l, s.config, [&s](int sv) { return s.svBase->stan(sv); }, s.cfg, &m.window);
}

// What the main window's buttons open: the reports, the efficiency trend, the configuration and
// the about box.
void openWindowsOfTheButtons(ReportsMainWindow &m)
{
    m.launcher.Raporty();
    m.launcher.TrendWydajnosci(1);
    m.launcher.KonstruktorFG();
    InstallationTexts texts;
    texts.www = u"https://example.com/"_s;
    Tinfo info(texts, &m.window);
    info.fill(m.s.clock.now(), m.s.globalVar);
    info.showModalTag();
}

TEST_F(StationWindowTexts, MainWindowAndEveryWindowItsButtonsOpen)
{
    ReportsMainWindow m;
    ASSERT_TRUE(m.startWith({1, 2, 3}, [](int sv) { return u"Szlifierka Łódź %1"_s.arg(sv); }));

    installStationWindows(m);
    KonstruktorStation &s = m.s;

    m.window.show();
    QApplication::sendPostedEvents();
    expectTextsWhole(m.window, stationOptions());

    WalkingRunner walker(stationOptions(),
                         {// The export window, the find box and the print preview of the current report.
                          {u"R_HOST"_s, [](QDialog &d) {
                               for (const QString &name : {u"XiButton2"_s, u"XiButton_find"_s, u"XiButton3"_s}) {
                                   if (auto *b = d.findChild<fw::TXiButton *>(name))
                                       b->click();
                               }
                           }},
                          // The supervisor editor of the first machine.
                          {u"KONSTRUKTOR"_s, [](QDialog &d) {
                               auto *k = qobject_cast<TKONSTRUKTOR *>(&d);
                               auto *sg1 = d.findChild<QTableWidget *>(u"sg1"_s);
                               ASSERT_TRUE(k && sg1);
                               sg1->setCurrentCell(0, 0);
                               k->sg1DblClick();
                           }},
                          // Its input picker.
                          {u"KONSTRUKTOR_MSV_EDIT"_s, [](QDialog &d) {
                               if (auto *b = d.findChild<fw::TXiButton *>(u"XiButton1"_s))
                                   b->click();
                           }}});
    openWindowsOfTheButtons(m);
    EXPECT_EQ(walker.opened, (QStringList{u"R_HOST"_s, u"DS_Export_form"_s, u"TZR_Filtry_Findbox1"_s,
                                          u"fw::ReportPreviewWindow"_s,
                                          u"WykresWydajnosci"_s, u"KONSTRUKTOR"_s, u"KONSTRUKTOR_MSV_EDIT"_s,
                                          u"FTwe"_s, u"info"_s}));

    Tsymulator simulator(s.globalVar, s.config, s.clock);
    simulator.show();
    QApplication::sendPostedEvents();
    expectTextsWhole(simulator, stationOptions());

    // The input monitor of a 64-input concentrator, its longest module line.
    ConcentratorInputs inputs;
    LinkSettings link;
    link.portmode = 4;
    link.portNr = 8;
    link.timeout = 15;
    Trs rs(link, inputs);
    RsMonitorWindow monitor(rs);
    monitor.show();
    QApplication::sendPostedEvents();
    expectTextsWhole(monitor, stationOptions());
}

// Every window the station opens, over machines named by name(sv), with the first machine chosen
// in the reports window (so that each report shows its name) and the preview's quick export going
// into exportFolder: the minimum width of each, by its name, taken after those texts are in.
std::map<QString, int> stationMinimumWidths(const std::function<QString(int)> &name, const QString &exportFolder)
{
    std::map<QString, int> widths;
    const auto record = [&widths](QWidget &w) {
        QApplication::sendPostedEvents();
        const QString key = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        widths[key] = std::max(w.minimumWidth(), w.minimumSizeHint().width());
    };
    ReportsMainWindow m;
    EXPECT_TRUE(m.startWith({1, 2, 3}, name));
    installStationWindows(m);
    KonstruktorStation &s = m.s;

    m.window.show();
    record(m.window);
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        QApplication::sendPostedEvents();
        if (d.objectName() == u"R_HOST"_s) {
            // The first machine, and each report shown once with it; then back to the events.
            auto *machines = d.findChild<QComboBox *>(u"ComboBox1"_s);
            auto *pages = d.findChild<QTabWidget *>(u"AdvPageControl1"_s);
            EXPECT_TRUE(machines && pages);
            if (machines && pages) {
                machines->setCurrentIndex(1);
                Q_EMIT machines->activated(1);
                for (int i = pages->count() - 1; i >= 0; --i) {
                    pages->setCurrentIndex(i);
                    QApplication::sendPostedEvents();
                }
            }
        }
        if (auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d)) {
            fw::ReportPreviewWindow::setLastExportFolder(exportFolder);
            EXPECT_FALSE(preview->quickExport().isEmpty());
            fw::ReportPreviewWindow::setLastExportFolder(QString());
        }
        record(d);
        if (d.objectName() == u"R_HOST"_s) {
            for (const QString &button : {u"XiButton2"_s, u"XiButton_find"_s, u"XiButton3"_s}) {
                if (auto *b = d.findChild<fw::TXiButton *>(button))
                    b->click();
            }
        } else if (auto *k = qobject_cast<TKONSTRUKTOR *>(&d)) {
            if (auto *sg1 = d.findChild<QTableWidget *>(u"sg1"_s)) {
                sg1->setCurrentCell(0, 0);
                k->sg1DblClick();
            }
        } else if (d.objectName() == u"KONSTRUKTOR_MSV_EDIT"_s) {
            if (auto *b = d.findChild<fw::TXiButton *>(u"XiButton1"_s))
                b->click();
        }
        d.reject();
        return int(QDialog::Rejected);
    });
    openWindowsOfTheButtons(m);
    Tsymulator simulator(s.globalVar, s.config, s.clock);
    simulator.show();
    record(simulator);
    return widths;
}

// No text a user or the data choose widens a window: with the first machine named with 100
// characters and a quick export into a 250-character path, every window keeps the minimum width
// it has with short ones.
TEST_F(StationWindowTexts, LongMachineNamesAndPathsKeepEveryWindowsMinimumWidth)
{
    TempFolder folder;
    const QString longFolder = longPathUnder(folder.path());
    ASSERT_TRUE(QDir().mkpath(longFolder));
    const QString longName = longMachineName();
    ASSERT_EQ(longName.size(), 100);

    const std::map<QString, int> usual =
        stationMinimumWidths([](int sv) { return u"Prasa %1"_s.arg(sv); }, folder.path());
    const std::map<QString, int> long_ = stationMinimumWidths(
        [&longName](int sv) { return sv == 1 ? longName : u"Prasa %1"_s.arg(sv); }, longFolder);
    QStringList opened;
    for (const auto &[window, width] : usual)
        opened << window;
    EXPECT_EQ(opened, (QStringList{u"DS_Export_form"_s, u"FTwe"_s, u"KONSTRUKTOR"_s, u"KONSTRUKTOR_MSV_EDIT"_s,
                                   u"MTARVOFORM"_s, u"R_HOST"_s, u"TZR_Filtry_Findbox1"_s, u"WykresWydajnosci"_s,
                                   u"fw::ReportPreviewWindow"_s, u"info"_s, u"symulator"_s}));
    for (const auto &[window, width] : usual) {
        SCOPED_TRACE(window.toStdString());
        const auto other = long_.find(window);
        ASSERT_NE(other, long_.end());
        EXPECT_EQ(other->second, width);
    }
}

// The framework's own windows the station opens: the debug window and the database updater.
TEST_F(StationWindowTexts, DebugWindowAndDatabaseUpdater)
{
    TZR_ZDEBUG_FORM debug;
    debug.show();
    QApplication::sendPostedEvents();
    expectTextsWhole(debug, stationOptions());
    TZR_DBTools_Updater updater;
    updater.show();
    QApplication::sendPostedEvents();
    expectTextsWhole(updater, stationOptions());
}

// The one file dialog, as the station's saves open it, in Polish: the detail view shows sizes and
// dates whole at the size the dialog opens at, and so do its other texts.
TEST_F(StationWindowTexts, FileDialogShowsSizesAndDatesWhole)
{
    TempFolder folder;
    ASSERT_TRUE(filedialogsample::fill(folder.path(), u"pdf"_s));
    const filedialogsample::PolishQt polish;
    EXPECT_TRUE(polish.translated()) << "Qt's Polish catalogue is missing";
    fw::FileDialog dialog(nullptr, u"Zapisz raport"_s);
    dialog.setUpSave(u"Raport_zdarzen_2028_12_28_20_48.pdf"_s, u"Plik PDF (*.pdf)"_s, u"pdf"_s);
    dialog.setDirectory(folder.path());
    dialog.show();
    ASSERT_TRUE(filedialogsample::waitListed(dialog));
    expectTextsWhole(dialog, stationOptions());
}

// The reports with rows: the times in the "Czas" column show whole, in the bold of a reset row
// too. Comments and machine names may run past their columns (the grid elides them by design).
class ReportRowsTexts : public LogWindowFixture
{
protected:
    static void SetUpTestSuite() { ArialFont::installAsApplicationFont(); }

    template <class Window>
    void expectWhole(Window &window, int slot)
    {
        wf.L[size_t(slot)].window_ini_id = 100 + slot;
        window.BuildForm();
        // The page the reports window gives its reports.
        window.resize(994, 600);
        window.show();
        LogWindowFixture::reload(wf, window, slot);
        QApplication::sendPostedEvents();
        ASSERT_GT(window.dataSet().recordCount(), 0);
        QStringList titles;
        for (int c = 0; c < window.grid()->model()->columnCount(); ++c)
            titles << window.grid()->model()->headerData(c, Qt::Horizontal).toString();
        ASSERT_TRUE(titles.contains(u"Czas"_s)) << titles.join(u',').toStdString();
        textfit::Options o = stationOptions();
        o.cellsOf.insert(u"XDBGrid1"_s, {u"Czas"_s});
        o.boldCells = true;
        expectTextsWhole(window, o);
    }
};

TEST_F(ReportRowsTexts, EventsAndCommentsShowTheirTimesWhole)
{
    // Wide digits: the widest times the column will ever show.
    for (const int d : {8, 28}) {
        addEvent(at(d, 20, 48, 58), 2, 10, u"Kasowanie"_s);
        addEvent(at(d, 22, 40, 8), 1, 1, u"Włączenie"_s);
        addComment(at(d, 20, 48, 58), 2, u"Wymiana narzędzia"_s);
    }
    TR_EVENT events{wf, config, database.connectionName(), cfg, clock};
    expectWhole(events, TR_EVENT::Slot);
    TR_COMMENT comments{wf, config, database.connectionName(), cfg, clock};
    expectWhole(comments, TR_COMMENT::Slot);
}

} // namespace
