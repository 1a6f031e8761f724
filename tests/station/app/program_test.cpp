// The station program itself, started on a prepared program folder and ended by SIGTERM as a
// session's end or a service manager would: what was counted and queued must reach the files.
#include "tests/station/app/programrun.h"
#include "tests/support/tempfolder.h"

#include "station/engine/stationdata.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tsvstan.h"
#include "station/app/singleinstanceguard.h"
#include "tests/support/emulator/concentratoremulator.h"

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

#include <cstdio>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// The program's environment for a run over the program folder home, without a screen.
QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

TEST(Program, SigtermWritesTheCloseEventAndTheCountersBeforeItEnds)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
    const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    const QString created = createDemoDatabase(file);
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();
    QProcess program;
    QProcessEnvironment env = programEnvironment(home.path());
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

// A pulse on the emulated concentrator's inputs: each half is held at least `half` and until the
// concentrator has answered two requests with it, so a starved test thread makes it longer, never
// shorter. False when the link stopped asking.
bool pulse(ConcentratorEmulator &emulator, quint64 inputs, std::chrono::milliseconds half)
{
    for (const quint64 pattern : {inputs, quint64(0)}) {
        emulator.setPattern({pattern, 0});
        const quint64 frames = emulator.framesSent();
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < half.count() || emulator.framesSent() < frames + 2) {
            if (held.elapsed() > 10000)
                return false;
            QThread::msleep(5);
        }
    }
    return true;
}

// A window thread that never comes back (a frozen dialog) must not cost what was counted: SIGTERM
// shuts the counting side down from outside it, and the program ends within seconds with every
// pulse, also those counted while the window thread was stuck, in the counters file and the
// database.
TEST(Program, SigtermWithTheWindowThreadStuckStillSavesWhatWasCounted)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
    const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    {
        QProcess create;
        create.setProcessChannelMode(QProcess::MergedChannels);
        create.start(QStringLiteral("bash"), {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), QStringLiteral("--data"),
                                              QStringLiteral(TARVO_SOURCE_DIR "/db/demo-config.sql"), file});
        ASSERT_TRUE(create.waitForFinished(120000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAll().toStdString();
    }
    // The demonstration machines 1..8 watch inputs 1..8 of a concentrator on a pseudo-terminal.
    ConcentratorEmulator emulator({7, 130, 66, 201});
    ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();
    home.write(QStringLiteral("TarvoVidaSVSets.ini"), "[interface]\r\nportmode=1\r\ntimeout=20\r\ndevice="
                                                          + emulator.slavePath().toUtf8() + "\r\nklucz=7,130,66,201\r\n");

    const QString block = home.filePath(QStringLiteral("block-window-thread"));
    QProcess program;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_PROGRAM_HOOKS));
    env.insert(QStringLiteral("TARVO_HOOK_BLOCK"), block);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TARVO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The link polls a second after the start-up opened the port.
    QElapsedTimer waited;
    waited.start();
    while (emulator.framesSent() < 20 && waited.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_GE(emulator.framesSent(), 20u) << "the program never polled the concentrator";

    constexpr int Before = 5;
    constexpr int While = 5;
    for (int i = 0; i < Before; ++i)
        ASSERT_TRUE(pulse(emulator, 0x01, std::chrono::milliseconds(150)));
    QFile trigger(block);
    ASSERT_TRUE(trigger.open(QIODevice::WriteOnly));
    trigger.close();
    waited.restart();
    while (!QFile::exists(block + QStringLiteral(".blocked")) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(block + QStringLiteral(".blocked")));
    for (int i = 0; i < While; ++i)
        ASSERT_TRUE(pulse(emulator, 0x01, std::chrono::milliseconds(150)));

    QElapsedTimer ending;
    ending.start();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "SIGTERM did not end a program whose window thread is stuck";
    EXPECT_LT(ending.elapsed(), 15000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);

    QFile counters(home.filePath(TSVBase::counterFileName()));
    ASSERT_TRUE(counters.open(QIODevice::ReadOnly));
    const QByteArray bytes = counters.readAll();
    ASSERT_EQ(bytes.size(), StanyNadzorcowSize);
    auto stany = std::make_unique<StanyNadzorcow>();
    decodeStanyNadzorcow(bytes.constData(), *stany);
    EXPECT_EQ((*stany)[1].cykle_mc, Before + While);
    EXPECT_EQ((*stany)[2].cykle_mc, 0);

    const QStringList events = column(file, QStringLiteral("select ev from log_ev where sv = 0 order by id"));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("Zamknięcie programu"));
    EXPECT_EQ(column(file, QStringLiteral("select sum(d_l) from raporth where sv = 1")), QStringList({"10"}));
}

