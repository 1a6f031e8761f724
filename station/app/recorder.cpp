#include "station/app/recorder.h"

#include "station/app/indexstatistics.h"
#include "framework/sql/firebirdcancel.h"
#include "station/engine/tsvbase.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <utility>

#include <pthread.h>
#include <sys/stat.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Rows replayed from the journal go in batches of this many, one transaction each; a backlog
// after an outage goes in transactions of up to as many.
constexpr size_t ReplayBatch = 500;

bool contains(std::initializer_list<long long> codes, long long code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

QString describe(const TTMDM::EventRow &row)
{
    return QStringLiteral("event row of machine %1 at %2, mode %3, \"%4\"")
        .arg(row.sv)
        .arg(row.czas.toQDateTime().toString(Qt::ISODate))
        .arg(row.mode)
        .arg(row.text);
}

QString describe(const TTMDM::HourlyRow &row)
{
    return QStringLiteral("hourly row of machine %1 at %2, shift %3, cycles %4, pieces %5, work %6 s, stop %7 s, "
                          "micro-pauses %8 s")
        .arg(row.sv)
        .arg(row.czas.toQDateTime().toString(Qt::ISODate))
        .arg(row.zmiana)
        .arg(row.d_l)
        .arg(double(row.d_g))
        .arg(row.d_time)
        .arg(row.d_none)
        .arg(row.d_tmp);
}

bool writeRows(QSqlDatabase &db, const std::vector<TTMDM::EventRow> &rows, QSqlError *error,
               const TTMDM::BeforeCommit &beforeCommit, bool *committing)
{
    return TTMDM::writeEvents(db, rows, error, beforeCommit, committing);
}

bool writeRows(QSqlDatabase &db, const std::vector<TTMDM::HourlyRow> &rows, QSqlError *error,
               const TTMDM::BeforeCommit &beforeCommit, bool *committing)
{
    return TTMDM::writeHourlyRows(db, rows, error, beforeCommit, committing);
}

QByteArray encode(quint64 seq, const TTMDM::EventRow &row)
{
    return RecorderJournal::encodeEvent(seq, row);
}

QByteArray encode(quint64 seq, const TTMDM::HourlyRow &row)
{
    return RecorderJournal::encodeHourly(seq, row);
}

bool countStored(QSqlDatabase &db, const std::vector<TTMDM::EventRow> &rows, std::vector<quint32> *counts, QSqlError *error)
{
    return TTMDM::countStoredEvents(db, rows, counts, error);
}

bool countStored(QSqlDatabase &db, const std::vector<TTMDM::HourlyRow> &rows, std::vector<quint32> *counts, QSqlError *error)
{
    return TTMDM::countStoredHourlyRows(db, rows, counts, error);
}

// Which of the rows the table holds already: of the rows equal to one another, as many as the
// table holds beyond the count it held before any of them was written, the first of them first.
// Each row's key as the table stores it, for telling equal rows apart from others.
template<class Row>
std::vector<QByteArray> storedKeys(const std::vector<Row> &rows)
{
    std::vector<QByteArray> keys;
    keys.reserve(rows.size());
    for (const Row &row : rows)
        keys.push_back(TTMDM::storedKey(row));
    return keys;
}

// Which of the rows (keys: of each) the table holds already: of the rows equal to one another,
// as many as the table holds beyond the count it held before any of them was written, the first
// of them first.
std::vector<bool> committedCopies(const std::vector<QByteArray> &keys, const std::vector<quint32> &counts,
                                  const std::vector<quint32> &storedBefore)
{
    std::vector<bool> stored(keys.size(), false);
    QHash<QByteArray, qint64> left;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = left.find(keys[i]);
        if (it == left.end())
            it = left.insert(keys[i], qint64(counts[i]) - qint64(i < storedBefore.size() ? storedBefore[i] : 0));
        if (*it > 0) {
            stored[i] = true;
            --*it;
        }
    }
    return stored;
}

// The counts of the rows left after the first `finished` of them leave (keys: of every row):
// equal rows among those that left explain as many of the table's equal rows.
void countFinished(std::vector<quint32> &storedBefore, const std::vector<QByteArray> &keys, size_t finished)
{
    if (storedBefore.empty())
        return;
    const size_t n = std::min(finished, storedBefore.size());
    storedBefore.erase(storedBefore.begin(), storedBefore.begin() + qsizetype(n));
    if (keys.size() < n)
        return;
    QHash<QByteArray, quint32> gone;
    for (size_t i = 0; i < n; ++i)
        ++gone[keys[i]];
    for (size_t i = 0; i < storedBefore.size() && n + i < keys.size(); ++i)
        storedBefore[i] += gone.value(keys[n + i]);
}

void addNumber(RecorderJournal::NumberRanges &ranges, quint64 first, quint64 last)
{
    if (!ranges.empty() && ranges.back().second + 1 == first)
        ranges.back().second = last;
    else
        ranges.emplace_back(first, last);
}

const char *kindName(const TTMDM::EventRow *)
{
    return "event";
}

const char *kindName(const TTMDM::HourlyRow *)
{
    return "hourly";
}

// Rows of [first, first + count) that are past `through`.
int countPast(quint64 first, qint64 count, quint64 through)
{
    if (count <= 0)
        return 0;
    const quint64 last = first + quint64(count) - 1;
    if (last <= through)
        return 0;
    return int(last - std::max(first - 1, through));
}

// The file the connection names, when it is a local file: a database deleted or replaced while
// the connection is open is noticed by comparing it with what was opened.
bool isLocalFile(const Recorder::Connection &connection)
{
    return connection.hostName.isEmpty() && QFileInfo(connection.databaseName).isAbsolute();
}

std::optional<std::pair<quint64, quint64>> fileIdentity(const Recorder::Connection &connection)
{
    struct stat st{};
    if (::stat(QFile::encodeName(connection.databaseName).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
}

} // namespace

Recorder::Failure Recorder::classify(const QSqlError &error)
{
    // Qt's Firebird driver puts into the native code the SQLCODE that Firebird derives from the
    // status vector (never the ISC error number; nothing for the generic -1, nor when the failure
    // came from the driver itself, such as a connection that is not open). Only the codes that
    // mean "this row's values are refused" count as refused: an exception raised by a trigger, a
    // check or not-null constraint, a unique or foreign key, a conversion, an arithmetic overflow
    // or truncation, a value out of range. Everything else (lost or refused connections, I/O
    // errors, a database shut down, lock conflicts and deadlocks, a cancelled operation,
    // exhausted resources, a table missing while the schema is being changed, errors without a
    // code) is taken as the database being unable to take rows for now, and the rows wait.
    bool ok = false;
    const long long code = error.nativeErrorCode().toLongLong(&ok);
    if (!ok)
        return Failure::Unreachable;
    static const std::initializer_list<long long> refusedSqlCodes = {
        -836, // exception raised by a trigger or procedure
        -297, // check constraint
        -625, // not null / validation of a column
        -803, // unique or primary key
        -530, // foreign key
        -413, // conversion error
        -802, // arithmetic overflow, string truncation
        -833, // a value out of range, raised for the row
    };
    return contains(refusedSqlCodes, code) ? Failure::Refused : Failure::Unreachable;
}

Recorder::Connection Recorder::Connection::of(const QSqlDatabase &db)
{
    return {db.driverName(), db.databaseName(), db.userName(), db.password(),
            db.hostName(),   db.port(),         db.connectOptions()};
}

Recorder::Recorder(TSVBase &svBase, Options options) : m_svBase(svBase), m_options(std::move(options))
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("recorder%1").arg(counter.fetchAndAddRelaxed(1));
}

Recorder::~Recorder()
{
    stop();
    // Left behind by the stop: the write they were in has to end before what they use goes.
    if (m_thread.joinable())
        m_thread.join();
    if (m_diskThread.joinable())
        m_diskThread.join();
}

void Recorder::start(const Connection &connection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_started || m_stopping)
        return;
    m_started = true;
    m_connection = connection;
    m_thread = std::thread([this] { run(); });
}

void Recorder::events(std::vector<TTMDM::EventRow> rows)
{
    enqueue(m_events, m_eventProgress, std::move(rows));
}

