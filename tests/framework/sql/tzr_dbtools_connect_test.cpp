// Connecting the configuration's databases and reading the server clock, against fresh embedded
// databases; a failure reaches the user through the dialog facade.
#include "framework/sql/tzr_dbtools.h"

#include "framework/core/tzr_dbconnect.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tmyfibdatabase.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A program folder with a local database folder, a configuration pointing at it and named
// connections registered the way an application registers its own.
class Connecting : public ::testing::Test
{
protected:
    // The login is put into tools before applyLogin() runs for the two connections, and mainName
    // must be registered before the query below can be built on it. A failed mkpath() is fatal,
    // and gtest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        // Ends in a slash because names are made by plain joining: install() and the expected
        // database names add the file name straight to it.
        cfg.DB.Local_Database_path = home.filePath(QStringLiteral("bazy/"));
        tools.setDefaultLogin(QString());
        for (const QString &name : {mainName, fotoName}) {
            QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            tools.applyLogin(name);
        }
        cfg.DB.BaseDataBase = mainName;
        cfg.DB.FOTODataBase = fotoName;
        // toolQuery owns the query and TOOLIBQ just borrows the pointer, so TOOLIBQ must not be
        // used once TearDown() has reset toolQuery.
        toolQuery = std::make_unique<DbQuery>(mainName);
        cfg.DB.TOOLIBQ = toolQuery.get();
    }

    // The query goes first because Qt wants no query or handle left on a connection when
    // removeDatabase() takes its name. The handle that closes the connection is a temporary, gone
    // by the next line.
    void TearDown() override
    {
        toolQuery.reset();
        for (const QString &name : {mainName, fotoName}) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    // QFile::copy() does not overwrite, so a name can be installed again only after the earlier
    // copy is removed. A failed copy ends this helper and fails the test, but the calling test
    // body runs on.
    void install(const TestDatabase &source, const QString &fileName)
    {
        ASSERT_TRUE(QFile::copy(source.filePath(), cfg.DB.Local_Database_path + fileName));
    }

    TempFolder home;
    TZRConfig cfg;
    TZR_DBTools tools;
    ScriptedDialog dialog;
    std::unique_ptr<DbQuery> toolQuery;
    // Qt keeps connection names for the whole process, so these two must not clash with names
    // registered elsewhere in the same test program.
    const QString mainName = QStringLiteral("dbtools_main");
    const QString fotoName = QStringLiteral("dbtools_foto");
};

TEST_F(Connecting, StationDatabaseOpensEmbeddedFromTheLocalFolderAsUtf8)
{
    TestDatabase station;
    install(station, QStringLiteral("tarvominidb.fdb"));
    // A value the test can recognise: if it is still 42 at the end, the connect has not written
    // the version.
    cfg.A.nr_wersji_bazy = 42;

    ASSERT_TRUE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));

    // The false stops database() from opening the connection by itself, which would hide a failed
    // connect from the isOpen() check.
    const QSqlDatabase db = QSqlDatabase::database(mainName, false);
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.databaseName(), cfg.DB.Local_Database_path + QStringLiteral("tarvominidb.fdb"));
    EXPECT_EQ(db.userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(db.connectOptions(), QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // connectOptions() shows just what was asked for. This query asks the engine which character
    // set the current attachment really has, and trim drops the padding of the fixed-width name.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select trim(rdb$character_set_name) from mon$attachments "
                                      "join rdb$character_sets on rdb$character_set_id = mon$character_set_id "
                                      "where mon$attachment_id = current_connection")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("UTF8"));
    // No photo database: the schema version is not read.
    EXPECT_EQ(cfg.A.nr_wersji_bazy, 42);
    EXPECT_EQ(dialog.callCount(QStringLiteral("DBError")), 0);
}

