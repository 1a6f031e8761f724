// The station program itself, started on a prepared program folder and ended by SIGTERM as a
// session's end or a service manager would: what was counted and queued must reach the files.
#include "tests/station/app/programrun.h"
#include "tests/support/tempfolder.h"

#include "station/engine/stationdata.h"
#include "station/engine/tsvbase.h"
#include "station/app/singleinstanceguard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

TEST(Program, SigtermWritesTheCloseEventAndTheCountersBeforeItEnds)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
    const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    const QString created = createDemoDatabase(file);
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TARVO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The embedded engine keeps the database to the program while it runs: the shift-state file
    // it writes during its start-up tells it is up.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
        QThread::msleep(50);
        started = QFile::exists(home.filePath(QStringLiteral("zmr.dat")));
    }
    ASSERT_TRUE(started);
    QThread::msleep(1000);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);

    const QStringList events = column(file, QStringLiteral("select ev from log_ev where sv = 0 order by id"));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.first().startsWith(QStringLiteral("Skasowano wykresy po przerwie"))) << events.first().toStdString();
    EXPECT_TRUE(events.value(1).startsWith(QStringLiteral("Uruchomienie programu po ")));
    EXPECT_EQ(events.last(), QStringLiteral("Zamknięcie programu"));
    // The partial hour of each of the eight demonstration machines, and the counters file. A run
    // in minute 58 or 59 also writes the hour's own rows, so the machines are counted once each.
    EXPECT_EQ(column(file, QStringLiteral("select distinct sv from raporth order by sv")),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(QFile(home.filePath(TSVBase::counterFileName())).size(), StanyNadzorcowSize);
}

// What one run of the program said and how it ended.
struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString standardError;
};

// Runs the program on the program folder home until its standard error holds until (empty: until
// it ends by itself).
// A message box then waiting for the operator is closed as a service manager would end the
// program: by SIGTERM. prefix runs the program through another command (as another user).
ProgramRun runUntilSaid(const QString &home, const QString &until, const QStringList &prefix = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A runtime folder of its own, so Qt has nothing to say about a missing one.
    const TempFolder runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(env);
    QStringList arguments = prefix;
    arguments << QStringLiteral(TARVO_PROGRAM);
    program.start(arguments.takeFirst(), arguments);
    ProgramRun run;
    if (!program.waitForStarted(10000))
        return run;
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (program.state() == QProcess::Running && (until.isEmpty() || !QString::fromUtf8(err).contains(until))
           && waited.elapsed() < 60000) {
        program.waitForReadyRead(100);
        err += program.readAllStandardError();
    }
    if (program.state() == QProcess::Running)
        ::kill(pid_t(program.processId()), SIGTERM);
    run.finished = program.state() == QProcess::NotRunning || program.waitForFinished(20000);
    err += program.readAllStandardError();
    run.exitCode = program.exitCode();
    run.exitStatus = program.exitStatus();
    run.standardError = QString::fromUtf8(err);
    return run;
}

// A database the engine cannot attach ends the program with a failure status and its file named on
// standard error; the attempt leaves the file's place as it was.
TEST(Program, UnusableDatabaseEndsWithItsFileNamedAndCreatesNothing)
{
    struct Case
    {
        const char *name;
        QByteArray content; // null: no file
        bool hint;
    };
    QByteArray noise(64 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const Case cases[] = {
        {"no database file", {}, true},
        {"a file of random bytes", noise, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
        if (!c.content.isNull())
            home.write(QStringLiteral("bazy/tarvominidb.fdb"), c.content);

        const ProgramRun run = runUntilSaid(home.path(), QStringLiteral("Plik bazy: ") + file);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("Brak połączenia z bazą danych\nPlik bazy: ") + file
                                               + QStringLiteral("\nBłąd: ")))
            << run.standardError.toStdString();
        EXPECT_EQ(run.standardError.contains(QStringLiteral("scripts/create-db.sh")), c.hint)
            << run.standardError.toStdString();

        EXPECT_EQ(QFileInfo::exists(file), !c.content.isNull());
        if (!c.content.isNull()) {
            EXPECT_EQ(home.read(QStringLiteral("bazy/tarvominidb.fdb")), c.content);
        } else {
            EXPECT_EQ(QDir(home.filePath(QStringLiteral("bazy"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
        }
    }
}

// A program folder where no lock can be made is reported with the folder's name and ends with a
// failure status: it is not taken for a second copy.
TEST(Program, ProgramFolderThatCannotBeWrittenIsReported)
{
    struct Case
    {
        const char *name;
        QString folder;     // the program folder under the temporary one
        bool lockIsFolder;  // a folder stands where the lock file goes
        bool readOnly;      // run as "nobody" when root, who writes anywhere
    };
    const Case cases[] = {
        {"a folder in the lock file's place", QString(), true, false},
        {"a read-only program folder", QStringLiteral("tylko-odczyt/"), false, true},
        {"a program folder that does not exist", QStringLiteral("brak/"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder top;
        const QString home = top.path() + c.folder;
        QStringList prefix;
        if (c.lockIsFolder) {
            ASSERT_TRUE(QDir().mkpath(home + SingleInstanceGuard::lockFileName()));
        }
        if (c.readOnly) {
            ASSERT_TRUE(QDir().mkpath(home));
            const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
            ASSERT_TRUE(QFile::setPermissions(home, readOnly));
            ASSERT_TRUE(QFile::setPermissions(top.path(), readOnly));
            if (::geteuid() == 0)
                prefix = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--")};
        }

        const ProgramRun run =
            runUntilSaid(home, QStringLiteral("Nie można zapisać w katalogu programu: ") + home, prefix);
        if (c.readOnly)
            QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("Nie można zapisać w katalogu programu: ") + home + u'\n'))
            << run.standardError.toStdString();
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("Program już działa")));
    }
}

// A second copy shows nothing and ends at once, saying in one line which lock keeps it out.
TEST(Program, SecondCopyNamesTheRunningCopysLockInOneLine)
{
    TempFolder home;
    // The running copy: this process holds the station's lock, as a running program would.
    QLockFile running(home.filePath(SingleInstanceGuard::lockFileName()));
    ASSERT_TRUE(running.tryLock(0));

    const ProgramRun run = runUntilSaid(home.path(), QString());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, QStringLiteral("Program już działa (plik blokady: ")
                                     + home.filePath(SingleInstanceGuard::lockFileName()) + QStringLiteral(")\n"));
    // Nothing of a start-up happened.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("zmr.dat"))));
}

} // namespace