void Recorder::hourlyRows(std::vector<TTMDM::HourlyRow> rows)
{
    enqueue(m_hourly, m_hourlyProgress, std::move(rows));
}

Recorder::WaitingEvent Recorder::packLocked(TTMDM::EventRow row)
{
    auto it = m_textNumbers.constFind(row.text);
    if (it == m_textNumbers.constEnd()) {
        it = m_textNumbers.insert(row.text, quint32(m_texts.size()));
        m_texts.push_back(std::move(row.text));
    }
    return {row.czas.days(), row.sv, row.mode, *it};
}

TTMDM::EventRow Recorder::unpackLocked(const WaitingEvent &row) const
{
    return {TDateTime(row.czas), row.sv, row.mode, m_texts[row.text]};
}

template<class Stored, class Row>
void Recorder::enqueue(Queue<Stored> &queue, Progress &progress, std::vector<Row> rows)
{
    if (rows.empty())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped) {
        qWarning("%d rows came after the recorder stopped and are lost", int(rows.size()));
        return;
    }
    progress.waiting += int(rows.size());
    QueuedBatch<Stored> batch;
    for (Row &row : rows)
        batch.rows.push_back(packLocked(std::move(row)));
    queue.push_back(std::move(batch));
    trimLocked();
    m_wake.notify_one();
    m_diskWake.notify_one();
}

void Recorder::saveCounters(std::unique_ptr<StanyNadzorcow> copy)
{
    if (!copy)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    const quint64 number = ++m_countersGiven;
    if (m_started && !m_diskEnded && !m_diskGiveUp) {
        m_counters = std::move(copy);
        m_countersPending = number;
        m_diskWake.notify_one();
        return;
    }
    // No thread to hand it to: written here, as a save at the end must not be lost.
    lock.unlock();
    writeCounters(std::move(copy), number);
}

void Recorder::writeCounters(std::unique_ptr<StanyNadzorcow> copy, quint64 number)
{
    std::lock_guard<std::mutex> file(m_countersFileLock);
    {
        // A newer copy is in the file already (a thread that woke late with an older one), or
        // the copy was taken before the recorded data were wiped.
        std::lock_guard<std::mutex> guard(m_lock);
        if (number <= m_countersDone || number <= m_countersDiscarded)
            return;
    }
    const bool saved = m_svBase.SaveOnDisc(*copy);
    if (!saved)
        qWarning("The counters file could not be saved");
    std::lock_guard<std::mutex> guard(m_lock);
    if (saved)
        m_countersDone = number;
    if (number >= m_countersPending || saved)
        m_countersSaved = saved;
    // Tried again by the disk thread while no newer copy is waiting.
    if (!saved && !m_counters && m_started && !m_diskEnded && !m_diskGiveUp && number > m_countersDiscarded) {
        m_counters = std::move(copy);
        m_countersPending = number;
    }
}

void Recorder::recomputeIndexStatistics()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping)
        return;
    m_statisticsDue = true;
    m_wake.notify_one();
}

bool Recorder::hold()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_held = true;
    // The disk thread too: a counters copy it is writing must be in the file before the wipe.
    const auto idle = [this] { return !m_batchOut && !m_diskBusy; };
    if (m_roundDone.wait_for(lock, m_options.holdDeadline, idle))
        return true;
    cancelWriteLocked(lock);
    if (m_roundDone.wait_for(lock, 2s, idle))
        return true;
    qWarning("A database write did not end when the recording was held; it goes on behind the hold");
    return false;
}

void Recorder::release(bool discard)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (discard) {
        m_events.clear();
        m_hourly.clear();
        m_texts.clear();
        m_textNumbers.clear();
        m_eventOverflow = {};
        m_hourlyOverflow = {};
        m_counters.reset();
        m_countersDiscarded = m_countersGiven;
        m_countersSaved = true;
        m_failing = false;
        m_discardJournal = true;
        ++m_discards;
        m_backlog.clear();
        m_owedInJournal = 0;
        for (Progress *p : {&m_eventProgress, &m_hourlyProgress}) {
            p->waiting = 0;
            p->asideFailed = 0;
            p->finished = p->nextSeq - 1;
            p->appendedThrough = p->backlogThrough = p->nextSeq - 1;
        }
        m_diskWake.notify_one();
    }
    m_held = false;
    if (!m_stopping)
        m_cancelled = false;
    m_wake.notify_one();
}

void Recorder::discardAll()
{
    hold();
    release(true);
}

void Recorder::trimLocked()
{
    // Only while the database takes no rows: a backlog it takes drains by itself. The oldest rows
    // of a kind over its capacity are set aside, and only those; never while a batch of the kind
    // is out being written, as it is older than every row left in the queue and the journal marks
    // a kind's rows done only in their order.
    if (!m_failing)
        return;
    // Rows set aside are named by their journal numbers: every waiting row has one first.
    journalNewLocked();
    quint64 setAsideNow[2] = {0, 0};
    const auto trim = [&](auto &queue, Progress &progress, int capacity, auto &overflow, quint64 &count, bool events) {
        if (m_batchOut && m_batchOutIsEvents == events)
            return;
        while (progress.waiting > capacity && !queue.empty()) {
            auto &batch = queue.front();
            const size_t n = std::min(size_t(progress.waiting - capacity), batch.rows.size());
            if (batch.flight.uncertain && overflow.uncertainRows == overflow.rows.size())
                overflow.uncertainRows += n;
            std::vector<QByteArray> keys;
            // Counts are kept for a transaction's rows, never more, and only for rows that stay.
            if (!batch.flight.storedBefore.empty() && n < batch.rows.size() && batch.rows.size() <= ReplayBatch)
                for (const auto &row : batch.rows)
                    keys.push_back(TTMDM::storedKey(unpackLocked(row)));
            for (size_t i = 0; i < n; ++i) {
                overflow.rows.push_back(unpackLocked(batch.rows.front()));
                batch.rows.pop_front();
            }
            countFinished(batch.flight.storedBefore, keys, n);
            if (batch.firstSeq) {
                if (!overflow.firstSeq)
                    overflow.firstSeq = batch.firstSeq;
                batch.firstSeq += n;
            }
            progress.waiting -= int(n);
            progress.dropped += n;
            count += n;
            if (batch.rows.empty())
                queue.pop_front();
        }
    };
    trim(m_events, m_eventProgress, m_options.eventCapacity, m_eventOverflow, setAsideNow[0], true);
    trim(m_hourly, m_hourlyProgress, m_options.hourlyCapacity, m_hourlyOverflow, setAsideNow[1], false);
    if (setAsideNow[0] || setAsideNow[1]) {
        m_diskWake.notify_one();
        qWarning("The database took no rows for too long: the oldest %llu event rows and %llu hourly rows go to %s "
                 "(%llu and %llu since start-up); they stay in the journal until they are there",
                 static_cast<unsigned long long>(setAsideNow[0]), static_cast<unsigned long long>(setAsideNow[1]),
                 qUtf8Printable(setAsidePath()), static_cast<unsigned long long>(m_eventProgress.dropped),
                 static_cast<unsigned long long>(m_hourlyProgress.dropped));
    }
}

bool Recorder::overflowPendingLocked(bool events) const
{
    return events ? !m_eventOverflow.rows.empty() || m_asideInFlight[0] : !m_hourlyOverflow.rows.empty() || m_asideInFlight[1];
}

bool Recorder::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_started || m_stopped)
        return m_events.empty() && m_hourly.empty();
    const quint64 target = m_roundsStarted + 1;
    m_tryNow = true;
    m_wake.notify_one();
    m_diskWake.notify_one();
    const bool done = m_roundDone.wait_for(lock, timeout, [&] {
        const bool asideDone = (!overflowPendingLocked(true) && !overflowPendingLocked(false)) || m_asideFailing;
        const bool diskDone = !m_diskBusy && !m_counters && asideDone && (journalCaughtUpLocked() || !m_journalWorks);
        return (m_roundsDone >= target && diskDone) || m_stopped;
    });
    return done && m_events.empty() && m_hourly.empty() && !overflowPendingLocked(true) && !overflowPendingLocked(false);
}

