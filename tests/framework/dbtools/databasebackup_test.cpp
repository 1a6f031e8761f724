// Backups through the engine's services against real embedded databases: the backup restores and
// its rows read back, the login never reaches what the operator sees, a failure stops the run,
// what killed backups left is cleared by the next one.
#include "framework/dbtools/databasebackup.h"

#include "tests/support/endedprocess.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A distinctive text, so finding it in a status or output line can only mean that the login got
// through to the operator.
const QString BackupPassword = QStringLiteral("Tajne-Haslo-7x");

struct Recorded
{
    QStringList status;
    QStringList output;
    // Counts how often the output was cleared, which is expected once for each database backed up.
    int clears = 0;

    // The callbacks hold this object's address, so it must outlive the sink and stay where it is.
    DatabaseBackup::Sink sink()
    {
        return {[this](const QString &l) { status.append(l); }, [this] { ++clears; },
                [this](const QString &l) { output.append(l); }};
    }
};

DbServiceLogin login()
{
    return DbServiceLogin::fromLines(QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + BackupPassword);
}

// The mask needs .gbk at the very end, so a temporary file such as x.gbk.123.aBcDeF is not listed.
QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.gbk")}, QDir::Files);
}

TEST(DatabaseBackup, RestoresIntoAFileWhoseRowsReadBackAndKeepsTheLoginOutOfSight)
{
    TestDatabase db;
    {
        // The block ends the query before the backup starts, leaving no statement open on the
        // connection.
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(QStringLiteral("create table BK_T (ID integer, C varchar(20))"))) << q.lastError().text().toStdString();
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into BK_T values (%1, 'wiersz %1')").arg(i)));
    }
    // The backup's name comes from this moment: 4 May 2026, 13:07 gives test_2026_05_04_13_07.gbk,
    // with no seconds.
    const TDateTime when = TDateTime::encode(2026, 5, 4, 13, 7);
    const QString folder = QFileInfo(db.filePath()).absolutePath();
    const QString backup = folder + QStringLiteral("/test_2026_05_04_13_07.gbk");
    {
        // An earlier backup of the same minute, readable by all: replaced, and owner-only after.
        QFile old(backup);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // These bytes are no backup, so the restore further down succeeds only if the file was
        // really replaced.
        old.write(QByteArray(100000, 'x'));
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    Recorded rec;
    const DbServiceResult r = DatabaseBackup::run({db.filePath()}, login(), when, rec.sink());
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    EXPECT_EQ(backupsIn(folder), QStringList{QStringLiteral("test_2026_05_04_13_07.gbk")});
    // Qt reports the current user's rights as User flags beside the Owner ones. They are masked
    // out, so that only the mode of the file is compared.
    EXPECT_EQ(QFileInfo(backup).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // The starting line gives the bare file name, the closing one the full path of the backup.
    EXPECT_EQ(rec.status, (QStringList{QStringLiteral("Start generowania kopii bazy test.fdb"),
                                       QStringLiteral("Plik kopii :") + backup +
                                           QStringLiteral(" wygeneraowano w katalogu bazy")}));
    EXPECT_EQ(rec.clears, 1);
    EXPECT_GT(rec.output.size(), 10) << "the verbose output arrives line by line";
    // Both channels are searched, as the verbose output could repeat the connection data just as a
    // status line could.
    for (const QStringList *lines : {&rec.status, &rec.output})
        for (const QString &l : *lines)
            EXPECT_FALSE(l.contains(BackupPassword)) << l.toStdString();

    // The copy goes to a folder of its own, away from the original database, so the rows read back
    // come from the backup.
    TempFolder restored;
    const QString copy = restored.filePath(QStringLiteral("restored.fdb"));
    const DbServiceResult back = DbBackupService::restore(DbConnectionName::split(copy), login(), backup, {});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    QStringList rows;
    {
        // The connection handle and the query must be gone before removeDatabase, otherwise Qt
        // warns that the connection is still in use; hence the block.
        QSqlDatabase r = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("restored"));
        r.setDatabaseName(copy);
        r.setUserName(QStringLiteral("SYSDBA"));
        ASSERT_TRUE(r.open()) << r.lastError().text().toStdString();
        QSqlQuery q(r);
        EXPECT_TRUE(q.exec(QStringLiteral("select C from BK_T order by ID")));
        while (q.next())
            rows.append(q.value(0).toString());
        r.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restored"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("wiersz 1"), QStringLiteral("wiersz 2"), QStringLiteral("wiersz 3")}));
}

TEST(DatabaseBackup, AFailedMainBackupStopsTheRunLeavesNoFileAndSaysWhy)
{
    TempFolder folder;
    TestDatabase foto;
    // No such file exists, so the first of the two databases fails.
    const QString missing = folder.filePath(QStringLiteral("brak.fdb"));
    Recorded rec;
    const DbServiceResult r =
        DatabaseBackup::run({missing, foto.filePath()}, login(), TDateTime::encode(2026, 5, 4, 13, 7), rec.sink());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("brak.fdb"))) << r.error.toStdString();
    // Two lines, the start and the failure, both for brak.fdb: the second database was not even
    // begun.
    ASSERT_EQ(rec.status.size(), 2) << rec.status.join(u'\n').toStdString();
    EXPECT_EQ(rec.status[0], QStringLiteral("Start generowania kopii bazy brak.fdb"));
    EXPECT_EQ(rec.status[1], DatabaseBackup::failureText(QStringLiteral("brak.fdb"), r.error));
    EXPECT_TRUE(backupsIn(folder.path()).isEmpty()) << "the partial backup is removed";
    EXPECT_TRUE(backupsIn(QFileInfo(foto.filePath()).absolutePath()).isEmpty()) << "the photo database waits";
    for (const QString &l : rec.status + rec.output)
        EXPECT_FALSE(l.contains(BackupPassword));
}

