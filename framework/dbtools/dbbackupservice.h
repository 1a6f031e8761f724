// Backups through the Firebird services API, and the naming rules they rely on: where a
// connection name points, what a backup file is called, which login the service gets.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>

#include <functional>

// A connection name taken apart. "host:path" (also "host/port:path", "localhost:path") names a
// server; a name without ':' is a file the embedded engine opens in this process.
struct DbConnectionName
{
    QString server; // empty for the embedded engine
    QString path;

    bool embedded() const { return server.isEmpty(); }
    static DbConnectionName split(const QString &connectionName);
};

// The login lines of the database tools ("user_name=…", "password=…"); a line without its key
// gives an empty value.
struct DbServiceLogin
{
    QString user;
    QString password;
    static DbServiceLogin fromLines(const QString &loginLine, const QString &passwordLine);
};

// The backup file beside the database: the database file name without its extension, "_", the
// date-time file-name text and ".gbk", in the database's folder. Both '/' and '\' separate
// folders, since a server's path may be a Windows one.
QString backupFileNameFor(const QString &databasePath, TDateTime now);

struct DbServiceResult
{
    bool ok = false;
    QString error;
};

class DbBackupService
{
public:
    using LineSink = std::function<void(const QString &line)>;

    // Backs the database up into backupFile with the service of the connection's server (the
    // embedded engine's own service when there is none): verbose, limbo transactions ignored,
    // each output line handed to line as it arrives. The login goes into the service parameter
    // block only. The service is detached before this returns, whatever happened. The backup is
    // written under a temporary name beside backupFile and renamed over it only when whole, so a
    // failed run leaves whatever backupFile held. A remote server, whose folders this machine
    // cannot reach, or a local one writing where this process may not rename, writes backupFile
    // itself, and its gbak removes that file when the backup fails part-way: a local server is
    // therefore never started over an existing backupFile (refused, nothing written), while a
    // remote one is, and its failure loses the earlier backup of that name. A backup on this
    // machine ends owner read/write only (the embedded engine's is created so; a local server's
    // is changed so when this process owns it), and its rename is flushed with the folder.
    // Before it starts, a backup beside its target removes what killed backups of the same
    // database left there.
    static DbServiceResult backup(const DbConnectionName &database, const DbServiceLogin &login,
                                  const QString &backupFile, const LineSink &line);

    // Restores backupFile into a new database file at target (never over an existing one).
    static DbServiceResult restore(const DbConnectionName &target, const DbServiceLogin &login,
                                   const QString &backupFile, const LineSink &line);
};
