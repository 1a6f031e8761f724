/*
 * Runs the backup service over the listed databases in turn, naming every backup from the one time
 * the caller passed and reporting through callbacks that may each be unset.
 */
#include "framework/dbtools/databasebackup.h"

namespace {

QString fileNameOf(const QString &path)
{
    // Without a separator both searches give -1, so mid(0) keeps the whole name; in "/db/x.fdb"
    // the cut is 3 and "x.fdb" remains.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

QString DatabaseBackup::failureText(const QString &fileName, const QString &error)
{
    return QStringLiteral("Błąd kopii bazy ") + fileName + QStringLiteral(": ") + error;
}

DbServiceResult DatabaseBackup::run(const QStringList &connectionNames, const DbServiceLogin &login, TDateTime now,
                                    const Sink &sink)
{
    const auto status = [&](const QString &line) {
        if (sink.status)
            sink.status(line);
    };
    for (const QString &connectionName : connectionNames) {
        if (sink.clearOutput)
            sink.clearOutput();
        const DbConnectionName database = DbConnectionName::split(connectionName);
        const QString fileName = fileNameOf(database.path);
        status(QStringLiteral("Start generowania kopii bazy ") + fileName);
        const QString backupFile = backupFileNameFor(database.path, now);
        // An unset output needs no guard here: the service tests it before each line.
        const DbServiceResult r = DbBackupService::backup(database, login, backupFile, sink.output);
        if (!r.ok) {
            status(failureText(fileName, r.error));
            // Backups finished earlier in the list stay on disk.
            return r;
        }
        status(QStringLiteral("Plik kopii :") + backupFile + QStringLiteral(" wygeneraowano w katalogu bazy"));
    }
    // An empty list also ends here, as a success.
    return {true, {}};
}
