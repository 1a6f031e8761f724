// Start-up of the framework in a temporary program folder.
#include "framework/core/txzerdanplus.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tzr_dbtools.h"

#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Records what start-up asks of the windowing side, in order.
class RecordingShell final : public ApplicationShell
{
public:
    // Calls appear in the order made, each as its kind plus a colon and argument where there is
    // one. title() is a read and leaves no entry. Tests compare these strings whole, so a changed
    // prefix breaks their expectations.
    QStringList calls;
    // Holds the last title set. It starts as the program's file name, so a title taken from
    // S.AppName can be told from one that was not changed.
    QString currentTitle = QStringLiteral("TarvoVidaSV");
    // The lines given to the latest showDebugWindow call; stays empty when no debug window is
    // opened.
    QStringList debugInfo;

    QString title() const override { return currentTitle; }
    void setTitle(const QString &t) override
    {
        currentTitle = t;
        calls << QStringLiteral("title:") + t;
    }
    void createResourceForm(const QString &caption) override { calls << QStringLiteral("resources:") + caption; }
    void startFormsLibrary() override { calls << QStringLiteral("forms"); }
    // The colour is padded to six hex digits, so 0x00ff00 is recorded as "hint:00ff00" and not as
    // "hint:ff00".
    void setHintColor(quint32 c) override { calls << QStringLiteral("hint:%1").arg(c, 6, 16, QLatin1Char('0')); }
    void showDebugWindow(const QString &app, const QStringList &info) override
    {
        calls << QStringLiteral("debug:") + app;
        debugInfo = info;
    }
    void showStopMessage(const QString &html) override { calls << QStringLiteral("stop:") + html; }
    void restoreApplication() override { calls << QStringLiteral("restore"); }
    ApplicationTrayIcon *createTrayIcon() override
    {
        calls << QStringLiteral("tray");
        return tray;
    }
    // Null unless a test sets it, so createTrayIcon answers with no icon. The shell does not own
    // the pointer.
    ApplicationTrayIcon *tray = nullptr;
};

class StartUp : public ::testing::Test
{
protected:
    // The variables must be redirected before Start runs, because the expected user, data and
    // temporary paths all lie in these folders.
    void SetUp() override
    {
        // path() ends with a slash, which is why the expectations append file names to it
        // directly.
        home = std::make_unique<ScopedEnv>("TARVO_HOME", QFile::encodeName(program.path()));
        data = std::make_unique<ScopedEnv>("XDG_DATA_HOME", QFile::encodeName(userData.path()));
        scratch = std::make_unique<ScopedEnv>("TMPDIR", QFile::encodeName(tmp.path()));
        // The database folder is there by default; the tests about a missing one remove it again.
        QDir(program.path()).mkdir(QStringLiteral("bazy"));
        cfg.setShell(&shell);
        cfg.setClock(&clock);
        // No file is created at this path. The ini file names are built from its last part.
        cfg.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
        cfg.S.AppName = QStringLiteral("Tarvo Rira VE");
        cfg.S.dm_caption = QStringLiteral("zasoby");
    }
    // Start changes the number and date formats of the whole process, so they go back to the
    // default-constructed ones before another test runs.
    void TearDown() override { setFormatSettings(FormatSettings()); }

    // Members are destroyed in reverse order, so cfg goes before the clock and the shell whose
    // addresses it was given, and the folders go last.
    TempFolder program;
    TempFolder userData;
    TempFolder tmp;
    std::unique_ptr<ScopedEnv> home, data, scratch;
    RecordingShell shell;
    // Hour, minute and second are single digits so that zero padding shows: this moment must print
    // as 06:05:04.
    ManualClock clock{TDateTime::encode(2026, 12, 17, 6, 5, 4)};
    TZRConfig cfg;
    TZR_DBTools dbTools;
};

