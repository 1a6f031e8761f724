// The database information, backup and copy windows over real embedded databases, driven by their
// buttons offscreen, and the database tools' openers that reach them.
#include "framework/dialogs/databasetoolwindows.h"

#include "framework/helpers/tinifile.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/dbtools/dbinformation.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString Password = QStringLiteral("Haslo-Bazy-42");

class DatabaseToolWindows : public ::testing::Test
{
protected:
    // Gives a window two real connections and, for files, a name that no connection has, so the
    // third row has a missing database to report. The ini path is the same on each call within a
    // test, which lets a later window read what an earlier one stored. The dialog is passed as a
    // pointer to a fixture member. useFoto and useFiles are left for the test to set.
    DatabaseToolsSetup setup()
    {
        DatabaseToolsSetup s;
        s.appName = QStringLiteral("TarvoVidaSV");
        s.baseConnection = main.connectionName();
        s.fotoConnection = foto.connectionName();
        s.fileConnection = QStringLiteral("no connection of that name");
        s.settingsIni = settings.filePath(QStringLiteral("sets.ini"));
        s.dialog = &dialog;
        return s;
    }

    // Finds the widget by object name and clicks its centre as a user would, so the form should be
    // shown first. A missing widget ends only this helper: the failure is recorded, but the
    // calling test carries on.
    void click(QWidget &form, const char *name)
    {
        auto *b = form.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    TestDatabase main;
    TestDatabase foto;
    TempFolder settings;
    // Answers and records the message boxes and folder choices, so no modal window waits for a
    // user. Its calls add up until clear() is called.
    ScriptedDialog dialog;
    TZR_DBTools tools;
};

TEST_F(DatabaseToolWindows, InformationShowsTheConfiguredDatabasesWithTheirSizes)
{
    const struct
    {
        const char *label;
        bool useFoto;
        bool useFiles;
        // Suffixes of the EditN widgets that must exist. With photos alone, Edit1 and Edit2 are
        // expected and Edit3 must be absent.
        QStringList rows;
    } cases[] = {
        {"main_only", false, false, {QStringLiteral("1")}},
        {"with_photos", true, false, {QStringLiteral("1"), QStringLiteral("2")}},
        {"all_three", true, true, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
    };
    for (const auto &c : cases) {
        DatabaseToolsSetup s = setup();
        s.useFoto = c.useFoto;
        s.useFiles = c.useFiles;
        TZR_DB_DBINFO form(s);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Lokalizacja baz programu TarvoVidaSV"));
        for (const QString &n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit") + n);
            // A row that is not configured must not exist at all, hence a null lookup rather than
            // a check for visibility.
            EXPECT_EQ(edit != nullptr, c.rows.contains(n)) << c.label << " row " << n.toStdString();
        }
        auto *size1 = form.findChild<QLabel *>(QStringLiteral("LabelSize1"));
        ASSERT_NE(size1, nullptr);
        // The expected text comes from the file's size on disk, put through the same formatter as
        // the window uses.
        EXPECT_EQ(size1->text(), DbInformation::sizeText(QFileInfo(main.filePath()).size())) << c.label;
        EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), main.filePath());
        if (c.useFiles) {
            // A configured database without a working connection keeps its row and says so in
            // place of a size.
            EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("LabelSize3"))->text(), QStringLiteral("brak połączenia"));
        }
    }
    // The two windows differ only in useFoto, which is switched on after the first has been built,
    // so the height difference comes from the second row.
    DatabaseToolsSetup s = setup();
    TZR_DB_DBINFO one(s);
    s.useFoto = true;
    TZR_DB_DBINFO two(s);
    EXPECT_LT(one.height(), two.height()) << "the window shrinks to the rows it shows";
    one.show();
    click(one, "SpeedButton1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), main.filePath());
}

