// The root's logging besides the mini-log: event-log rows on a fresh database, the crash report's
// settings from the settings ini, where its file goes, its extra lines and the configuration text.
#include "framework/core/crashhandler.h"
#include "framework/core/txzerdanplus.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tmyfile.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/sql/tvsys.h"

#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct Log1Row
{
    int te;
    QString usr;
    QString ev;
};

QList<Log1Row> log1Rows(const QSqlDatabase &db)
{
    QList<Log1Row> rows;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select te, usr, ev from log1 order by id"));
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

// Lends the application root a query on a test database. The root is a singleton that outlives the
// test, so TearDown takes the pointer back before toolQuery is destroyed.
class EventLog : public ::testing::Test
{
protected:
    TestDatabase database;
    // Declared after database because its initialiser needs the connection name; members are
    // destroyed in reverse order, so the query goes before the database.
    DbQuery toolQuery{database.connectionName()};
    TXZerdanPlus &root = TXZerdanPlus::instance();

    void SetUp() override { root.CFG.DB.TOOLIBQ = &toolQuery; }
    void TearDown() override { root.CFG.DB.TOOLIBQ = nullptr; }
};

TEST_F(EventLog, RowsAreWrittenWithUserAndEventCutAfterBeingMadeStorable)
{
    // 60 characters, 7 before the filler and 53 of it, so the cut to 50 leaves 43 fillers. The
    // filler is outside ASCII, which shows that the limit counts characters and not UTF-8 bytes.
    const QString user60 = QStringLiteral("Łukasz ") + QString(53, QChar(0x017C));
    // The emoji takes two UTF-16 units in a QString, so this is 2 + 11 + 236 = 249 units. With one
    // '?' in its place it is 248, and the cut to 200 keeps 12 characters of prefix and 188 of
    // filler; cutting first would leave 187.
    const QString ev250 = QStringLiteral("\U0001F600 zdarzenie ") + QString(236, QLatin1Char('e'));
    root.LOG.DoLogu1(3, user60, ev250);
    root.LOG.DoLogu1(-7, QStringLiteral("operator"), QStringLiteral("Zmiana ustawień"));

    const QList<Log1Row> rows = log1Rows(database.db());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].te, 3);
    EXPECT_EQ(rows[0].usr, user60.left(50));
    // The emoji is one '?' before the cut, so the event keeps 199 characters of its own after it.
    EXPECT_EQ(rows[0].ev, (QStringLiteral("? zdarzenie ") + QString(236, QLatin1Char('e'))).left(200));
    EXPECT_EQ(rows[1].te, -7);
    EXPECT_EQ(rows[1].usr, QStringLiteral("operator"));
    EXPECT_EQ(rows[1].ev, QStringLiteral("Zmiana ustawień"));
}

TEST_F(EventLog, ATransactionLeftOpenIsEndedAndTheRowStillWritten)
{
    // Copies of a QSqlDatabase share one connection, so the transaction begun here is open on the
    // connection the log writes through.
    QSqlDatabase db = database.db();
    ASSERT_TRUE(db.transaction());
    root.LOG.DoLogu1(1, QStringLiteral("a"), QStringLiteral("po otwartej transakcji"));
    ASSERT_EQ(log1Rows(db).size(), 1);
    EXPECT_EQ(log1Rows(db)[0].ev, QStringLiteral("po otwartej transakcji"));
}

TEST_F(EventLog, AFailedInsertIsLostQuietlyAndLeavesTheConnectionUsable)
{
    QSqlDatabase db = database.db();
    {
        // The inner scope destroys this query before the log call, so no statement of the test's
        // own is still active on the connection.
        QSqlQuery drop(db);
        ASSERT_TRUE(drop.exec(QStringLiteral("drop table log1")));
    }
    EXPECT_NO_THROW(root.LOG.DoLogu1(1, QStringLiteral("a"), QStringLiteral("lost")));
    // Nothing was left open: the next writer on the same connection starts its own transaction.
    EXPECT_TRUE(Vsys.myFib.InsertStringAndInteger(toolQuery, 0, QStringLiteral("po błędzie"), QStringLiteral("log_ev"),
                                                  QStringLiteral("ev"), QStringLiteral("sv")));
    EXPECT_EQ(Vsys.myFib.AllRecordInTable(toolQuery, QStringLiteral("log_ev")), 1);

    // Two more ways to fail: first the query exists but its connection is closed, then there is no
    // query at all. Neither may throw into the caller.
    db.close();
    EXPECT_NO_THROW(root.LOG.DoLogu1(1, QStringLiteral("a"), QStringLiteral("closed")));
    root.CFG.DB.TOOLIBQ = nullptr;
    EXPECT_NO_THROW(root.LOG.DoLogu1(1, QStringLiteral("a"), QStringLiteral("no connection")));
}