TEST_F(StartUp, NamesTheIniFilesAfterTheProgramAndReportsWhatItWorkedOut)
{
    cfg.Start(dbTools);
    const QString p = program.path();
    EXPECT_EQ(cfg.A.path_user_folder, p);
    EXPECT_EQ(cfg.DB.Local_Database_path, p + QStringLiteral("bazy/"));
    EXPECT_EQ(cfg.A.FileNameNoExt, QStringLiteral("TarvoVidaSV"));
    EXPECT_EQ(cfg.A.SetIniFile, p + QStringLiteral("TarvoVidaSVSets.ini"));
    // The second name is built on the first one's base name: TarvoVidaSVSets plus LSets.ini, hence
    // "Sets" twice.
    EXPECT_EQ(cfg.A.SetLIniFile, p + QStringLiteral("TarvoVidaSVSetsLSets.ini"));
    // The same name as in SetLIniFile, without its folder.
    EXPECT_EQ(cfg.A.SetLIniFileEx, QStringLiteral("TarvoVidaSVSetsLSets.ini"));
    ASSERT_TRUE(cfg.A.AppIniFile);
    ASSERT_TRUE(cfg.A.AppLIniFile);
    EXPECT_EQ(cfg.A.AppIniFile->FileName(), cfg.A.SetIniFile);
    EXPECT_EQ(cfg.A.TimeProgramStart, clock.now());
    EXPECT_FALSE(cfg.A.TestMode);
    EXPECT_FALSE(cfg.A.Use_Debug);

    // The folder name ends in the numeric user id, so users sharing one TMPDIR get different
    // folders: id 1000 gives velmar_temporary-1000/.
    const QString temp = tmp.path() + QStringLiteral("velmar_temporary-%1/").arg(::getuid());
    EXPECT_EQ(cfg.A.path_temp_directory, temp);
    EXPECT_TRUE(QFileInfo(temp).isDir());

    // The whole list is compared, so order and count matter too. The last entry has nothing after
    // its space, as no server is named and the folder holds no serwer.ini.
    EXPECT_EQ(cfg.config_info, (QStringList{
                                   QStringLiteral("appname: Tarvo Rira VE"),
                                   QStringLiteral("path_user: ") + p,
                                   QStringLiteral("local_database_path: ") + p + QStringLiteral("bazy/"),
                                   QStringLiteral("setini: ") + p + QStringLiteral("TarvoVidaSVSets.ini"),
                                   QStringLiteral("temp: ") + temp,
                                   QStringLiteral("serwerini: ") + p + QStringLiteral("serwer.ini"),
                                   QStringLiteral("serwer: "),
                               }));
    // The order is part of the check, and equality also rules out a stop message, a debug window
    // or a tray icon in an ordinary start.
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("resources:zasoby"), QStringLiteral("title:Tarvo Rira VE"),
                                        QStringLiteral("forms"), QStringLiteral("hint:00ff00")}));

    // The process formats are the station's.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), clock.now()), QStringLiteral("2026-12-17 06:05:04"));
    // A dot is expected although Start makes Polish the default Qt locale, which writes a decimal
    // comma: these formats are independent of QLocale.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1.5), QStringLiteral("1.50"));

    // Neither ini file had to exist; both can be written and read back.
    EXPECT_TRUE(cfg.A.AppIniFile->WriteInteger(QStringLiteral("interface"), QStringLiteral("portmode"), 2));
    // A new object reads the file from disk, so the value cannot come from what AppIniFile holds
    // in memory. The default 0 differs from 2, so a missing key fails.
    EXPECT_EQ(TIniFile(cfg.A.SetIniFile).ReadInteger(QStringLiteral("interface"), QStringLiteral("portmode"), 0), 2);
}

TEST_F(StartUp, QtsOwnWidgetsWriteInPolishAfterwards)
{
    // A default-constructed QLocale takes the current default, which is process-wide and has to be
    // put back at the end.
    const QLocale before;
    // Starting from the C locale means Polish can only come from Start, even on a machine that is
    // itself set to Polish.
    QLocale::setDefault(QLocale::c());
    cfg.Start(dbTools);
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    EXPECT_EQ(QLocale().territory(), QLocale::Poland);
    // monthName gives the form used inside dates, "marca"; the standalone name would be "marzec".
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("marca"));
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
    // fails.
    QLocale::setDefault(before);
}

TEST_F(StartUp, UserFolderSetting)
{
    struct Case
    {
        const char *name;
        QString setting;
        QString expected;
    };
    TempFolder elsewhere;
    // The absolute setting has no final slash and the expected path gains one: Dane becomes Dane/.
    // The relative one lands under the folder that XDG_DATA_HOME names.
    const Case cases[] = {
        {"empty gives the program folder", QString(), program.path()},
        {"absolute is used as it is", elsewhere.filePath(QStringLiteral("Dane")), elsewhere.filePath(QStringLiteral("Dane/"))},
        {"relative goes under the user's data folder", QStringLiteral("Firma/Program/"),
         userData.path() + QStringLiteral("Firma/Program/")},
    };
    for (const Case &c : cases) {
        // A new configuration for each case, so no path worked out for the previous setting
        // carries over.
        TZRConfig config;
        config.setShell(&shell);
        config.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
        config.S.no_database_program = true;
        config.S.path_user_folder = c.setting;
        config.Start(dbTools);
        EXPECT_EQ(config.A.path_user_folder, c.expected) << c.name;
        // Nothing here creates Dane or Firma/Program, so their existence shows that Start makes
        // them, including the parent level.
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.name;
        EXPECT_EQ(config.A.SetIniFile, c.expected + QStringLiteral("TarvoVidaSVSets.ini")) << c.name;
    }
}

