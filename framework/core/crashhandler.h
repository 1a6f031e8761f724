// The crash report: fatal signals in any thread, uncaught exceptions, exceptions that leave an event
// handler and (when switched on) a main loop that stopped turning are appended to one log file.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The texts of the box shown after an exception left an event handler.
struct CrashDialogTexts
{
    static QString caption() { return QStringLiteral("Velmar Error System"); }
    static QString errorCaption() { return QStringLiteral("Szczegółowy raport o błedach i problemach"); }
    static QString message() { return QStringLiteral("W programie wystąpił nieoczekiwany problem ! :("); }
    static QString description()
    {
        return QStringLiteral("Wygenerowany został raport ktory mozesz do nas wysłąc.") + QLatin1Char('\r')
               + QStringLiteral("Dane są poufne i anonimowe");
    }
    // The box closes itself after this long, so an unattended station goes on.
    static constexpr int closeAfterMs = 30000;
};

// Process-wide. A report written from a signal handler uses only async-signal-safe calls (open,
// write, backtrace_symbols_fd): everything it needs besides the backtrace (the file's path, the
// program's path, the extra lines) is prepared beforehand as bytes.
class CrashHandler
{
public:
    // Takes over the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and std::terminate,
    // and appends reports to logPath (created owner-only). Call once, early, on the main thread
    // with the application object made; calling again only changes the file.
    static void install(const QString &logPath);
    static bool isInstalled();

    // An empty path writes no file.
    static void setLogPath(const QString &logPath);
    static QString logPath();

    // Switched off, nothing is written; the signals still end the program as they would.
    static void setActive(bool active);
    static bool isActive();

    // Where the report's extra lines come from; asked on the main thread only, as its answer
    // may read anything. The lines a signal report carries are those of the last refresh.
    static void setReportLines(std::function<QStringList()> source);
    // Takes a fresh copy of the extra lines. The main loop does this on every tick.
    static void refreshReportLines();

    // A watchdog thread writes one report when the main loop has not ticked for `seconds`;
    // another only after the loop turned again. Off by default.
    static void setFreezeDetection(bool on, int seconds);
    static bool freezeDetection();
    static int freezeTimeout();

    // Writes a report for an exception caught where the program goes on, then shows it
    // through the presenter (one box at a time; an exception while one shows is only written).
    static void reportException(std::exception_ptr error, const QString &where);
    // Shows a report to the user; unset, the report is only written.
    static void setExceptionPresenter(std::function<void(const QString &report)> presenter);

    // The text of a report written by reportException (tests and the presenter read it).
    static QString lastReport();

    // An exception that left the handler of an event of this type, delivered to an object of
    // this class.
    static void reportEventException(std::exception_ptr error, const char *className, int eventType);
};

// The application object with exceptions caught where the event loop delivers an event: the
// exception is reported, shown, and the loop goes on with the next event. Qt leaves an exception
// that crosses the event loop undefined, so this is the last place one can be stopped.
template <class App>
class ExceptionGuardedApplication : public App
{
public:
    using App::App;
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Taken before delivery: the handler may delete the receiver before it throws.
        const char *className = receiver ? receiver->metaObject()->className() : "none";
        const int type = event ? int(event->type()) : 0;
        try {
            return App::notify(receiver, event);
        } catch (...) {
            CrashHandler::reportEventException(std::current_exception(), className, type);
            return false;
        }
    }
};