TEST_F(DatabaseToolWindows, BackupWritesBothDatabasesAndKeepsTheLoginOutOfTheMemos)
{
    tools.dbc_login = QStringLiteral("user_name=SYSDBA");
    // A distinctive value, so that finding it in a memo could only mean the login was printed
    // there.
    tools.dbc_password = QStringLiteral("password=") + Password;
    DatabaseToolsSetup s = setup();
    s.useFoto = true;
    TZR_DBTools_Backup form(s, tools);
    form.show();
    click(form, "XiButton1");
    const QString status = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText();
    const QString output = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
    // One success line for each database, the main one and the photos.
    EXPECT_EQ(status.count(QStringLiteral(" wygeneraowano w katalogu bazy")), 2) << status.toStdString();
    // Without any output, the check that the password is missing from it would prove nothing.
    EXPECT_FALSE(output.isEmpty());
    EXPECT_FALSE(status.contains(Password));
    EXPECT_FALSE(output.contains(Password));
    EXPECT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 0);
    // Each database lies in a folder of its own, so exactly one backup file is expected beside
    // each.
    for (const TestDatabase *db : {&main, &foto})
        EXPECT_EQ(QDir(QFileInfo(db->filePath()).absolutePath()).entryList({QStringLiteral("*.gbk")}).size(), 1);
}

TEST_F(DatabaseToolWindows, AFailedBackupStopsWithItsReasonAndNoSuccessLine)
{
    {
        // QSqlDatabase objects of one name share the connection, so the window will see this
        // change. The connection is closed first because a new database name has no effect while
        // it is open.
        QSqlDatabase db = main.db();
        db.close();
        db.setDatabaseName(settings.filePath(QStringLiteral("brak.fdb")));
    }
    DatabaseToolsSetup s = setup();
    // Photos are switched on so that the last check can show the run stopped at the main database
    // instead of going on to them.
    s.useFoto = true;
    TZR_DBTools_Backup form(s, tools);
    form.show();
    click(form, "XiButton1");
    const QString status = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText();
    EXPECT_FALSE(status.contains(QStringLiteral("wygeneraowano"))) << status.toStdString();
    // ASSERT rather than EXPECT, because the next statement reads the first recorded call and
    // needs it to exist.
    ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 1);
    EXPECT_TRUE(dialog.calls(QStringLiteral("OK_Stop"))[0].texts.value(0).startsWith(
        QStringLiteral("Błąd kopii bazy brak.fdb: ")));
    EXPECT_TRUE(QDir(QFileInfo(foto.filePath()).absolutePath()).entryList({QStringLiteral("*.gbk")}).isEmpty())
        << "no photo backup after a failed main one";
}