void Recorder::stop()
{
    // Held until the threads are done: a second caller (the window thread's close while a
    // signal's shutdown thread stops the recorder) returns only once the first is done with it.
    std::lock_guard<std::mutex> stopGuard(m_stopLock);
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_stopping)
        return;
    m_stopping = true;
    if (!m_started) {
        m_stopped = true;
        if (m_eventProgress.waiting || m_hourlyProgress.waiting)
            qWarning("%d event rows and %d hourly rows were never written", m_eventProgress.waiting,
                     m_hourlyProgress.waiting);
        m_endedWhole = !m_eventProgress.waiting && !m_hourlyProgress.waiting && m_countersSaved;
        return;
    }
    const SteadyClock::time_point begun = SteadyClock::now();
    m_writeUntil = begun + m_options.stopWriting;
    m_wake.notify_one();
    m_diskWake.notify_one();
    const auto dbEnded = [this] { return m_dbEnded; };
    if (!m_roundDone.wait_until(lock, *m_writeUntil, dbEnded)) {
        // Still inside a write at the end of its time: a lock or a server that does not answer.
        cancelWriteLocked(lock);
        m_roundDone.wait_until(lock, begun + (m_options.stopWriting + m_options.stopDeadline) / 2, dbEnded);
    }
    // The disk thread takes what is left: rows queued meanwhile, marks, the last counters copy.
    m_diskStop = true;
    m_diskWake.notify_one();
    const auto diskEnded = [this] { return m_diskEnded; };
    if (!m_roundDone.wait_until(lock, begun + m_options.stopDeadline, diskEnded)) {
        m_diskGiveUp = true;
        m_diskWake.notify_one();
        m_roundDone.notify_all();
        m_roundDone.wait_for(lock, 200ms, diskEnded);
    }
    m_stopped = true;
    m_roundDone.notify_all();
    reportEndLocked();
    const bool joinDb = m_dbEnded;
    const bool joinDisk = m_diskEnded;
    m_leftBehind = !joinDb || !joinDisk;
    if (m_leftBehind)
        qCritical("The recorder's %s thread did not end in time and is left behind",
                  !joinDb ? "database" : "disk");
    lock.unlock();
    if (joinDb)
        m_thread.join();
    if (joinDisk)
        m_diskThread.join();
}

int Recorder::unsavedLocked(bool events) const
{
    const Progress &progress = events ? m_eventProgress : m_hourlyProgress;
    // Rows not on disk: past what the journal holds, or kept out of it.
    const auto notOnDisk = [&](quint64 first, qint64 count) {
        if (!m_journalOn || !first)
            return int(count);
        int n = countPast(first, count, progress.appendedThrough);
        if (progress.keptOut >= first && count > 0)
            n += int(std::min<quint64>(progress.keptOut, first + quint64(count) - 1) - first + 1);
        return std::min(n, int(count));
    };
    int unsaved = 0;
    const auto count = [&](const auto &queue) {
        for (const auto &batch : queue)
            unsaved += notOnDisk(batch.firstSeq, qint64(batch.rows.size()));
    };
    if (events)
        count(m_events);
    else
        count(m_hourly);
    if (m_batchOut && m_batchOutIsEvents == events) {
        const quint64 from = m_batchOutFirstSeq ? std::max(m_batchOutFirstSeq, progress.finished + 1) : 0;
        const qint64 rows = m_batchOutFirstSeq ? qint64(m_batchOutFirstSeq + quint64(m_batchOutRows)) - qint64(from)
                                               : m_batchOutRows;
        unsaved += notOnDisk(from, rows);
    }
    return unsaved;
}

void Recorder::reportEndLocked()
{
    const int lostEvents = std::min(m_eventProgress.waiting, unsavedLocked(true));
    const int lostHourly = std::min(m_hourlyProgress.waiting, unsavedLocked(false));
    const int keptEvents = m_eventProgress.waiting - lostEvents;
    const int keptHourly = m_hourlyProgress.waiting - lostHourly;
    const QString journal = m_journal ? m_journal->path() : m_svBase.folder() + RecorderJournal::fileName();
    // Rows over the capacity, or refused, that the set-aside file did not take: still owed.
    int asideOwed = 0;
    int asideInJournal = 0;
    const auto overflowOwed = [&](const auto &overflow, const Progress &progress, int inFlight) {
        const int rows = int(overflow.rows.size()) + inFlight;
        asideOwed += rows;
        if (m_journalOn && overflow.firstSeq)
            asideInJournal += rows - countPast(overflow.firstSeq, rows, progress.appendedThrough);
    };
    overflowOwed(m_eventOverflow, m_eventProgress, m_asideInFlight[0]);
    overflowOwed(m_hourlyOverflow, m_hourlyProgress, m_asideInFlight[1]);
    if (asideOwed)
        qCritical("At the end %d rows over the capacity could not be written to %s: %d of them wait in the journal %s "
                  "for the next start, %d are lost",
                  asideOwed, qUtf8Printable(setAsidePath()), asideInJournal, qUtf8Printable(journal),
                  asideOwed - asideInJournal);
    const int refusedOwed = m_eventProgress.asideFailed + m_hourlyProgress.asideFailed;
    if (refusedOwed)
        qCritical("At the end %d rows to be set aside could not be written to %s; they are counted below with the "
                  "rows that wait",
                  refusedOwed, qUtf8Printable(setAsidePath()));
    if (keptEvents || keptHourly)
        qWarning("At the end %d event rows and %d hourly rows wait in the journal for the next start", keptEvents,
                 keptHourly);
    if (lostEvents || lostHourly)
        qCritical("At the end %d event rows and %d hourly rows could not be saved in the journal %s and are lost",
                  lostEvents, lostHourly, qUtf8Printable(journal));
    // The newest copy handed over is in the file (one taken before a discard is not wanted).
    const bool countersWhole = m_countersDone >= m_countersGiven || m_countersDiscarded >= m_countersGiven;
    if (!countersWhole)
        qCritical("At the end the counters file could not be saved");
    m_endedWhole = lostEvents == 0 && lostHourly == 0 && asideOwed == 0 && refusedOwed == 0 && countersWhole;
}

void Recorder::cancelWriteLocked(std::unique_lock<std::mutex> &lock)
{
    m_cancelled = true;
    const quint32 attachment = m_attachment;
    const bool out = m_batchOut;
    lock.unlock();
    if (out && attachment && cancelFirebirdOperation(attachment))
        qWarning("The database write under way did not end in time and was cancelled; its rows wait in the journal");
    lock.lock();
}

bool Recorder::writeCut() const
{
    return m_cancelled || (m_writeUntil && SteadyClock::now() >= *m_writeUntil);
}

