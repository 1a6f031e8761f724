// Several stations share one Firebird server: the station's connection, the database size and a
// backup through the server's services (owner-only, clearing what a killed backup left), against
// Debian's server started for this test alone (its own configuration, lock folder and security
// database in a temporary folder, a free loopback port, no system service). Without the server
// package the test is skipped.
#include "framework/dbtools/databasebackup.h"
#include "framework/dbtools/dbinformation.h"

#include "tests/support/endedprocess.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using firebirdserver::FirebirdServer;
using firebirdserver::Password;
using firebirdserver::ServerBinary;

TEST(FirebirdServerStations, ConnectSizeAndBackUpThroughTheServer)
{
    if (!QFileInfo(ServerBinary).isExecutable())
        GTEST_SKIP() << "the Firebird server (package firebird3.0-server, " << ServerBinary.toStdString()
                     << ") is not installed: the shared-server test does not run";
    FirebirdServer fb;
    const QString failed = fb.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    const QString file = fb.folder.filePath(QStringLiteral("tarvo.fdb"));
    {
        TestDatabase seed;
        seed.db().close();
        ASSERT_TRUE(QFile::copy(seed.filePath(), file));
    }
    const QString connectionName = fb.serverName() + QLatin1Char(':') + file;
    const DbServiceLogin login = DbServiceLogin::fromLines(QStringLiteral("user_name=SYSDBA"),
                                                           QStringLiteral("password=") + Password);
    const QString connection = QStringLiteral("station_on_server");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(connectionName);
        db.setUserName(login.user);
        db.setPassword(login.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table SRV_T (ID integer)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into SRV_T values (7)")));
        const std::optional<qint64> size = DbInformation::databaseSize(connection);
        ASSERT_TRUE(size.has_value());
        EXPECT_GT(*size, 0);

        // What a backup of an earlier day left when it was killed goes with this one.
        const QString ended = QString::number(endedProcessId());
        ASSERT_NE(ended, QStringLiteral("0"));
        const QString leftover = QStringLiteral("tarvo_2026_01_01_22_00.gbk.") + ended + QStringLiteral(".aBcDeF");
        fb.folder.write(leftover, "partial");
        QStringList lines;
        DatabaseBackup::Sink sink{[&](const QString &l) { lines.append(l); }, {},
                                  [&](const QString &l) { lines.append(l); }};
        const DbServiceResult r =
            DatabaseBackup::run({connectionName}, login, TDateTime::encode(2026, 1, 2, 3, 4), sink);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        for (const QString &l : lines)
            EXPECT_FALSE(l.contains(Password));
        const QString backup = fb.folder.filePath(QStringLiteral("tarvo_2026_01_02_03_04.gbk"));
        ASSERT_TRUE(QFileInfo::exists(backup));
        EXPECT_FALSE(QFileInfo::exists(fb.folder.filePath(leftover)));
        // The server made the file as this process's user: owner only, as an embedded backup.
        EXPECT_EQ(QFileInfo(backup).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);

        const QString restored = fb.folder.filePath(QStringLiteral("restored.fdb"));
        const DbServiceResult back = DbBackupService::restore(
            DbConnectionName{fb.serverName(), restored}, login, backup, {});
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        db.close();
        db.setDatabaseName(fb.serverName() + QLatin1Char(':') + restored);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery r2(db);
        ASSERT_TRUE(r2.exec(QStringLiteral("select ID from SRV_T")) && r2.next());
        EXPECT_EQ(r2.value(0).toInt(), 7);
        db.close();

        // A backup the server fails keeps the good backup of the same minute, and leaves nothing
        // half-written beside it.
        // Not a database: the server opens it and refuses it.
        const QString missing = fb.folder.filePath(QStringLiteral("brak.fdb"));
        fb.folder.write(QStringLiteral("brak.fdb"), QByteArray(8192, 'x'));
        const QString earlier = fb.folder.filePath(QStringLiteral("brak_2026_01_02_03_04.gbk"));
        fb.folder.write(QStringLiteral("brak_2026_01_02_03_04.gbk"), "a good backup");
        const DbServiceResult failed = DatabaseBackup::run({fb.serverName() + QLatin1Char(':') + missing}, login,
                                                           TDateTime::encode(2026, 1, 2, 3, 4), sink);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(fb.folder.read(QStringLiteral("brak_2026_01_02_03_04.gbk")), QByteArray("a good backup"));
        EXPECT_EQ(QDir(fb.folder.path()).entryList({QStringLiteral("brak*")}, QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("brak.fdb"), QFileInfo(earlier).fileName()}));
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace
