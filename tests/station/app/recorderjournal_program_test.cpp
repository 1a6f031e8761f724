// The station program killed outright (SIGKILL) while its database takes no rows: what it had
// queued is found in the database once, in order and with its own times, after the next start.
//
// The database is kept from the program by another process holding its event and hourly tables
// (a transaction reserving them for protected write), as a second program or a long maintenance
// job on the same database would: the station still connects and reads its configuration, but
// every insert waits on the lock. Both run on an engine of the test's own in classic mode.
#include "station/app/recorderjournal.h"
#include "tests/station/app/classicengine.h"
#include "tests/station/app/programrun.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

// "yyyy-MM-dd hh:mm:ss.zzz|text" of every program event (sv 0) the journal still owes. To the
// millisecond: two quick runs log the same texts within one second.
QStringList owedProgramEvents(const QString &journal)
{
    QFile f(journal);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const TTMDM::EventRow &row : RecorderJournal::decode(f.readAll()).events)
        if (row.sv == 0)
            out << row.czas.toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + u'|' + row.text;
    return out;
}

TEST(RecorderJournalProgram, RowsQueuedWhenTheProgramIsKilledDuringAnOutageAreWrittenOnceAtTheNextStart)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
    const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    const QString journal = home.filePath(RecorderJournal::fileName());
    const QString created = createDemoDatabase(file);
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();
    const ClassicEngine engine;
    ASSERT_TRUE(engine.error().isEmpty()) << engine.error().toStdString();
    const QProcessEnvironment env = engine.environment(home.path());

    // The other process: holds both tables until told to let go.
    IsqlSession holder;
    ASSERT_TRUE(holder.start(env, file)) << holder.said().toStdString();
    ASSERT_TRUE(holder.holdTables()) << holder.said().toStdString();

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TARVO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The start-up's events ("Uruchomienie programu po ..." and the like) wait on the lock, and
    // are on disk while they do.
    QStringList owed;
    const bool journaled = waitUntil(
        [&] {
            owed = owedProgramEvents(journal);
            return owed.size() >= 2 || program.state() != QProcess::Running;
        },
        60000);
    ASSERT_TRUE(journaled);
    ASSERT_EQ(program.state(), QProcess::Running);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    owed = owedProgramEvents(journal); // what the file holds after the kill is what counts
    ASSERT_GE(owed.size(), 2) << owed.join(u'\n').toStdString();

    // The database is back.
    ASSERT_TRUE(holder.end());

    QProcess again;
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(QStringLiteral(TARVO_PROGRAM), {});
    ASSERT_TRUE(again.waitForStarted(10000));
    // Replayed and committed: the journal is emptied.
    const bool replayed = waitUntil(
        [&] {
            return again.state() != QProcess::Running
                   || (QFileInfo::exists(home.filePath(QStringLiteral("zmr.dat"))) && owedProgramEvents(journal).isEmpty()
                       && QFileInfo(journal).size() == 0);
        },
        60000);
    EXPECT_TRUE(replayed);
    ASSERT_EQ(again.state(), QProcess::Running);
    ASSERT_EQ(::kill(pid_t(again.processId()), SIGTERM), 0);
    ASSERT_TRUE(again.waitForFinished(30000));

    const QStringList stored = column(file, QStringLiteral("select substring(cast(czas as varchar(24)) from 1 for 23) "
                                                           "|| '|' || ev from log_ev where sv = 0 order by id"));
    // Written first, before anything of the new run, in the order queued and with the times of
    // the run that queued them; each once.
    ASSERT_GE(stored.size(), owed.size());
    EXPECT_EQ(stored.mid(0, owed.size()), owed) << stored.join(u'\n').toStdString();
    for (const QString &row : owed)
        EXPECT_EQ(stored.count(row), 1) << row.toStdString();
    EXPECT_TRUE(stored.last().endsWith(QStringLiteral("|Zamknięcie programu"))) << stored.last().toStdString();
}

} // namespace