bool Recorder::ensureOpen(QSqlDatabase &db, QString *error)
{
    if (db.isOpen())
        return true;
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    m_fileIdentity = isLocalFile(m_connection) ? fileIdentity(m_connection) : std::nullopt;
    // The engine still holds a deleted file that another connection of this process keeps
    // open, and attaches to it by its old name.
    if (isLocalFile(m_connection) && !m_fileIdentity) {
        *error = QStringLiteral("the database file %1 is not there").arg(m_connection.databaseName);
        db.close();
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_attachment = firebirdAttachment(db);
    return true;
}

bool Recorder::transactionAllowed(QSqlDatabase &db, QString *error, bool *connectionFailed)
{
    if (m_options.beforeTransaction && !m_options.beforeTransaction()) {
        *error = QStringLiteral("the connection is broken");
        *connectionFailed = true;
        return false;
    }
    // Rows written into a file that was deleted (or replaced) under the open connection would be
    // lost with it: the database counts as unreachable until the path names a database again.
    if (db.isOpen() && m_fileIdentity && fileIdentity(m_connection) != m_fileIdentity) {
        *error = QStringLiteral("the database file %1 is no longer the one that was opened").arg(m_connection.databaseName);
        *connectionFailed = true;
        db.close();
        std::lock_guard<std::mutex> guard(m_lock);
        m_attachment = 0;
        return false;
    }
    if (!ensureOpen(db, error)) {
        *connectionFailed = true;
        return false;
    }
    return true;
}

template<class Row>
bool Recorder::setAside(const std::vector<Row> &rows, const QString &reason, quint64 generation,
                        const RecorderJournal::NumberRanges &numbers)
{
    if (rows.empty())
        return true;
    std::lock_guard<std::mutex> guard(m_setAsideLock);
    SetAsideFile::JournalRows journal;
    journal.generation = generation;
    journal.events = std::is_same_v<Row, TTMDM::EventRow>;
    journal.numbers = numbers;
    if (m_setAside && m_setAside->append(rows, reason, journal)) {
        m_setAsideError.clear();
        return true;
    }
    // Said once for as long as the file fails alike: the rows are tried again every second.
    const QString error = m_setAside ? m_setAside->errorString() : QString();
    if (error != m_setAsideError)
        qCritical("The set-aside file %s cannot be written (%s): %d %s rows (%s) stay owed in the journal and are "
                  "tried again",
                  qUtf8Printable(setAsidePath()), qUtf8Printable(error), int(rows.size()),
                  kindName(static_cast<const Row *>(nullptr)), qUtf8Printable(reason));
    m_setAsideError = error;
    return false;
}

template<class Row>
void Recorder::noteRefusals(Progress &progress, const char *kind, size_t refused, size_t accepted, const QSqlError &error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    progress.refused += refused;
    if (accepted > 0 || refused == 0) {
        progress.refusingSince.reset();
        progress.refusingLogged = false;
        return;
    }
    const SteadyClock::time_point now = SteadyClock::now();
    if (!progress.refusingSince)
        progress.refusingSince = now;
    if (!progress.refusingLogged && now - *progress.refusingSince >= m_options.refusingAll) {
        progress.refusingLogged = true;
        qCritical("The database has refused every %s row for %lld s (%s, code %s): it refuses all rows, not these "
                  "rows; they are set aside in %s",
                  kind,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - *progress.refusingSince).count()),
                  qUtf8Printable(error.text()), qUtf8Printable(error.nativeErrorCode()), qUtf8Printable(setAsidePath()));
    }
}

template<class Row>
void Recorder::finishLocked(Batch<Row> &batch, Progress &progress, size_t count)
{
    // Discarded while it was being written: nothing of it is counted any more.
    if (count == 0 || m_batchOutDiscards != m_discards)
        return;
    count = std::min(count, batch.rows.size());
    progress.waiting -= int(count);
    if (count == batch.rows.size())
        batch.flight.storedBefore.clear();
    else if (!batch.flight.storedBefore.empty())
        countFinished(batch.flight.storedBefore, storedKeys(batch.rows), count);
    batch.rows.erase(batch.rows.begin(), batch.rows.begin() + qsizetype(count));
    if (!batch.firstSeq)
        return;
    // The mark goes to disk with the next transaction's in-flight record, or on its own soon after:
    // until then the in-flight record tells a start what of these rows is stored.
    progress.finished = std::max(progress.finished, batch.firstSeq + count - 1);
    batch.firstSeq += count;
    m_owedInJournal -= int(count);
    m_diskWake.notify_one();
}

bool Recorder::putInFlight(bool events, quint64 first, quint64 through, const std::vector<quint32> &storedBefore)
{
    std::vector<std::pair<quint32, quint32>> pairs;
    for (size_t i = 0; i < storedBefore.size(); ++i)
        if (storedBefore[i])
            pairs.emplace_back(quint32(i), storedBefore[i]);
    std::unique_lock<std::mutex> lock(m_lock);
    m_inFlightRecord = RecorderJournal::encodeInFlight(events ? RecorderJournal::EventKind : RecorderJournal::HourlyKind,
                                                       first, through, pairs);
    const quint64 asked = ++m_inFlightAsked;
    m_diskWake.notify_one();
    while (m_inFlightAnswered < asked && !m_diskEnded && !m_diskGiveUp && !writeCut())
        m_roundDone.wait_for(lock, 100ms);
    return m_inFlightAnswered >= asked && m_inFlightWritten;
}