TEST_F(DatabaseToolWindows, CopyRefusesAMissingOrLiveTargetAndCopiesIntoAChosenOne)
{
    const QString file = QFileInfo(main.filePath()).fileName();
    // The copy list holds bare file names, which are looked up in the folder of the main database.
    tools.bazy_do_kopiowania[0] = file;
    // Kept outside the loop because the stored folder is compared with this path after the last
    // case.
    TempFolder target;
    const struct
    {
        const char *label;
        QString target;
        QString stop; // empty: copied
    } cases[] = {
        {"empty_text", QString(), QStringLiteral("Nie znalazłem wskazanego katalogu")},
        {"missing_folder", target.filePath(QStringLiteral("nie_ma")), QStringLiteral("Nie znalazłem wskazanego katalogu")},
        {"database_folder", QFileInfo(main.filePath()).absolutePath(), QStringLiteral("Katalog docelowy jest katalogiem bazy danych")},
        {"chosen_folder", target.path(), QString()},
    };
    for (const auto &c : cases) {
        // Drops the previous case's calls, so the counts below belong to this case alone.
        dialog.clear();
        // A single blank stands in for the empty case, so the dialog still has an answer to give.
        dialog.answer(QStringLiteral("GetFolder"), c.target.isEmpty() ? QStringLiteral(" ") : c.target);
        TZR_DBTools_KopiaBaz form(setup(), tools);
        // The path ends in a slash, ready for a file name to be appended.
        EXPECT_EQ(form.database_path, QFileInfo(main.filePath()).absolutePath() + QLatin1Char('/'));
        form.show();
        click(form, "MultiEdit1Browse");
        // Overwrites whatever browsing has put there, so the button below works on exactly the
        // text of the case, including the empty one.
        form.findChild<QLineEdit *>(QStringLiteral("MultiEdit1"))->setText(c.target);
        click(form, "XiButton1");
        const QString status = form.findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        if (c.stop.isEmpty()) {
            EXPECT_EQ(status, QStringLiteral("Pliki skopiowane")) << c.label;
            EXPECT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 0) << c.label;
            EXPECT_TRUE(QFileInfo::exists(target.filePath(file))) << c.label;
        } else {
            ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 1) << c.label;
            EXPECT_EQ(dialog.calls(QStringLiteral("OK_Stop"))[0].texts.value(0), c.stop) << c.label;
            // A refusal must not leave the success text in the panel.
            EXPECT_NE(status, QStringLiteral("Pliki skopiowane")) << c.label;
        }
    }
    // The chosen folder is the last case, so its path is the value expected in the ini file.
    EXPECT_EQ(TIniFile(setup().settingsIni).ReadString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"), QString()),
              target.path()) << "the chosen folder is kept for the next opening";
    // A second window on the same ini file shows that the stored folder is also read back, not
    // just written.
    TZR_DBTools_KopiaBaz again(setup(), tools);
    EXPECT_EQ(again.findChild<QLineEdit *>(QStringLiteral("MultiEdit1"))->text(), target.path());
}

