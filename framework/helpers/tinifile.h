// An ini file read and written with Windows profile semantics, one open-read/write-close per call.
#pragma once

#include <QString>
#include <QStringList>

// Sections and keys match without regard to case; whitespace around keys and values is dropped and a
// value in matching quotes is unquoted on read. ';' and '#' start comment lines. A write replaces one
// line (or adds one) and keeps every other line of the file as it was, then replaces the file atomically.
// Files are read as UTF-8 when they are valid UTF-8, otherwise as code page 1250, and written as UTF-8.
class TIniFile
{
public:
    // A relative name is taken from the default folder (see setDefaultFolder).
    explicit TIniFile(const QString &fileName);

    // The absolute path this object reads and writes.
    QString FileName() const { return m_fileName; }

    // Folder for relative file names; the program's start-up sets it. Until then: the executable's
    // folder when an application object exists, otherwise the current folder.
    static void setDefaultFolder(const QString &folder);
    static QString defaultFolder();

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, "$hex" or "0xhex" (optionally signed) within 32 bits; anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // "true"/"false" in any case, or a whole number (non-zero is true); anything else gives the default.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    // Either '.' or ',' as the decimal separator (files written on Polish Windows use ',').
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;

    // False when the file cannot be written (a missing folder is not created) or when the section,
    // key or value could not be read back as written (line breaks, '=' in a key, ']' in a section).
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    // Written as 1 or 0.
    bool WriteBool(const QString &section, const QString &key, bool value);
    // Written with '.' and the fewest digits that read back the same value.
    bool WriteFloat(const QString &section, const QString &key, double value);

    // As the stored files' readers expect: a section exists when it holds at least one key.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // Keys of the section in file order, each once.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // "key=value" for each key of the section, values as ReadString gives them.
    QStringList ReadSectionValues(const QString &section) const;

    // Both remove every section or key line of that name; false only when the file cannot be read or written.
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);

private:
    QString m_fileName;
};