// The first round has no station file at all. The second installs it but no photo file, so the
// station step passes and the photo step is the one that fails. One DBError per round shows that
// the connect stops at its first failure.
TEST_F(Connecting, EachMissingDatabaseIsReportedWithItsOwnMessage)
{
    struct Case
    {
        const char *name;
        bool installStation;
        bool useFoto;
        QString message;
        QString file;
    };
    const Case cases[] = {
        {"station database", false, false, QStringLiteral("Brak połączenia z bazą danych"),
         QStringLiteral("tarvominidb.fdb")},
        {"photo database", true, true, QStringLiteral("Brak połączenia z bazą grafik"), QStringLiteral("fotobase.fdb")},
    };
    TestDatabase station;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first round has nothing to remove, so the result is ignored. After a round that
        // installed the file, this makes room for install(), which cannot overwrite.
        QFile::remove(cfg.DB.Local_Database_path + QStringLiteral("tarvominidb.fdb"));
        if (c.installStation)
            install(station, QStringLiteral("tarvominidb.fdb"));
        cfg.DB.Use_DataBase_Foto = c.useFoto;
        dialog.clear();

        EXPECT_FALSE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));

        ASSERT_EQ(dialog.callCount(QStringLiteral("DBError")), 1);
        const QStringList texts = dialog.lastCall().texts;
        // In order: the message, the full database name, an error text that must not be empty, and
        // an ini name. The last stays empty for a local connect; the server link test below has it
        // filled.
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts[0], c.message);
        EXPECT_EQ(texts[1], cfg.DB.Local_Database_path + c.file);
        EXPECT_FALSE(texts[2].isEmpty());
        EXPECT_EQ(texts[3], QString());
        // Closes whatever the call left open on the main connection, so that a further round would
        // start closed and not remove a file in use.
        QSqlDatabase::database(mainName, false).close();
    }
}

// With both files present the connect also reads the version from the main database's zver table:
// 1 from the fresh schema, then -1 once that table is empty.
TEST_F(Connecting, PhotoDatabaseBringsTheSchemaVersionFromTheMainDatabase)
{
    TestDatabase station;
    TestDatabase photos(QStringLiteral("fotobase.sql"));
    install(station, QStringLiteral("tarvominidb.fdb"));
    install(photos, QStringLiteral("fotobase.fdb"));
    cfg.DB.Use_DataBase_Foto = true;

    ASSERT_TRUE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));
    EXPECT_TRUE(QSqlDatabase::database(fotoName, false).isOpen());
    EXPECT_EQ(cfg.A.nr_wersji_bazy, 1);

    // The result of the delete is not checked here; the -1 expected below shows that the row went.
    // The second connect runs while both connections are still open from the first.
    QSqlQuery(QSqlDatabase::database(mainName, false)).exec(QStringLiteral("delete from zver"));
    ASSERT_TRUE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));
    EXPECT_EQ(cfg.A.nr_wersji_bazy, -1);
}

TEST_F(Connecting, FileDatabaseFailureKeepsTheSchemaVersionReadBeforeIt)
{
    TestDatabase station;
    TestDatabase photos(QStringLiteral("fotobase.sql"));
    install(station, QStringLiteral("tarvominidb.fdb"));
    install(photos, QStringLiteral("fotobase.fdb"));
    cfg.DB.Use_DataBase_Foto = true;
    cfg.DB.Use_DataBase_Files = true;
    // Never registered, so the step fails without reaching for a server.
    cfg.DB.FileDataBase = QStringLiteral("dbtools_files");
    cfg.A.nr_wersji_bazy = 42;

    EXPECT_FALSE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));

    // 1 instead of 42 shows the order of steps: the version was read before the file database
    // failed, and the failure did not put the old value back.
    EXPECT_EQ(cfg.A.nr_wersji_bazy, 1);
    // Counts calls of every kind, so no second message or question may accompany the DBError.
    ASSERT_EQ(dialog.calls().size(), 1);
    const ScriptedDialog::Call call = dialog.lastCall();
    EXPECT_EQ(call.operation, QStringLiteral("DBError"));
    ASSERT_EQ(call.texts.size(), 4);
    EXPECT_EQ(call.texts[0], QStringLiteral("Brak połączenia z bazą plików"));
    // The name carries the localhost: prefix although the last argument was false, unlike the
    // station and photo names checked in the tests above.
    EXPECT_EQ(call.texts[1], QStringLiteral("localhost:") + cfg.DB.Local_Database_path + QStringLiteral("bazaplikow.fdb"));
}

