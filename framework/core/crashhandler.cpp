#include "framework/core/crashhandler.h"

#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int BacktraceDepth = 64;
// The main loop stamps its tick this often; well below any freeze timeout in whole seconds.
constexpr int TickMs = 250;

// Text that a signal handler may read while the main thread replaces it: two buffers, the one in
// use named by an atomic index. A writer fills the other one and then switches; writers hold the
// state's mutex. The text is kept NUL-terminated so a path can go to open() as it is.
template <std::size_t N>
struct SignalSafeText
{
    char buf[2][N] = {};
    std::atomic<std::size_t> len[2] = {0, 0};
    std::atomic<int> current{0};

    void set(const QByteArray &text)
    {
        const int next = 1 - current.load(std::memory_order_relaxed);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1);
        std::memcpy(buf[next], text.constData(), n);
        buf[next][n] = '\0';
        len[next].store(n, std::memory_order_relaxed);
        current.store(next, std::memory_order_release);
    }
    const char *data() const { return buf[current.load(std::memory_order_acquire)]; }
    std::size_t size() const { return len[current.load(std::memory_order_acquire)].load(std::memory_order_relaxed); }
};

struct State
{
    std::mutex mutex;
    SignalSafeText<4096> path;
    SignalSafeText<4096> program;
    SignalSafeText<32768> lines;
    QByteArray lastLines;
    std::atomic<bool> installed{false};
    std::atomic<bool> active{true};
    // The thread whose fatal signal is being written; 0 while none is.
    std::atomic<long> crashingThread{0};

    std::function<QStringList()> source;
    std::function<void(const QString &)> presenter;
    bool presenting = false;
    QString lastReport;

    // Reports written outside a signal handler, one at a time.
    std::mutex reportMutex;

    std::mutex watchMutex;
    std::condition_variable watchWake;
    std::thread watchdog;
    bool watchStop = false;
    std::atomic<bool> freezeOn{false};
    std::atomic<int> freezeSeconds{20};
    std::atomic<qint64> lastTickMs{0};
    std::atomic<bool> loopEnded{false};
};