// What one run of the program said and how it ended.
struct ProgramRun
{
    bool finished = false;
    // The program was still running at the deadline and was sent SIGTERM.
    bool terminated = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString standardError;
};

// Runs the program on the program folder home until its standard error holds until (empty: until
// it ends by itself) or limitMs have passed.
// A message box then waiting for the operator is closed as a service manager would end the
// program: by SIGTERM. prefix runs the program through another command (as another user); env
// adds variables to its environment.
ProgramRun runUntilSaid(const QString &home, const QString &until, const QStringList &prefix = {},
                        const QProcessEnvironment &extra = {}, int limitMs = 60000)
{
    QProcess program;
    QProcessEnvironment env = programEnvironment(home);
    env.insert(extra);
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
           && waited.elapsed() < limitMs) {
        program.waitForReadyRead(100);
        err += program.readAllStandardError();
    }
    if (program.state() == QProcess::Running) {
        run.terminated = true;
        ::kill(pid_t(program.processId()), SIGTERM);
    }
    run.finished = program.state() == QProcess::NotRunning || program.waitForFinished(20000);
    err += program.readAllStandardError();
    run.exitCode = program.exitCode();
    run.exitStatus = program.exitStatus();
    run.standardError = QString::fromUtf8(err);
    return run;
}

// The program's modal windows are answered from inside it (OK clicked where there is one) and
// written, one line each, to the returned file: object name, a tab, the texts of its labels.
QProcessEnvironment answeringModals(const TempFolder &folder, QString *log)
{
    *log = folder.filePath(QStringLiteral("modals.txt"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_PROGRAM_HOOKS));
    env.insert(QStringLiteral("TARVO_HOOK_MODALS"), *log);
    env.insert(QStringLiteral("TARVO_HOOK_CLICK"), QStringLiteral("XiButton3"));
    return env;
}

QStringList linesOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A database the engine cannot attach is said once, in the database-error dialog and on standard
// error, with how to prepare a missing one; once the dialog is answered the program ends at once
// with a failure status. The attempt leaves the file's place as it was.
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

        const TempFolder hooks;
        QString modals;
        // The start-up itself takes a few seconds; the program must not wait on anything after
        // the dialog is answered.
        const ProgramRun run = runUntilSaid(home.path(), QString(), {}, answeringModals(hooks, &modals), 30000);
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.terminated) << "the program waited after the database-error dialog was answered";
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        const QStringList shown = linesOf(modals);
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ZR_DLL_D_DBERROR1\t"))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(file)) << shown[0].toStdString();
        EXPECT_EQ(shown[0].contains(QStringLiteral("Pliku bazy nie ma. Przygotuj bazę skryptem scripts/create-db.sh")),
                  c.hint)
            << shown[0].toStdString();
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("Brak połączenia z bazą danych\nPlik bazy: ") + file
                                               + QStringLiteral("\nBłąd: ")))
            << run.standardError.toStdString();
        EXPECT_EQ(run.standardError.contains(QStringLiteral("scripts/create-db.sh")), c.hint)
            << run.standardError.toStdString();
        // Nothing was counted, so nothing can have been lost.
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("never written"))) << run.standardError.toStdString();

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
            if (::geteuid() == 0) {
                prefix = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--")};
                // A build that user cannot reach (a checkout in root's home) says nothing of the
                // program: the case is left out rather than failed.
                QProcess reach;
                reach.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                                                       QStringLiteral(TARVO_PROGRAM)});
                if (!reach.waitForFinished(10000) || reach.exitCode() != 0) {
                    QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    std::printf("[ SKIPPED CASE ] %s: user nobody cannot run %s\n", c.name, TARVO_PROGRAM);
                    continue;
                }
            }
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

