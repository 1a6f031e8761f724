// Database connection tools: connecting the framework's databases, the server login, the server's clock.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>

#include <array>

class DbQuery;
class ProtectedValue;
class TZRConfig;
class TZR_Dialog;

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

    // Connects CFG.DB.BaseDataBase to CFG.DB.Local_Database_path + fn, then the photo database
    // ("fotobase.fdb", and reads CFG.A.nr_wersji_bazy from Zver row 1 through CFG.DB.TOOLIBQ)
    // and the file-storage database ("bazaplikow.fdb" always through "localhost:") when the
    // configuration uses them. The first failure is reported through D.DBError and ends the
    // call with false; the caller then ends the program.
    bool PodlaczBazeJS(TZRConfig &CFG, TZR_Dialog &D, const QString &fn, bool test);

    // Connects the named connection to CFG.A.path_SerwerDataBase + filename with the login lines.
    // inifile is shown in an error report; empty means the server ini. False after a reported
    // failure; the caller then ends the program.
    bool DB_Link(TZRConfig &CFG, TZR_Dialog &D, const QString &connectionName, const QString &filename,
                 QString inifile);

    // Replaces dbc_login and dbc_password with the server login held in change_login_key
    // ("user$password", protected; an older Base64 value is still accepted). False, and the
    // login lines unchanged, when the key cannot be opened.
    bool ChangeServerLogin(const ProtectedValue &protector);
    bool ChangeServerLogin();

    // The server's date and time from czas_serwera through the tool query; 0 on any failure.
    TDateTime GetServerDateTime(DbQuery &TOOLIBQ);

    // Template to Firebird string expression: ">" -> "||'", "<" -> "'||", "^" -> "'".
    static QString splf(const QString &mask);
};