// A backup of the same minute that was good survives a run that fails, byte for byte, with its
// mode, and nothing half-written is left beside it.
TEST(DatabaseBackup, AFailedBackupKeepsTheGoodBackupOfTheSameMinute)
{
    TempFolder folder;
    const QString missing = folder.filePath(QStringLiteral("brak.fdb"));
    const QString earlier = folder.filePath(QStringLiteral("brak_2026_05_04_13_07.gbk"));
    // Any bytes will do, since the file is only compared and not restored.
    const QByteArray good("a good backup of this minute");
    {
        QFile old(earlier);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(good);
        // Group read sets this file apart from a new backup, which is owner-only. A replaced file
        // would show in its mode as well as in its bytes.
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    Recorded rec;
    const DbServiceResult r =
        DatabaseBackup::run({missing}, login(), TDateTime::encode(2026, 5, 4, 13, 7), rec.sink());
    ASSERT_FALSE(r.ok);
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), good);
    EXPECT_EQ(kept.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Hidden files are listed too, so a temporary file with a leading dot would also be caught.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("brak_2026_05_04_13_07.gbk")});
}

TEST(DatabaseBackup, BacksUpEachDatabaseInTurn)
{
    TestDatabase main;
    TestDatabase foto;
    Recorded rec;
    const DbServiceResult r = DatabaseBackup::run({main.filePath(), foto.filePath()}, login(),
                                                  TDateTime::encode(2026, 5, 4, 13, 7), rec.sink());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(rec.clears, 2);
    // Two status lines for each of the two databases: start and finish.
    EXPECT_EQ(rec.status.size(), 4);
    // Each database has a folder of its own, so one backup is expected in each and not two in one.
    EXPECT_EQ(backupsIn(QFileInfo(main.filePath()).absolutePath()).size(), 1);
    EXPECT_EQ(backupsIn(QFileInfo(foto.filePath()).absolutePath()).size(), 1);
}

