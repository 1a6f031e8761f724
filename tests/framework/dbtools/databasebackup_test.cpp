// Backups through the engine's services against real embedded databases: the backup restores and
// its rows read back, the login never reaches what the operator sees, a failure stops the run.
#include "framework/dbtools/databasebackup.h"

#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString BackupPassword = QStringLiteral("Tajne-Haslo-7x");

struct Recorded
{
    QStringList status;
    QStringList output;
    int clears = 0;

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

QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.gbk")}, QDir::Files);
}

TEST(DatabaseBackup, RestoresIntoAFileWhoseRowsReadBackAndKeepsTheLoginOutOfSight)
{
    TestDatabase db;
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(QStringLiteral("create table BK_T (ID integer, C varchar(20))"))) << q.lastError().text().toStdString();
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into BK_T values (%1, 'wiersz %1')").arg(i)));
    }
    const TDateTime when = TDateTime::encode(2026, 5, 4, 13, 7);
    const QString folder = QFileInfo(db.filePath()).absolutePath();
    const QString backup = folder + QStringLiteral("/test_2026_05_04_13_07.gbk");
    {
        // An earlier backup of the same minute, readable by all: replaced, and owner-only after.
        QFile old(backup);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    Recorded rec;
    const DbServiceResult r = DatabaseBackup::run({db.filePath()}, login(), when, rec.sink());
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    EXPECT_EQ(backupsIn(folder), QStringList{QStringLiteral("test_2026_05_04_13_07.gbk")});
    EXPECT_EQ(QFileInfo(backup).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(rec.status, (QStringList{QStringLiteral("Start generowania kopii bazy test.fdb"),
                                       QStringLiteral("Plik kopii :") + backup +
                                           QStringLiteral(" wygeneraowano w katalogu bazy")}));
    EXPECT_EQ(rec.clears, 1);
    EXPECT_GT(rec.output.size(), 10) << "the verbose output arrives line by line";
    for (const QStringList *lines : {&rec.status, &rec.output})
        for (const QString &l : *lines)
            EXPECT_FALSE(l.contains(BackupPassword)) << l.toStdString();

    TempFolder restored;
    const QString copy = restored.filePath(QStringLiteral("restored.fdb"));
    const DbServiceResult back = DbBackupService::restore(DbConnectionName::split(copy), login(), backup, {});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    QStringList rows;
    {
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
    const QString missing = folder.filePath(QStringLiteral("brak.fdb"));
    Recorded rec;
    const DbServiceResult r =
        DatabaseBackup::run({missing, foto.filePath()}, login(), TDateTime::encode(2026, 5, 4, 13, 7), rec.sink());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("brak.fdb"))) << r.error.toStdString();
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
    const QByteArray good("a good backup of this minute");
    {
        QFile old(earlier);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(good);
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
    EXPECT_EQ(rec.status.size(), 4);
    EXPECT_EQ(backupsIn(QFileInfo(main.filePath()).absolutePath()).size(), 1);
    EXPECT_EQ(backupsIn(QFileInfo(foto.filePath()).absolutePath()).size(), 1);
}

} // namespace
