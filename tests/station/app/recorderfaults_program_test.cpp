// The station program's recorder under the faults of a real installation, each met by the program
// itself: SIGKILL in the middle of a replay or of a drain, SIGTERM while another process holds the
// event and hourly tables (with the window thread answering or stuck), and a program folder whose
// file system runs full. Whatever happens, every row the recorder took reaches the database
// exactly once, and SIGTERM ends the program without waiting for the database.
//
// The program shares its database with isql-fb (holding the tables, counting rows) on an engine
// of the test's own in classic mode.
#include "station/app/recorderjournal.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tsvstan.h"
#include "tests/station/app/classicengine.h"
#include "tests/station/app/programrun.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows a run that could not write them left in the journal are stamped in January 2021, a time
// no row of the program's own runs has.
const QString SeededTimes = QStringLiteral("czas < timestamp '2022-01-01 00:00:00'");
const QString CountSeededEvents = QStringLiteral("select count(*) from log_ev where ") + SeededTimes;

const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// As the engine casts a timestamp to text, cut to the millisecond.
const QString DatabaseTime = QStringLiteral("substring(cast(czas as varchar(24)) from 1 for 23)");

struct SeededRows
{
    std::vector<TTMDM::EventRow> events;
    std::vector<TTMDM::HourlyRow> hourly;
};

// events event rows a second apart (machines 1..64 in turn, the three switching modes, a few
// texts) and one hourly row for each of the 64 machines.
SeededRows seededRows(int events)
{
    const QStringList texts = {QStringLiteral("Praca"), QStringLiteral("Postój"), QStringLiteral("Zmiana narzędzia"),
                               QStringLiteral("Awaria: brak materiału (łożyska ąęśćźż)")};
    const TDateTime start = TDateTime::encode(2021, 1, 11, 6, 0, 0);
    SeededRows rows;
    for (int i = 0; i < events; ++i)
        rows.events.push_back({start + i * 1001 / TDateTime::MSecsPerDay, 1 + (i * 37) % 64, 1 + i % 3,
                               texts[(i / 7) % texts.size()]});
    for (int sv = 1; sv <= 64; ++sv)
        rows.hourly.push_back({TDateTime::encode(2021, 1, 10, sv % 24), 1 + sv % 3, sv, 10 * sv + 7, float(sv) / 4,
                               3600 - sv, sv, 2 * sv});
    return rows;
}

// One row as the database gives it back: the time to the millisecond and the columns that tell
// rows apart.
QString eventKey(const TTMDM::EventRow &row)
{
    return row.czas.toQDateTime().toString(TimeFormat) + u'|' + QString::number(row.sv) + u'|'
           + QString::number(row.mode) + u'|' + row.text;
}

QString hourlyKey(const TTMDM::HourlyRow &row)
{
    return row.czas.toQDateTime().toString(TimeFormat) + u'|' + QString::number(row.sv) + u'|'
           + QString::number(row.d_l);
}

QString eventKeysSql(const QString &where)
{
    return QStringLiteral("select ") + DatabaseTime
           + QStringLiteral(" || '|' || coalesce(sv, '') || '|' || coalesce(mode, '') || '|' || coalesce(ev, '') "
                            "from log_ev where ")
           + where;
}

QString hourlyKeysSql(const QString &where)
{
    return QStringLiteral("select ") + DatabaseTime + QStringLiteral(" || '|' || sv || '|' || coalesce(d_l, '') from raporth where ")
           + where;
}

// How the rows found differ from the rows expected, as multisets: rows missing and rows found
// more often than expected (a row written twice is one extra), with the first few of each.
// Empty when they are the same.
QString multisetDifference(QStringList expected, QStringList found)
{
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    QStringList missing;
    QStringList extra;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < expected.size() || j < found.size()) {
        if (j == found.size() || (i < expected.size() && expected[i] < found[j]))
            missing << expected[i++];
        else if (i == expected.size() || found[j] < expected[i])
            extra << found[j++];
        else
            ++i, ++j;
    }
    if (missing.isEmpty() && extra.isEmpty())
        return QString();
    return QStringLiteral("%1 rows expected, %2 found: %3 missing (%4), %5 extra (%6)")
        .arg(expected.size())
        .arg(found.size())
        .arg(missing.size())
        .arg(missing.mid(0, 5).join(QStringLiteral("; ")))
        .arg(extra.size())
        .arg(extra.mid(0, 5).join(QStringLiteral("; ")));
}

