// The framework as a program starts it: start-up in a temporary program folder, then the
// settings ini, SQL through the shortcuts, a blob and a protected secret on a fresh database.
#include "framework/core/txzerdanplus.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/sql/tvsys.h"

#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(FrameworkStart, StartsAndServesIniSqlBlobsAndSecrets)
{
    TempFolder program;
    TempFolder config;
    ScopedEnv home("TARVO_HOME", QFile::encodeName(program.path()));
    ScopedEnv tmp("TMPDIR", QFile::encodeName(program.path()));
    program.write(QStringLiteral("bazy/.keep"), QByteArray());

    TestDatabase database;
    TXZerdanPlus &root = TXZerdanPlus::instance();
    DbQuery toolQuery(database.connectionName());
    root.CFG.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
    root.CFG.S.AppName = QStringLiteral("Tarvo Rira VE");
    root.CFG.DB.BaseDataBase = database.connectionName();
    root.CFG.DB.TOOLIBQ = &toolQuery;
    root.CFG.Start(root.DBTools);

    // Settings ini: written through the framework, read back from the file.
    ASSERT_TRUE(root.CFG.A.AppIniFile);
    ASSERT_TRUE(root.CFG.A.AppIniFile->WriteInteger(QStringLiteral("interface"), QStringLiteral("timeout"), 35));
    EXPECT_EQ(TIniFile(program.filePath(QStringLiteral("TarvoVidaSVSets.ini")))
                  .ReadInteger(QStringLiteral("interface"), QStringLiteral("timeout"), 20),
              35);

    // SQL and a blob through the shortcuts on the configured tool query.
    DbQuery &q = *root.CFG.DB.TOOLIBQ;
    ASSERT_TRUE(Vsys.myFib.InsertStringAndInteger(q, 0, QStringLiteral("Uruchomienie programu po "),
                                                  QStringLiteral("log_ev"), QStringLiteral("ev"), QStringLiteral("sv")));
    EXPECT_EQ(Vsys.myFib.AllRecordInTable(q, QStringLiteral("log_ev")), 1);
    QByteArray settings(1691, '\0');
    settings[101] = 2;
    ASSERT_TRUE(Vsys.myFib.UpdateBlob(q, 2, QStringLiteral("msnv_sets"), QStringLiteral("bl"), settings));
    EXPECT_EQ(Vsys.myFib.GetBlob(q, 2, QStringLiteral("msnv_sets"), QStringLiteral("bl")), settings);

    // A secret kept protected in the server ini and read back in the clear.
    const ProtectedValue secrets(config.filePath(QStringLiteral("protect.key")));
    TIniFile serverIni(root.CFG.A.SerwerIniFileName);
    ASSERT_TRUE(secrets.writeSecret(serverIni, QStringLiteral("sql"), QStringLiteral("key"), QStringLiteral("s3kret")).ok());
    EXPECT_FALSE(program.read(QStringLiteral("serwer.ini")).contains("s3kret"));
    const ProtectedValue::Result back = secrets.readSecret(serverIni, QStringLiteral("sql"), QStringLiteral("key"));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.text, QStringLiteral("s3kret"));
    EXPECT_FALSE(back.wasPlain);

    root.CFG.DB.TOOLIBQ = nullptr;
}

} // namespace
