// Plain copies of the database files into a folder of the operator's choice. The live database is
// never a target, each file is replaced whole or not at all, and a database this program has
// attached is frozen while its file is read, so the copy is consistent while the station writes.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct DatabaseCopyRequest
{
    // The database folder as the connection name gives it ("localhost:" is dropped).
    QString databaseFolder;
    // File names inside that folder; empty entries are skipped.
    QStringList entries;
    // The operator's target folder.
    QString target;
    // Qt connection names of the databases this program keeps open; a file of one of them is
    // copied between BEGIN BACKUP and END BACKUP on that connection.
    QStringList attachedConnections;
};

struct DatabaseCopyResult
{
    enum class Outcome { Copied, TargetNotFound, Refused, Failed };
    Outcome outcome = Outcome::Copied;
    // Why the request was refused (Refused).
    QString reason;
    // One line per file that could not be copied, "name: error" (Failed).
    QStringList failures;
    QStringList copied;
};

// The same files packed into one cabinet archive in the operator's folder.
struct DatabasePackRequest
{
    QString databaseFolder;
    // File names (or masks) inside the database folder; each must match at least one file.
    QStringList entries;
    QString target;
    // The archive's file name without ".cab".
    QString archiveName;
    QStringList attachedConnections;
    // The archive component's progress: bytes packed so far of the total.
    std::function<void(qint64 pos, qint64 tot)> progress;
};

struct DatabasePackResult
{
    enum class Outcome { Packed, TargetNotFound, Refused, Failed };
    Outcome outcome = Outcome::Packed;
    // Why the request was refused (Refused).
    QString reason;
    // What went wrong while packing (Failed); no archive was written.
    QString error;
    // The archive written (Packed).
    QString archive;
};

class DatabaseCopy
{
public:
    // A copy-list entry names a file directly in the database folder: no separator, no "..".
    static bool isValidEntry(const QString &entry);

    // Refuses the whole request before anything is written when the target is missing (an empty
    // text included), the database folder is empty or relative (a connection by alias names no
    // folder), an entry is not a plain file name, or a destination is the database folder
    // itself or the same file (path or inode) as a source or an attached database. Otherwise
    // copies every entry it can, each through a temporary file flushed and renamed over the
    // destination, owner read/write only, and lists each one that failed.
    static DatabaseCopyResult copy(const DatabaseCopyRequest &request);

    // Packs every file matching an entry (subfolders included) under "baza" into
    // target/archiveName.cab through the cabinet component: written owner-only to a temporary
    // name and renamed, so a failure leaves no archive and an older one intact. Refused as the
    // plain copy is (the database folder as target, the archive being a source or an attached
    // database, an entry that is not a plain name), and when a file, or all of them together, is
    // 2 GiB or more: that is found before any database is frozen or anything is staged, and the
    // reason names the database file. A file of an attached database is first copied
    // while that database is frozen into a private folder beside the archive, with the frozen mark
    // cleared, and packed from there; the folder goes when packing ends.
    static DatabasePackResult pack(const DatabasePackRequest &request);
};