template<class Row>
bool Recorder::inFlightBeforeCommit(Batch<Row> &batch, Progress &progress, QSqlError *sqlError, bool *cut)
{
    const bool events = std::is_same_v<Row, TTMDM::EventRow>;
    *cut = false;
    // The journal holds the rows as in flight, with their counts, before they can be committed:
    // a crash after the commit then stores none of them twice, and none is lost.
    if (!m_journalOn || !batch.firstSeq || batch.flight.onDisk || batch.flight.keptOut)
        return true;
    if (putInFlight(events, batch.firstSeq, batch.firstSeq + batch.rows.size() - 1, batch.flight.storedBefore)) {
        batch.flight.onDisk = true;
        return true;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (writeCut() || (m_held && !m_stopping) || m_batchOutDiscards != m_discards) {
        *cut = true;
        *sqlError = QSqlError(QStringLiteral("the write was cut short"), QString(), QSqlError::TransactionError);
        return false;
    }
    // The journal cannot be written. Rows it does not hold may still be committed, once they are
    // kept out of it for good (a later append must not bring them back).
    while (m_diskBusy && !m_diskEnded && !m_diskGiveUp && !writeCut() && !(m_held && !m_stopping))
        m_roundDone.wait_for(lock, 100ms);
    if (batch.firstSeq > progress.appendedThrough && !m_diskBusy) {
        progress.keptOut = std::max(progress.keptOut, batch.firstSeq + batch.rows.size() - 1);
        batch.flight.keptOut = true;
        return true;
    }
    *sqlError = QSqlError(QStringLiteral("the recorder's journal cannot be written"), QString(), QSqlError::ConnectionError);
    return false;
}

template<class Row>
Recorder::Outcome Recorder::writeBatch(QSqlDatabase &db, Batch<Row> &batch, Progress &progress, QString *error)
{
    const char *kind = kindName(static_cast<const Row *>(nullptr));
    bool connectionFailed = false;
    if (!transactionAllowed(db, error, &connectionFailed))
        return Outcome::ConnectionFailed;
    {
        // A connection that took long to come (an attach to a server that does not answer) may
        // find the writing held or the stop's time over meanwhile.
        std::lock_guard<std::mutex> guard(m_lock);
        if ((m_held && !m_stopping) || writeCut() || m_batchOutDiscards != m_discards)
            return Outcome::Interrupted;
    }
    QSqlError sqlError;
    // The equal rows the table holds: before the first try they are what the rows' counts are
    // taken against; for rows that may be committed, they tell how many of them are.
    std::vector<quint32> counts;
    if (!countStored(db, batch.rows, &counts, &sqlError)) {
        *error = sqlError.text();
        return Outcome::Unreachable;
    }
    std::vector<bool> stored(batch.rows.size(), false);
    if (batch.flight.uncertain) {
        const std::vector<QByteArray> keys = storedKeys(batch.rows);
        stored = committedCopies(keys, counts, batch.flight.storedBefore);
        const auto already = std::count(stored.begin(), stored.end(), true);
        if (already > 0)
            qInfo("%lld of %d %s rows waiting again were stored already and are not written twice",
                  static_cast<long long>(already), int(batch.rows.size()), kind);
        // What the table holds now, less the copies judged these rows' own, is what it held
        // before them: counted afresh, and in flight with it before this commit, the rows' counts
        // no longer lean on rows that left the batch without being written (set aside).
        QHash<QByteArray, quint32> own;
        for (size_t i = 0; i < keys.size(); ++i)
            if (stored[i])
                ++own[keys[i]];
        for (size_t i = 0; i < batch.rows.size(); ++i)
            counts[i] -= std::min(counts[i], own.value(keys[i]));
        if (counts != batch.flight.storedBefore) {
            batch.flight.storedBefore = std::move(counts);
            batch.flight.onDisk = false;
        }
    } else if (batch.flight.storedBefore.empty()) {
        batch.flight.storedBefore = std::move(counts);
    }
    std::vector<Row> fresh;
    fresh.reserve(batch.rows.size());
    for (size_t i = 0; i < batch.rows.size(); ++i)
        if (!stored[i])
            fresh.push_back(batch.rows[i]);
    bool cut = false;
    bool committing = false;
    const auto beforeCommit = [&](QSqlError *e) { return inFlightBeforeCommit(batch, progress, e, &cut); };
    if (fresh.empty() || writeRows(db, fresh, &sqlError, beforeCommit, &committing)) {
        noteRefusals<Row>(progress, kind, 0, fresh.size(), sqlError);
        std::lock_guard<std::mutex> guard(m_lock);
        finishLocked(batch, progress, batch.rows.size());
        return Outcome::Written;
    }
    if (committing) {
        // The commit may have been made all the same: the rows are counted before they are
        // written again.
        batch.flight.uncertain = true;
        *error = sqlError.text();
        return Outcome::Unreachable;
    }
    if (cut)
        return Outcome::Interrupted;
    if (classify(sqlError) == Failure::Unreachable) {
        *error = sqlError.text();
        return Outcome::Unreachable;
    }
    return writeRowByRow(db, batch, progress, stored, sqlError, error);
}

template<class Row>
Recorder::Outcome Recorder::writeRowByRow(QSqlDatabase &db, Batch<Row> &batch, Progress &progress,
                                          const std::vector<bool> &stored, QSqlError refusal, QString *error)
{
    const char *kind = kindName(static_cast<const Row *>(nullptr));
    // Refused: each row on its own, so that only the rows the database refuses are set aside.
    size_t done = 0;
    size_t accepted = 0;
    std::vector<size_t> refusedAt;
    Outcome outcome = Outcome::Written;
    bool connectionFailed = false;
    QSqlError sqlError;
    for (; done < batch.rows.size(); ++done) {
        if (stored[done])
            continue;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if ((m_held && !m_stopping) || writeCut() || m_batchOutDiscards != m_discards) {
                outcome = Outcome::Interrupted;
                break;
            }
        }
        if (!transactionAllowed(db, error, &connectionFailed)) {
            outcome = Outcome::ConnectionFailed;
            break;
        }
        bool cut = false;
        bool committing = false;
        const auto beforeCommit = [&](QSqlError *e) { return inFlightBeforeCommit(batch, progress, e, &cut); };
        if (writeRows(db, {batch.rows[done]}, &sqlError, beforeCommit, &committing)) {
            ++accepted;
            continue;
        }
        if (committing || cut) {
            if (committing)
                batch.flight.uncertain = true;
            *error = sqlError.text();
            outcome = cut ? Outcome::Interrupted : Outcome::Unreachable;
            break;
        }
        if (classify(sqlError) == Failure::Unreachable) {
            *error = sqlError.text();
            outcome = Outcome::Unreachable;
            break;
        }
        refusal = sqlError;
        refusedAt.push_back(done);
    }
    size_t finished = done;
    size_t setAsideRows = 0;
    if (!refusedAt.empty()) {
        std::vector<Row> refused;
        RecorderJournal::NumberRanges numbers;
        for (size_t i : refusedAt) {
            refused.push_back(batch.rows[i]);
            if (batch.firstSeq)
                addNumber(numbers, batch.firstSeq + i, batch.firstSeq + i);
        }
        const QString reason = QStringLiteral("the database refused them: %1 (code %2)")
                                   .arg(refusal.text(), refusal.nativeErrorCode());
        quint64 generation = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            generation = m_journalOn ? m_journalGeneration : 0;
        }
        if (setAside(refused, reason, generation, numbers)) {
            setAsideRows = refused.size();
            qWarning("The database refused %d %s rows (the first: %s): %s (code %s); they are set aside in %s",
                     int(refused.size()), kind, qUtf8Printable(describe(refused.front())), qUtf8Printable(refusal.text()),
                     qUtf8Printable(refusal.nativeErrorCode()), qUtf8Printable(setAsidePath()));
            std::lock_guard<std::mutex> guard(m_lock);
            progress.asideFailed = 0;
        } else {
            // Not in the file: the rows from the first refused one on stay owed, and are tried again;
            // some of them are committed, and are counted before they are.
            finished = refusedAt.front();
            batch.flight.uncertain = true;
            std::lock_guard<std::mutex> guard(m_lock);
            progress.asideFailed = int(refused.size());
            if (outcome == Outcome::Written) {
                outcome = Outcome::Unreachable;
                *error = QStringLiteral("the set-aside file %1 cannot be written").arg(setAsidePath());
            }
        }
    }
    noteRefusals<Row>(progress, kind, setAsideRows, accepted, refusal);
    std::lock_guard<std::mutex> guard(m_lock);
    finishLocked(batch, progress, finished);
    return outcome;
}

template<class Stored>
Recorder::Outcome Recorder::drain(QSqlDatabase &db, Queue<Stored> &queue, Progress &progress, QString *error)
{
    using Row = std::decay_t<decltype(unpackLocked(std::declval<const Stored &>()))>;
    const bool events = std::is_same_v<Row, TTMDM::EventRow>;
    for (;;) {
        Batch<Row> batch;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (queue.empty()) {
                // Everything of the kind is written: none of it waits for the set-aside file.
                if (!overflowPendingLocked(events))
                    progress.asideFailed = 0;
                return Outcome::Written;
            }
            if ((m_held && !m_stopping) || writeCut())
                return Outcome::Interrupted;
            // Rows set aside before these leave the journal first: the marks of a kind go in order.
            if (overflowPendingLocked(events)) {
                m_roundDone.wait_for(lock, 1s, [&] {
                    return !overflowPendingLocked(events) || m_asideFailing || writeCut() || (m_held && !m_stopping)
                           || m_diskEnded || m_diskGiveUp;
                });
                // The set-aside file takes nothing and the database is tried: the rows go back to
                // the front of the queue, as they were before they were set aside, and are written
                // if the database takes them. Rows that may be stored already wait for the file.
                auto &overflow = [&]() -> auto & {
                    if constexpr (std::is_same_v<Row, TTMDM::EventRow>)
                        return m_eventOverflow;
                    else
                        return m_hourlyOverflow;
                }();
                const int inFlight = m_asideInFlight[events ? 0 : 1];
                if (m_asideFailing && !inFlight && !overflow.rows.empty() && !overflow.uncertainRows) {
                    QueuedBatch<Stored> back;
                    back.firstSeq = overflow.firstSeq;
                    for (Row &row : overflow.rows)
                        back.rows.push_back(packLocked(std::move(row)));
                    const int n = int(back.rows.size());
                    queue.push_front(std::move(back));
                    progress.waiting += n;
                    progress.dropped -= quint64(n);
                    progress.asideFailed = std::max(progress.asideFailed, n);
                    overflow = {};
                    continue;
                }
                if (overflowPendingLocked(events)) {
                    *error = QStringLiteral("rows set aside before these wait for the set-aside file %1").arg(setAsidePath());
                    return Outcome::Unreachable;
                }
                continue;
            }
            // Numbered first, so that the journal holds the batch whatever the write does.
            journalNewLocked();
            m_diskWake.notify_one();
            const auto take = [&](QueuedBatch<Stored> &from, size_t n) {
                for (size_t i = 0; i < n; ++i) {
                    batch.rows.push_back(unpackLocked(from.rows.front()));
                    from.rows.pop_front();
                }
                if (from.firstSeq)
                    from.firstSeq += n;
            };
            QueuedBatch<Stored> &front = queue.front();
            batch.firstSeq = front.firstSeq;
            if (!front.flight.storedBefore.empty() || front.flight.uncertain) {
                // Rows with counts of their own go by themselves.
                const size_t n = std::min(front.rows.size(), ReplayBatch);
                batch.flight.uncertain = front.flight.uncertain;
                batch.flight.onDisk = front.flight.onDisk;
                batch.flight.keptOut = front.flight.keptOut;
                const size_t counted = std::min(n, front.flight.storedBefore.size());
                batch.flight.storedBefore.assign(front.flight.storedBefore.begin(),
                                                 front.flight.storedBefore.begin() + qsizetype(counted));
                front.flight.storedBefore.erase(front.flight.storedBefore.begin(),
                                                front.flight.storedBefore.begin() + qsizetype(counted));
                take(front, n);
                if (front.rows.empty())
                    queue.pop_front();
            } else {
                // Whatever waits goes together, up to a replay batch's size: a backlog of a main
                // tick's few rows at a time drains at the pace of large batches, and a slow disk
                // or database costs one transaction for all that waited on it.
                while (!queue.empty() && batch.rows.size() < ReplayBatch) {
                    QueuedBatch<Stored> &next = queue.front();
                    if (!next.flight.storedBefore.empty() || next.flight.uncertain)
                        break;
                    if (!batch.rows.empty() && next.firstSeq && next.firstSeq != batch.firstSeq + batch.rows.size())
                        break;
                    if (batch.rows.empty())
                        batch.firstSeq = next.firstSeq;
                    take(next, std::min(next.rows.size(), ReplayBatch - batch.rows.size()));
                    if (next.rows.empty())
                        queue.pop_front();
                }
            }
            m_batchOut = true;
            m_batchOutDiscards = m_discards;
            m_batchOutIsEvents = events;
            m_batchOutFirstSeq = batch.firstSeq;
            m_batchOutRows = int(batch.rows.size());
            m_writeSince = SteadyClock::now();
            m_stallLogged = false;
        }
        const Outcome outcome = writeBatch(db, batch, progress, error);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_batchOut = false;
            if (!batch.rows.empty() && m_batchOutDiscards == m_discards) {
                QueuedBatch<Stored> back;
                back.firstSeq = batch.firstSeq;
                back.flight = std::move(batch.flight);
                // Nothing of it can be in the database: counted afresh with what follows it.
                if (!back.flight.uncertain && !back.flight.onDisk)
                    back.flight = {};
                for (Row &row : batch.rows)
                    back.rows.push_back(packLocked(std::move(row)));
                queue.push_front(std::move(back));
            }
            if (m_events.empty() && !(m_batchOut && m_batchOutIsEvents) && m_eventOverflow.rows.empty()) {
                m_texts.clear();
                m_textNumbers.clear();
            }
            trimLocked();
            m_roundDone.notify_all();
        }
        if (outcome != Outcome::Written)
            return outcome;
    }
}

