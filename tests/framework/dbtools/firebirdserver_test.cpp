// Several stations share one Firebird server: the station's connection, the database size and a
// backup through the server's services, against Debian's server started for this test alone
// (its own configuration, lock folder and security database in a temporary folder, a free
// loopback port, no system service). Without the server package the test is skipped.
#include "framework/dbtools/databasebackup.h"
#include "framework/dbtools/dbinformation.h"

#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace {

const QString ServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString EngineFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString Password = QStringLiteral("Serwer-Haslo-9");

int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The server's root folder links the engine's files and holds its own configuration; the
// SYSDBA password reaches the security database through a script file, never a command line.
class FirebirdServer
{
public:
    QString start()
    {
        if (!folder.isValid())
            return QStringLiteral("no temporary folder");
        port = freeLoopbackPort();
        const QDir root(folder.filePath(QStringLiteral("root")));
        QDir().mkpath(root.filePath(QStringLiteral("intl")));
        QDir().mkpath(folder.filePath(QStringLiteral("lock")));
        for (const char *name : {"plugins", "UDF", "firebird.msg", "lib", "plugins.conf", "intl/fbintl.conf"})
            QFile::link(EngineFolder + QLatin1Char('/') + QString::fromLatin1(name),
                        root.filePath(QString::fromLatin1(name)));
        // The server follows links to its character-set module and refuses one that resolves outside
        // its own root: a linked module loads, but every character set of it then reports "not
        // installed" (a restore fails on the first WIN1250 column). The module is copied instead.
        if (!QFile::copy(EngineFolder + QStringLiteral("/intl/libfbintl.so"),
                         root.filePath(QStringLiteral("intl/libfbintl.so"))))
            return QStringLiteral("the character-set module was not copied into the server's root");
        const QString security = folder.filePath(QStringLiteral("security3.fdb"));
        folder.write(QStringLiteral("root/firebird.conf"),
                     QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                    "AuthServer = Srp256, Srp\nUserManager = Srp\nServerMode = Super\n")
                         .arg(port)
                         .arg(security)
                         .toUtf8());
        folder.write(QStringLiteral("security.sql"),
                     QStringLiteral("create database '%1';\ncreate user SYSDBA password '%2' using plugin Srp;\ncommit;\n")
                         .arg(security, Password)
                         .toUtf8());
        QProcess isql;
        isql.setProcessEnvironment(environment());
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                    folder.filePath(QStringLiteral("security.sql"))});
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
            return QStringLiteral("the security database was not made: ") + QString::fromUtf8(isql.readAll());
        QFile::remove(folder.filePath(QStringLiteral("security.sql")));

        server.setProcessEnvironment(environment());
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(ServerBinary, {});
        if (!server.waitForStarted(30000))
            return QStringLiteral("the server did not start: ") + server.errorString();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!accepts(port)) {
            if (server.state() != QProcess::Running || std::chrono::steady_clock::now() > deadline)
                return QStringLiteral("the server never listened: ") + QString::fromUtf8(server.readAll());
            QThread::msleep(50);
        }
        return QString();
    }

    ~FirebirdServer()
    {
        if (server.state() == QProcess::Running) {
            server.terminate();
            if (!server.waitForFinished(30000))
                server.kill();
            server.waitForFinished(30000);
        }
    }

    QString serverName() const { return QStringLiteral("localhost/%1").arg(port); }

    TempFolder folder;
    QProcess server;
    int port = -1;

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), folder.filePath(QStringLiteral("root")));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), folder.filePath(QStringLiteral("lock")));
        env.insert(QStringLiteral("FIREBIRD_TMP"), folder.path());
        return env;
    }
};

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
}

} // namespace