QString timestampLiteral(const QDateTime &t)
{
    return QStringLiteral("timestamp '") + t.toString(TimeFormat) + u'\'';
}

// The program's start event, in the database from a run started at or after since.
QString startEventsSince(const QDateTime &since)
{
    return QStringLiteral("select count(*) from log_ev where sv = 0 and ev starting with 'Uruchomienie programu po' "
                          "and czas >= ")
           + timestampLiteral(since);
}

class RecorderFaultsProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_top.filePath(QStringLiteral("home/bazy"))));
        prepare(m_top.filePath(QStringLiteral("home/")));
    }

    // A program folder home whose bazy folder holds the database with the demonstration machines.
    void prepare(const QString &home)
    {
        m_home = home;
        m_file = home + QStringLiteral("bazy/tarvominidb.fdb");
        const QString created = createDemoDatabase(m_file);
        ASSERT_TRUE(created.isEmpty()) << created.toStdString();
        ASSERT_TRUE(m_engine.error().isEmpty()) << m_engine.error().toStdString();
        m_env = m_engine.environment(home);
    }

    QString journalPath() const { return m_home + RecorderJournal::fileName(); }

    // What the journal owes now (nothing when there is no file).
    RecorderJournal::Contents owed() const
    {
        QFile f(journalPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return RecorderJournal::decode(f.readAll());
    }

    bool owesNothing() const
    {
        const RecorderJournal::Contents c = owed();
        return c.events.empty() && c.hourlyRows.empty();
    }

    // The owed program events (sv 0) whose text starts with text.
    int owedProgramEventCount(const QString &text) const
    {
        const RecorderJournal::Contents c = owed();
        return int(std::count_if(c.events.begin(), c.events.end(),
                                 [&](const TTMDM::EventRow &row) { return row.sv == 0 && row.text.startsWith(text); }));
    }

    void writeJournal(const QByteArray &bytes) const
    {
        QFile f(journalPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The program on the program folder; extra adds to its environment. Its standard error is
    // kept for the test when asked, else passed on.
    std::unique_ptr<QProcess> startProgram(const QProcessEnvironment &extra = {}, bool keepStandardError = false)
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = m_env;
        env.insert(extra);
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(keepStandardError ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        program->start(QStringLiteral(TARVO_PROGRAM), {});
        program->waitForStarted(10000);
        return program;
    }

    // Whether the program still runs: its end is only noticed while waiting for it.
    static bool running(QProcess &program)
    {
        program.waitForFinished(0);
        return program.state() == QProcess::Running;
    }

    static void sigkill(QProcess &program)
    {
        if (running(program) && program.processId() > 0)
            ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished(30000);
    }

    // SIGTERM, then up to limitMs for the program to end. False when it did not; it is then
    // killed, so that the test can go on.
    static bool sigterm(QProcess &program, int limitMs)
    {
        if (!running(program) || program.processId() <= 0)
            return true;
        ::kill(pid_t(program.processId()), SIGTERM);
        if (program.waitForFinished(limitMs))
            return true;
        sigkill(program);
        return false;
    }

    // Whether the program has a thread of this name: the engine's threads start at the end of
    // the start-up, just before its start event.
    static bool hasThread(QProcess &program, const QByteArray &name)
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(program.processId()));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                return true;
        }
        return false;
    }

    // A run with the database free that takes what the journal owes and ends by SIGTERM: started,
    // until its own start event is in the database and the journal owes nothing. Empty when it
    // did; else what went wrong.
    QString runToTheEnd()
    {
        IsqlSession counter;
        if (!counter.start(m_env, m_file))
            return QStringLiteral("isql did not start: ") + QString::fromUtf8(counter.said());
        const QDateTime started = QDateTime::currentDateTime();
        std::unique_ptr<QProcess> program = startProgram();
        const bool done = waitUntil(
            [&] { return !running(*program) || (counter.count(startEventsSince(started)) >= 1 && owesNothing()); },
            180000);
        counter.end();
        if (!running(*program))
            return QStringLiteral("the program ended by itself (status %1)").arg(program->exitCode());
        const bool ended = sigterm(*program, 30000);
        if (!done)
            return QStringLiteral("the journal still owes %1 event rows and %2 hourly rows after 180 s")
                .arg(owed().events.size())
                .arg(owed().hourlyRows.size());
        if (!ended)
            return QStringLiteral("the program did not end within 30 s of SIGTERM");
        return QString();
    }

    // Every row the journal owed (contents) is in the database as often as the journal had it:
    // once. Empty when so; else the rows that are not.
    QString writtenOnce(const RecorderJournal::Contents &contents) const
    {
        const auto tally = [](const QStringList &keys) {
            QHash<QString, int> n;
            for (const QString &key : keys)
                ++n[key];
            return n;
        };
        QStringList events;
        QStringList hourly;
        for (const TTMDM::EventRow &row : contents.events)
            events << eventKey(row);
        for (const TTMDM::HourlyRow &row : contents.hourlyRows)
            hourly << hourlyKey(row);
        const QHash<QString, int> storedEvents = tally(column(m_file, eventKeysSql(QStringLiteral("1 = 1"))));
        const QHash<QString, int> storedHourly = tally(column(m_file, hourlyKeysSql(QStringLiteral("1 = 1"))));
        QString out;
        for (const auto &[key, times] : tally(events).asKeyValueRange())
            if (storedEvents.value(key) != times)
                out += QStringLiteral("event %1: %2 times in log_ev\n").arg(key).arg(storedEvents.value(key));
        for (const auto &[key, times] : tally(hourly).asKeyValueRange())
            if (storedHourly.value(key) != times)
                out += QStringLiteral("hourly row %1: %2 times in raporth\n").arg(key).arg(storedHourly.value(key));
        return out;
    }

    // The seeded rows against what the database holds of their times, as multisets.
    QString seededDifference(const SeededRows &rows) const
    {
        QStringList events;
        QStringList hourly;
        for (const TTMDM::EventRow &row : rows.events)
            events << eventKey(row);
        for (const TTMDM::HourlyRow &row : rows.hourly)
            hourly << hourlyKey(row);
        const QString e = multisetDifference(events, column(m_file, eventKeysSql(SeededTimes)));
        const QString h = multisetDifference(hourly, column(m_file, hourlyKeysSql(SeededTimes)));
        return (e.isEmpty() ? QString() : QStringLiteral("log_ev: ") + e + u'\n')
               + (h.isEmpty() ? QString() : QStringLiteral("raporth: ") + h);
    }

    TempFolder m_top;
    ClassicEngine m_engine;
    QString m_home;
    QString m_file;
    QProcessEnvironment m_env;
};