void Recorder::journalNewLocked()
{
    if (!m_journalOn)
        return;
    // New batches are at the ends of the queues; each kind numbered on its own, in queue order.
    const auto number = [&](auto &queue, Progress &progress, bool events) {
        auto it = queue.end();
        while (it != queue.begin() && std::prev(it)->firstSeq == 0)
            --it;
        for (; it != queue.end(); ++it) {
            if (it->rows.empty())
                continue;
            it->firstSeq = progress.nextSeq;
            m_owedInJournal += int(it->rows.size());
            Backlog piece{events, progress.nextSeq, progress.nextSeq + it->rows.size() - 1, {}};
            for (const auto &row : it->rows)
                piece.records += encode(progress.nextSeq++, unpackLocked(row));
            m_backlog.push_back(std::move(piece));
        }
        progress.backlogThrough = progress.nextSeq - 1;
    };
    number(m_events, m_eventProgress, true);
    number(m_hourly, m_hourlyProgress, false);
}

QByteArray Recorder::backlogRecordsLocked()
{
    // Records of rows finished meanwhile (committed, set aside) or kept out stay off the disk: a
    // row's record never follows the mark that covers it.
    QByteArray records;
    for (auto it = m_backlog.begin(); it != m_backlog.end();) {
        const Progress &progress = it->events ? m_eventProgress : m_hourlyProgress;
        const quint64 gone = std::max(progress.finished, progress.keptOut);
        if (it->last <= gone) {
            it = m_backlog.erase(it);
            continue;
        }
        if (it->first <= gone) {
            qsizetype at = 0;
            quint64 seq = it->first;
            while (seq <= gone && at + RecorderJournal::FrameSize <= it->records.size()) {
                at += RecorderJournal::FrameSize + qFromLittleEndian<quint32>(it->records.constData() + at);
                ++seq;
            }
            it->records.remove(0, at);
            it->first = seq;
        }
        records += it->records;
        ++it;
    }
    return records;
}

bool Recorder::journalCaughtUpLocked() const
{
    if (!m_journalOn)
        return true;
    const auto numbered = [](const auto &queue) { return queue.empty() || queue.back().firstSeq != 0; };
    return !m_diskBusy && m_backlog.empty() && !m_discardJournal && numbered(m_events) && numbered(m_hourly)
           && m_inFlightAnswered == m_inFlightAsked && m_eventProgress.durable == m_eventProgress.finished
           && m_hourlyProgress.durable == m_hourlyProgress.finished;
}

