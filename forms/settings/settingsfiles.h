// What the settings dialogs do to files, without a window: load and save an edited text file,
// build the connection-error report, and read and write the ini keys of the crash-report and
// mail-account settings with their passwords kept protected.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class ProtectedValue;
class TIniFile;

namespace qbn {

// ---- edited text files -----------------------------------------------------------------------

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

// ---- the connection-error report -------------------------------------------------------------

struct ConnectionReport
{
    QDate date;
    QString application;
    QString database;
    QString error;
    QString iniPath;
    QString iniText;
};

// Keys whose values the report never quotes, in any case.
bool isSecretIniKey(QStringView key);
// A "key=value" line of a secret key with a value keeps everything up to the '=' and shows
// "*****" for the value; every other line comes back as it is.
QString maskSecretIniLine(const QString &line);

// The report as it goes to a file or the clipboard, line by line; the ini file's secrets masked.
QStringList connectionReportLines(const ConnectionReport &report);

// ---- protected passwords in settings dialogs ---------------------------------------------------

// One protected key as a settings dialog shows it and writes it back.
struct SecretSetting
{
    // What the password edit starts with.
    QString shown;
    // Set when the stored value is a protected one that does not open here: the edit starts
    // empty, note says why, and the stored value is kept unless a new password is typed.
    bool unreadable = false;
    QString note;

    static SecretSetting read(const ProtectedValue &protector, const TIniFile &ini, const QString &section,
                              const QString &key);

    // What to store for what the edit holds: keep (write nothing) for an unreadable value left
    // untouched, "" for an empty password, otherwise the protected form; error when protecting
    // failed (then nothing may be written).
    struct Stored
    {
        bool keep = false;
        QString value;
        QString error;
    };
    Stored toStore(const ProtectedValue &protector, const QString &typed, bool edited) const;
};

// ---- the crash-report settings ([EurekaSets]) --------------------------------------------------

struct EurekaSettings
{
    int lmode = 1;
    QString userpath;
    int mailmode = 0;
    QString mail;
    QString smail;
    QString host;
    int port = 25;
    QString login;
    SecretSetting pass;

    static const QString Section;

    static EurekaSettings load(const QString &iniPath, const ProtectedValue &protector);

    // Writes the nine keys; typedPass is what the password edit holds and passEdited whether the
    // user changed it. Nothing is written when the password cannot be protected. Returns the
    // problems (empty: all written), each naming the key or the file.
    QStringList save(const QString &iniPath, const ProtectedValue &protector, const QString &typedPass,
                     bool passEdited) const;
};

// ---- the mail accounts ([mail1]..[mail3]) ------------------------------------------------------

struct MailAccount
{
    QString account;
    QString serverName;
    QString serverUser;
    SecretSetting serverPassword;
    QString fromAdress;
    int serverPort = 25;
    bool smtpAuthentication = true;
};

struct MailAccountEdit
{
    QString account;
    QString serverName;
    QString serverUser;
    QString serverPassword;
    bool passwordEdited = false;
    QString fromAdress;
    int serverPort = 25;
    bool smtpAuthentication = true;
};

struct MailSettings
{
    static constexpr int Accounts = 3;
    std::array<MailAccount, Accounts> accounts;

    // "mail1".."mail3" for index 0..2.
    static QString section(int index);

    static MailSettings load(const QString &iniPath, const ProtectedValue &protector);

    // Writes every key of the three sections, as save of EurekaSettings does.
    QStringList save(const QString &iniPath, const ProtectedValue &protector,
                     const std::array<MailAccountEdit, Accounts> &edits) const;
};

} // namespace qbn
