// Several stations share one Firebird server: the station's connection, the database size and a
// backup through the server's services (owner-only, clearing what a killed backup left, keeping
// the good backup of the same name when one fails, in a folder the station may change or not), against
// Debian's server started for this test alone (its own configuration, lock folder and security
// database in a temporary folder, a free loopback port, no system service). Without the server
// package the test is skipped.
#include "framework/dbtools/databasebackup.h"
#include "framework/dbtools/dbinformation.h"

#include "tests/framework/dbtools/damageddatabase.h"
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

#include <cstdlib>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using firebirdserver::FirebirdServer;

// While it lives, this process runs as "nobody" (user and group 65534), real and effective ids
// both, so the checks a station makes of a folder are made as a user the folder is closed to;
// root stays the saved id to come back to.
class RunAsNobody
{
public:
    RunAsNobody() { ok = ::setresgid(65534, 65534, 0) == 0 && ::setresuid(65534, 65534, 0) == 0; }
    ~RunAsNobody()
    {
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
            std::abort(); // the rest of the run would not be root's
    }
    RunAsNobody(const RunAsNobody &) = delete;
    RunAsNobody &operator=(const RunAsNobody &) = delete;
    bool ok = false;
};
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

    }
    QSqlDatabase::removeDatabase(connection);

    // A backup the server fails keeps the good backup of the same minute, and leaves nothing
    // half-written beside it: whether the server refuses the file at once (no database) or fails
    // part-way through it (damaged data pages, after gbak has made and written its file, which it
    // then removes), and whether this station may rename files in the folder (the server then
    // writes under a temporary name) or may not (a folder of the server's own; the station then
    // never lets the server write over the good backup's name).
    fb.folder.write(QStringLiteral("brak.fdb"), QByteArray(8192, 'x'));
    const QString damaged = damageddatabase::make(fb.folder.filePath(QStringLiteral("zepsuta.fdb")));
    ASSERT_TRUE(damaged.isEmpty()) << damaged.toStdString();
    // The station's user may look into the server's folder but not change it.
    ASSERT_TRUE(QFile::setPermissions(fb.folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                            | QFile::ExeOther));
    struct Case
    {
        const char *name;
        QString database;
        bool stationMayRename;
        bool partWay; // gbak wrote part of its file before it failed
    };
    const Case cases[] = {
        {"no database, the station's folder", QStringLiteral("brak"), true, false},
        {"damaged pages, the station's folder", QStringLiteral("zepsuta"), true, true},
        {"no database, the server's folder", QStringLiteral("brak"), false, false},
        {"damaged pages, the server's folder", QStringLiteral("zepsuta"), false, false},
    };
    const QByteArray good("a good backup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString earlier = c.database + QStringLiteral("_2026_01_02_03_04.gbk");
        fb.folder.write(earlier, good);
        if (!c.stationMayRename && ::geteuid() != 0) {
            GTEST_SKIP() << "a folder the server may change and this station may not needs two users: run as root";
        }
        QStringList output;
        DatabaseBackup::Sink sink{{}, {}, [&](const QString &l) { output.append(l); }};
        DbServiceResult failed;
        {
            std::optional<RunAsNobody> nobody;
            if (!c.stationMayRename) {
                nobody.emplace();
                ASSERT_TRUE(nobody->ok);
            }
            failed = DatabaseBackup::run({fb.serverName() + QLatin1Char(':') + fb.folder.filePath(c.database + QStringLiteral(".fdb"))},
                                         login, TDateTime::encode(2026, 1, 2, 3, 4), sink);
        }
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(fb.folder.read(earlier), good);
        EXPECT_EQ(QDir(fb.folder.path()).entryList({c.database + QLatin1Char('*')}, QDir::Files | QDir::Hidden),
                  (QStringList{c.database + QStringLiteral(".fdb"), earlier}));
        // The damaged database fails where its table's rows are read, not at the attach.
        EXPECT_EQ(output.join(u'\n').contains(QStringLiteral("writing data for table ") + damageddatabase::Table),
                  c.partWay)
            << output.join(u'\n').toStdString();
        if (!c.stationMayRename) {
            EXPECT_TRUE(failed.error.contains(fb.folder.filePath(earlier))) << failed.error.toStdString();
        }
    }

    // Where nothing of the name exists, the server writes a backup into its own folder for a
    // station that may not change it.
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a folder the server may change and this station may not needs two users: run as root";
        RunAsNobody nobody;
        ASSERT_TRUE(nobody.ok);
        const DbServiceResult r = DatabaseBackup::run({connectionName}, login, TDateTime::encode(2026, 1, 2, 3, 5), {});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
    EXPECT_GT(QFileInfo(fb.folder.filePath(QStringLiteral("tarvo_2026_01_02_03_05.gbk"))).size(), 0);
}

} // namespace