// SIGKILL at random moments while the program replays a large journal into a free database, then
// a run that finishes it: every row once, none lost and none written twice.
TEST_F(RecorderFaultsProgram, JournalReplayKilledAtRandomMomentsWritesEveryRowOnce)
{
    const SeededRows rows = seededRows(50000);
    writeJournal(RecorderJournal::encodeRows(rows.events, rows.hourly));

    IsqlSession counter;
    ASSERT_TRUE(counter.start(m_env, m_file)) << counter.said().toStdString();
    // The same moments on every run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMs(200, 2200);
    QStringList rounds;
    for (int round = 1; round <= 5; ++round) {
        const int delay = delayMs(random);
        std::unique_ptr<QProcess> program = startProgram();
        ASSERT_TRUE(running(*program));
        QThread::msleep(delay);
        ASSERT_TRUE(running(*program)) << "the program ended by itself";
        sigkill(*program);
        rounds << QStringLiteral("killed %1 ms after its start: %2 seeded event rows in log_ev")
                      .arg(delay)
                      .arg(counter.count(CountSeededEvents));
    }
    counter.end();
    const QString finished = runToTheEnd();
    ASSERT_TRUE(finished.isEmpty()) << finished.toStdString() << "\n" << rounds.join(u'\n').toStdString();

    const QString difference = seededDifference(rows);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString() << "\n" << rounds.join(u'\n').toStdString();
}