// A backup killed half way leaves its temporary file; the next backup of the database, of any
// minute, removes those whose process is gone, and nothing else: not a file a running backup
// writes, not another database's, not a name that only looks alike. The name a backup writes
// under is taken from a real run, with the process swapped for one that has ended.
TEST(DatabaseBackup, LeftoversOfKilledBackupsGoAtTheNextBackupAndNothingElseDoes)
{
    TestDatabase db;
    const QString folder = QFileInfo(db.filePath()).absolutePath();
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QString ended = QString::number(endedProcessId());
    // An id of 0 names no ended process, and the cases below would prove nothing with it.
    ASSERT_NE(ended, QStringLiteral("0"));

    QString writing;
    Recorded rec;
    DatabaseBackup::Sink sink = rec.sink();
    // The sink is called while the backup runs, the one time its temporary name can be seen. The
    // mask wants at least one character after .gbk, so the finished backup does not match.
    sink.output = [&](const QString &) {
        const QStringList now = QDir(folder).entryList({QStringLiteral("test_2026_05_04_13_07.gbk?*")},
                                                       QDir::Files | QDir::Hidden);
        // The first name seen is kept; later output lines leave it alone.
        if (writing.isEmpty() && now.size() == 1)
            writing = now.front();
    };
    DbServiceResult r = DatabaseBackup::run({db.filePath()}, login(), TDateTime::encode(2026, 5, 4, 13, 7), sink);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_TRUE(writing.contains(QLatin1Char('.') + self + QLatin1Char('.'))) << writing.toStdString();
    QString killed = writing;
    // Only the process id between the dots is swapped. The date and the random ending stay as the
    // real run made them.
    killed.replace(QLatin1Char('.') + self + QLatin1Char('.'), QLatin1Char('.') + ended + QLatin1Char('.'));

    // A leftover is named after the database and the minute, then .gbk, an ended process id and
    // six characters. The entries that stay each miss one part: aBcDe has five letters, aBcDeFg
    // seven, "inna" is another database, and process 1 is running.
    const struct
    {
        const char *what;
        QString name;
        bool removed;
    } files[] = {
        {"killed backup of an earlier minute", killed, true},
        {"killed backup of the same minute", QStringLiteral("test_2026_05_04_13_08.gbk.") + ended + QStringLiteral(".aBcD9z"), true},
        {"killed backup of another day", QStringLiteral("test_2025_12_31_23_59.gbk.") + ended + QStringLiteral(".Qwerty"), true},
        {"backup this process writes", QStringLiteral("test_2026_05_04_13_07.gbk.") + self + QStringLiteral(".aBcDeF"), false},
        {"backup a running process writes", QStringLiteral("test_2026_05_04_13_07.gbk.1.aBcDeF"), false},
        {"good backup", QStringLiteral("test_2026_05_04_13_07.gbk"), false},
        {"copy kept by hand", QStringLiteral("test_2026_05_04_13_07.gbk.backup"), false},
        {"five letters", QStringLiteral("test_2026_05_04_13_07.gbk.") + ended + QStringLiteral(".aBcDe"), false},
        {"seven letters", QStringLiteral("test_2026_05_04_13_07.gbk.") + ended + QStringLiteral(".aBcDeFg"), false},
        {"another database's", QStringLiteral("inna_2026_05_04_13_07.gbk.") + ended + QStringLiteral(".aBcDeF"), false},
        {"the database's name", QStringLiteral("test.fdb.") + ended + QStringLiteral(".aBcDeF"), false},
    };
    for (const auto &f : files) {
        QFile file(folder + QLatin1Char('/') + f.name);
        // The good backup already exists from the first run and must not be overwritten; every
        // other name is created here.
        if (!file.exists()) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.what;
            file.write("partial");
        }
    }
    // This run is for 13:08, so the leftover of that minute shares its final name up to .gbk,
    // while those of 13:07 and of December belong to other minutes.
    r = DatabaseBackup::run({db.filePath()}, login(), TDateTime::encode(2026, 5, 4, 13, 8), rec.sink());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const auto &f : files)
        EXPECT_EQ(QFileInfo::exists(folder + QLatin1Char('/') + f.name), !f.removed) << f.what;
    const QString made = folder + QStringLiteral("/test_2026_05_04_13_08.gbk");
    ASSERT_TRUE(QFileInfo::exists(made));
    // The new backup is owner-only, even with a leftover of the same minute beside it at the
    // start.
    EXPECT_EQ(QFileInfo(made).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
