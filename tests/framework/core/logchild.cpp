// A child process for the logging tests: it writes the mini-log until killed, crashes in the ways
// a program can, or throws from a slot, and tells the test how that went through its exit status.
//
//   logchild minilog-loop                      (TARVO_HOME names the program folder)
//   logchild crash <report file> <segv|fpe|ill|bus|abort>
//   logchild terminate <report file>
//   logchild slot-exception <report file>
//   logchild freeze <report file>
#include "framework/core/crashhandler.h"
#include "framework/core/txzerdanplus.h"
#include "framework/sql/tmyfibdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// The lines every crash report of these children must carry.
void prepareReportLines(TXZerdanPlus &root)
{
    DbQuery nowhere(QStringLiteral("no-such-connection"));
    TmyFibDataBase fib;
    fib.SelectSQL(nowhere, QStringLiteral("select secret from nowhere"));
    TmyFibDataBase::setContextComment(QStringLiteral("DB_Link: stacja"));
    root.eureka_info << QStringLiteral("first extra") << QStringLiteral("second extra");
    CrashHandler::refreshReportLines();
}

volatile int zero = 0;
volatile int one = 1;

[[noreturn]] void crash(const char *how)
{
    if (std::strcmp(how, "segv") == 0) {
        *static_cast<volatile int *>(nullptr) = 1;
    } else if (std::strcmp(how, "fpe") == 0) {
        // Both operands read at run time: 1 / x alone is turned into a comparison.
        volatile int x = one / zero;
        (void)x;
    } else if (std::strcmp(how, "ill") == 0) {
        __builtin_trap();
    } else if (std::strcmp(how, "bus") == 0) {
        std::raise(SIGBUS);
    } else {
        std::abort();
    }
    std::_Exit(2);
}

int minilogLoop(TXZerdanPlus &root)
{
    root.CFG.setProgramFile(qEnvironmentVariable("TARVO_HOME") + QStringLiteral("/TarvoVidaSV"));
    root.LOG.vida_log_local = true;
    // A later run goes on from the newest entry a killed one left.
    const std::optional<MiniLogRecord> start = MiniLogFile(root.LOG.Minilog_File(true)).read();
    const int first = start ? start->text(1, 0).toInt() + 1 : 1;
    for (int n = first;; ++n)
        if (!root.LOG.AddLocalVidaLog(1, QString::number(n)).ok())
            return 3;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "slot-exception") {
        ExceptionGuardedApplication<QCoreApplication> app(argc, argv);
        TXZerdanPlus &root = TXZerdanPlus::instance();
        CrashHandler::install(QFile::decodeName(argv[2]));
        prepareReportLines(root);
        int presented = 0;
        CrashHandler::setExceptionPresenter([&presented](const QString &report) {
            if (report.contains(QStringLiteral("slot failed")))
                ++presented;
        });
        bool after = false;
        QTimer::singleShot(0, &app, [] { throw std::runtime_error("slot failed"); });
        QTimer::singleShot(0, &app, [&after] { after = true; });
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        // 0: reported, shown once and the loop went on to the next events.
        return presented == 1 && after ? 0 : 4;
    }

    QCoreApplication app(argc, argv);
    TXZerdanPlus &root = TXZerdanPlus::instance();
    if (mode == "minilog-loop")
        return minilogLoop(root);
    if (argc < 3)
        return 2;
    CrashHandler::install(QFile::decodeName(argv[2]));
    prepareReportLines(root);

    if (mode == "crash") {
        const char *how = argc > 3 ? argv[3] : "segv";
        std::thread worker([how] { crash(how); });
        worker.join();
        return 2;
    }
    if (mode == "terminate") {
        std::thread worker([] { throw std::runtime_error("nobody caught this"); });
        worker.join();
        return 2;
    }
    if (mode == "freeze") {
        root.LOG.Eureka_AntiFreze(true, 1);
        QTimer::singleShot(0, &app, [&] {
            // The loop stands still here until the watchdog has written its report.
            for (int i = 0; i < 600; ++i) {
                QFile file(QFile::decodeName(argv[2]));
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains("Freeze:"))
                    std::_Exit(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::_Exit(5);
        });
        return app.exec();
    }
    return 2;
}