// The rows a journal brought wait behind another process's lock; the lock goes, and the program
// is killed while it drains them into the database. The next run writes what is left: every row
// once.
TEST_F(RecorderFaultsProgram, DrainKilledHalfwayWritesEveryRowOnce)
{
    const SeededRows rows = seededRows(20000);
    writeJournal(RecorderJournal::encodeRows(rows.events, rows.hourly));
    IsqlSession holder;
    ASSERT_TRUE(holder.start(m_env, m_file)) << holder.said().toStdString();
    ASSERT_TRUE(holder.holdTables()) << holder.said().toStdString();

    std::unique_ptr<QProcess> program = startProgram();
    // Its own start-up's events wait behind the seeded rows: the program has taken them.
    ASSERT_TRUE(waitUntil(
        [&] { return !running(*program) || owedProgramEventCount(QStringLiteral("Uruchomienie programu po")) >= 1; },
        60000));
    ASSERT_TRUE(running(*program));

    IsqlSession counter;
    ASSERT_TRUE(counter.start(m_env, m_file)) << counter.said().toStdString();
    ASSERT_EQ(counter.count(CountSeededEvents), 0);
    ASSERT_TRUE(holder.end());
    qint64 written = 0;
    const bool draining = waitUntil(
        [&] {
            written = counter.count(CountSeededEvents);
            return written != 0 || !running(*program);
        },
        60000);
    ASSERT_TRUE(draining) << "nothing was written within 60 s of the lock's end";
    ASSERT_TRUE(running(*program));
    sigkill(*program);
    const qint64 atKill = counter.count(CountSeededEvents);
    counter.end();
    // Killed in the middle: some of the rows are in, not all.
    EXPECT_LT(written, qint64(rows.events.size())) << "the drain was over before the kill";

    const QString finished = runToTheEnd();
    ASSERT_TRUE(finished.isEmpty()) << finished.toStdString();
    const QString difference = seededDifference(rows);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString() << "\nkilled with " << written << " of "
                                      << rows.events.size() << " seeded event rows in log_ev (" << atKill
                                      << " once it had ended)";
}

struct SigtermCase
{
    const char *name;
    bool windowThreadBlocked;
};

void PrintTo(const SigtermCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecorderFaultsSigterm : public RecorderFaultsProgram, public ::testing::WithParamInterface<SigtermCase>
{
};

// Another process holds the tables, so nothing the program takes can be written. SIGTERM must
// still end it within seconds, with the counters file written at the end and the waiting rows
// in the journal; once the lock is gone, the next run writes each of them once.
TEST_P(RecorderFaultsSigterm, EndsPromptlyWhileTheTablesAreHeldAndKeepsTheWaitingRows)
{
    IsqlSession holder;
    ASSERT_TRUE(holder.start(m_env, m_file)) << holder.said().toStdString();
    ASSERT_TRUE(holder.holdTables()) << holder.said().toStdString();

    const QString block = m_home + QStringLiteral("block-window-thread");
    QProcessEnvironment hooks;
    hooks.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_PROGRAM_HOOKS));
    hooks.insert(QStringLiteral("TARVO_HOOK_BLOCK"), block);
    std::unique_ptr<QProcess> program = startProgram(hooks);
    ASSERT_TRUE(waitUntil(
        [&] { return !running(*program) || owedProgramEventCount(QStringLiteral("Uruchomienie programu po")) >= 1; },
        60000));
    ASSERT_TRUE(running(*program));
    if (GetParam().windowThreadBlocked) {
        QFile trigger(block);
        ASSERT_TRUE(trigger.open(QIODevice::WriteOnly));
        trigger.close();
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(block + QStringLiteral(".blocked")); }, 10000));
    }

    const QString counters = m_home + TSVBase::counterFileName();
    // File times come from a clock that may lag this one by a tick: a file written after the
    // signal is stamped after this moment all the same.
    const QDateTime beforeSignal = QDateTime::currentDateTime();
    QThread::msleep(50);
    const bool ended = sigterm(*program, 20000);
    ASSERT_TRUE(ended) << "the program did not end within 20 s of SIGTERM while another process held the tables";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    if (GetParam().windowThreadBlocked) {
        EXPECT_EQ(program->exitCode(), 1);
    }

    const QFileInfo countersFile(counters);
    ASSERT_TRUE(countersFile.exists()) << "no counters file";
    EXPECT_GE(countersFile.lastModified(), beforeSignal) << "the counters file was not written at the end";
    QFile f(counters);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    ASSERT_EQ(image.size(), StanyNadzorcowSize);
    auto stany = std::make_unique<StanyNadzorcow>();
    decodeStanyNadzorcow(image.constData(), *stany);

    // The start-up's events, the close and the partial hour of each demonstration machine wait
    // in the journal.
    const RecorderJournal::Contents waiting = owed();
    EXPECT_EQ(owedProgramEventCount(QStringLiteral("Uruchomienie programu po")), 1);
    EXPECT_EQ(owedProgramEventCount(QStringLiteral("Zamknięcie programu")), 1);
    std::vector<int> machines;
    for (const TTMDM::HourlyRow &row : waiting.hourlyRows)
        machines.push_back(row.sv);
    // A run across the full hour also has the hour's own rows.
    std::sort(machines.begin(), machines.end());
    machines.erase(std::unique(machines.begin(), machines.end()), machines.end());
    EXPECT_EQ(machines, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));

    ASSERT_TRUE(holder.end());
    const QString finished = runToTheEnd();
    ASSERT_TRUE(finished.isEmpty()) << finished.toStdString();
    const QString twice = writtenOnce(waiting);
    EXPECT_TRUE(twice.isEmpty()) << twice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowThread, RecorderFaultsSigterm,
                         ::testing::Values(SigtermCase{"answering", false}, SigtermCase{"blocked", true}),
                         [](const ::testing::TestParamInfo<SigtermCase> &info) { return std::string(info.param.name); });