TEST_F(StartUp, MissingDatabaseFolderIsReportedUnlessOnAServer)
{
    // rmdir removes empty folders only, which is enough here as nothing has been put into bazy.
    QDir(program.path()).rmdir(QStringLiteral("bazy"));
    cfg.Start(dbTools);
    // The message ends at the path because no setup hint is set in this test.
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("stop:Brak katalogu DB: <br>") + program.path() + QStringLiteral("bazy/")));

    // A second shell is needed: the first already holds a stop message from the run above.
    RecordingShell quiet;
    TZRConfig network;
    network.setShell(&quiet);
    network.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
    network.S.w_sieciowa = true;
    network.Start(dbTools);
    // Looks for a stop message of any text, so a differently worded one fails as well.
    for (const QString &call : quiet.calls)
        EXPECT_FALSE(call.startsWith(QStringLiteral("stop:"))) << call.toStdString();
}

TEST_F(StartUp, MissingDatabaseFolderMessageTellsHowToPrepareOne)
{
    QDir(program.path()).rmdir(QStringLiteral("bazy"));
    cfg.S.database_setup_hint = QStringLiteral("Przygotuj bazę skryptem scripts/create-db.sh.");
    cfg.Start(dbTools);
    // With a hint set, the same message goes on after the path with a line break and the hint.
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("stop:Brak katalogu DB: <br>") + program.path()
                                     + QStringLiteral("bazy/<br>Przygotuj bazę skryptem scripts/create-db.sh.")))
        << shell.calls.join(u'|').toStdString();
}

TEST_F(StartUp, TestModeMarksTheTitle)
{
    // The file is empty: its presence alone switches test mode on.
    program.write(QStringLiteral("testemode.txt"), QByteArray());
    cfg.Start(dbTools);
    EXPECT_TRUE(cfg.A.TestMode);
    // The mark goes in front of S.AppName; without the file the title is the plain name.
    EXPECT_EQ(shell.currentTitle, QStringLiteral("[CM!]Tarvo Rira VE"));
}

TEST_F(StartUp, ServerIniGivesThePathAndTheLoginUnlessTheApplicationNamedAServer)
{
    program.write(QStringLiteral("serwer.ini"), "[sql]\nbaza=srv1:/data/\nuse_key=1\nkey=enc1:abc\n");
    cfg.Start(dbTools);
    EXPECT_EQ(cfg.A.path_SerwerDataBase, QStringLiteral("srv1:/data/"));
    EXPECT_EQ(cfg.A.SerwerIniFileName, program.path() + QStringLiteral("serwer.ini"));
    EXPECT_TRUE(cfg.A.SerwerIni);
    EXPECT_TRUE(dbTools.change_login);
    EXPECT_EQ(dbTools.change_login_key, QStringLiteral("enc1:abc"));

    // dbTools already has change_login set by the run above, so the second run needs an object of
    // its own to show that nothing was changed.
    TZR_DBTools untouched;
    TZRConfig named;
    // This configuration gets no shell and no clock, so Start has to work without either.
    named.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
    // serwer.ini is still in the program folder. The server named here wins, and the file's login
    // and name are not taken over.
    named.DB.set_serwer_path = QStringLiteral("srv2:/db/");
    named.Start(untouched);
    EXPECT_EQ(named.A.path_SerwerDataBase, QStringLiteral("srv2:/db/"));
    EXPECT_FALSE(named.A.SerwerIni);
    EXPECT_TRUE(named.A.SerwerIniFileName.isEmpty());
    EXPECT_FALSE(untouched.change_login);
    EXPECT_TRUE(untouched.change_login_key.isEmpty());
}

