// Helpers of the program tests where the station program shares its database with another
// process: an embedded engine root of the test's own in classic mode, and an isql-fb session as
// the other process (holding the event and hourly tables, counting rows).
//
// Two processes can only share an embedded database with the engine in classic mode, so both run
// on an engine root of the test's own (FIREBIRD) with ServerMode = Classic and a lock folder of
// its own (FIREBIRD_LOCK).
#pragma once

#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <functional>

// Polls condition every 50 ms until it holds (true) or limitMs have passed (false).
inline bool waitUntil(const std::function<bool()> &condition, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class ClassicEngine
{
public:
    // An engine root with the system's engine files and a configuration of its own.
    ClassicEngine()
    {
        const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
        const QDir root(m_folder.filePath(QStringLiteral("root")));
        QDir().mkpath(root.filePath(QStringLiteral("intl")));
        QDir().mkpath(m_folder.filePath(QStringLiteral("lock")));
        for (const char *name : {"plugins", "UDF", "firebird.msg", "lib", "plugins.conf", "intl/fbintl.conf"})
            QFile::link(system + QLatin1Char('/') + QString::fromLatin1(name), root.filePath(QString::fromLatin1(name)));
        // The engine refuses a character-set module whose link resolves outside its root.
        if (!QFile::copy(system + QStringLiteral("/intl/libfbintl.so"), root.filePath(QStringLiteral("intl/libfbintl.so"))))
            m_error = QStringLiteral("the character-set module was not copied");
        // A process killed outright leaves its locks behind until a waiting one probes for dead
        // owners, which it does each deadlock timeout: a second instead of ten.
        m_folder.write(QStringLiteral("root/firebird.conf"), "ServerMode = Classic\nDeadlockTimeout = 1\n");
    }

    // Empty when the root is usable; else why not.
    QString error() const { return m_error; }

    // The environment of a process on this engine: the station program on the program folder
    // home, or an isql-fb beside it.
    QProcessEnvironment environment(const QString &home) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), m_folder.filePath(QStringLiteral("root")));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), m_folder.filePath(QStringLiteral("lock")));
        env.insert(QStringLiteral("TARVO_HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private:
    TempFolder m_folder;
    QString m_error;
};

// An isql-fb on the database beside the station program. Statements are sent as they would be
// typed; each call waits until isql has answered them.
class IsqlSession
{
public:
    IsqlSession() = default;
    IsqlSession(const IsqlSession &) = delete;
    IsqlSession &operator=(const IsqlSession &) = delete;
    // Rolls back whatever it holds.
    ~IsqlSession() { end(); }

    bool start(const QProcessEnvironment &env, const QString &file)
    {
        m_isql.setProcessEnvironment(env);
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        m_isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
        return m_isql.waitForStarted(10000) && run(QByteArray());
    }

    // Runs the statements, then waits up to limitMs for isql to have done them. What it said
    // for them is in said().
    bool run(const QByteArray &statements, int limitMs = 30000)
    {
        // Built by the engine, so the echo of the statement itself never matches.
        const QByteArray marker = "answered" + QByteArray::number(++m_calls);
        m_said.clear();
        m_isql.write(statements + "\nSELECT 'answered' || '" + QByteArray::number(m_calls) + "' FROM rdb$database;\n");
        return waitUntil(
            [&] {
                m_isql.waitForReadyRead(20);
                m_said += m_isql.readAll();
                return m_said.contains(marker) || m_isql.state() != QProcess::Running;
            },
            limitMs)
               && m_said.contains(marker);
    }
    QByteArray said() const { return m_said; }

    // Reserves log_ev and raporth for protected write, as a second program or a long maintenance
    // job on the same database would: every insert of another process waits on the lock.
    bool holdTables() { return run("COMMIT;\nSET TRANSACTION WAIT RESERVING log_ev, raporth FOR PROTECTED WRITE;"); }

    // The number of rows the select counts ("select count(*) from ..."), as committed now; -1
    // when isql did not answer.
    qint64 count(const QString &select)
    {
        // Each count in a transaction of its own, so that it sees what was committed since the last.
        if (!run("COMMIT;\nSELECT 'rows=' || (" + select.toUtf8() + ") FROM rdb$database;"))
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("rows=(\\d+)")).match(QString::fromUtf8(m_said));
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

    // Rolls back (letting go of any tables held) and ends isql; true once it has ended.
    bool end()
    {
        if (m_isql.state() == QProcess::NotRunning)
            return true;
        m_isql.write("ROLLBACK;\nQUIT;\n");
        m_isql.closeWriteChannel();
        if (m_isql.waitForFinished(30000))
            return true;
        m_isql.kill();
        m_isql.waitForFinished(10000);
        return false;
    }

private:
    QProcess m_isql;
    QByteArray m_said;
    int m_calls = 0;
};