// The program folder on a file system of its own, 2 MiB, that a filler file runs full; the
// database stays outside it (bazy is a link to a folder elsewhere). Needs root to mount.
class RecorderFaultsFullFolder : public RecorderFaultsProgram
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a file system for the program folder needs root";
        m_mountPoint = m_top.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(m_mountPoint));
        ASSERT_TRUE(QDir().mkpath(m_top.filePath(QStringLiteral("data"))));
        if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700")
            != 0)
            GTEST_SKIP() << "a file system cannot be mounted here: " << std::strerror(errno);
        m_mounted = true;
        ASSERT_TRUE(QFile::link(m_top.filePath(QStringLiteral("data")), m_mountPoint + QStringLiteral("/bazy")));
        prepare(m_mountPoint + u'/');
    }

    void TearDown() override
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }

    QString fillerPath() const { return m_home + QStringLiteral("filler"); }

    // Writes the filler until the file system has no page left, then gives pages of it back.
    bool fill(int pagesLeft) const
    {
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const QByteArray zeros(64 * 1024, '\0');
        qint64 size = 0;
        for (qsizetype chunk = zeros.size(); chunk > 0;) {
            const ssize_t n = ::write(fd, zeros.constData(), size_t(chunk));
            if (n > 0)
                size += n;
            else if (n < 0 && errno != EINTR)
                chunk /= 2;
        }
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 pages = (size + page - 1) / page;
        const bool ok = errno == ENOSPC && ::ftruncate(fd, std::max<qint64>(0, pages - pagesLeft) * page) == 0;
        ::close(fd);
        return ok;
    }

    QString m_mountPoint;
    bool m_mounted = false;
};