TEST_F(DatabaseToolWindows, PackedCopyWritesAnArchiveOrShowsWhyItDidNot)
{
    const QString file = QFileInfo(main.filePath()).fileName();
    tools.bazy_do_kopiowania[0] = file;
    // Start of the archive's name: kopia_.cab without the date, with digits added before the
    // extension when the date box is ticked.
    tools.bazy_do_kopiowania_aFileName = QStringLiteral("kopia_");
    const QString saved = QStringLiteral("Archiwum zapisane do pliku ");
    struct Case
    {
        const char *label;
        enum Target { Empty, Missing, DatabaseFolder, Chosen, ArchiveNameTaken } target;
        bool withDate;
        // Packing reports a missing folder through OK_Info, whereas plain copying uses OK_Stop.
        // The text is compared whole, including its three trailing blanks.
        const char *info;       // the not-found message, or nullptr
        // Only the start is compared, since a failed write adds its own reason after the colon.
        const char *stopPrefix; // the stop message's start, or nullptr
    };
    const Case cases[] = {
        {"empty_text", Case::Empty, false, "Nie znalazłem wskazanego katalogu   ", nullptr},
        {"missing_folder", Case::Missing, false, "Nie znalazłem wskazanego katalogu   ", nullptr},
        {"database_folder", Case::DatabaseFolder, false, nullptr, "Katalog docelowy jest katalogiem bazy danych"},
        {"without_date", Case::Chosen, false, nullptr, nullptr},
        {"with_date", Case::Chosen, true, nullptr, nullptr},
        {"archive_name_taken_by_a_folder", Case::ArchiveNameTaken, false, nullptr,
         "Nie zapisano archiwum kopia_.cab: "},
    };
    for (const auto &c : cases) {
        dialog.clear();
        // A new folder for each case, so an archive written by an earlier case cannot be counted
        // again.
        TempFolder target;
        QString text = target.path();
        switch (c.target) {
        case Case::Empty: text = QString(); break;
        case Case::Missing: text = target.filePath(QStringLiteral("nie_ma")); break;
        case Case::DatabaseFolder: text = QFileInfo(main.filePath()).absolutePath(); break;
        // A folder that already has the archive's name makes writing the file fail, though the
        // target itself exists and can be used.
        case Case::ArchiveNameTaken: ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("kopia_.cab"))); break;
        case Case::Chosen: break;
        }
        TZR_DBTools_KopiaBaz form(setup(), tools);
        form.show();
        form.findChild<QLineEdit *>(QStringLiteral("MultiEdit1"))->setText(text);
        form.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(c.withDate);
        click(form, "XiButton2");
        const QString status = form.findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        // QDir::Files leaves out the folder named kopia_.cab, so the list stays empty in the case
        // that creates it.
        const QStringList archives = QDir(target.path()).entryList({QStringLiteral("*.cab")}, QDir::Files);
        if (c.info) {
            ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Info")), 1) << c.label;
            EXPECT_EQ(dialog.calls(QStringLiteral("OK_Info"))[0].texts.value(0), QString::fromUtf8(c.info)) << c.label;
        } else {
            EXPECT_EQ(dialog.callCount(QStringLiteral("OK_Info")), 0) << c.label;
        }
        if (c.stopPrefix) {
            ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 1) << c.label;
            const QString stop = dialog.calls(QStringLiteral("OK_Stop"))[0].texts.value(0);
            EXPECT_TRUE(stop.startsWith(QString::fromUtf8(c.stopPrefix))) << c.label << ": " << stop.toStdString();
        } else {
            EXPECT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 0) << c.label;
        }
        if (c.info || c.stopPrefix) {
            EXPECT_FALSE(status.startsWith(saved)) << c.label << ": " << status.toStdString();
            EXPECT_TRUE(archives.isEmpty()) << c.label;
            // The database folder is checked too, so a failed attempt cannot leave an archive
            // there unnoticed.
            EXPECT_TRUE(QDir(QFileInfo(main.filePath()).absolutePath()).entryList({QStringLiteral("*.cab")}).isEmpty())
                << c.label;
            // The remaining checks need a finished archive, which these cases must not have.
            continue;
        }
        // Stops here unless there is exactly one archive, because archives[0] is read below.
        ASSERT_EQ(archives.size(), 1) << c.label;
        EXPECT_EQ(status, saved + archives[0]) << c.label;
        if (c.withDate) {
            // One group of four digits and four groups of two, joined by underscores. The anchors
            // reject anything before or after, so the undated name cannot match.
            static const QRegularExpression dated(QStringLiteral("^kopia_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.cab$"));
            EXPECT_TRUE(dated.match(archives[0]).hasMatch()) << archives[0].toStdString();
        } else {
            EXPECT_EQ(archives[0], QStringLiteral("kopia_.cab"));
        }
        auto *bar = form.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        // A bar whose maximum and value were both 0 would pass the next check without having
        // moved.
        EXPECT_GT(bar->maximum(), 0) << c.label;
        EXPECT_EQ(bar->value(), bar->maximum()) << c.label;
        // The outside reader unpacks a database that opens and reads.
        TempFolder unpacked;
        // The archive is unpacked by the cabextract program, so the check does not depend on the
        // code that wrote it. -q keeps it quiet and -d names the output folder.
        outsidereader::run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), unpacked.path(),
                                                          target.filePath(archives[0])});
        const QString name = QStringLiteral("packedcheck");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            // The archive keeps its databases in a folder baza, so that becomes part of the
            // unpacked path.
            db.setDatabaseName(unpacked.filePath(QStringLiteral("baza/") + file));
            db.setUserName(QStringLiteral("SYSDBA"));
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            // Counting the system catalogue reads real pages, so a file that merely opens is not
            // enough.
            EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from rdb$relations")) && q.next() && q.value(0).toInt() > 0)
                << q.lastError().text().toStdString();
            q.finish();
            db.close();
        }
        // Has to follow the inner scope, which destroys the handle and the query first. The next
        // successful case adds a connection under this same name again.
        QSqlDatabase::removeDatabase(name);
    }
}

