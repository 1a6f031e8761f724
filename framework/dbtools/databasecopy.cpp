#include "framework/dbtools/databasecopy.h"

#include "framework/cab/tcabfile.h"
#include "framework/dbtools/dbbackupservice.h"
#include "framework/helpers/outputfilecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace {

struct FileId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FileId &) const = default;
};

std::optional<FileId> fileId(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

struct Attached
{
    QString connectionName;
    QString path;
    std::optional<FileId> id;
};

// Only files this host opens can be frozen and compared: embedded names and "localhost:".
std::vector<Attached> attachedFiles(const QStringList &connections)
{
    std::vector<Attached> out;
    for (const QString &c : connections) {
        const QSqlDatabase db = QSqlDatabase::database(c, false);
        if (!db.isValid() || !db.isOpen())
            continue;
        const DbConnectionName n = DbConnectionName::split(db.databaseName());
        if (!n.embedded() && n.server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
            continue;
        out.push_back({c, n.path, fileId(n.path)});
    }
    return out;
}

// The engine marks a database frozen by BEGIN BACKUP in its header page; a copy taken meanwhile
// carries the mark and would look for the original's difference file. The flags word sits at
// byte 42 of the header page (page type 1, the file's first bytes), the backup state in bits 10
// and 11.
bool clearBackupState(QByteArray &head, qint64 size, QString *error)
{
    constexpr qint64 FlagsOffset = 42;
    constexpr quint16 BackupStateMask = 0x0C00;
    if (size < FlagsOffset + 2 || head[0] != 1) {
        *error = QStringLiteral("not a database file");
        return false;
    }
    quint16 flags = quint16(quint8(head[FlagsOffset])) | quint16(quint8(head[FlagsOffset + 1]) << 8);
    flags &= ~BackupStateMask;
    head[FlagsOffset] = char(flags & 0xff);
    head[FlagsOffset + 1] = char(flags >> 8);
    return true;
}

bool copyFile(const QString &source, const QString &destination, bool frozenDatabase, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    // The files hold every user's password hashes.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bool first = true;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (first && frozenDatabase && !clearBackupState(buffer, n, error)) {
            out.cancelWriting();
            return false;
        }
        first = false;
        if (out.write(buffer.constData(), n) != n) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // commit() flushes to disk before it renames over the destination.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool exec(const QString &connection, const QString &statement, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (q.exec(statement))
        return true;
    *error = q.lastError().text();
    return false;
}

// The file of an attached database is read between BEGIN BACKUP and END BACKUP on its connection.
bool copyOne(const Attached *frozen, const QString &source, const QString &destination, QString *error)
{
    bool ok = true;
    if (frozen)
        ok = exec(frozen->connectionName, QStringLiteral("ALTER DATABASE BEGIN BACKUP"), error);
    if (ok)
        ok = copyFile(source, destination, frozen != nullptr, error);
    if (frozen) {
        // Ended whatever the copy did: the database would otherwise keep growing its difference file.
        QString endError;
        if (!exec(frozen->connectionName, QStringLiteral("ALTER DATABASE END BACKUP"), &endError) && ok) {
            ok = false;
            *error = endError;
        }
    }
    return ok;
}

const Attached *attachedAt(const std::vector<Attached> &attached, const std::optional<FileId> &id)
{
    if (!id)
        return nullptr;
    for (const Attached &a : attached)
        if (a.id && *a.id == *id)
            return &a;
    return nullptr;
}

// The database folder the connection name gives, "localhost:" dropped; empty when it gives none
// usable here. A connection by alias has no folder, and a relative one would be read from the
// program's current folder: both would copy files that are not the database's.
QString localFolder(const QString &databaseFolder)
{
    QString folder = databaseFolder.trimmed();
    folder.remove(QStringLiteral("localhost:"));
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    return folder;
}

QString noFolderText(const QString &databaseFolder)
{
    return QStringLiteral("Nazwa bazy danych nie wskazuje jej katalogu, nie ma czego kopiować: \"") + databaseFolder +
           QStringLiteral("\"");
}

} // namespace