// SIGTERM while a start-up dialog waits for the operator, as a service manager stops a station
// nobody attends: the program ends as it was asked, without a crash, with the close written. A
// port that cannot be opened is no failed start (status 0); a configuration row that cannot be
// read is one (status 1), as is every start-up failure.
TEST(Program, SigtermInsideAStartUpDialogEndsWithoutACrash)
{
    struct Case
    {
        const char *name;
        QByteArray ini;
        const char *breakDatabase; // run on the database before the start
        QString said;              // on standard error, for the stopped start
        int exitCode;
    };
    const Case cases[] = {
        {"a port that cannot be opened", "[interface]\r\nportmode=4\r\ndevice=/nonexistent/ttyX\r\n", nullptr,
         QString(), 0},
        {"an unreadable configuration row", {}, "delete from msnv_sets where id = 1",
         QStringLiteral("Start-up stopped: msnv_sets row 1 cannot be read\n"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
        const QString created = createDemoDatabase(file);
        ASSERT_TRUE(created.isEmpty()) << created.toStdString();
        if (c.breakDatabase) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("break"));
            db.setDatabaseName(file);
            db.setUserName(QStringLiteral("SYSDBA"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QString::fromLatin1(c.breakDatabase)));
            q.finish();
            db.close();
            db = {};
            QSqlDatabase::removeDatabase(QStringLiteral("break"));
        }
        if (!c.ini.isEmpty())
            home.write(QStringLiteral("TarvoVidaSVSets.ini"), c.ini);

        const TempFolder hooks;
        const QString modals = hooks.filePath(QStringLiteral("modals.txt"));
        QProcess program;
        QProcessEnvironment env = programEnvironment(home.path());
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_PROGRAM_HOOKS));
        env.insert(QStringLiteral("TARVO_HOOK_MODALS"), modals);
        env.insert(QStringLiteral("TARVO_HOOK_LEAVE"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TARVO_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The stop message is the start-up's only dialog.
        bool shown = false;
        for (int i = 0; i < 1200 && !shown && program.state() == QProcess::Running; ++i) {
            program.waitForFinished(50);
            shown = !linesOf(modals).isEmpty();
        }
        ASSERT_TRUE(shown);
        EXPECT_TRUE(linesOf(modals).value(0).startsWith(QStringLiteral("ZR_DLL_D_D1\t")))
            << linesOf(modals).join(u'\n').toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        const bool ended = program.waitForFinished(30000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << "SIGTERM did not end the program";
        const QString said = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("TarvoVidaSV_Log_Error.elf"))));
        EXPECT_EQ(linesOf(modals).size(), 1) << linesOf(modals).join(u'\n').toStdString();
        const QStringList events = column(file, QStringLiteral("select ev from log_ev where sv = 0 order by id"));
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.last(), QStringLiteral("Zamknięcie programu"));
    }
}

// What the program logs keeps to its line: a line end inside a text from outside (here the
// program folder's name, inside the database file's) is written out, so it can neither split the
// message nor pass for a line of the program's own.
TEST(Program, ALineEndInALoggedTextStaysInsideItsLine)
{
    TempFolder top;
    const QString home = top.filePath(QStringLiteral("stacja\nThe database takes rows again/"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("bazy")));
    const TempFolder hooks;
    QString modals;
    const ProgramRun run = runUntilSaid(home, QString(), {}, answeringModals(hooks, &modals), 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const QString shownHome = top.filePath(QStringLiteral("stacja\\nThe database takes rows again/"));
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("\nPlik bazy: ") + shownHome
                                           + QStringLiteral("bazy/tarvominidb.fdb\n")))
        << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("\nThe database takes rows again")))
        << run.standardError.toStdString();
}

} // namespace
