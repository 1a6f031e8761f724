// The crash report as a real process leaves it: a child crashing in a worker thread, one that lets an
// exception escape, one that throws from a slot, and one whose main loop stands still.
#include "tests/framework/core/logchild.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

QString readReport(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

mode_t permissions(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The lines the child prepared before it failed, in their order.
void expectPreparedLines(const QString &report)
{
    const qsizetype esql = report.indexOf(QStringLiteral("\nESQL=select secret from nowhere\n"));
    const qsizetype ecmt = report.indexOf(QStringLiteral("\nECMT=DB_Link: stacja\n"));
    const qsizetype extra = report.indexOf(QStringLiteral("\n[=-----------------------\n[00]=first extra\n[01]=second extra\n"));
    EXPECT_GE(esql, 0);
    EXPECT_GT(ecmt, esql);
    EXPECT_GT(extra, ecmt);
}

struct SignalCase
{
    const char *how;
    int signal;
    const char *name;
    // A report file already there (made by someone else, readable by all) is appended to.
    bool fileExists;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.how << (c.fileExists ? " into an existing file" : "");
}

class FatalSignal : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(FatalSignal, AWorkerThreadsCrashIsReportedAndTheProcessDiesByTheSignal)
{
    const SignalCase c = GetParam();
    TempFolder folder;
    const QString report = folder.filePath(QStringLiteral("logchild_Log_Error.elf"));
    if (c.fileExists) {
        folder.write(QStringLiteral("logchild_Log_Error.elf"), "earlier report\n");
        ASSERT_EQ(::chmod(QFile::encodeName(report).constData(), 0644), 0);
    }

    const ChildEnd end = runLogChild({"crash", QFile::encodeName(report), c.how});
    ASSERT_TRUE(end.signaled) << "exit code " << end.exitCode;
    EXPECT_EQ(end.signal, c.signal);

    const QString text = readReport(report);
    EXPECT_EQ(permissions(report), mode_t(0600));
    EXPECT_EQ(text.startsWith(QStringLiteral("earlier report\n")), c.fileExists);
    EXPECT_EQ(text.count(QStringLiteral("==== Crash report, ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("\nFatal signal %1 (%2)\n").arg(c.signal).arg(QLatin1String(c.name))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Program: ") + QStringLiteral(TARVO_LOGCHILD)));
    // The frames name the program they ran in.
    const qsizetype trace = text.indexOf(QStringLiteral("Backtrace:\n"));
    ASSERT_GE(trace, 0);
    EXPECT_TRUE(text.mid(trace).contains(QStringLiteral("tarvo_logchild(")));
    // A worker thread's report: its thread is not the process's first one.
    const QRegularExpressionMatch ids = QRegularExpression(QStringLiteral("PID: (\\d+)  Thread: (\\d+)")).match(text);
    ASSERT_TRUE(ids.hasMatch());
    EXPECT_NE(ids.captured(1), ids.captured(2));
    expectPreparedLines(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("==== end of report ====\n")));
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         ::testing::Values(SignalCase{"segv", SIGSEGV, "SIGSEGV", false},
                                           SignalCase{"segv", SIGSEGV, "SIGSEGV", true},
                                           SignalCase{"fpe", SIGFPE, "SIGFPE", false},
                                           SignalCase{"ill", SIGILL, "SIGILL", false},
                                           SignalCase{"bus", SIGBUS, "SIGBUS", false},
                                           SignalCase{"abort", SIGABRT, "SIGABRT", false}),
                         [](const ::testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.how) + (info.param.fileExists ? "_appended" : "");
                         });

TEST(CrashReport, AnUncaughtExceptionIsWrittenOnceWithItsTextAndEndsTheProgramByAbort)
{
    TempFolder folder;
    const QString report = folder.filePath(QStringLiteral("r.elf"));
    const ChildEnd end = runLogChild({"terminate", QFile::encodeName(report)});
    ASSERT_TRUE(end.signaled);
    EXPECT_EQ(end.signal, SIGABRT);

    const QString text = readReport(report);
    EXPECT_EQ(text.count(QStringLiteral("==== Crash report, ")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Uncaught exception:\nstd::runtime_error: nobody caught this\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:\n")));
    EXPECT_EQ(permissions(report), mode_t(0600));
    expectPreparedLines(text);
}

TEST(CrashReport, AnExceptionFromASlotIsWrittenAndShownAndTheLoopGoesOn)
{
    TempFolder folder;
    const QString report = folder.filePath(QStringLiteral("r.elf"));
    // The child's status says whether the report was shown once and the later events still ran.
    const ChildEnd end = runLogChild({"slot-exception", QFile::encodeName(report)});
    ASSERT_FALSE(end.signaled);
    EXPECT_EQ(end.exitCode, 0);

    const QString text = readReport(report);
    EXPECT_EQ(text.count(QStringLiteral("==== Crash report, ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Exception in an event handler:\nstd::runtime_error: slot failed\n")))
        << text.toStdString();
    EXPECT_EQ(permissions(report), mode_t(0600));
    expectPreparedLines(text);
}

TEST(CrashReport, AStandingMainLoopIsReportedOnceTheFreezeDetectionIsOn)
{
    TempFolder folder;
    const QString report = folder.filePath(QStringLiteral("r.elf"));
    // The child blocks its loop and ends with 0 once the report is in the file.
    const ChildEnd end = runLogChild({"freeze", QFile::encodeName(report)});
    ASSERT_FALSE(end.signaled);
    EXPECT_EQ(end.exitCode, 0);

    const QString text = readReport(report);
    EXPECT_EQ(text.count(QStringLiteral("==== Crash report, ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Freeze:\nThe main loop has not run for ")));
    expectPreparedLines(text);
}

} // namespace
