// Debian's Firebird server started for one test process alone: its own configuration, lock
// folder and security database in a temporary folder, a free loopback port, no system service,
// SYSDBA's password known to the test. Tests that need a shared server skip without the package.
#pragma once

#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace firebirdserver {

inline const QString ServerBinary = QStringLiteral("/usr/sbin/firebird");
inline const QString EngineFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
inline const QString Password = QStringLiteral("Serwer-Haslo-9");

inline int freeLoopbackPort()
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

inline bool accepts(int port)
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

    // A client configuration under which "localhost:path" reaches this server, and, when
    // plainPathsToo, a plain file path as well (the loopback provider in place of the engine's
    // own): a client set up as a station whose database lives on a server. The client library
    // reads it once per process, from the folder FIREBIRD names at its first call.
    QString clientRoot(bool plainPathsToo)
    {
        const QDir root(folder.filePath(QStringLiteral("client")));
        QDir().mkpath(root.path());
        for (const char *name : {"plugins", "firebird.msg", "lib", "plugins.conf", "intl"})
            QFile::link(EngineFolder + QLatin1Char('/') + QString::fromLatin1(name),
                        root.filePath(QString::fromLatin1(name)));
        QByteArray conf = QStringLiteral("RemoteServicePort = %1\n").arg(port).toUtf8();
        if (plainPathsToo)
            conf += "Providers = Remote, Loopback\n";
        folder.write(QStringLiteral("client/firebird.conf"), conf);
        return root.path();
    }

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

} // namespace firebirdserver