void Recorder::writeDisk()
{
    pthread_setname_np(pthread_self(), "recorder-disk");
    bool holdsRows = true; // the file may hold rows: it starts with what was replayed
    bool journalFailed = false;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        const SteadyClock::time_point now = SteadyClock::now();
        if (m_batchOut && !m_stallLogged && now - m_writeSince >= m_options.stallWarning) {
            m_stallLogged = true;
            qWarning("A database write has waited %lld s (a lock, or a server that does not answer); %d event rows "
                     "and %d hourly rows wait%s",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - m_writeSince).count()),
                     m_eventProgress.waiting, m_hourlyProgress.waiting, m_journalOn ? ", in the journal" : "");
        }
        if (m_diskGiveUp)
            break;
        const bool inFlightAsked = m_inFlightAsked > m_inFlightAnswered;
        const bool journalDue =
            m_journalOn && (inFlightAsked || (!journalCaughtUpLocked() && (m_journalWorks || now >= m_journalRetryAt)));
        const bool overflowWaits = !m_eventOverflow.rows.empty() || !m_hourlyOverflow.rows.empty();
        const bool overflowDue = overflowWaits && (!m_asideFailing || now >= m_asideRetryAt);
        const bool work = journalDue || overflowDue || (m_counters && (m_countersSaved || now >= m_journalRetryAt));
        if (!work) {
            const bool retrying = (m_journalOn && !journalCaughtUpLocked()) || m_counters || overflowWaits;
            if (m_diskStop && !retrying)
                break;
            if (retrying || (m_batchOut && !m_stallLogged))
                m_diskWake.wait_for(lock, retrying ? 250ms : 1s);
            else
                m_diskWake.wait(lock);
            continue;
        }

        const quint64 discards = m_discards;
        m_diskBusy = true;
        // Rows over the capacity first: the marks that say they are done follow their blocks.
        if (overflowDue) {
            Overflow<TTMDM::EventRow> events;
            Overflow<TTMDM::HourlyRow> hourly;
            std::swap(events, m_eventOverflow);
            std::swap(hourly, m_hourlyOverflow);
            m_asideInFlight[0] = int(events.rows.size());
            m_asideInFlight[1] = int(hourly.rows.size());
            const quint64 generation = m_journalOn ? m_journalGeneration : 0;
            lock.unlock();
            const QString beyond = QStringLiteral("the database took no rows for too long: beyond what is kept waiting");
            const QString maybeStored = beyond + QStringLiteral("; they may be in the database already (a write of "
                                                                "them did not say how it ended): look them up before loading");
            // One block per kind, and the rows that may be stored already in one of their own:
            // how many rows from the front the file took.
            const auto write = [&](auto &overflow) -> size_t {
                using Row = typename std::decay_t<decltype(overflow.rows)>::value_type;
                const auto part = [&](size_t from, size_t to, const QString &reason) {
                    if (from == to)
                        return true;
                    RecorderJournal::NumberRanges numbers;
                    if (overflow.firstSeq)
                        numbers.emplace_back(overflow.firstSeq + from, overflow.firstSeq + to - 1);
                    return setAside(std::vector<Row>(overflow.rows.begin() + qsizetype(from), overflow.rows.begin() + qsizetype(to)),
                                    reason, generation, numbers);
                };
                const size_t uncertain = std::min(overflow.rows.size(), overflow.uncertainRows);
                if (!part(0, uncertain, maybeStored))
                    return 0;
                return part(uncertain, overflow.rows.size(), beyond) ? overflow.rows.size() : uncertain;
            };
            const size_t eventsDone = write(events);
            const size_t hourlyDone = write(hourly);
            lock.lock();
            m_asideInFlight[0] = m_asideInFlight[1] = 0;
            // What the file took is done and its marks may follow; the rest is owed still, older
            // than anything set aside meanwhile.
            const auto settle = [&](auto &taken, auto &pending, Progress &progress, size_t done) {
                if (discards != m_discards)
                    return;
                if (done > 0 && taken.firstSeq) {
                    progress.finished = std::max(progress.finished, taken.firstSeq + done - 1);
                    m_owedInJournal -= int(done);
                }
                if (done == taken.rows.size())
                    return;
                taken.rows.erase(taken.rows.begin(), taken.rows.begin() + qsizetype(done));
                if (taken.firstSeq)
                    taken.firstSeq += done;
                taken.uncertainRows -= std::min(taken.uncertainRows, done);
                if (taken.uncertainRows == taken.rows.size())
                    taken.uncertainRows += pending.uncertainRows;
                taken.rows.insert(taken.rows.end(), std::make_move_iterator(pending.rows.begin()),
                                  std::make_move_iterator(pending.rows.end()));
                if (!taken.firstSeq)
                    taken.firstSeq = pending.firstSeq;
                pending = std::move(taken);
            };
            const bool asideFailed = eventsDone < events.rows.size() || hourlyDone < hourly.rows.size();
            settle(events, m_eventOverflow, m_eventProgress, eventsDone);
            settle(hourly, m_hourlyOverflow, m_hourlyProgress, hourlyDone);
            if (asideFailed != m_asideFailing) {
                if (!asideFailed)
                    qInfo("The set-aside file %s is written again", qUtf8Printable(setAsidePath()));
                m_asideFailing = asideFailed;
            }
            if (asideFailed)
                m_asideRetryAt = SteadyClock::now() + 1s;
            m_roundDone.notify_all();
        }

        std::unique_ptr<StanyNadzorcow> counters = std::move(m_counters);
        const quint64 countersNumber = m_countersPending;
        QByteArray records;
        quint64 through[2] = {0, 0};
        size_t pieces = 0;
        bool clear = false;
        const quint64 markEvents = m_eventProgress.finished;
        const quint64 markHourly = m_hourlyProgress.finished;
        const quint64 asked = m_inFlightAsked;
        QByteArray inFlight;
        if (m_journalOn) {
            journalNewLocked();
            through[0] = m_eventProgress.backlogThrough;
            through[1] = m_hourlyProgress.backlogThrough;
            clear = std::exchange(m_discardJournal, false);
            if (asked > m_inFlightAnswered)
                inFlight = m_inFlightRecord;
            if (m_owedInJournal == 0 && inFlight.isEmpty()) {
                // Everything numbered is finished: nothing in the file is owed.
                m_backlog.clear();
                clear = clear || holdsRows;
                if (!clear) {
                    // The file holds nothing: marks would say nothing it does not say already.
                    m_eventProgress.appendedThrough = std::max(m_eventProgress.appendedThrough, through[0]);
                    m_hourlyProgress.appendedThrough = std::max(m_hourlyProgress.appendedThrough, through[1]);
                    for (Progress *p : {&m_eventProgress, &m_hourlyProgress})
                        p->durable = p->finished;
                }
            } else if (journalDue || !inFlight.isEmpty()) {
                records = backlogRecordsLocked();
                pieces = m_backlog.size();
                if (m_eventProgress.durable != markEvents)
                    records += RecorderJournal::encodeFinished(RecorderJournal::EventKind, markEvents);
                if (m_hourlyProgress.durable != markHourly)
                    records += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, markHourly);
                records += inFlight;
            }
        }
        lock.unlock();

        bool cleared = false;
        quint64 generation = 0;
        if (clear) {
            cleared = m_journal->clear();
            generation = m_journal->generation();
        }
        const bool appended = !records.isEmpty() && m_journal->append(records);
        const bool torn = !records.isEmpty() && !appended && m_journal->tornTail();
        if (counters)
            writeCounters(std::move(counters), countersNumber);

        lock.lock();
        m_diskBusy = false;
        // A discard meanwhile (release(true)) has done the bookkeeping of what this turn wrote.
        const bool discarded = discards != m_discards;
        // The file's generation whatever the clear did: blocks of the set-aside file name it.
        if (clear)
            m_journalGeneration = generation;
        if (cleared) {
            if (!discarded) {
                holdsRows = false;
                if (records.isEmpty()) {
                    m_eventProgress.appendedThrough = std::max(m_eventProgress.appendedThrough, through[0]);
                    m_hourlyProgress.appendedThrough = std::max(m_hourlyProgress.appendedThrough, through[1]);
                }
                m_eventProgress.durable = std::max(m_eventProgress.durable, markEvents);
                m_hourlyProgress.durable = std::max(m_hourlyProgress.durable, markHourly);
            }
        }
        if (appended)
            holdsRows = true;
        // Records of a failed append that could not be cut back may be in the file: their rows are
        // never committed without an in-flight record, as a crash would replay them.
        if (torn && !discarded) {
            m_eventProgress.appendedThrough = std::max(m_eventProgress.appendedThrough, through[0]);
            m_hourlyProgress.appendedThrough = std::max(m_hourlyProgress.appendedThrough, through[1]);
        }
        if (appended && !discarded) {
            for (size_t i = 0; i < pieces && !m_backlog.empty(); ++i)
                m_backlog.pop_front();
            m_eventProgress.appendedThrough = std::max(m_eventProgress.appendedThrough, through[0]);
            m_hourlyProgress.appendedThrough = std::max(m_hourlyProgress.appendedThrough, through[1]);
            m_eventProgress.durable = std::max(m_eventProgress.durable, markEvents);
            m_hourlyProgress.durable = std::max(m_hourlyProgress.durable, markHourly);
        }
        if (!inFlight.isEmpty()) {
            m_inFlightAnswered = asked;
            m_inFlightWritten = appended && !discarded;
        }
        const bool failed = (clear && !cleared) || (!records.isEmpty() && !appended);
        if (failed != journalFailed) {
            if (failed)
                qWarning("The recorder's journal %s cannot be written: the rows not in it wait in memory only until it can",
                         qUtf8Printable(m_journal->path()));
            else
                qInfo("The recorder's journal %s is written again: the rows that waited in memory only are on disk",
                      qUtf8Printable(m_journal->path()));
            journalFailed = failed;
        }
        if (m_journalOn)
            m_journalWorks = !failed;
        if (failed || !m_countersSaved)
            m_journalRetryAt = SteadyClock::now() + 1s;
        m_roundDone.notify_all();
    }
    m_diskEnded = true;
    // A transaction waiting for its in-flight record is told the disk is gone.
    m_inFlightAnswered = m_inFlightAsked;
    m_inFlightWritten = false;
    m_roundDone.notify_all();
}

