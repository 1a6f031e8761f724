/*
 * Fills the connection parameter lines with the default login, each as key=value text.
 */
#include "framework/dbtools/tzr_dbtools.h"

void TZR_DBTools::setDefaultLogin(const QString &databasePassword)
{
    dbc_login = QStringLiteral("user_name=SYSDBA");
    dbc_password = QStringLiteral("password=") + databasePassword;
    dbc_charset = QStringLiteral("lc_ctype=WIN1250");
}