// The stop box shows markup: names from the copy list and paths reach it as text.
TEST_F(DatabaseToolWindows, CopyMessagesShowNamesAsText)
{
    const QString file = QFileInfo(main.filePath()).fileName();
    tools.bazy_do_kopiowania_aFileName = QStringLiteral("kopia_");
    const struct
    {
        const char *label;
        const char *button;
        // Becomes the second name in the copy list. The first is the real database, so the message
        // has to be about this entry.
        const char *entry;
        // The markup characters appear as entities: <i>brak&.fdb is shown as
        // &lt;i&gt;brak&amp;.fdb. In the failed cases a colon follows, before the reason.
        const char *shown; // the entry as the message shows it
    } cases[] = {
        {"copy_refused", "XiButton1", "x/<b>y", "x/&lt;b&gt;y"},
        {"copy_failed", "XiButton1", "<b>brak.fdb", "&lt;b&gt;brak.fdb: "},
        {"pack_refused", "XiButton2", "x/<b>y", "x/&lt;b&gt;y"},
        {"pack_failed", "XiButton2", "<i>brak&.fdb", "&lt;i&gt;brak&amp;.fdb: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        dialog.clear();
        TempFolder target;
        tools.bazy_do_kopiowania[0] = file;
        tools.bazy_do_kopiowania[1] = QString::fromUtf8(c.entry);
        TZR_DBTools_KopiaBaz form(setup(), tools);
        form.show();
        form.findChild<QLineEdit *>(QStringLiteral("MultiEdit1"))->setText(target.path());
        form.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
        click(form, c.button);
        ASSERT_EQ(dialog.callCount(QStringLiteral("OK_Stop")), 1);
        const QString stop = dialog.calls(QStringLiteral("OK_Stop"))[0].texts.value(0);
        EXPECT_TRUE(stop.contains(QString::fromUtf8(c.shown))) << stop.toStdString();
        // Checks for the raw tags as well, since a message could hold the escaped name and still
        // repeat the plain one elsewhere.
        EXPECT_FALSE(stop.contains(QStringLiteral("<b>")) || stop.contains(QStringLiteral("<i>"))) << stop.toStdString();
    }
}

// The openers return false until a window is installed for their kind, and afterwards call the
// installed function with the tools object they were called on. The installed functions are shared
// by the whole program, so this test starts with none and has to remove its own.
TEST(DatabaseToolOpeners, OpenTheInstalledWindowOnlyWithTheirTools)
{
    using Kind = TZR_DBTools::DatabaseToolWindowKind;
    TZR_DBTools tools;
    EXPECT_FALSE(tools.ZDBInfo());
    EXPECT_FALSE(tools.DataBaseBackup());
    EXPECT_FALSE(tools.DataBaseCopyForm());
    QStringList opened;
    // The name is turned into a QString held by the lambda itself, since the pair it comes from is
    // gone once the loop ends.
    for (const auto &[kind, name] : {std::pair{Kind::Information, "info"}, std::pair{Kind::Backup, "backup"},
                                     std::pair{Kind::Copy, "copy"}})
        TZR_DBTools::setDatabaseToolWindow(kind, [&opened, &tools, name = QString::fromLatin1(name)](TZR_DBTools &t) {
            EXPECT_EQ(&t, &tools);
            opened.append(name);
        });
    // Called in another order than they were installed, so an opener tied to the wrong kind would
    // change the recorded list.
    EXPECT_TRUE(tools.DataBaseCopyForm());
    EXPECT_TRUE(tools.ZDBInfo());
    EXPECT_TRUE(tools.DataBaseBackup());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("copy"), QStringLiteral("info"), QStringLiteral("backup")}));
    // The installed lambdas refer to the local variables opened and tools. Left in place, they
    // would point at destroyed objects when a later test used an opener.
    for (Kind k : {Kind::Information, Kind::Backup, Kind::Copy})
        TZR_DBTools::setDatabaseToolWindow(k, nullptr);
    EXPECT_FALSE(tools.ZDBInfo());
}

} // namespace
