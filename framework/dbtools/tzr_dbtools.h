// Database connection tools: the login parameters every connection of the framework uses.
#pragma once

#include <QString>

class TZR_DBTools
{
public:
    // One line each of a Firebird connection parameter list.
    QString dbc_login;
    QString dbc_password;
    QString dbc_charset;
    // Replace the default login with the protected one of the server ini.
    bool change_login = false;
    // The server login in its protected form, as the server ini holds it.
    QString change_login_key;

    // The default login: SYSDBA, the installation's database password (a setting with no
    // built-in value), code page 1250 as the connection's character set.
    void setDefaultLogin(const QString &databasePassword);
};