TEST_F(StartUp, DebugIniOpensTheDebugWindowOnlyWhenAskedTo)
{
    struct Case
    {
        const char *name;
        // nullopt means that no file is written, which is a different case from a file saying
        // use=0.
        std::optional<QByteArray> ini;
        bool expected;
    };
    const Case cases[] = {{"no file", std::nullopt, false}, {"use=0", QByteArray("[set]\nuse=0\n"), false},
                          {"use=1", QByteArray("[set]\nuse=1\n"), true}};
    for (const Case &c : cases) {
        // Removes what the previous case wrote, so the result does not depend on the order of the
        // cases.
        QFile::remove(program.filePath(QStringLiteral("_debug.ini")));
        if (c.ini)
            program.write(QStringLiteral("_debug.ini"), *c.ini);
        // A new shell per case, or a "debug:App" entry from an earlier case would count for a
        // later one.
        RecordingShell s;
        TZRConfig config;
        config.setShell(&s);
        config.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
        config.S.AppName = QStringLiteral("App");
        config.Start(dbTools);
        EXPECT_EQ(config.A.Use_Debug, c.expected) << c.name;
        EXPECT_EQ(s.calls.contains(QStringLiteral("debug:App")), c.expected) << c.name;
        if (c.expected) {
            // The window receives the same lines that stay in config_info.
            EXPECT_EQ(s.debugInfo, config.config_info);
        }
    }
}

TEST_F(StartUp, ProjectInformationFileIsRewrittenButNeverCreated)
{
    cfg.Start(dbTools);
    // The first start had no such file, and starting must not leave one behind.
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("__projekt_info.ini"))));

    // The comment line and the old value show two things at once: the value is replaced, and the
    // rest of the text is kept.
    program.write(QStringLiteral("__projekt_info.ini"), "; kept\n[dane]\nstart=old\n");
    TZRConfig again;
    again.setClock(&clock);
    again.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
    again.S.AppName = QStringLiteral("Tarvo Rira VE");
    again.Start(dbTools);
    TIniFile info(program.filePath(QStringLiteral("__projekt_info.ini")));
    EXPECT_EQ(info.ReadString(QStringLiteral("dane"), QStringLiteral("start"), QString()),
              QStringLiteral("2026-12-17 06:05:04"));
    EXPECT_EQ(info.ReadString(QStringLiteral("dane"), QStringLiteral("appname"), QString()), QStringLiteral("Tarvo Rira VE"));
    EXPECT_EQ(info.ReadString(QStringLiteral("dane"), QStringLiteral("exename"), QString()), QStringLiteral("TarvoVidaSV"));
    EXPECT_EQ(info.ReadString(QStringLiteral("ver"), QStringLiteral("s"), QString()), QStringLiteral("0"));
    EXPECT_EQ(info.ReadString(QStringLiteral("path"), QStringLiteral("fu"), QString()), program.path());
    EXPECT_EQ(info.ReadString(QStringLiteral("path"), QStringLiteral("localdb"), QString()),
              program.path() + QStringLiteral("bazy/"));
    // The comment still opens the file, so the keys were updated within the existing text.
    EXPECT_TRUE(program.read(QStringLiteral("__projekt_info.ini")).startsWith("; kept"));
}

TEST(TZRConfigVersion, LabelFromTheThreeNumbers)
{
    TZRConfig cfg;
    cfg.S.nr_wersji_bazy = 12;
    cfg.S.nr_kompilacji = 345;
    cfg.S.nr_poprawki = 7;
    cfg.StandardWersjonID();
    // The first two numbers are joined by a dot and the third follows "c:", so 12, 345 and 7 give
    // 12.345 c:7. The HTML form puts only the joined pair in bold.
    EXPECT_EQ(cfg.A.WersjaAsStr, QStringLiteral("PID:12.345 c:7"));
    EXPECT_EQ(cfg.A.WersjaAsStrHTML, QStringLiteral("PID:<b>12.345</b> c:7"));
}

TEST(TXZerdanPlus, OneRootWithEmptyConfigurationAndTheDefaultLogin)
{
    TXZerdanPlus &root = TXZerdanPlus::instance();
    EXPECT_EQ(&root, &TXZerdanPlus::instance());
    // The root lives as long as the process. It is still empty here because the other tests start
    // their own TZRConfig objects; one that started the root would break this check.
    EXPECT_FALSE(root.CFG.A.AppIniFile);
    EXPECT_TRUE(root.CFG.config_info.isEmpty());
    EXPECT_EQ(root.DBTools.dbc_login, QStringLiteral("user_name=SYSDBA"));
    EXPECT_EQ(root.DBTools.dbc_password, QStringLiteral("password="));
    EXPECT_EQ(root.DBTools.dbc_charset, QStringLiteral("lc_ctype=WIN1250"));
}

} // namespace
