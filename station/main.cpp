// The station program: one copy per program folder, the framework started with the forms
// library, the station's data, engine and main window wired together, then the event loop.
#include "framework/core/crashhandler.h"
#include "framework/core/loglines.h"
#include "framework/core/txzerdanplus.h"
#include "framework/dialogs/formslibrarydialog.h"
#include "framework/dialogs/formslibrarylogwindows.h"
#include "framework/dialogs/databasetoolwindows.h"
#include "framework/dialogs/exceptionreportbox.h"
#include "framework/dialogs/tzr_dbtools_updater.h"
#include "framework/dialogs/widgetsapplicationshell.h"
#include "framework/export/tds_export_form.h"
#include "framework/helpers/arialfont.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/qttranslation.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/firebirdsignals.h"
#include "framework/users/widgets/userswindows.h"
#include "framework/views/tdo_edit.h"
#include "framework/views/tzr_filtry.h"
#include "framework/windows/tzr_wf.h"
#include "station/app/station.h"
#include "station/ui/mainwindowcontroller.h"
#include "station/app/singleinstanceguard.h"
#include "station/app/sigtermbridge.h"
#include "station/app/datawipe.h"
#include "station/app/installationtexts.h"
#include "station/reports/reportswindow.h"
#include "station/reports/tr_comment.h"
#include "station/reports/tr_cpm.h"
#include "station/reports/tr_event.h"
#include "station/reports/tr_miesiac.h"
#include "station/reports/twykreswydajnosci.h"
#include "station/ui/rsmonitor.h"
#include "station/ui/tinfo.h"
#include "station/ui/tmtarvoform.h"
#include "station/ui/ttm_wf.h"
#include "station/ui/tsymulator.h"
#include "station/ui/ttmg.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// A plain message box: the forms library starts only with the framework, and the framework needs
// the very folder that cannot be written. SIGTERM closes the box, so a service stop still ends
// the program.
void showUnwritableFolder(const QString &text, SigtermBridge &sigterm)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvo Rira VE"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    QObject::connect(&sigterm, &SigtermBridge::terminateRequested, &box, &QMessageBox::reject);
    box.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    ExceptionGuardedApplication<QApplication> app(argc, argv);
    LogLines::install();
    ArialFont::installAsApplicationFont();
    // Crash reports from the first moment on, in the station's user data folder (its program folder).
    CrashHandler::install(Tmysystem::MojKatalog() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                          + QStringLiteral("_Log_Error.elf"));
    CrashHandler::setExceptionPresenter(showExceptionReportBox);
    // Qt's standard dialogs (file, print, colour) and buttons speak Polish like the rest.
    if (!QtTranslation::installPolish())
        qWarning("Qt's Polish translation (qtbase_pl) was not found; Qt's own dialogs stay in English");
    const QString folder = Tmysystem::MojKatalog();

    // A second copy leaves before any window appears, saying only on standard error why.
    SingleInstanceGuard guard(folder);
    switch (guard.state()) {
    case SingleInstanceGuard::State::First:
        break;
    case SingleInstanceGuard::State::AnotherCopyRuns:
        std::fprintf(stderr, "%s\n", qUtf8Printable(guard.message()));
        return 0;
    case SingleInstanceGuard::State::FolderNotWritable: {
        // SIGTERM is taken over before anything is said, so whoever reads it can stop the wait.
        SigtermBridge sigterm;
        std::fprintf(stderr, "%s\n", qUtf8Printable(guard.message()));
        showUnwritableFolder(guard.message(), sigterm);
        return 1;
    }
    }

    // A file-size limit makes a write fail (and the journal keep its rows) instead of killing
    // the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);

    // SIGTERM and the session's end run the station's own shutdown, which still writes to the
    // database: the database library must not close the connections first.
    keepDatabaseConnectionsOnSignals();
    TXZerdanPlus &root = TXZerdanPlus::instance();

    FormsLibraryDialog dialog(root.CFG);
    root.setDialog(&dialog);
    FormsLibraryLogWindows logWindows;
    root.LOG.setWindows(&logWindows);
    dialog.RegisterDialogForComponents();
    WidgetsApplicationShell shell;
    shell.setStopMessageHandler([&dialog](const QString &html) { dialog.OK_Stop(html); });
    root.CFG.setShell(&shell);
    shell.setDebugHelper(&root.ZDebug);
    installSQLUpdaterWindow();
    installDatabaseToolWindows();

    // The station in one piece; its engine, link and recorder run on threads of their own.
    Station station({.folder = folder, .clock = Clock::system(), .cfg = root.CFG, .dbTools = root.DBTools,
                     .dialog = root.D()});
    MainWindowController controller(station, root.D());
    const TTMG painter;

    // The windows in the station's order: the main window, the simulator, then the data module's
    // start; the input picker and the about box are made for each use, the link at start-up.
    TMTARVOFORM window(controller, painter);
    shell.setMainWindow(&window);
    Tsymulator simulator(station.globalVar(), station.config(), Clock::system());

    // The framework's start (formats, ini files, the forms library with this window as the
    // owner of its dialogs); the window's first showing does the station's start-up.
    station.DataModuleCreate();
    if (!DataWipe::protectStoredCode(root.CFG.A.SetIniFile))
        qWarning("The wipe access code in %s could not be stored hashed", qUtf8Printable(root.CFG.A.SetIniFile));
    if (!TZR_DBTools::protectSQLWindowPassword(root.CFG.A.SetIniFile))
        qWarning("The SQL window password in %s could not be stored hashed", qUtf8Printable(root.CFG.A.SetIniFile));
    const InstallationTexts texts = InstallationTexts::read(root.CFG.A.SetIniFile, folder);
    window.setMaker(texts.maker);

    // The launcher of the secondary windows; the report windows are registered once, before
    // the first showing connects the database.
    TTM_WF launcher({root.D(), station.config(), station.tmdm(), root.CFG, station.globalVar(), TZR_WF::instance(),
                     [&station](DataWipe::Step step) { station.recordingsAtWipe(step); }});
    launcher.Raport_Register();
    installReportsWindow(launcher, TZR_WF::instance(), station.config(), root.D(), root.CFG, &window);
    launcher.setReportWindowFactory(TR_EVENT::Slot, [&station, &root](QWidget *owner) -> QWidget * {
        return new TR_EVENT(TZR_WF::instance(), station.config(), station.tmdm().connectionName(), root.CFG,
                            Clock::system(), owner);
    });
    launcher.setReportWindowFactory(TR_COMMENT::Slot, [&station, &root](QWidget *owner) -> QWidget * {
        return new TR_COMMENT(TZR_WF::instance(), station.config(), station.tmdm().connectionName(), root.CFG,
                              Clock::system(), owner);
    });
    launcher.setReportWindowFactory(TR_MIESIAC::Slot, [&station](QWidget *owner) -> QWidget * {
        return new TR_MIESIAC(TZR_WF::instance(), station.config(), station.tmdm().connectionName(), station.zmr(),
                              Clock::system(), owner);
    });
    launcher.setReportWindowFactory(TR_CPM::Slot, [&station, &root](QWidget *owner) -> QWidget * {
        return new TR_CPM(TZR_WF::instance(), station.config(), station.tmdm().connectionName(),
                          root.CFG.A.AppLIniFile.get(), Clock::system(), owner);
    });
    // Report command 13 (export) opens the export window over the report's rows.
    installExportForm(TZR_WF::instance(), [&root]() -> TZR_Dialog & { return root.D(); }, &window);
    installEfficiencyWindow(launcher, station.config(), [&station](int nsv) { return station.svBase().stan(nsv); },
                            root.CFG, &window);
    TZR_Filtry::installAsDataObjectFindBox();
    TDO_EDIT::installAsDataObjectEditForm();
    installUsersWindows();

    std::unique_ptr<RsMonitorWindow> monitor;
    TMTARVOFORM::Windows windows;
    windows.settings = [&] { launcher.KonstruktorFG(); };
    if (launcher.hasReportsWindow())
        windows.reports = [&] { launcher.Raporty(); };
    if (launcher.hasEfficiencyWindow())
        windows.efficiency = [&](int sv) { launcher.TrendWydajnosci(sv); };
    windows.inputs = [&] {
        if (!controller.simulatorWindow() && controller.rs()) {
            if (!monitor)
                monitor = std::make_unique<RsMonitorWindow>(*controller.rs());
            monitor->show();
            monitor->raise();
        } else {
            window.openToolWindow(simulator);
        }
    };
    windows.about = [&] {
        Tinfo info(texts, &window);
        info.fill(controller.startTime(), station.globalVar());
        info.showModalTag();
    };
    window.setWindows(std::move(windows));
    // A start-up that ends the program (no database, unreadable counters) ends it with a failure
    // status, however the event loop is left afterwards (the stop message closed or SIGTERM); so
    // does one stopped on an unreadable configuration, whose window stays open until it is closed.
    bool startFailed = false;
    QObject::connect(&controller, &MainWindowController::quitRequested, &app, [&startFailed] { startFailed = true; });
    window.show();
    const int result = app.exec();
    root.LOG.setWindows(nullptr);
    root.setDialog(nullptr);
    int status = startFailed || station.startFailed() ? 1 : result;
    // The shutdown ran on the way out of the loop: a counters file or rows it could not put on
    // disk make it a failed end, whatever else it was.
    const Recorder &recorder = station.recorder();
    if (!recorder.endedWhole()) {
        std::fprintf(stderr, "%s\n",
                     "The counters file or rows waiting for the database could not be saved at the end; see the log");
        status = 1;
    }
    // A database write that never came back still runs inside the recorder: the process ends
    // without waiting for it (what it was writing is in the journal).
    if (recorder.leftBehind()) {
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}