State &state()
{
    static State *const s = new State;
    return *s;
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- Async-signal-safe writing -------------------------------------------------------------

void writeAll(int fd, const char *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void writeStr(int fd, const char *s)
{
    writeAll(fd, s, std::strlen(s));
}

void writeNum(int fd, long long v, int minDigits = 1)
{
    char b[24];
    int i = sizeof b;
    const bool negative = v < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        b[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
        --minDigits;
    } while (u != 0 || minDigits > 0);
    if (negative)
        b[--i] = '-';
    writeAll(fd, b + i, sizeof b - static_cast<std::size_t>(i));
}

// UTC, worked out by hand: localtime and its friends may lock or allocate.
void writeUtcNow(int fd)
{
    const long long t = static_cast<long long>(::time(nullptr));
    long long days = t / 86400;
    const long long secs = t % 86400;
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    writeNum(fd, y, 4);
    writeStr(fd, "-");
    writeNum(fd, m, 2);
    writeStr(fd, "-");
    writeNum(fd, d, 2);
    writeStr(fd, " ");
    writeNum(fd, secs / 3600, 2);
    writeStr(fd, ":");
    writeNum(fd, secs / 60 % 60, 2);
    writeStr(fd, ":");
    writeNum(fd, secs % 60, 2);
    writeStr(fd, " UTC");
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

long currentThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// -1 when no file is to be written.
int openReportFile(const State &s)
{
    if (!s.active.load() || s.path.size() == 0)
        return -1;
    const int fd = ::open(s.path.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // A file made earlier by someone else's umask is narrowed too: reports may carry SQL with data.
    if (fd >= 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

// kind starts the report's own line; the caller ends it when it adds to it.
void writeHead(int fd, const State &s, const char *kind, bool endLine = true)
{
    writeStr(fd, "\n==== Crash report, ");
    writeUtcNow(fd);
    writeStr(fd, " ====\n");
    writeAll(fd, s.program.data(), s.program.size());
    writeStr(fd, "PID: ");
    writeNum(fd, ::getpid());
    writeStr(fd, "  Thread: ");
    writeNum(fd, currentThreadId());
    writeStr(fd, "\n");
    writeStr(fd, kind);
    if (endLine)
        writeStr(fd, "\n");
}

void writeBacktrace(int fd)
{
    void *frames[BacktraceDepth];
    const int n = ::backtrace(frames, BacktraceDepth);
    writeStr(fd, "Backtrace:\n");
    ::backtrace_symbols_fd(frames, n, fd);
}

void writeTail(int fd, const State &s)
{
    writeAll(fd, s.lines.data(), s.lines.size());
    writeStr(fd, "==== end of report ====\n");
}

void restoreDefault(int sig)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
}

void onFatalSignal(int sig, siginfo_t *, void *)
{
    const int savedErrno = errno;
    State &s = state();
    const long self = currentThreadId();
    long expected = 0;
    if (s.crashingThread.compare_exchange_strong(expected, self)) {
        const int fd = openReportFile(s);
        if (fd >= 0) {
            writeHead(fd, s, "Fatal signal ", false);
            writeNum(fd, sig);
            writeStr(fd, " (");
            writeStr(fd, signalName(sig));
            writeStr(fd, ")\n");
            writeBacktrace(fd);
            writeTail(fd, s);
            ::close(fd);
        }
    } else if (expected != self) {
        // Another thread is writing its report and will end the process; give it time to finish.
        for (int i = 0; i < 100; ++i) {
            const timespec pause{0, 100 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    // The default action again, so the program ends with this signal's status. The signal stays
    // blocked until the handler returns; a fault then repeats or the raised one arrives.
    restoreDefault(sig);
    ::raise(sig);
    errno = savedErrno;
}

// --- Reports outside a signal handler ----------------------------------------------------------

QString describe(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("(no exception)");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        int status = 0;
        char *name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        const QString typeName = name ? QString::fromUtf8(name) : QStringLiteral("std::exception");
        std::free(name);
        return typeName + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        int status = 0;
        char *name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
        const QString typeName = name ? QString::fromUtf8(name) : QStringLiteral("unknown type");
        std::free(name);
        return typeName;
    }
}

// Appends a report and returns its text (without the backtrace, which goes to the file only).
QString writeReport(const char *kind, const QString &detail, bool withBacktrace)
{
    State &s = state();
    std::lock_guard lock(s.reportMutex);
    QString text = QString::fromUtf8(kind) + QLatin1Char('\n') + detail + QLatin1Char('\n');
    text += QString::fromUtf8(s.lines.data(), static_cast<qsizetype>(s.lines.size()));
    const int fd = openReportFile(s);
    if (fd < 0)
        return text;
    writeHead(fd, s, kind);
    const QByteArray bytes = detail.toUtf8() + '\n';
    writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (withBacktrace)
        writeBacktrace(fd);
    writeTail(fd, s);
    ::close(fd);
    return text;
}

[[noreturn]] void onTerminate()
{
    State &s = state();
    long expected = 0;
    if (s.crashingThread.compare_exchange_strong(expected, currentThreadId())) {
        // The report is written here, with the exception's text; abort's signal only ends the program.
        writeReport("Uncaught exception:", describe(std::current_exception()), true);
    }
    restoreDefault(SIGABRT);
    std::abort();
}

void watchdogLoop()
{
    State &s = state();
    std::unique_lock lock(s.watchMutex);
    bool reported = false;
    while (!s.watchStop) {
        s.watchWake.wait_for(lock, std::chrono::milliseconds(TickMs));
        if (s.watchStop)
            break;
        if (s.loopEnded.load())
            continue;
        const qint64 silentMs = steadyMs() - s.lastTickMs.load();
        if (silentMs < qint64(s.freezeSeconds.load()) * 1000) {
            reported = false;
            continue;
        }
        if (reported)
            continue;
        reported = true;
        lock.unlock();
        writeReport("Freeze:", QStringLiteral("The main loop has not run for %1 s").arg(silentMs / 1000), false);
        lock.lock();
    }
}

void stopWatchdog()
{
    State &s = state();
    {
        std::lock_guard lock(s.watchMutex);
        s.watchStop = true;
    }
    s.watchWake.notify_all();
    if (s.watchdog.joinable())
        s.watchdog.join();
}

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void CrashHandler::install(const QString &logPath)
{
    State &s = state();
    setLogPath(logPath);
    if (s.installed.exchange(true))
        return;

    {
        std::lock_guard lock(s.mutex);
        s.program.set(QByteArrayLiteral("Program: ") + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n');
    }
    refreshReportLines();

    // backtrace() loads its unwinder on first use, which allocates: do that now, not in a handler.
    void *warm[4];
    ::backtrace(warm, 4);

    // A stack overflow on the main thread still gets its report on a stack of its own.
    static char altStack[64 * 1024];
    stack_t ss;
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ss.ss_flags = 0;
    ::sigaltstack(&ss, nullptr);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : FatalSignals)
        ::sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);

    s.lastTickMs.store(steadyMs());
    if (QCoreApplication *app = QCoreApplication::instance()) {
        auto *ticker = new QTimer(app);
        QObject::connect(ticker, &QTimer::timeout, app, [] {
            state().lastTickMs.store(steadyMs());
            refreshReportLines();
        });
        ticker->start(TickMs);
        // The shutdown that follows the loop may take its time without being taken for a freeze.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { state().loopEnded.store(true); });
    }
}

bool CrashHandler::isInstalled()
{
    return state().installed.load();
}

void CrashHandler::setLogPath(const QString &logPath)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.path.set(QFile::encodeName(logPath));
}

QString CrashHandler::logPath()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return QFile::decodeName(QByteArray(s.path.data(), static_cast<qsizetype>(s.path.size())));
}

void CrashHandler::setActive(bool active)
{
    state().active.store(active);
}

bool CrashHandler::isActive()
{
    return state().installed.load() && state().active.load();
}

void CrashHandler::setReportLines(std::function<QStringList()> source)
{
    {
        State &s = state();
        std::lock_guard lock(s.mutex);
        s.source = std::move(source);
    }
    refreshReportLines();
}

void CrashHandler::refreshReportLines()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    QByteArray bytes;
    if (s.source)
        for (const QString &line : s.source())
            bytes += line.toUtf8() + '\n';
    if (bytes == s.lastLines && s.lines.size() == static_cast<std::size_t>(bytes.size()))
        return;
    s.lastLines = bytes;
    s.lines.set(bytes);
}

void CrashHandler::setFreezeDetection(bool on, int seconds)
{
    State &s = state();
    if (seconds > 0)
        s.freezeSeconds.store(seconds);
    s.freezeOn.store(on);
    if (on && !s.watchdog.joinable()) {
        s.lastTickMs.store(steadyMs());
        s.watchStop = false;
        s.watchdog = std::thread(watchdogLoop);
    } else if (!on && s.watchdog.joinable()) {
        stopWatchdog();
    }
}

bool CrashHandler::freezeDetection()
{
    return state().freezeOn.load();
}

int CrashHandler::freezeTimeout()
{
    return state().freezeSeconds.load();
}

void CrashHandler::reportException(std::exception_ptr error, const QString &where)
{
    State &s = state();
    if (onMainThread())
        refreshReportLines();
    const QString report =
        writeReport("Exception in an event handler:", describe(error) + QStringLiteral("\nWhere: ") + where, false);
    std::function<void(const QString &)> presenter;
    {
        std::lock_guard lock(s.mutex);
        s.lastReport = report;
        if (!s.presenting && onMainThread())
            presenter = s.presenter;
        if (presenter)
            s.presenting = true;
    }
    if (!presenter)
        return;
    try {
        presenter(report);
    } catch (...) {
    }
    std::lock_guard lock(s.mutex);
    s.presenting = false;
}

void CrashHandler::setExceptionPresenter(std::function<void(const QString &)> presenter)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.presenter = std::move(presenter);
}

QString CrashHandler::lastReport()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.lastReport;
}

void CrashHandler::reportEventException(std::exception_ptr error, const char *className, int eventType)
{
    reportException(error, QStringLiteral("event %1 delivered to %2").arg(eventType).arg(QString::fromLatin1(className)));
}
