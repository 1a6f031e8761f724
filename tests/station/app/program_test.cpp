// The station program itself, started on a prepared program folder and ended by SIGTERM as a
// session's end or a service manager would: what was counted and queued must reach the files.
#include "tests/support/tempfolder.h"

#include "station/engine/stationdata.h"
#include "station/engine/tsvbase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The first column of every row of a select on the database file, once the program has ended.
QStringList column(const QString &file, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("program_test"));
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(sql);
            while (q.next())
                out << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_test"));
    return out;
}

TEST(Program, SigtermWritesTheCloseEventAndTheCountersBeforeItEnds)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
    const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    {
        // As the start script prepares a first run: the database with the demonstration machines.
        QProcess create;
        create.setProcessChannelMode(QProcess::MergedChannels);
        create.start(QStringLiteral("bash"), {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), QStringLiteral("--data"),
                                              QStringLiteral(TARVO_SOURCE_DIR "/db/demo-config.sql"), file});
        ASSERT_TRUE(create.waitForFinished(120000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAll().toStdString();
    }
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
    // The partial hour of each of the eight demonstration machines, and the counters file.
    EXPECT_EQ(column(file, QStringLiteral("select sv from raporth order by sv")),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(QFile(home.filePath(TSVBase::counterFileName())).size(), StanyNadzorcowSize);
}

} // namespace