// The settings ini's [EurekaSets], read as the settings dialog leaves it.
class CrashSettings : public ::testing::Test
{
protected:
    TempFolder program;
    TempFolder config;
    // Built after config, whose path it takes. XDG_CONFIG_HOME is the base folder for per-user
    // settings, so lookups through it land in the temporary folder instead of the real user's.
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
    TXZerdanPlus &root = TXZerdanPlus::instance();
    TZR_Log &log = root.LOG;
    // Taken when the fixture is built, before a test can change the static path, and put back in
    // TearDown.
    const QString savedPath = CrashHandler::logPath();

    void SetUp() override
    {
        root.CFG.A.SetIniFile = program.filePath(QStringLiteral("TarvoVidaSVSets.ini"));
        root.CFG.A.path_user_folder = program.path() + QStringLiteral("dane/");
        root.CFG.A.FileNameNoExt = QStringLiteral("TarvoVidaSV");
    }
    // The root, its log and the static crash and database texts are shared by the whole process,
    // so values left here would leak into the next test.
    void TearDown() override
    {
        CrashHandler::setLogPath(savedPath);
        root.eureka_info.clear();
        TmyFibDataBase::clearUnitTexts();
        log.Eureka_Set = TEurekaSet();
        log.Eureka_log_Path.clear();
        root.CFG.A.SetIniFile.clear();
        root.CFG.A.path_user_folder.clear();
        root.CFG.A.FileNameNoExt.clear();
    }
};

TEST_F(CrashSettings, LoadsTheSectionWithItsDefaultsAndTheProtectedPassword)
{
    // Nothing has been written to the ini yet, so this load shows the defaults: path mode 1, no
    // mail, port 25 and an empty password.
    log.Eureka_LoadConfig();
    EXPECT_EQ(log.Eureka_Set.PathMode, 1);
    EXPECT_EQ(log.Eureka_Set.Mail_Mode, 0);
    EXPECT_EQ(log.Eureka_Set.Mail_port, 25);
    EXPECT_TRUE(log.Eureka_Set.Mail_pass.isEmpty());

    TIniFile ini(root.CFG.A.SetIniFile);
    const QString s = QStringLiteral("EurekaSets");
    ini.WriteInteger(s, QStringLiteral("lmode"), 4);
    ini.WriteString(s, QStringLiteral("userpath"), QStringLiteral("/var/log/tarvo/"));
    ini.WriteInteger(s, QStringLiteral("mailmode"), 2);
    ini.WriteString(s, QStringLiteral("mail"), QStringLiteral("serwis@example.org"));
    ini.WriteString(s, QStringLiteral("smail"), QStringLiteral("stacja@example.org"));
    ini.WriteInteger(s, QStringLiteral("port"), 587);
    ini.WriteString(s, QStringLiteral("host"), QStringLiteral("smtp.example.org"));
    ini.WriteString(s, QStringLiteral("login"), QStringLiteral("stacja"));
    // The password goes in through ProtectedValue while the other keys are plain ini writes. The
    // write is asserted because the comparison of Mail_pass below means nothing if it failed.
    ASSERT_TRUE(ProtectedValue().writeSecret(ini, s, QStringLiteral("pass"), QStringLiteral("hasło")).ok());
    log.Eureka_LoadConfig();
    const TEurekaSet &e = log.Eureka_Set;
    EXPECT_EQ(e.PathMode, 4);
    EXPECT_EQ(e.UserPath, QStringLiteral("/var/log/tarvo/"));
    EXPECT_EQ(e.Mail_Mode, 2);
    EXPECT_EQ(e.Mail_atarget, QStringLiteral("serwis@example.org"));
    EXPECT_EQ(e.Mail_adress, QStringLiteral("stacja@example.org"));
    EXPECT_EQ(e.Mail_port, 587);
    EXPECT_EQ(e.Mail_host, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(e.Mail_login, QStringLiteral("stacja"));
    EXPECT_EQ(e.Mail_pass, QStringLiteral("hasło"));

    // A password an older file kept in plain text is still read.
    ini.WriteString(s, QStringLiteral("pass"), QStringLiteral("stare"));
    log.Eureka_LoadConfig();
    EXPECT_EQ(log.Eureka_Set.Mail_pass, QStringLiteral("stare"));
}

TEST_F(CrashSettings, TheFileGoesWhereThePathModeSays)
{
    ScopedEnv home("TARVO_HOME", program.path());
    // A path none of the cases expects, so the first one passes only if Eureka_Start really hands
    // its choice to CrashHandler.
    CrashHandler::setLogPath(QStringLiteral("/before/x.elf"));
    log.Eureka_Set.UserPath = QStringLiteral("/var/log/tarvo/");
    struct Case
    {
        int mode;
        QString path;
    };
    // Any other mode keeps the file the one before it chose.
    const Case cases[] = {
        {1, program.path() + QStringLiteral("dane/TarvoVidaSV_Log_Error.elf")},
        {2, program.path() + QStringLiteral("TarvoVidaSV_Log_Error.elf")},
        {3, Tmyfile::ForceBackslash(Tmyfile::f_MojeDokumenty()) + QStringLiteral("TarvoVidaSV_Log_Error.elf")},
        {4, QStringLiteral("/var/log/tarvo/_Log_Error.elf")},
        {9, QStringLiteral("/var/log/tarvo/_Log_Error.elf")},
        {0, QString()},
    };
    // The order matters because log keeps its path between passes. Mode 9 follows 4 and expects
    // the path 4 chose, while 0 comes last and must clear it. Mode 4 joins UserPath and
    // _Log_Error.elf without the program's name, unlike modes 1 to 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        log.Eureka_Set.PathMode = quint8(c.mode);
        log.Eureka_Start();
        EXPECT_EQ(log.Eureka_log_Path, c.path);
        EXPECT_EQ(CrashHandler::logPath(), c.path);
        EXPECT_FALSE(CrashHandler::freezeDetection());
        EXPECT_EQ(CrashHandler::freezeTimeout(), 20);
    }
}