void Recorder::replayJournal()
{
    RecorderJournal::Contents owed;
    std::unique_ptr<RecorderJournal> journal;
    auto setAsideFile = std::make_unique<SetAsideFile>(setAsidePath());
    if (m_options.journal) {
        // A block cut short by the last run's end goes first: its rows are the journal's still.
        if (!setAsideFile->repair())
            qWarning("The set-aside file %s cannot be checked: %s", qUtf8Printable(setAsidePath()),
                     qUtf8Printable(setAsideFile->errorString()));
        journal = std::make_unique<RecorderJournal>(m_svBase.folder() + RecorderJournal::fileName());
        const SetAsideFile &file = *setAsideFile;
        if (!journal->open(&owed, [&file](quint64 generation) { return file.rowsOf(generation); })) {
            qWarning("The recorder runs without its journal %s: waiting rows are kept in memory only",
                     qUtf8Printable(journal->path()));
            journal.reset();
            // Replayed only what the journal can afterwards mark done.
            owed = {};
        }
    }
    if (owed.setAsideRows > 0)
        qInfo("%d rows the journal still owed are in the set-aside file %s already and are not written again",
              owed.setAsideRows, qUtf8Printable(setAsidePath()));
    std::lock_guard<std::mutex> guard(m_lock);
    m_journalGeneration = journal ? journal->generation() : 0;
    m_journal = std::move(journal);
    m_setAside = std::move(setAsideFile);
    m_journalOn = m_journal != nullptr;
    m_journalWorks = m_journalOn;
    // Its own thread, so that a database write that hangs keeps nothing off the disk.
    m_diskThread = std::thread([this] { writeDisk(); });
    const size_t eventRows = owed.events.size();
    const size_t hourlyRows = owed.hourlyRows.size();
    if (eventRows == 0 && hourlyRows == 0)
        return;
    qInfo("The recorder's journal holds %d event rows and %d hourly rows from the last run; they are written first",
          int(eventRows), int(hourlyRows));
    // The journal numbered them 1..n, events first; anything queued already comes after them. The
    // first rows of a kind may have been in flight when the last run ended: they go by
    // themselves, with their counts. The rest move in as they were read.
    const auto putFront = [&](auto &queue, Progress &progress, auto &rows, std::vector<quint32> &storedBefore,
                              quint64 first) {
        using Queued = typename std::decay_t<decltype(queue)>::value_type;
        const size_t n = rows.size();
        if (n == 0)
            return;
        Queued certain;
        certain.firstSeq = first + storedBefore.size();
        if constexpr (std::is_same_v<std::decay_t<decltype(rows)>, decltype(certain.rows)>)
            certain.rows = std::move(rows);
        else
            certain.rows.assign(rows.begin(), rows.end());
        // Rows that may be committed go in transactions of their own, each with its counts (an
        // older recorder's journal has only such rows).
        std::deque<Queued> uncertain;
        for (size_t i = 0; i < storedBefore.size() && !certain.rows.empty(); i += ReplayBatch) {
            Queued piece;
            piece.firstSeq = first + i;
            const size_t n = std::min({ReplayBatch, storedBefore.size() - i, certain.rows.size()});
            for (size_t k = 0; k < n; ++k) {
                piece.rows.push_back(std::move(certain.rows.front()));
                certain.rows.pop_front();
            }
            piece.flight.storedBefore.assign(storedBefore.begin() + qsizetype(i), storedBefore.begin() + qsizetype(i + n));
            piece.flight.uncertain = true;
            piece.flight.onDisk = true;
            uncertain.push_back(std::move(piece));
        }
        storedBefore = {};
        if (!certain.rows.empty())
            queue.push_front(std::move(certain));
        queue.insert(queue.begin(), std::make_move_iterator(uncertain.begin()), std::make_move_iterator(uncertain.end()));
        progress.waiting += int(n);
        m_owedInJournal += int(n);
        progress.nextSeq = std::max(progress.nextSeq, first + n);
        progress.appendedThrough = progress.backlogThrough = progress.nextSeq - 1;
        progress.finished = progress.durable = first - 1;
    };
    // The texts of the rows read become the queue's; rows queued before the start are packed
    // again against them.
    std::vector<TTMDM::EventRow> early;
    for (const auto &batch : m_events)
        for (const WaitingEvent &row : batch.rows)
            early.push_back(unpackLocked(row));
    m_texts = std::move(owed.events.texts());
    m_textNumbers.clear();
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (!m_textNumbers.contains(m_texts[i]))
            m_textNumbers.insert(m_texts[i], quint32(i));
    size_t at = 0;
    for (auto &batch : m_events)
        for (WaitingEvent &row : batch.rows)
            row = packLocked(std::move(early[at++]));
    putFront(m_events, m_eventProgress, owed.events.rows(), owed.eventsStoredBefore, 1);
    putFront(m_hourly, m_hourlyProgress, owed.hourlyRows, owed.hourlyStoredBefore, eventRows + 1);
}

void Recorder::run()
{
    pthread_setname_np(pthread_self(), "recorder");
    replayJournal();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_connection.driver, m_connectionName);
        db.setDatabaseName(m_connection.databaseName);
        db.setUserName(m_connection.userName);
        db.setPassword(m_connection.password);
        db.setHostName(m_connection.hostName);
        db.setPort(m_connection.port);
        db.setConnectOptions(m_connection.connectOptions);

        SteadyClock::time_point retryAt;
        std::unique_lock<std::mutex> lock(m_lock);
        const auto waiting = [this] { return !m_events.empty() || !m_hourly.empty(); };
        for (;;) {
            const auto due = [&] {
                if (m_stopping)
                    return true;
                if (m_held)
                    return false;
                return m_tryNow || m_statisticsDue || (waiting() && (!m_failing || SteadyClock::now() >= retryAt));
            };
            // Only a queue waiting for its retry has a deadline; anything else waits for a call.
            if (m_failing && waiting() && !m_held)
                m_wake.wait_until(lock, retryAt, due);
            else
                m_wake.wait(lock, due);
            if (!due())
                continue;

            const bool last = m_stopping;
            m_tryNow = false;
            if (!m_held && !m_stopping)
                m_cancelled = false;
            ++m_roundsStarted;
            // Not at the end: a run can take seconds on a large database, and nothing would use it.
            const bool statistics = std::exchange(m_statisticsDue, false) && !last;
            lock.unlock();

            // Hourly rows first, and never behind events: each queue goes as far as it can.
            QString error;
            const Outcome hourlyOutcome = drain(db, m_hourly, m_hourlyProgress, &error);
            const Outcome eventOutcome = hourlyOutcome == Outcome::Written || hourlyOutcome == Outcome::Unreachable
                                             ? drain(db, m_events, m_eventProgress, &error)
                                             : hourlyOutcome;
            const auto broke = [](Outcome o) { return o == Outcome::Unreachable || o == Outcome::ConnectionFailed; };
            const bool failed = broke(hourlyOutcome) || broke(eventOutcome);
            // A connection that failed (or whose write was cancelled) is opened afresh next time.
            const bool cancelled = [this] {
                std::lock_guard<std::mutex> guard(m_lock);
                return m_cancelled;
            }();
            if ((failed || cancelled) && db.isOpen()) {
                db.close();
                std::lock_guard<std::mutex> guard(m_lock);
                m_attachment = 0;
            }
            // After the rows, so that the hourly rows just written are counted in.
            if (statistics)
                recomputeStatistics(db);

            lock.lock();
            if (failed && !m_failing)
                qWarning("The database takes no rows (%s); %d event rows and %d hourly rows wait", qUtf8Printable(error),
                         m_eventProgress.waiting, m_hourlyProgress.waiting);
            else if (!failed && m_failing && !waiting())
                qInfo("The database takes rows again");
            // A queue emptied meanwhile (a discard) leaves nothing to retry.
            if (failed || !waiting())
                m_failing = failed && waiting();
            if (failed) {
                retryAt = SteadyClock::now() + m_options.retryInterval;
                // What waited while the database was still thought to take rows is bounded now.
                trimLocked();
            }
            ++m_roundsDone;
            m_roundDone.notify_all();
            if (last)
                break;
        }
        m_dbEnded = true;
        m_roundDone.notify_all();
        m_diskWake.notify_one();
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Recorder::recomputeStatistics(QSqlDatabase &db)
{
    QString error;
    int indexes = 0;
    if (!ensureOpen(db, &error) || !IndexStatistics::recompute(db, &indexes, &error)) {
        qWarning("The index statistics were not recomputed (%d done): %s", indexes, qUtf8Printable(error));
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_statisticsRuns;
}

QString Recorder::setAsidePath() const
{
    return m_svBase.folder() + SetAsideFile::fileName();
}

bool Recorder::started() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}

bool Recorder::endedWhole() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_endedWhole;
}

bool Recorder::leftBehind() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_leftBehind;
}

quint64 Recorder::refusedEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_eventProgress.refused;
}

quint64 Recorder::refusedHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hourlyProgress.refused;
}

int Recorder::waitingEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_eventProgress.waiting;
}

int Recorder::waitingHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hourlyProgress.waiting;
}

quint64 Recorder::droppedEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_eventProgress.dropped;
}

quint64 Recorder::droppedHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hourlyProgress.dropped;
}

bool Recorder::countersSaved() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_countersSaved;
}

quint64 Recorder::indexStatisticsRuns() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_statisticsRuns;
}