// Journal appends fail while the folder is full (from the start: only the lock file fits), and
// work again once the filler is gone. The rows whose appends failed are still owed: they reach
// the journal, and after a SIGKILL the next run writes each of them once.
TEST_F(RecorderFaultsFullFolder, RowsWhoseJournalAppendFailedAreJournaledLaterAndWrittenOnce)
{
    IsqlSession holder;
    ASSERT_TRUE(holder.start(m_env, m_file)) << holder.said().toStdString();
    ASSERT_TRUE(holder.holdTables()) << holder.said().toStdString();
    // One page for the lock file the program makes first; nothing else it writes fits.
    ASSERT_TRUE(fill(1));

    const QDateTime firstStart = QDateTime::currentDateTime();
    std::unique_ptr<QProcess> program = startProgram();
    // The start-up ends with its start event, which the journal cannot take now; the folder
    // stays full a while longer.
    ASSERT_TRUE(waitUntil([&] { return !running(*program) || hasThread(*program, "engine-timing"); }, 60000))
        << "the start-up never started the engine";
    ASSERT_TRUE(running(*program));
    QThread::msleep(2000);
    EXPECT_EQ(owedProgramEventCount(QStringLiteral("Uruchomienie programu po")), 0) << "the folder was not full";
    ASSERT_TRUE(QFile::remove(fillerPath()));
    const bool journaled = waitUntil(
        [&] { return !running(*program) || owedProgramEventCount(QStringLiteral("Uruchomienie programu po")) >= 1; },
        30000);
    ASSERT_TRUE(running(*program));
    EXPECT_TRUE(journaled) << "the start-up's events never reached the journal once the folder had room again";
    sigkill(*program);
    const RecorderJournal::Contents waiting = owed();
    const QDateTime secondStart = QDateTime::currentDateTime();

    ASSERT_TRUE(holder.end());
    const QString finished = runToTheEnd();
    ASSERT_TRUE(finished.isEmpty()) << finished.toStdString();
    const QString twice = writtenOnce(waiting);
    EXPECT_TRUE(twice.isEmpty()) << twice.toStdString();
    // The first run's own events: the break check of the new database and the start, once each.
    const QString firstRun = QStringLiteral("sv = 0 and czas >= ") + timestampLiteral(firstStart)
                             + QStringLiteral(" and czas < ") + timestampLiteral(secondStart);
    QStringList texts;
    for (const QString &key : column(m_file, eventKeysSql(firstRun + QStringLiteral(" order by id"))))
        texts << key.section(u'|', 3);
    ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Skasowano wykresy po przerwie"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Uruchomienie programu po"))) << texts[1].toStdString();
}

struct FullFolderCase
{
    const char *name;
    bool tablesHeld;
};

void PrintTo(const FullFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecorderFaultsFullFolderSigterm : public RecorderFaultsFullFolder,
                                        public ::testing::WithParamInterface<FullFolderCase>
{
};

// SIGTERM while the folder is full: the counters file cannot be saved (its replacement needs
// room), nor, with the tables held, the rows that wait when they need a new page of the journal.
// The program still ends, with a failure status and saying so; what the journal holds is written
// once at the next start.
TEST_P(RecorderFaultsFullFolderSigterm, EndsWithAFailureStatusAndTheJournalIsWrittenOnce)
{
    // Holds the tables, or counts what the program has written.
    IsqlSession other;
    ASSERT_TRUE(other.start(m_env, m_file)) << other.said().toStdString();
    if (GetParam().tablesHeld) {
        ASSERT_TRUE(other.holdTables()) << other.said().toStdString();
    }

    const QDateTime started = QDateTime::currentDateTime();
    std::unique_ptr<QProcess> program = startProgram({}, true);
    // Up, with its start event waiting in the journal or written.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !running(*program)
                   || (GetParam().tablesHeld ? owedProgramEventCount(QStringLiteral("Uruchomienie programu po")) >= 1
                                             : other.count(startEventsSince(started)) >= 1 && owesNothing());
        },
        60000));
    ASSERT_TRUE(running(*program));
    ASSERT_TRUE(fill(0));
    const bool ended = sigterm(*program, 20000);
    const QString said = QString::fromUtf8(program->readAllStandardError());
    ASSERT_TRUE(ended) << "the program did not end within 20 s of SIGTERM\n" << said.toStdString();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression(QStringLiteral("(could not|cannot|can't) be (saved|written)|not saved"),
                                                 QRegularExpression::CaseInsensitiveOption)))
        << said.toStdString();
    const RecorderJournal::Contents waiting = owed();

    ASSERT_TRUE(QFile::remove(fillerPath()));
    ASSERT_TRUE(other.end());
    const QString finished = runToTheEnd();
    ASSERT_TRUE(finished.isEmpty()) << finished.toStdString();
    const QString twice = writtenOnce(waiting);
    EXPECT_TRUE(twice.isEmpty()) << twice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Database, RecorderFaultsFullFolderSigterm,
                         ::testing::Values(FullFolderCase{"tablesHeld", true}, FullFolderCase{"free", false}),
                         [](const ::testing::TestParamInfo<FullFolderCase> &info) { return std::string(info.param.name); });

} // namespace