TEST_F(Connecting, ServerLinkUsesTheServerPathTheLoginAndNamesTheIniOnFailure)
{
    TestDatabase station;
    install(station, QStringLiteral("tarvominidb.fdb"));
    // A server path without a host reaches the file through the embedded engine, so the whole
    // link runs without a server.
    cfg.A.path_SerwerDataBase = cfg.DB.Local_Database_path;
    cfg.A.SerwerIniFileName = home.filePath(QStringLiteral("serwer.ini"));
    // Set after SetUp() has applied the default login, so OPERATOR on the connection below shows
    // that DB_Link applies the current login itself.
    tools.dbc_login = QStringLiteral("user_name=OPERATOR");

    ASSERT_TRUE(TZR_DBConnect::DB_Link(tools, cfg, dialog, mainName, QStringLiteral("tarvominidb.fdb"), QString()));
    const QSqlDatabase db = QSqlDatabase::database(mainName, false);
    EXPECT_EQ(db.databaseName(), cfg.DB.Local_Database_path + QStringLiteral("tarvominidb.fdb"));
    EXPECT_EQ(db.userName(), QStringLiteral("OPERATOR"));
    EXPECT_EQ(TmyFibDataBase::ContextComment(), QStringLiteral("Podłaczenie bazy tarvominidb.fdb"));

    // An empty ini name falls back to the configuration's SerwerIniFileName; a given one, here
    // inny.ini, is reported as it stands.
    for (const QString &ini : {QString(), QStringLiteral("inny.ini")}) {
        dialog.clear();
        // brak.fdb was never installed, so the embedded engine has no file to open and the link
        // fails without a server.
        EXPECT_FALSE(TZR_DBConnect::DB_Link(tools, cfg, dialog, mainName, QStringLiteral("brak.fdb"), ini));
        ASSERT_EQ(dialog.callCount(QStringLiteral("DBError")), 1);
        const QStringList texts = dialog.lastCall().texts;
        EXPECT_EQ(texts[0], QStringLiteral("Brak połączenia z bazą danych"));
        EXPECT_EQ(texts[1], cfg.DB.Local_Database_path + QStringLiteral("brak.fdb"));
        EXPECT_EQ(texts[3], ini.isEmpty() ? cfg.A.SerwerIniFileName : ini);
    }
}

TEST_F(Connecting, ServerClockIsReadOrZeroWithoutTheView)
{
    TestDatabase station;
    TestDatabase photos(QStringLiteral("fotobase.sql"));
    install(station, QStringLiteral("tarvominidb.fdb"));
    install(photos, QStringLiteral("fotobase.fdb"));
    ASSERT_TRUE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("tarvominidb.fdb"), false));
    // A lower bound rather than an exact value, because the clock moves between runs.
    EXPECT_GT(tools.GetServerDateTime(*toolQuery).days(), 40000.0);

    // The same connection name is pointed at the photo file, so toolQuery, built on mainName, now
    // asks a database without the view. The failed read has to come back as 0.0.
    ASSERT_TRUE(TZR_DBConnect::PodlaczBazeJS(tools, cfg, dialog, QStringLiteral("fotobase.fdb"), false));
    EXPECT_EQ(tools.GetServerDateTime(*toolQuery).days(), 0.0);
}

// Three stages share one dialog that is never cleared: no password set, a wrong answer, a right
// answer. The call counts therefore add up over the stages.
TEST_F(Connecting, SQLWindowAsksThroughTheFacadeAndOpensOnTheMainConnection)
{
    cfg.A.SetIniFile = home.filePath(QStringLiteral("settings.ini"));
    QStringList opened;
    // The opener is static and captures a local by reference, which is why the last line of the
    // test replaces it with an empty one before opened goes out of scope.
    TZR_DBTools::setSQLWindowOpener([&](const QString &connection) { opened << connection; });

    EXPECT_EQ(TZR_DBConnect::SQLEdytor(tools, cfg, dialog), TZR_DBTools::SQLWindowOutcome::Disabled);
    EXPECT_EQ(dialog.callCount(QStringLiteral("GetPassword")), 0);
    ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Info")), 1);
    EXPECT_EQ(dialog.calls(QStringLiteral("OK_Info")).first().texts.first(),
              QStringLiteral("Okno SQL jest wyłączone w tej instalacji"));

    ASSERT_TRUE(TIniFile(cfg.A.SetIniFile).WriteString(QStringLiteral("serwis"), QStringLiteral("haslo_sql"),
                                                       QStringLiteral("Tajne7")));
    // The password is written as plain text first and then put through the protect step, so the
    // two attempts below are checked against the protected form.
    ASSERT_TRUE(TZR_DBTools::protectSQLWindowPassword(cfg.A.SetIniFile));
    dialog.answer(QStringLiteral("GetPassword"), QStringLiteral("zle"));
    EXPECT_EQ(TZR_DBConnect::SQLEdytor(tools, cfg, dialog), TZR_DBTools::SQLWindowOutcome::Refused);
    // Differs from the stored Tajne7 in letter case, which must not matter.
    dialog.answer(QStringLiteral("GetPassword"), QStringLiteral("tajne7"));
    EXPECT_EQ(TZR_DBConnect::SQLEdytor(tools, cfg, dialog), TZR_DBTools::SQLWindowOutcome::Opened);
    EXPECT_EQ(opened, QStringList{mainName});
    EXPECT_EQ(dialog.callCount(QStringLiteral("OK_Info")), 1) << "a refusal says nothing";
    TZR_DBTools::setSQLWindowOpener({});
}

} // namespace