TEST_F(CrashSettings, ReportLinesCarryTheFailingSqlTheContextAndNumberedExtras)
{
    TmyFibDataBase::clearUnitTexts();
    TmyFibDataBase::setContextComment(QStringLiteral("DB_Link: stacja"));
    // With no extras the report has just these two lines, and a cleared SQL text still gets its
    // key, with nothing after the equals sign.
    EXPECT_EQ(log.reportLines(), (QStringList{QStringLiteral("ESQL="), QStringLiteral("ECMT=DB_Link: stacja")}));

    // Twelve entries reach past nine, so both zero-padded and two-digit numbers show. The total is
    // 2 fixed lines + 1 separator + 12 entries = 15, which puts entry n at index n + 3: entry 10
    // is lines[13].
    for (int i = 0; i < 12; ++i)
        root.eureka_info << QStringLiteral("wpis %1").arg(i);
    const QStringList lines = log.reportLines();
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[2], QStringLiteral("[=-----------------------"));
    EXPECT_EQ(lines[3], QStringLiteral("[00]=wpis 0"));
    EXPECT_EQ(lines[13], QStringLiteral("[10]=wpis 10"));
    EXPECT_EQ(lines[14], QStringLiteral("[11]=wpis 11"));
}

TEST_F(CrashSettings, TheConfigurationTextShowsPlaceMailAndTheSenderOnlyForMailMode2)
{
    // Set directly, without Eureka_Start, so the text must end with this path in all four cases,
    // even for path mode 0.
    log.Eureka_log_Path = QStringLiteral("/x/TarvoVidaSV_Log_Error.elf");
    log.Eureka_Set.Mail_atarget = QStringLiteral("serwis@example.org");
    log.Eureka_Set.Mail_adress = QStringLiteral("stacja@example.org");
    struct Case
    {
        int pathMode;
        int mailMode;
        QString place;
        QString mail;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral("Nie zapisuj pliku logu"), QStringLiteral("Nie wysyłaj")},
        {1, 1, QStringLiteral("W katalogu danych aplikacji: (") + program.path() + QStringLiteral("dane/)"),
         QStringLiteral("Wyślij do producenta")},
        {2, 2, QStringLiteral("W katalogu aplikacji"), QStringLiteral("Wyślij na adres : serwis@example.org")},
        {3, 0, QStringLiteral("W katalogu Moje Dokumenty"), QStringLiteral("Nie wysyłaj")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathMode);
        log.Eureka_Set.PathMode = quint8(c.pathMode);
        log.Eureka_Set.Mail_Mode = quint8(c.mailMode);
        const QString html = log.Eureka_ConfigHtml();
        EXPECT_TRUE(html.startsWith(QStringLiteral("<b>System raportowania zainstalowany</b><br><br>")));
        EXPECT_TRUE(html.contains(QStringLiteral("Lokalizacja pliku logu:<IND x=\"200\"><font color=\"clblue\">") + c.place
                                  + QStringLiteral("</font><br>")));
        EXPECT_TRUE(html.contains(QStringLiteral("Wysyłanie raportu pocztą email:  <IND x=\"200\"><font color=\"clblue\">")
                                  + c.mail + QStringLiteral("</font><br><br>")));
        // Compares presence with the mode, so the sender line is required for mail mode 2 and
        // forbidden for 0 and 1.
        EXPECT_EQ(html.contains(QStringLiteral("<IND x=\"30\">wyślij z adresu: <IND x=\"200\"><font color=\"clblue\">"
                                               "stacja@example.org</font><br><br>")),
                  c.mailMode == 2);
        EXPECT_TRUE(html.endsWith(QStringLiteral("/x/TarvoVidaSV_Log_Error.elf")));
    }
}