bool DatabaseCopy::isValidEntry(const QString &entry)
{
    return !entry.isEmpty() && !entry.contains(QLatin1Char('/')) && !entry.contains(QLatin1Char('\\')) &&
           !entry.contains(QStringLiteral("..")) && entry != QStringLiteral(".");
}

DatabaseCopyResult DatabaseCopy::copy(const DatabaseCopyRequest &request)
{
    DatabaseCopyResult result;
    const auto refuse = [&](const QString &reason) {
        result.outcome = DatabaseCopyResult::Outcome::Refused;
        result.reason = reason;
        return result;
    };
    // QDir("") is the current folder: an empty text names no folder at all.
    const QFileInfo target(request.target.trimmed());
    if (request.target.trimmed().isEmpty() || !target.isDir()) {
        result.outcome = DatabaseCopyResult::Outcome::TargetNotFound;
        return result;
    }
    const QString folder = localFolder(request.databaseFolder);
    if (folder.isEmpty())
        return refuse(noFolderText(request.databaseFolder));
    const QString sourceFolder = QFileInfo(folder).canonicalFilePath();
    if (!sourceFolder.isEmpty() && target.canonicalFilePath() == sourceFolder)
        return refuse(QStringLiteral("Katalog docelowy jest katalogiem bazy danych"));

    QStringList entries;
    for (const QString &e : request.entries) {
        if (e.isEmpty())
            continue;
        if (!isValidEntry(e))
            return refuse(QStringLiteral("Niedozwolona nazwa pliku na liście kopii: ") + e);
        entries.append(e);
    }

    const std::vector<Attached> attached = attachedFiles(request.attachedConnections);
    std::vector<std::optional<FileId>> sourceIds;
    for (const QString &e : entries)
        sourceIds.push_back(fileId(QDir(folder).filePath(e)));
    const QDir targetDir(target.absoluteFilePath());
    for (const QString &e : entries) {
        // Each copy is renamed over its name: a pipe, a device node or a folder there is refused
        // before any file is copied.
        if (const OutputFileCheck out = checkOutputFile(targetDir.filePath(e)); out.refused())
            return refuse(out.refusal);
        const std::optional<FileId> dest = fileId(targetDir.filePath(e));
        if (!dest)
            continue;
        bool live = false;
        for (const auto &s : sourceIds)
            live = live || (s && *s == *dest);
        for (const Attached &a : attached)
            live = live || (a.id && *a.id == *dest);
        if (live)
            return refuse(QStringLiteral("Plik docelowy jest plikiem bazy danych: ") + targetDir.filePath(e));
    }

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &e = entries[i];
        const Attached *frozen = attachedAt(attached, sourceIds[i]);
        QString error;
        if (copyOne(frozen, QDir(folder).filePath(e), targetDir.filePath(e), &error))
            result.copied.append(e);
        else
            result.failures.append(e + QStringLiteral(": ") + error);
    }
    if (!result.failures.isEmpty())
        result.outcome = DatabaseCopyResult::Outcome::Failed;
    return result;
}

