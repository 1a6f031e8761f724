// The settings dialogs' file work: load and save an edited text file, and write ini keys, each
// refusal naming the file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qbn {

struct SettingsText
{
    bool exists = false;
    QString text;
    // Kept so a save writes the file back with the mark it had.
    bool hadBom = false;
    // Set when the file exists but could not be read.
    QString error;
};

// Read through the shared text-file decoder (UTF-8, or code page 1250 for files from the
// Windows installation).
SettingsText loadSettingsText(const QString &path);

// Why path cannot be written, or "" when it can. A file without any write permission bit counts
// as read-only even for a user the system would let through (an administrator), as the read-only
// attribute does; a missing folder is never created.
QString settingsWriteProblem(const QString &path);

// Saves text as UTF-8 (the form every ini write of the program uses), replacing the file whole.
// Returns "" on success, otherwise a message naming the file.
QString saveSettingsText(const QString &path, const QString &text, bool withBom);

// Saves a report as UTF-8, readable by its owner only (it quotes connection details).
QString saveReportText(const QString &path, const QString &text);

struct IniKeyWrite
{
    QString section;
    QString key;
    QString value;
};

// Writes the keys in order up to the first that fails (a file that refuses one key refuses them
// all). Returns the problem, naming the file, or an empty list. Callers protect their passwords
// before they come here, so a password that cannot be protected leaves the whole file as it was.
QStringList writeIniKeys(const QString &iniPath, const QList<IniKeyWrite> &writes);

} // namespace qbn
