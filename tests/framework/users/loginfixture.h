// What both users objects' tests start from: a fresh embedded database named in the
// configuration, a settings file in a folder of their own, a scripted dialog and the messages
// the login shows.
#pragma once

#include "framework/core/tzrconfig.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

inline const QString NoRight = QStringLiteral("Nie masz uprawnień !!! ");
inline const QString WrongPassword = QStringLiteral("Hasło nieprawidłowe ! ");

inline QString hashed(const QString &password)
{
    return QString::fromLatin1(StoredPassword::make(password));
}

class LoginDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cfg.DB.BaseDataBase = db.connectionName();
        cfg.A.SetIniFile = folder.filePath(QStringLiteral("TarvoVidaSVSets.ini"));
    }

    // The first column of the first row, or an empty text.
    QString value(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    void writeSettings(const QString &section, const QString &key, const QString &text)
    {
        TIniFile ini(cfg.A.SetIniFile);
        ASSERT_TRUE(ini.WriteString(section, key, text));
    }

    TempFolder folder;
    ScopedEnv xdg{"XDG_CONFIG_HOME", folder.path() + QStringLiteral("config")};
    TestDatabase db;
    TZRConfig cfg;
    ScriptedDialog dialog;
    QMap<QString, int> ids;
};
