// Plain and packed copies of the database files: consistent while another connection writes, never
// onto the live database, every failure listed or no archive left, and the database size the
// information window shows.
#include "framework/dbtools/databasecopy.h"
#include "framework/dbtools/dbinformation.h"

#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

// Reads the whole file into memory, which suits the small test databases. A file that cannot be
// opened gives an empty array, which no real SHA-256 value equals.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Returns -1 and fills *error when the file does not open or the query fails; on success *error is
// left as it was. A damaged copy therefore fails a check for at least some number of rows, with
// the reason at hand.
int countRows(const QString &file, const QString &table, QString *error)
{
    const QString name = QStringLiteral("copycheck");
    int n = -1;
    {
        // The block ends the handle and the query before removeDatabase, which Qt requires for a
        // connection to be dropped without a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from ") + table) && q.next())
                n = q.value(0).toInt();
            else
                *error = q.lastError().text();
            db.close();
        } else {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

// Waits until the writer thread has inserted `count` rows. A writer that cannot open the database
// or stalls gives false after a minute, so the test fails instead of hanging.
bool insertsReached(const std::atomic<int> &inserted, int count)
{
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    // The count is looked at before the deadline, so a target that has been reached counts as
    // success even when the minute is just over.
    while (inserted.load() < count) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A second connection inserting rows into CP_T without a pause, as the station goes on writing
// while a copy is taken. Stopped at the latest when it goes out of scope.
class RowWriter
{
public:
    // The thread works on this object's members through the captured pointer, which is why copying
    // is ruled out below.
    RowWriter(const QString &file, const QString &name)
        : m_thread([this, file, name] { run(file, name); })
    {
    }
    ~RowWriter() { stop(); }
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // The flag is set before the join, or the join would wait for a loop that does not end. A
    // second call, such as the destructor's after an explicit stop, finds nothing to join and
    // returns.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // The number of inserts that succeeded, which is also the ID of the next row. Tests read it
    // while the thread is running, hence the atomic.
    std::atomic<int> inserted{0};

private:
    void run(const QString &file, const QString &name)
    {
        {
            // Opened inside the thread, because Qt allows a connection to be used only from the
            // thread that created it.
            QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            w.setDatabaseName(file);
            w.setUserName(QStringLiteral("SYSDBA"));
            if (w.open()) {
                QSqlQuery q(w);
                while (!m_stop.load()) {
                    // A failed insert does not raise the counter and is tried again with the same
                    // ID, so a lock during the copy costs time but leaves no gap.
                    if (q.exec(QStringLiteral("insert into CP_T values (%1, 'wiersz')").arg(inserted.load())))
                        ++inserted;
                }
                w.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Written by the thread that calls stop() and read by the writer's loop.
    std::atomic<bool> m_stop{false};
    std::thread m_thread; // last: started once the counters exist
};

class DatabaseCopyTest : public ::testing::Test
{
protected:
    // Ends with a slash, unlike absolutePath(); tests append file names to it directly.
    QString folder() const { return QFileInfo(db.filePath()).absolutePath() + QLatin1Char('/'); }
    QString fileName() const { return QFileInfo(db.filePath()).fileName(); }

    // The ordinary request: the database's own file as the one entry, with the name of the
    // connection open on it. Tests change single fields from there.
    DatabaseCopyRequest request(const QString &target) const
    {
        return DatabaseCopyRequest{folder(), {fileName()}, target, {db.connectionName()}};
    }

    // The database and the target have separate folders, so files left in either one can be listed
    // apart.
    TestDatabase db;
    TempFolder target;
};

TEST_F(DatabaseCopyTest, ACopyTakenWhileAnotherConnectionInsertsOpensAndReads)
{
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(QStringLiteral("create table CP_T (ID integer, C varchar(40))")));
    }
    RowWriter writer(db.filePath(), QStringLiteral("copywriter"));
    std::atomic<int> &inserted = writer.inserted;
    // Waiting for 50 rows makes sure that the writer is at work when the copy begins, and gives
    // the copy a known minimum to hold.
    if (!insertsReached(inserted, 50)) {
        // Stopping first makes the count in the message final.
        writer.stop();
        FAIL() << "the writer inserted " << inserted.load() << " rows in a minute";
    }
    const DatabaseCopyResult r = DatabaseCopy::copy(request(target.path()));
    // Read after the copy has returned, so the copy cannot hold more rows than this. The copy must
    // have between 50 rows and this number.
    const int before = inserted.load();
    // Another 50 rows show that the live database still takes writes once the copy is done.
    const bool goesOn = insertsReached(inserted, before + 50); // the station goes on writing after the copy
    writer.stop();
    ASSERT_TRUE(goesOn) << "the writer stalled after the copy at " << inserted.load() << " rows";

    ASSERT_EQ(r.outcome, DatabaseCopyResult::Outcome::Copied) << r.failures.join(u'\n').toStdString();
    EXPECT_EQ(r.copied, QStringList{fileName()});
    const QString copy = target.filePath(fileName());
    // The User flags describe the current user's rights and are masked out; what remains is the
    // mode of the file.
    EXPECT_EQ(QFileInfo(copy).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    const int rows = countRows(copy, QStringLiteral("CP_T"), &error);
    EXPECT_GE(rows, 50) << error.toStdString();
    EXPECT_LE(rows, before);

    // Firebird keeps a frozen database's file unchanged and sends new writes to a .delta file
    // beside it. State 0 and no such file mean that the freeze has ended and the changes are
    // merged back.
    QSqlQuery state(db.db());
    ASSERT_TRUE(state.exec(QStringLiteral("select mon$backup_state from mon$database")) && state.next());
    EXPECT_EQ(state.value(0).toInt(), 0) << "the live database is unfrozen after the copy";
    EXPECT_FALSE(QFileInfo::exists(db.filePath() + QStringLiteral(".delta")));
}

struct RefusalCase
{
    const char *label;
    // The first three lead back to the live database by its folder, a symbolic link and a hard
    // link; the last two name no existing folder.
    enum Target { DatabaseFolder, LinkToDatabaseFolder, HardLinkAtDestination, Empty, Missing } target;
    const char *entry; // nullptr: the database's own file
    DatabaseCopyResult::Outcome outcome;
};

class DatabaseCopyRefusal : public DatabaseCopyTest, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(DatabaseCopyRefusal, WritesNothingAndLeavesTheDatabaseUnchanged)
{
    const RefusalCase &c = GetParam();
    // Taken before the copy, so that a single changed byte in the live file shows at the end.
    const QByteArray before = hashOf(db.filePath());
    QString t;
    switch (c.target) {
    case RefusalCase::DatabaseFolder: t = folder(); break;
    case RefusalCase::LinkToDatabaseFolder:
        t = target.filePath(QStringLiteral("link"));
        // QFile::link makes a symbolic link, so the target's text differs from the database folder
        // while both are the same place.
        ASSERT_TRUE(QFile::link(QFileInfo(db.filePath()).absolutePath(), t));
        break;
    case RefusalCase::HardLinkAtDestination:
        t = target.path();
        // A hard link has a path of its own but is the same file, so comparing paths does not
        // reveal it. Writing to the destination would write into the live database.
        ASSERT_EQ(::link(QFile::encodeName(db.filePath()).constData(),
                         QFile::encodeName(target.filePath(fileName())).constData()), 0);
        break;
    case RefusalCase::Empty: t = QString(); break;
    case RefusalCase::Missing: t = target.filePath(QStringLiteral("nie_ma")); break;
    }
    DatabaseCopyRequest req = request(t);
    // The good entry stays first in the list and the bad one follows it.
    if (c.entry)
        req.entries = QStringList{fileName(), QString::fromUtf8(c.entry)};
    const DatabaseCopyResult r = DatabaseCopy::copy(req);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(r.copied.isEmpty());
    if (c.outcome == DatabaseCopyResult::Outcome::Refused) {
        EXPECT_FALSE(r.reason.isEmpty());
    }
    EXPECT_EQ(hashOf(db.filePath()), before);
    // The database's file must be alone in its folder, which also rules out a .delta file left by
    // a freeze.
    const QStringList left = QDir(folder()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{fileName()}) << "no temporary file or copy beside the database";
    // The hard link is itself a file in the target, put there by the test, so this check does not
    // apply to it.
    if (c.target != RefusalCase::HardLinkAtDestination) {
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
    }
}

// Labels become part of the test names, so they may hold only letters, digits and underscores and
// must differ. The last case fixes the order of checks: a missing target is reported ahead of a
// bad entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseCopyRefusal,
    ::testing::Values(
        RefusalCase{"database_folder", RefusalCase::DatabaseFolder, nullptr, DatabaseCopyResult::Outcome::Refused},
        RefusalCase{"link_to_database_folder", RefusalCase::LinkToDatabaseFolder, nullptr,
                    DatabaseCopyResult::Outcome::Refused},
        RefusalCase{"hard_link_at_destination", RefusalCase::HardLinkAtDestination, nullptr,
                    DatabaseCopyResult::Outcome::Refused},
        RefusalCase{"empty_target_text", RefusalCase::Empty, nullptr, DatabaseCopyResult::Outcome::TargetNotFound},
        RefusalCase{"missing_target", RefusalCase::Missing, nullptr, DatabaseCopyResult::Outcome::TargetNotFound},
        RefusalCase{"missing_target_before_a_bad_entry", RefusalCase::Missing, "../etc/passwd",
                    DatabaseCopyResult::Outcome::TargetNotFound}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DatabaseCopyTest, EntriesOutsideTheDatabaseFolderAreRefused)
{
    // A backslash counts as a separator too, and the two dot names are refused although they
    // contain no separator.
    for (const char *entry : {"../x.fdb", "sub/x.fdb", "sub\\x.fdb", "..", "."}) {
        DatabaseCopyRequest req = request(target.path());
        req.entries.append(QString::fromUtf8(entry));
        const DatabaseCopyResult r = DatabaseCopy::copy(req);
        EXPECT_EQ(r.outcome, DatabaseCopyResult::Outcome::Refused) << entry;
        // The database's own file comes first in the list, yet it is not copied: the entries are
        // checked before any copying starts.
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty()) << entry;
    }
}

// A connection by alias or a relative name gives no folder of its own: the files would be read from
// the program's current folder, which here holds a file of the listed name.
struct NoFolderCase
{
    const char *label;
    const char *databaseFolder;
};
// None of these is an absolute folder. Taken literally, each could resolve against the current
// folder, and dane/ really exists there.
const NoFolderCase noFolderCases[] = {
    {"empty", ""},
    {"blank", "  "},
    {"localhost_without_a_path", "localhost:"},
    {"relative_folder", "dane/"},
};

class CurrentFolderWithAStranger
{
public:
    // The previous folder is remembered before the change. The file is written both at the top and
    // in dane, so whichever way a folder text is resolved, a file would be found and wrongly
    // copied.
    CurrentFolderWithAStranger() : m_old(QDir::currentPath())
    {
        m_cwd.write(QStringLiteral("obcy.fdb"), "nie baza");
        QDir(m_cwd.path()).mkpath(QStringLiteral("dane"));
        m_cwd.write(QStringLiteral("dane/obcy.fdb"), "nie baza");
        QDir::setCurrent(m_cwd.path());
    }
    // This runs before the members are destroyed, so the process has left the temporary folder by
    // the time it goes.
    ~CurrentFolderWithAStranger() { QDir::setCurrent(m_old); }
    CurrentFolderWithAStranger(const CurrentFolderWithAStranger &) = delete;
    CurrentFolderWithAStranger &operator=(const CurrentFolderWithAStranger &) = delete;

private:
    TempFolder m_cwd;
    QString m_old;
};

TEST_F(DatabaseCopyTest, ADatabaseFolderThatIsNoneIsRefusedAndNothingIsCopied)
{
    // Has to live through the whole loop, as the current folder belongs to the process.
    const CurrentFolderWithAStranger cwd;
    for (const NoFolderCase &c : noFolderCases) {
        SCOPED_TRACE(c.label);
        const DatabaseCopyResult r = DatabaseCopy::copy(
            DatabaseCopyRequest{QString::fromUtf8(c.databaseFolder), {QStringLiteral("obcy.fdb")}, target.path(), {}});
        EXPECT_EQ(r.outcome, DatabaseCopyResult::Outcome::Refused);
        // "katalogu" is the Polish word for the folder, so the refusal is about the folder and not
        // about the entry.
        EXPECT_TRUE(r.reason.contains(QStringLiteral("katalogu"))) << r.reason.toStdString();
        EXPECT_TRUE(r.copied.isEmpty());
        // Hidden entries count as well, so a temporary file with a leading dot would fail the
        // check.
        EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(DatabaseCopyTest, EveryFileThatFailsIsListedAndAnOlderCopyStaysIntact)

{
    const QString extra = folder() + QStringLiteral("zdjecia.dat");
    {
        QFile f(extra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nowe");
    }
    // An older copy under the name of an entry whose source is missing: the failure must not touch
    // it.
    target.write(QStringLiteral("brak.fdb"), "starsza kopia");
    DatabaseCopyRequest req = request(target.path());
    // Four entries: a missing file, an empty name, a good file and another missing one. The empty
    // name is passed over and counts neither as copied nor as failed, which leaves two failures.
    req.entries = QStringList{QStringLiteral("brak.fdb"), QString(), QStringLiteral("zdjecia.dat"),
                              QStringLiteral("tez_brak.fdb")};
    const DatabaseCopyResult r = DatabaseCopy::copy(req);
    EXPECT_EQ(r.outcome, DatabaseCopyResult::Outcome::Failed);
    // The good file stands after a failing one, so a failure does not end the run.
    EXPECT_EQ(r.copied, QStringList{QStringLiteral("zdjecia.dat")});
    ASSERT_EQ(r.failures.size(), 2);
    // A failure begins with the entry's name and a colon, and the list keeps the order of the
    // entries.
    EXPECT_TRUE(r.failures[0].startsWith(QStringLiteral("brak.fdb: "))) << r.failures[0].toStdString();
    EXPECT_TRUE(r.failures[1].startsWith(QStringLiteral("tez_brak.fdb: "))) << r.failures[1].toStdString();
    EXPECT_EQ(target.read(QStringLiteral("brak.fdb")), QByteArray("starsza kopia"));
    EXPECT_EQ(target.read(QStringLiteral("zdjecia.dat")), QByteArray("nowe"));
    // The two are the older brak.fdb and the new zdjecia.dat. The database's own file is not in
    // this request.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

// ---- packed copies ---------------------------------------------------------------------------

int backupState(const TestDatabase &db)
{
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("select mon$backup_state from mon$database")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

class DatabasePackTest : public DatabaseCopyTest
{
protected:
    // The archive's name is given without an extension; the default leads to kopia.cab. The empty
    // last field means that no progress is reported.
    DatabasePackRequest packRequest(const QString &t, const QString &name = QStringLiteral("kopia")) const
    {
        return DatabasePackRequest{folder(), {fileName()}, t, name, {db.connectionName()}, {}};
    }
};

TEST_F(DatabasePackTest, AnArchivePackedWhileAnotherConnectionInsertsUnpacksIntoADatabaseThatReads)
{
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(QStringLiteral("create table CP_T (ID integer, C varchar(40))")));
    }
    // A file in a subfolder matching the mask goes in too, under its folder.
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("zdjecia.dat")));
    {
        // The file has the same name as its folder, so the one entry zdjecia.dat leads to it
        // inside the subfolder.
        QFile f(folder() + QStringLiteral("zdjecia.dat/zdjecia.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zdjęcia");
    }
    RowWriter writer(db.filePath(), QStringLiteral("packwriter"));
    std::atomic<int> &inserted = writer.inserted;
    if (!insertsReached(inserted, 50)) {
        writer.stop();
        FAIL() << "the writer inserted " << inserted.load() << " rows in a minute";
    }
    DatabasePackRequest req = packRequest(target.path());
    req.entries.append(QStringLiteral("zdjecia.dat"));
    qint64 lastPos = -1, lastTot = -1;
    // Only the last report is kept. Both numbers start at -1, so a run without any report fails
    // the check that the total is above 0.
    req.progress = [&](qint64 pos, qint64 tot) {
        lastPos = pos;
        lastTot = tot;
    };
    const DatabasePackResult r = DatabaseCopy::pack(req);
    // Read after packing has returned, which makes it the upper bound for the rows in the unpacked
    // database.
    const int before = inserted.load();
    const bool goesOn = insertsReached(inserted, before + 50);
    writer.stop();
    ASSERT_TRUE(goesOn) << "the writer stalled after packing at " << inserted.load() << " rows";

    ASSERT_EQ(r.outcome, DatabasePackResult::Outcome::Packed) << r.reason.toStdString() << r.error.toStdString();
    const QString archive = target.filePath(QStringLiteral("kopia.cab"));
    // Canonical paths resolve links, so a temporary folder reached through a link does not make
    // equal files look different.
    EXPECT_EQ(QFileInfo(r.archive).canonicalFilePath(), QFileInfo(archive).canonicalFilePath());
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kopia.cab")})
        << "no frozen copy or temporary file left beside the archive";
    EXPECT_EQ(QFileInfo(archive).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_GT(lastTot, 0);
    // The last report has to stand at the total, meaning that progress ends complete.
    EXPECT_EQ(lastPos, lastTot);

    TempFolder unpacked;
    // An independent program unpacks the archive, so the check does not depend on the code that
    // wrote it.
    outsidereader::run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), unpacked.path(), archive});
    // Files lie under baza/ in the archive, with their subfolder kept below that.
    EXPECT_EQ(unpacked.read(QStringLiteral("baza/zdjecia.dat/zdjecia.dat")), QByteArray("zdjęcia"));
    QString error;
    const int rows = countRows(unpacked.filePath(QStringLiteral("baza/") + fileName()), QStringLiteral("CP_T"), &error);
    EXPECT_GE(rows, 50) << error.toStdString();
    EXPECT_LE(rows, before);

    EXPECT_EQ(backupState(db), 0) << "the live database is unfrozen after packing";
    EXPECT_FALSE(QFileInfo::exists(db.filePath() + QStringLiteral(".delta")));
}

TEST_F(DatabasePackTest, RefusalsWriteNothingAndLeaveTheDatabaseUnchanged)
{
    struct Case
    {
        const char *label;
        // Chosen is the ordinary target folder, for cases where the entry or the archive name is
        // at fault.
        enum Target { DatabaseFolder, LinkToDatabaseFolder, HardLinkAtArchive, Empty, Missing, Chosen } target;
        const char *entry;   // appended to the list
        const char *archive; // archive name
        DatabasePackResult::Outcome outcome;
    };
    const Case cases[] = {
        {"database_folder", Case::DatabaseFolder, nullptr, "kopia", DatabasePackResult::Outcome::Refused},
        {"link_to_database_folder", Case::LinkToDatabaseFolder, nullptr, "kopia", DatabasePackResult::Outcome::Refused},
        {"archive_is_the_database", Case::HardLinkAtArchive, nullptr, "kopia", DatabasePackResult::Outcome::Refused},
        {"empty_target_text", Case::Empty, nullptr, "kopia", DatabasePackResult::Outcome::TargetNotFound},
        {"missing_target", Case::Missing, "../x.fdb", "kopia", DatabasePackResult::Outcome::TargetNotFound},
        {"entry_outside", Case::Chosen, "../*", "kopia", DatabasePackResult::Outcome::Refused},
        {"entry_in_subfolder", Case::Chosen, "sub/x.fdb", "kopia", DatabasePackResult::Outcome::Refused},
        {"archive_name_with_folder", Case::Chosen, nullptr, "../kopia", DatabasePackResult::Outcome::Refused},
    };
    for (const auto &c : cases) {
        // A new target for each case, since some put a link into it.
        TempFolder out;
        const QByteArray before = hashOf(db.filePath());
        QString t = out.path();
        switch (c.target) {
        case Case::DatabaseFolder: t = folder(); break;
        case Case::LinkToDatabaseFolder:
            t = out.filePath(QStringLiteral("link"));
            ASSERT_TRUE(QFile::link(QFileInfo(db.filePath()).absolutePath(), t));
            break;
        case Case::HardLinkAtArchive:
            // The database file itself now bears the archive's name in the target, so writing the
            // archive there would overwrite the live database.
            ASSERT_EQ(::link(QFile::encodeName(db.filePath()).constData(),
                             QFile::encodeName(out.filePath(QStringLiteral("kopia.cab"))).constData()), 0);
            break;
        case Case::Empty: t = QString(); break;
        case Case::Missing: t = out.filePath(QStringLiteral("nie_ma")); break;
        case Case::Chosen: break;
        }
        DatabasePackRequest req = packRequest(t, QString::fromUtf8(c.archive));
        if (c.entry)
            req.entries.append(QString::fromUtf8(c.entry));
        const DatabasePackResult r = DatabaseCopy::pack(req);
        EXPECT_EQ(r.outcome, c.outcome) << c.label;
        if (c.outcome == DatabasePackResult::Outcome::Refused) {
            EXPECT_FALSE(r.reason.isEmpty()) << c.label;
        }
        EXPECT_TRUE(r.archive.isEmpty()) << c.label;
        EXPECT_EQ(hashOf(db.filePath()), before) << c.label;
        // Folders and hidden files are included, so a staging folder beside the database would
        // also be noticed.
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{fileName()}) << c.label << ": nothing beside the database";
        const QStringList left = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // What may remain is what the case itself put there: the hard link, the symbolic link or
        // nothing.
        const QStringList expected = c.target == Case::HardLinkAtArchive ? QStringList{QStringLiteral("kopia.cab")}
                                     : c.target == Case::LinkToDatabaseFolder ? QStringList{QStringLiteral("link")}
                                                                                             : QStringList{};
        EXPECT_EQ(left, expected) << c.label;
        EXPECT_EQ(backupState(db), 0) << c.label;
    }
}

// Without the date in its name a second packing replaces the first archive whole.
TEST_F(DatabasePackTest, ASecondPackingUnderTheSameNameReplacesTheArchive)
{
    // The old content is no cabinet at all, so the unpacking below works only if the archive was
    // replaced as a whole.
    target.write(QStringLiteral("kopia.cab"), "starsze archiwum");
    const DatabasePackResult r = DatabaseCopy::pack(packRequest(target.path()));
    ASSERT_EQ(r.outcome, DatabasePackResult::Outcome::Packed) << r.error.toStdString();
    EXPECT_NE(target.read(QStringLiteral("kopia.cab")), QByteArray("starsze archiwum"));
    EXPECT_EQ(QFileInfo(target.filePath(QStringLiteral("kopia.cab"))).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    TempFolder unpacked;
    outsidereader::run(QStringLiteral("cabextract"),
                       {QStringLiteral("-q"), QStringLiteral("-d"), unpacked.path(), target.filePath(QStringLiteral("kopia.cab"))});
    QString error;
    // rdb$relations is a system table that every Firebird database has rows in, so the check needs
    // no table of its own.
    EXPECT_GE(countRows(unpacked.filePath(QStringLiteral("baza/") + fileName()), QStringLiteral("rdb$relations"), &error), 1)
        << error.toStdString();
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kopia.cab")});
}

TEST_F(DatabasePackTest, ADatabaseFolderThatIsNoneIsRefusedAndNothingIsPacked)
{
    const CurrentFolderWithAStranger cwd;
    for (const NoFolderCase &c : noFolderCases) {
        SCOPED_TRACE(c.label);
        // No connections and no progress: the refusal rests on the folder text alone.
        const DatabasePackResult r = DatabaseCopy::pack(DatabasePackRequest{
            QString::fromUtf8(c.databaseFolder), {QStringLiteral("obcy.fdb")}, target.path(), QStringLiteral("kopia"), {}, {}});
        EXPECT_EQ(r.outcome, DatabasePackResult::Outcome::Refused);
        EXPECT_TRUE(r.reason.contains(QStringLiteral("katalogu"))) << r.reason.toStdString();
        EXPECT_TRUE(r.archive.isEmpty());
        EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// One cabinet folder holds every file, with 32-bit offsets: a file of 2 GiB, or files making 2 GiB
// together, are refused before the attached database is frozen and copied aside (sparse files
// stand in for the large ones).
TEST_F(DatabasePackTest, FilesOfTwoGibibytesAreRefusedBeforeAnythingIsFrozenOrStaged)
{
    // 2 to the power of 30 bytes; the wider type on the left keeps 5 * gib within range.
    constexpr qint64 gib = qint64(1) << 30;
    struct Case
    {
        const char *label;
        QList<std::pair<const char *, qint64>> files; // beside the database, listed after it
        const char *named;                            // a file the reason names
    };
    // In the third case 2147483647 bytes alone stay under the limit and the database's own file
    // takes the sum over it. In the last, the database and a.dat still fit, and b.dat passes the
    // limit, so b.dat is the one named.
    const Case cases[] = {
        {"one_file_of_2_gib", {{"duzy.dat", 2 * gib}}, "duzy.dat"},
        {"one_file_far_larger", {{"maly.dat", 10}, {"duzy.dat", 5 * gib}}, "duzy.dat"},
        {"just_below_2_gib_with_the_database", {{"duzy.dat", 2 * gib - 1}}, "duzy.dat"},
        {"two_files_of_1_gib", {{"a.dat", gib}, {"b.dat", gib}}, "b.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder out;
        DatabasePackRequest req = packRequest(out.path());
        for (const auto &[name, size] : c.files) {
            QFile f(folder() + QString::fromUtf8(name));
            // resize extends the file without writing data, so a file system with sparse files
            // spends almost no space on it.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size)) << f.errorString().toStdString();
            req.entries.append(QString::fromUtf8(name));
        }
        // Stays false only if the refusal comes before the first file is begun.
        bool progressed = false;
        req.progress = [&](qint64, qint64) { progressed = true; };
        const DatabasePackResult r = DatabaseCopy::pack(req);
        EXPECT_EQ(r.outcome, DatabasePackResult::Outcome::Refused) << r.error.toStdString();
        EXPECT_TRUE(r.reason.contains(folder() + QString::fromUtf8(c.named))) << r.reason.toStdString();
        // Mentioning the target folder would mean that the database had already been copied aside
        // there.
        EXPECT_FALSE(r.reason.contains(out.path())) << "the database's file is named, not a staged copy";
        EXPECT_TRUE(r.archive.isEmpty());
        EXPECT_FALSE(progressed);
        EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << "nothing staged, no archive";
        EXPECT_EQ(backupState(db), 0);
        // The next case lists its own files and reuses some of the names, so these have to go
        // first.
        for (const auto &[name, size] : c.files)
            QFile::remove(folder() + QString::fromUtf8(name));
    }
}

// A packing that fails half way shows why and leaves no archive: an older one stays as it was.

TEST_F(DatabasePackTest, AFailedPackingLeavesNoArchiveAndTheDatabaseUnfrozen)
{
    const QString extra = folder() + QStringLiteral("zdjecia.dat");
    struct Case
    {
        const char *label;
        // The three faults strike at different points: while files are read, at the archive's
        // final name, and when an entry is matched to files.
        enum Fault { SourceVanishes, ArchiveNameIsAFolder, EntryMatchesNothing } fault;
    };
    const Case cases[] = {
        {"a_source_vanishes_while_packing", Case::SourceVanishes},
        {"the_archive_name_is_taken_by_a_folder", Case::ArchiveNameIsAFolder},
        {"an_entry_matches_no_file", Case::EntryMatchesNothing},
    };
    for (const auto &c : cases) {
        TempFolder out;
        {
            // Written again for every case, because the vanishing case deletes it.
            QFile f(extra);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100000, 'z'));
        }
        DatabasePackRequest req = packRequest(out.path());
        req.entries.append(QStringLiteral("zdjecia.dat"));
        QStringList expected;
        switch (c.fault) {
        case Case::SourceVanishes:
            // An archive from an earlier packing, which the failed run has to leave byte for byte.
            out.write(QStringLiteral("kopia.cab"), "starsze archiwum");
            expected = QStringList{QStringLiteral("kopia.cab")};
            // The component reports each file as it starts it: the second is gone before it is read.
            req.progress = [&](qint64, qint64) { QFile::remove(extra); };
            break;
        case Case::ArchiveNameIsAFolder:
            // A file cannot take the place of a folder, so the archive cannot be put under its
            // name.
            ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("kopia.cab")));
            expected = QStringList{QStringLiteral("kopia.cab")};
            break;
        case Case::EntryMatchesNothing:
            // The other entries are good, yet one without a file fails the whole packing. A plain
            // copy differs: it goes on and lists its failures.
            req.entries.append(QStringLiteral("brak.fdb"));
            break;
        }
        const DatabasePackResult r = DatabaseCopy::pack(req);
        EXPECT_EQ(r.outcome, DatabasePackResult::Outcome::Failed) << c.label;
        EXPECT_FALSE(r.error.isEmpty()) << c.label;
        EXPECT_TRUE(r.archive.isEmpty()) << c.label;
        // For the first two cases the expected entry is the one the test placed there; for the
        // third the folder must be empty.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected)
            << c.label << ": no half archive or frozen copy left";
        if (c.fault == Case::SourceVanishes) {
            EXPECT_EQ(out.read(QStringLiteral("kopia.cab")), QByteArray("starsze archiwum"));
        }
        if (c.fault == Case::ArchiveNameIsAFolder) {
            // The folder in the way is still there and nothing was put inside it.
            EXPECT_TRUE(QDir(out.filePath(QStringLiteral("kopia.cab"))).isEmpty());
        }
        EXPECT_EQ(backupState(db), 0) << c.label;
        EXPECT_FALSE(QFileInfo::exists(db.filePath() + QStringLiteral(".delta"))) << c.label;
    }
}

TEST(DatabaseInformation, SizeIsPagesTimesPageSizeAndAClosedDatabaseSaysSo)
{
    TestDatabase db;
    const std::optional<qint64> size = DbInformation::databaseSize(db.connectionName());
    ASSERT_TRUE(size.has_value());
    // Pages times page size must come to exactly the length of the file on disk.
    EXPECT_EQ(*size, QFileInfo(db.filePath()).size());
    db.db().close();
    // The same connection name gave a size a moment ago. Once closed it gives no value, which
    // differs from a size of 0.
    EXPECT_FALSE(DbInformation::databaseSize(db.connectionName()).has_value());
    EXPECT_FALSE(DbInformation::databaseSize(QStringLiteral("no such connection")).has_value());
}

TEST(DatabaseInformation, SizeTextGroupsThousandsPastTwoGigabytes)
{
    // U+00A0 is the no-break space, which keeps the groups of a number on one line.
    const QChar g(0x00A0);
    // 16384 is grouped from the right as 16 and 384. 3221225472 is 3 GiB, above the signed 32-bit
    // limit of 2147483647, so a narrower type on the way would show. No value gives the text for a
    // missing connection instead of a number.
    const struct
    {
        std::optional<qint64> size;
        QString text;
    } cases[] = {
        {qint64(0), QStringLiteral("0")},
        {qint64(999), QStringLiteral("999")},
        {qint64(16384), QStringLiteral("16") + g + QStringLiteral("384")},
        {qint64(3221225472), QStringLiteral("3") + g + QStringLiteral("221") + g + QStringLiteral("225") + g +
                                 QStringLiteral("472")},
        {std::nullopt, QStringLiteral("brak połączenia")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbInformation::sizeText(c.size), c.text) << c.text.toStdString();
}

} // namespace
