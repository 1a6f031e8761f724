// Database connection tools: connecting the framework's databases, the server login, the server's clock.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class DbQuery;
class ProtectedValue;

// What the tools need from the configuration: the connection names, the local database folder,
// which extra databases the installation uses, the server path and ini, and the tool queries.
struct TZR_DBSettings
{
    QString localDatabasePath;
    QString baseConnection;
    QString fotoConnection;
    QString fileConnection;
    bool useFotoDatabase = false;
    bool useFileDatabase = false;
    QString serverPath;
    QString serverIniFileName;
    // The main tool query reads the schema version; all three start over after each connection.
    DbQuery *toolQuery = nullptr;
    DbQuery *fotoToolQuery = nullptr;
    DbQuery *fileToolQuery = nullptr;
};

// A connection that could not be opened, in the four texts of the database error dialog.
struct TZR_DBFailure
{
    QString message;
    QString databaseName;
    QString error;
    QString iniFile;
};

// The outcome of a connection step. The tools never show anything: the caller reports a failure
// to the user and ends the program.
struct TZR_DBConnectResult
{
    std::optional<TZR_DBFailure> failure;
    // Zver's nrv from row 1, read once the photo database is connected (-1 without a tool
    // query); absent when the step never got that far.
    std::optional<int> schemaVersion;

    bool ok() const { return !failure; }
};

class TZR_DBTools
{
public:
    // Database files and file name of the copy window.
    std::array<QString, 10> bazy_do_kopiowania{};
    QString bazy_do_kopiowania_aFileName;

    // One line each of a connection parameter list: "user_name=…", "password=…", "lc_ctype=…".
    QString dbc_login;
    QString dbc_password;
    QString dbc_charset;
    // The server ini asks for its own login ([sql] use_key).
    bool change_login = false;
    // The server login in its protected form, as the server ini holds it ([sql] key).
    QString change_login_key;

    // The default login: SYSDBA, the installation's database password (a setting with no
    // built-in value) and the database's code page 1250.
    void setDefaultLogin(const QString &databasePassword);

    // Puts the login on a (closed) connection: user name and password from their lines (a line
    // without its key is left out), and UTF8 as the connection's character set whatever
    // dbc_charset names, since Qt's driver exchanges all text as UTF-8; Firebird converts it to
    // and from the database's code page. The login is never logged.
    void applyLogin(const QString &connectionName) const;

    // The name PodlaczBazeJS opens: ("localhost:" when test) + local folder + file.
    static QString localDatabaseName(const QString &localDatabasePath, const QString &fn, bool test);
    // The name DB_Link opens: the server path ("host:folder/" from the server ini) + file.
    static QString serverDatabaseName(const QString &serverPath, const QString &filename);

    // Connects the base connection to the local database folder + fn, then the photo database
    // ("fotobase.fdb", and reads the schema version from Zver row 1 through the tool query) and
    // the file-storage database ("bazaplikow.fdb" always through "localhost:") when the
    // installation uses them. Stops at the first failure, which the result carries.
    TZR_DBConnectResult PodlaczBazeJS(const TZR_DBSettings &settings, const QString &fn, bool test);

    // Connects the named connection to the server path + filename with the login lines. inifile
    // names the ini in a failure; empty means the server ini.
    TZR_DBConnectResult DB_Link(const TZR_DBSettings &settings, const QString &connectionName,
                                const QString &filename, QString inifile);

    // Replaces dbc_login and dbc_password with the server login held in change_login_key
    // ("user$password", protected; an older Base64 value is still accepted). False, and the
    // login lines unchanged, when the key cannot be opened.
    bool ChangeServerLogin(const ProtectedValue &protector);
    bool ChangeServerLogin();

    // The server's date and time from czas_serwera through the tool query; 0 on any failure.
    TDateTime GetServerDateTime(DbQuery &TOOLIBQ);

    // Template to Firebird string expression: ">" -> "||'", "<" -> "'||", "^" -> "'".
    static QString splf(const QString &mask);

    // The SQL window runs whatever the operator types, so it opens only behind the installation's
    // own password: [serwis] haslo_sql of the settings ini, a stored password (the program
    // replaces a value written in the clear by its hash at start-up). No password set: the
    // window stays shut.
    static inline const QString SQLWindowSection = QStringLiteral("serwis");
    static inline const QString SQLWindowKey = QStringLiteral("haslo_sql");

    // The forms library's SQL window on a connection. The program installs it; these tools link
    // no widgets.
    using SQLWindowOpener = std::function<void(const QString &connectionName)>;
    static void setSQLWindowOpener(SQLWindowOpener opener);

    struct SQLWindowGate
    {
        QString settingsIniPath;
        // The operator's answer to the password question; empty when cancelled.
        std::function<QString()> askPassword;
        // A message for the operator.
        std::function<void(const QString &message)> tell;
    };
    enum class SQLWindowOutcome { Disabled, Refused, NotInstalled, Opened };

    // Opens the SQL window on connectionName once the operator gave the installation's password.
    // Disabled (and said so) without a password set; Refused, silently, on an empty or wrong answer.
    SQLWindowOutcome SQLEdytor(const QString &connectionName, const SQLWindowGate &gate) const;

    // Replaces a password written in the clear by its stored form. False when such a value
    // could not be rewritten.
    static bool protectSQLWindowPassword(const QString &settingsIniPath);

    // The update-script window: shows script S titled nazwa and runs it through ibq when the
    // operator asks. The tools link no widgets, so the program installs it; installing returns
    // the window it replaces.
    using SQLUpdaterWindow = std::function<bool(DbQuery &ibq, const QStringList &S, const QString &nazwa)>;
    static SQLUpdaterWindow setSQLUpdaterWindow(SQLUpdaterWindow window);
    // True only when the operator ran the script and every block of it succeeded; false
    // without an installed window.
    bool SQLUpdater(DbQuery &ibq, const QStringList &S, const QString &nazwa);

    // The database information, backup and copy windows, each made for one call, shown modally
    // and freed. The program installs them (these tools link no widgets); installing returns the
    // window it replaces. An opener without an installed window does nothing and says false.
    enum class DatabaseToolWindowKind { Information, Backup, Copy };
    using DatabaseToolWindow = std::function<void(TZR_DBTools &tools)>;
    static DatabaseToolWindow setDatabaseToolWindow(DatabaseToolWindowKind kind, DatabaseToolWindow window);
    bool ZDBInfo();
    bool DataBaseBackup();
    bool DataBaseCopyForm();

private:
    bool openDatabaseToolWindow(DatabaseToolWindowKind kind);
};