// The windows logging opens get what the application set up.
TEST_F(CrashSettings, ViewersAndBoxesGetTheSetUpTheConnectionAndTheSettingsFile)
{
    // Replaces the real windows: Log1View keeps its arguments for the checks, and EurekaSetBox
    // answers true so the test can tell that Eureka_SetBox passes the answer on.
    struct Recorder : TZR_LogWindows
    {
        QString connection;
        TLog1set set;
        bool allowDelete = false;
        QString ini;
        void Log1View(const QString &c, const TLog1set &s, bool a) override
        {
            connection = c;
            set = s;
            allowDelete = a;
        }
        bool EurekaSetBox(const QString &iniFile) override
        {
            ini = iniFile;
            return true;
        }
    } windows;
    ScriptedDialog dialog;
    root.setDialog(&dialog);
    log.setWindows(&windows);
    root.CFG.DB.BaseDataBase = QStringLiteral("stacja");
    log.Log1Set.logname = QStringLiteral("Dziennik");
    // More than the viewer will be given: it receives 20, and name[19] below is the twentieth
    // entry, the last one that count reaches.
    log.Log1Set.pozycji = 25;
    log.Log1Set.name[19] = QStringLiteral("Alarm");

    log.Log1View(true);
    EXPECT_EQ(windows.connection, QStringLiteral("stacja"));
    EXPECT_TRUE(windows.allowDelete);
    EXPECT_EQ(windows.set.pozycji, 20);
    EXPECT_EQ(windows.set.logname, QStringLiteral("Dziennik"));
    EXPECT_EQ(windows.set.name[19], QStringLiteral("Alarm"));
    EXPECT_TRUE(log.Eureka_SetBox());
    EXPECT_EQ(windows.ini, root.CFG.A.SetIniFile);

    log.Eureka_log_Path = program.filePath(QStringLiteral("TarvoVidaSV_Log_Error.elf"));
    log.Eureka_ViewConfig();
    ASSERT_EQ(dialog.callCount(QStringLiteral("InfoBox")), 1);
    const ScriptedDialog::Call box = dialog.calls(QStringLiteral("InfoBox")).first();
    EXPECT_EQ(box.texts, (QStringList{log.Eureka_ConfigHtml(), QStringLiteral("Eureka Log")}));
    EXPECT_EQ(box.values, (QVariantList{qint64(0xFFFFFF)}));
    log.Eureka_LogView();
    EXPECT_EQ(dialog.lastCall().operation, QStringLiteral("TxtFileView"));
    EXPECT_EQ(dialog.lastCall().texts, (QStringList{log.Eureka_log_Path, log.Eureka_log_Path}));

    // windows and dialog are locals while the root lives on, so both pointers are withdrawn before
    // the function ends. BaseDataBase and Log1Set are reset by hand too, since TearDown does not
    // touch them.
    log.setWindows(nullptr);
    root.setDialog(nullptr);
    root.CFG.DB.BaseDataBase.clear();
    log.Log1Set = TLog1set();
    EXPECT_FALSE(log.Eureka_SetBox());
}

} // namespace
