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

bool writeRows(QSqlDatabase &db, const std::vector<TTMDM::EventRow> &rows, QSqlError *error)
{
    return TTMDM::writeEvents(db, rows, error);
}

bool writeRows(QSqlDatabase &db, const std::vector<TTMDM::HourlyRow> &rows, QSqlError *error)
{
    return TTMDM::writeHourlyRows(db, rows, error);
}

QByteArray encode(quint64 seq, const TTMDM::EventRow &row)
{
    return RecorderJournal::encodeEvent(seq, row);
}

QByteArray encode(quint64 seq, const TTMDM::HourlyRow &row)
{
    return RecorderJournal::encodeHourly(seq, row);
}

bool findStored(QSqlDatabase &db, const std::vector<TTMDM::EventRow> &rows, std::vector<bool> *stored, QSqlError *error)
{
    return TTMDM::findStoredEvents(db, rows, stored, error);
}

bool findStored(QSqlDatabase &db, const std::vector<TTMDM::HourlyRow> &rows, std::vector<bool> *stored, QSqlError *error)
{
    return TTMDM::findStoredHourlyRows(db, rows, stored, error);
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
    std::vector<Stored> waiting;
    waiting.reserve(rows.size());
    for (Row &row : rows)
        waiting.push_back(packLocked(std::move(row)));
    queue.push_back({std::move(waiting), 0, false});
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
        m_counters.reset();
        m_countersDiscarded = m_countersGiven;
        m_countersSaved = true;
        m_failing = false;
        m_discardJournal = true;
        ++m_discards;
        m_journalBacklog.clear();
        m_backlogRows = 0;
        m_owedInJournal = 0;
        for (Progress *p : {&m_eventProgress, &m_hourlyProgress}) {
            p->waiting = 0;
            p->finished = m_nextSeq - 1;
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
    // The oldest batches of a kind over its capacity are set aside; never while a batch of the
    // kind is out being written, as it is older than every batch left in the queue and the
    // journal marks a kind's rows done only in their order.
    quint64 setAsideNow[2] = {0, 0};
    const auto trim = [&](auto &queue, Progress &progress, int capacity, auto &overflow, auto &uncertainOverflow,
                          quint64 &count, bool events) {
        if (m_batchOut && m_batchOutIsEvents == events)
            return;
        while (progress.waiting > capacity && !queue.empty()) {
            auto &batch = queue.front();
            const int rows = int(batch.rows.size());
            progress.waiting -= rows;
            progress.dropped += quint64(rows);
            count += quint64(rows);
            if (batch.firstSeq) {
                progress.finished = batch.firstSeq + quint64(rows) - 1;
                m_owedInJournal -= rows;
            }
            for (const auto &row : batch.rows)
                (batch.uncertain ? uncertainOverflow : overflow).push_back(unpackLocked(row));
            queue.pop_front();
        }
    };
    trim(m_events, m_eventProgress, m_options.eventCapacity, m_overflow.events, m_overflow.uncertainEvents,
         setAsideNow[0], true);
    trim(m_hourly, m_hourlyProgress, m_options.hourlyCapacity, m_overflow.hourly, m_overflow.uncertainHourly,
         setAsideNow[1], false);
    if (setAsideNow[0] || setAsideNow[1]) {
        m_diskWake.notify_one();
        qWarning("The database took no rows for too long: the oldest %llu event rows and %llu hourly rows are set "
                 "aside in %s (%llu and %llu since start-up)",
                 static_cast<unsigned long long>(setAsideNow[0]), static_cast<unsigned long long>(setAsideNow[1]),
                 qUtf8Printable(setAsidePath()), static_cast<unsigned long long>(m_eventProgress.dropped),
                 static_cast<unsigned long long>(m_hourlyProgress.dropped));
    }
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
        const bool diskDone = !m_diskBusy && !m_counters && m_overflow.size() == 0
                              && (journalCaughtUpLocked() || !m_journalWorks);
        return (m_roundsDone >= target && diskDone) || m_stopped;
    });
    return done && m_events.empty() && m_hourly.empty();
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
    if (!m_journalOn)
        return progress.waiting;
    int unsaved = 0;
    const auto count = [&](const auto &queue) {
        for (const auto &batch : queue)
            unsaved += batch.firstSeq ? countPast(batch.firstSeq, qint64(batch.rows.size()), m_appendedThrough)
                                      : int(batch.rows.size());
    };
    if (events)
        count(m_events);
    else
        count(m_hourly);
    if (m_batchOut && m_batchOutIsEvents == events) {
        if (!m_batchOutFirstSeq) {
            unsaved += m_batchOutRows;
        } else {
            const quint64 from = std::max(m_batchOutFirstSeq, progress.finished + 1);
            unsaved += countPast(from, qint64(m_batchOutFirstSeq + quint64(m_batchOutRows)) - qint64(from),
                                 m_appendedThrough);
        }
    }
    return unsaved;
}