DatabasePackResult DatabaseCopy::pack(const DatabasePackRequest &request)
{
    DatabasePackResult result;
    const auto refuse = [&](const QString &reason) {
        result.outcome = DatabasePackResult::Outcome::Refused;
        result.reason = reason;
        return result;
    };
    const auto failed = [&](const QString &error) {
        result.outcome = DatabasePackResult::Outcome::Failed;
        result.error = error;
        return result;
    };
    const QFileInfo target(request.target.trimmed());
    if (request.target.trimmed().isEmpty() || !target.isDir()) {
        result.outcome = DatabasePackResult::Outcome::TargetNotFound;
        return result;
    }
    QString folder = localFolder(request.databaseFolder);
    if (folder.isEmpty())
        return refuse(noFolderText(request.databaseFolder));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString sourceFolder = QFileInfo(folder).canonicalFilePath();
    if (!sourceFolder.isEmpty() && target.canonicalFilePath() == sourceFolder)
        return refuse(QStringLiteral("Katalog docelowy jest katalogiem bazy danych"));
    const QString archiveFile = request.archiveName + QStringLiteral(".cab");
    if (!isValidEntry(archiveFile))
        return refuse(QStringLiteral("Niedozwolona nazwa archiwum: ") + archiveFile);

    TCABFile cab;
    cab.CompressionType = typMSZIP;
    for (const QString &e : request.entries) {
        if (e.isEmpty())
            continue;
        if (!isValidEntry(e))
            return refuse(QStringLiteral("Niedozwolona nazwa pliku na liście kopii: ") + e);
        const int before = cab.CABFileContents().Count();
        cab.CABFileContents().AddFiles(folder + e, QStringLiteral("baza"), true);
        // An archive without the database would pass for a good one.
        if (cab.CABFileContents().Count() == before)
            return failed(e + QStringLiteral(": nie znaleziono pliku"));
    }

    const QDir targetDir(target.absoluteFilePath());
    cab.CABFile = targetDir.filePath(archiveFile);
    const std::vector<Attached> attached = attachedFiles(request.attachedConnections);
    std::vector<std::optional<FileId>> sourceIds;
    for (const TCABFileEntry &e : cab.CABFileContents().items())
        sourceIds.push_back(fileId(e.Name));
    if (const std::optional<FileId> dest = fileId(cab.CABFile)) {
        bool live = attachedAt(attached, dest) != nullptr;
        for (const auto &s : sourceIds)
            live = live || (s && *s == *dest);
        if (live)
            return refuse(QStringLiteral("Plik docelowy jest plikiem bazy danych: ") + cab.CABFile);
    }

    // The archive holds everything in one cabinet folder, whose offsets are 32-bit: the sizes are
    // checked here, before any database is frozen or any file staged, and the refusal names the
    // database's own file rather than a staged copy.
    qint64 total = 0;
    QStringList names;
    for (const TCABFileEntry &e : cab.CABFileContents().items()) {
        const qint64 size = QFileInfo(e.Name).size();
        if (size > TCABFile::MaxFileSize)
            return refuse(QStringLiteral("Plik bazy danych ma 2 GiB lub więcej i nie zmieści się w archiwum: ") + e.Name);
        total += size;
        names.append(e.Name);
    }
    if (total > TCABFile::MaxFileSize)
        return refuse(QStringLiteral("Pliki bazy danych mają razem 2 GiB lub więcej i nie zmieszczą się w archiwum: ") +
                      names.join(QStringLiteral(", ")));

    // Frozen copies wait beside the archive, in a folder only this user can enter.
    QString staging;
    const auto cleanUp = [&] {
        if (!staging.isEmpty())
            QDir(staging).removeRecursively();
    };
    for (std::size_t i = 0; i < sourceIds.size(); ++i) {
        const Attached *frozen = attachedAt(attached, sourceIds[i]);
        if (!frozen)
            continue;
        TCABFileEntry &e = cab.CABFileContents()[int(i)];
        if (staging.isEmpty()) {
            QByteArray tmpl = QFile::encodeName(targetDir.filePath(QStringLiteral(".kopia_bazy.XXXXXX")));
            if (!::mkdtemp(tmpl.data()))
                return failed(targetDir.path() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            staging = QFile::decodeName(tmpl);
        }
        const QString own = staging + QLatin1Char('/') + QString::number(i);
        const QFileInfo source(e.Name);
        const QString staged = own + QLatin1Char('/') + source.fileName();
        QString error;
        if (!QDir().mkpath(own) || !copyOne(frozen, e.Name, staged, &error)) {
            cleanUp();
            return failed(source.fileName() + QStringLiteral(": ") +
                          (error.isEmpty() ? QStringLiteral("nie można utworzyć ") + own : error));
        }
        // The archive keeps the database file's own time, not the moment of the frozen copy.
        QFile stagedFile(staged);
        if (stagedFile.open(QIODevice::ReadOnly))
            stagedFile.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        e.Name = staged;
    }

    if (request.progress)
        cab.OnCompressProgress = [&](TCABFile *, qint64 pos, qint64 tot) { request.progress(pos, tot); };
    const bool packed = cab.Compress();
    cleanUp();
    if (!packed)
        return failed(cab.LastError().message());
    result.archive = cab.CABFile;
    return result;
}