void Recorder::reportEndLocked()
{
    const int lostEvents = std::min(m_eventProgress.waiting, unsavedLocked(true));
    const int lostHourly = std::min(m_hourlyProgress.waiting, unsavedLocked(false));
    const int keptEvents = m_eventProgress.waiting - lostEvents;
    const int keptHourly = m_hourlyProgress.waiting - lostHourly;
    // Set aside for the capacity, and not yet in the set-aside file.
    const int lostAside = int(m_overflow.size()) + m_asideInFlight;
    if (lostAside)
        qCritical("At the end %d rows set aside could not be written to %s and are lost", lostAside,
                  qUtf8Printable(setAsidePath()));
    if (keptEvents || keptHourly)
        qWarning("At the end %d event rows and %d hourly rows wait in the journal for the next start", keptEvents,
                 keptHourly);
    if (lostEvents || lostHourly)
        qCritical("At the end %d event rows and %d hourly rows could not be saved in the journal %s and are lost",
                  lostEvents, lostHourly,
                  qUtf8Printable(m_journal ? m_journal->path() : m_svBase.folder() + RecorderJournal::fileName()));
    // The newest copy handed over is in the file (one taken before a discard is not wanted).
    const bool countersWhole = m_countersDone >= m_countersGiven || m_countersDiscarded >= m_countersGiven;
    if (!countersWhole)
        qCritical("At the end the counters file could not be saved");
    m_endedWhole = lostEvents == 0 && lostHourly == 0 && lostAside == 0 && countersWhole;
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
void Recorder::setAside(const std::vector<Row> &rows, const QString &reason)
{
    if (rows.empty())
        return;
    std::lock_guard<std::mutex> guard(m_setAsideLock);
    if (m_setAside && m_setAside->append(rows, reason))
        return;
    // Not in the file: the log is the last place the rows are kept.
    qCritical("The set-aside file %s cannot be written (%s); the %d %s rows set aside (%s) are only here:",
              qUtf8Printable(setAsidePath()), qUtf8Printable(m_setAside ? m_setAside->errorString() : QString()),
              int(rows.size()), kindName(static_cast<const Row *>(nullptr)), qUtf8Printable(reason));
    for (const Row &row : rows)
        qCritical("  %s", qUtf8Printable(describe(row)));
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
void Recorder::finishLocked(std::unique_lock<std::mutex> &lock, Batch<Row> &batch, Progress &progress, size_t count)
{
    // Discarded while it was being written: nothing of it is counted any more.
    if (count == 0 || m_batchOutDiscards != m_discards)
        return;
    progress.waiting -= int(count);
    if (!batch.firstSeq)
        return;
    progress.finished = batch.firstSeq + count - 1;
    batch.firstSeq += count;
    m_owedInJournal -= int(count);
    m_diskWake.notify_one();
    // Marked done on disk before the next transaction: a crash after this commit must not
    // replay it. A journal that cannot be written holds nobody up; the replay's look-up in the
    // database then keeps the rows from being stored twice.
    const quint64 target = progress.finished;
    m_roundDone.wait(lock, [&] {
        return progress.durable >= target || !m_journalWorks || !m_journalOn || m_diskEnded || m_diskGiveUp;
    });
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
    // Rows that may be stored already are looked up first; only the others are written.
    std::vector<bool> stored(batch.rows.size(), false);
    if (batch.uncertain) {
        if (!findStored(db, batch.rows, &stored, &sqlError)) {
            *error = sqlError.text();
            return Outcome::Unreachable;
        }
        const auto already = std::count(stored.begin(), stored.end(), true);
        if (already > 0)
            qInfo("%lld of %d %s rows waiting again were stored already and are not written twice",
                  static_cast<long long>(already), int(batch.rows.size()), kind);
    }
    std::vector<Row> fresh;
    fresh.reserve(batch.rows.size());
    for (size_t i = 0; i < batch.rows.size(); ++i)
        if (!stored[i])
            fresh.push_back(batch.rows[i]);
    // Whatever happens from here on, the commit may have been made: a retry looks first.
    batch.uncertain = true;
    if (writeRows(db, fresh, &sqlError)) {
        noteRefusals<Row>(progress, kind, 0, fresh.size(), sqlError);
        std::unique_lock<std::mutex> lock(m_lock);
        finishLocked(lock, batch, progress, batch.rows.size());
        batch.rows.clear();
        return Outcome::Written;
    }
    if (classify(sqlError) == Failure::Unreachable) {
        *error = sqlError.text();
        return Outcome::Unreachable;
    }
    // Refused: each row on its own, so that only the rows the database refuses are set aside.
    size_t done = 0;
    size_t accepted = 0;
    std::vector<Row> refused;
    QSqlError refusal = sqlError;
    Outcome outcome = Outcome::Written;
    for (; done < batch.rows.size(); ++done) {
        if (stored[done])
            continue;
        const Row &row = batch.rows[done];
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
        if (writeRows(db, {row}, &sqlError)) {
            ++accepted;
            continue;
        }
        if (classify(sqlError) == Failure::Unreachable) {
            *error = sqlError.text();
            outcome = Outcome::Unreachable;
            break;
        }
        refusal = sqlError;
        refused.push_back(row);
    }
    if (!refused.empty()) {
        const QString reason = QStringLiteral("the database refused them: %1 (code %2)")
                                   .arg(refusal.text(), refusal.nativeErrorCode());
        setAside(refused, reason);
        qWarning("The database refused %d %s rows (the first: %s): %s (code %s); they are set aside in %s",
                 int(refused.size()), kind, qUtf8Printable(describe(refused.front())), qUtf8Printable(refusal.text()),
                 qUtf8Printable(refusal.nativeErrorCode()), qUtf8Printable(setAsidePath()));
    }
    noteRefusals<Row>(progress, kind, refused.size(), accepted, refusal);
    std::unique_lock<std::mutex> lock(m_lock);
    finishLocked(lock, batch, progress, done);
    batch.rows.erase(batch.rows.begin(), batch.rows.begin() + qsizetype(done));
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
            std::lock_guard<std::mutex> guard(m_lock);
            if (queue.empty())
                return Outcome::Written;
            if ((m_held && !m_stopping) || writeCut())
                return Outcome::Interrupted;
            // Numbered first, so that the journal holds the batch whatever the write does.
            journalNewLocked();
            m_diskWake.notify_one();
            // After an outage the batches that waited go together in one transaction, up to a
            // replay batch's size: a backlog of a main tick's few rows at a time drains at the
            // pace of large batches. Otherwise a batch is a transaction of its own.
            batch.firstSeq = queue.front().firstSeq;
            batch.uncertain = queue.front().uncertain;
            while (!queue.empty()) {
                const Batch<Stored> &next = queue.front();
                const quint64 follows = batch.firstSeq ? batch.firstSeq + batch.rows.size() : 0;
                if (!batch.rows.empty()
                    && (!m_failing || next.firstSeq != follows || next.uncertain != batch.uncertain
                        || batch.rows.size() + next.rows.size() > ReplayBatch))
                    break;
                for (const Stored &row : next.rows)
                    batch.rows.push_back(unpackLocked(row));
                queue.pop_front();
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
                Batch<Stored> back{{}, batch.firstSeq, batch.uncertain};
                back.rows.reserve(batch.rows.size());
                for (Row &row : batch.rows)
                    back.rows.push_back(packLocked(std::move(row)));
                queue.push_front(std::move(back));
            }
            if (m_events.empty() && !(m_batchOut && m_batchOutIsEvents)) {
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
    // New batches are at the ends of the queues; numbered in the order they are appended here.
    const auto number = [&](auto &queue) {
        auto it = queue.end();
        while (it != queue.begin() && std::prev(it)->firstSeq == 0)
            --it;
        for (; it != queue.end(); ++it) {
            it->firstSeq = m_nextSeq;
            m_owedInJournal += int(it->rows.size());
            m_backlogRows += int(it->rows.size());
            for (const auto &row : it->rows)
                m_journalBacklog += encode(m_nextSeq++, unpackLocked(row));
        }
    };
    number(m_events);
    number(m_hourly);
    m_backlogThrough = m_nextSeq - 1;
}

bool Recorder::journalCaughtUpLocked() const
{
    if (!m_journalOn)
        return true;
    const auto numbered = [](const auto &queue) { return queue.empty() || queue.back().firstSeq != 0; };
    return !m_diskBusy && m_journalBacklog.isEmpty() && !m_discardJournal && numbered(m_events) && numbered(m_hourly)
           && m_eventProgress.durable == m_eventProgress.finished && m_hourlyProgress.durable == m_hourlyProgress.finished;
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
        const bool journalDue = m_journalOn && !journalCaughtUpLocked() && (m_journalWorks || now >= m_journalRetryAt);
        const bool overflow = m_overflow.size() > 0;
        const bool work = journalDue || overflow || (m_counters && (m_countersSaved || now >= m_journalRetryAt));
        if (!work) {
            const bool retrying = (m_journalOn && !journalCaughtUpLocked()) || m_counters;
            if (m_diskStop && !retrying)
                break;
            if (retrying || (m_batchOut && !m_stallLogged))
                m_diskWake.wait_for(lock, retrying ? 250ms : 1s);
            else
                m_diskWake.wait(lock);
            continue;
        }

        Overflow aside;
        std::swap(aside, m_overflow);
        m_asideInFlight = int(aside.size());
        const quint64 discards = m_discards;
        std::unique_ptr<StanyNadzorcow> counters = std::move(m_counters);
        const quint64 countersNumber = m_countersPending;
        QByteArray records;
        int rows = 0;
        qsizetype rowBytes = 0;
        quint64 through = 0;
        bool clear = false;
        const quint64 markEvents = m_eventProgress.finished;
        const quint64 markHourly = m_hourlyProgress.finished;
        if (m_journalOn) {
            journalNewLocked();
            through = m_backlogThrough;
            clear = std::exchange(m_discardJournal, false);
            if (m_owedInJournal == 0) {
                // Everything numbered is finished: nothing in the file is owed.
                m_journalBacklog.clear();
                m_backlogRows = 0;
                clear = clear || holdsRows;
                if (!clear) {
                    // The file holds nothing: marks would say nothing it does not say already.
                    m_appendedThrough = std::max(m_appendedThrough, through);
                    for (Progress *p : {&m_eventProgress, &m_hourlyProgress})
                        p->durable = p->finished;
                }
            } else {
                records = m_journalBacklog;
                rowBytes = records.size();
                rows = m_backlogRows;
                if (m_eventProgress.durable != markEvents)
                    records += RecorderJournal::encodeFinished(RecorderJournal::EventKind, markEvents);
                if (m_hourlyProgress.durable != markHourly)
                    records += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, markHourly);
            }
        }
        m_diskBusy = true;
        lock.unlock();

        // Set-aside rows first: the marks that say they are done follow them.
        const QString beyond = QStringLiteral("the database took no rows for too long: beyond what is kept waiting");
        const QString maybeStored = beyond + QStringLiteral("; they may be in the database already (a write of them "
                                                            "did not say how it ended): look them up before loading");
        setAside(aside.events, beyond);
        setAside(aside.hourly, beyond);
        setAside(aside.uncertainEvents, maybeStored);
        setAside(aside.uncertainHourly, maybeStored);
        const bool cleared = clear && m_journal->clear();
        const bool appended = !records.isEmpty() && m_journal->append(records);
        if (counters)
            writeCounters(std::move(counters), countersNumber);

        lock.lock();
        m_diskBusy = false;
        m_asideInFlight = 0;
        // A discard meanwhile (release(true)) has done the bookkeeping of what this turn wrote.
        const bool discarded = discards != m_discards;
        if (cleared && !discarded) {
            holdsRows = false;
            if (records.isEmpty())
                m_appendedThrough = std::max(m_appendedThrough, through);
            for (Progress *p : {&m_eventProgress, &m_hourlyProgress})
                p->durable = std::max(p->durable, p == &m_eventProgress ? markEvents : markHourly);
        }
        if (appended)
            holdsRows = true;
        if (appended && !discarded) {
            // A copy of what is left, not the same buffer cut at the front: a backlog that grew
            // while the disk was away would keep its size for good.
            m_journalBacklog = m_journalBacklog.size() > rowBytes ? m_journalBacklog.mid(rowBytes) : QByteArray();
            m_backlogRows -= rows;
            m_appendedThrough = std::max(m_appendedThrough, through);
            m_eventProgress.durable = std::max(m_eventProgress.durable, markEvents);
            m_hourlyProgress.durable = std::max(m_hourlyProgress.durable, markHourly);
        }
        const bool failed = (clear && !cleared) || (!records.isEmpty() && !appended);
        if (failed != journalFailed) {
            if (failed)
                qWarning("The recorder's journal %s cannot be written: %d rows wait in memory only until it can",
                         qUtf8Printable(m_journal->path()), m_backlogRows);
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
    m_roundDone.notify_all();
}

void Recorder::replayJournal()
{
    RecorderJournal::Contents owed;
    std::unique_ptr<RecorderJournal> journal;
    if (m_options.journal) {
        journal = std::make_unique<RecorderJournal>(m_svBase.folder() + RecorderJournal::fileName());
        if (!journal->open(&owed)) {
            qWarning("The recorder runs without its journal %s: waiting rows are kept in memory only",
                     qUtf8Printable(journal->path()));
            journal.reset();
            // Replayed only what the journal can afterwards mark done.
            owed = {};
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_journal = std::move(journal);
    m_setAside = std::make_unique<SetAsideFile>(setAsidePath());
    m_journalOn = m_journal != nullptr;
    m_journalWorks = m_journalOn;
    // Its own thread, so that a database write that hangs keeps nothing off the disk.
    m_diskThread = std::thread([this] { writeDisk(); });
    if (owed.events.empty() && owed.hourlyRows.empty())
        return;
    qInfo("The recorder's journal holds %d event rows and %d hourly rows from the last run; they are written first",
          int(owed.events.size()), int(owed.hourlyRows.size()));
    // The journal numbered them 1..n, events first; anything queued already comes after them.
    // The last run may have committed some of them without marking them: each batch is looked
    // up before it is written. Never set aside for the capacity here: they were kept before.
    quint64 seq = 1;
    const auto putFront = [&](auto &queue, Progress &progress, auto &rows) {
        using Stored = typename std::decay_t<decltype(queue)>::value_type;
        std::decay_t<decltype(queue)> replayed;
        for (size_t i = 0; i < rows.size(); i += ReplayBatch) {
            const size_t end = std::min(rows.size(), i + ReplayBatch);
            Stored batch{{}, seq, true};
            batch.rows.reserve(end - i);
            for (size_t k = i; k < end; ++k)
                batch.rows.push_back(packLocked(std::move(rows[k])));
            replayed.push_back(std::move(batch));
            seq += end - i;
        }
        progress.waiting += int(rows.size());
        m_owedInJournal += int(rows.size());
        rows.clear();
        rows.shrink_to_fit();
        queue.insert(queue.begin(), std::make_move_iterator(replayed.begin()), std::make_move_iterator(replayed.end()));
    };
    putFront(m_events, m_eventProgress, owed.events);
    putFront(m_hourly, m_hourlyProgress, owed.hourlyRows);
    m_nextSeq = std::max(m_nextSeq, seq);
    m_appendedThrough = m_backlogThrough = seq - 1;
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
            if (failed)
                retryAt = SteadyClock::now() + m_options.retryInterval;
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
