#include "station/app/recorder.h"

#include "station/app/indexstatistics.h"
#include "station/engine/tsvbase.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtDebug>

#include <algorithm>
#include <utility>

#include <pthread.h>

namespace {

// Rows replayed from the journal go in batches of this many, one transaction each.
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

} // namespace

// What one round got done, per kind: rows finished (written or set aside), rows set aside, and
// the journal number of the newest finished row.
struct Recorder::Tally
{
    struct Kind
    {
        int finished = 0;
        int finishedInJournal = 0;
        quint64 refused = 0;
        quint64 lastSeq = 0;
    };
    Kind events;
    Kind hourly;

    Kind &of(const TTMDM::EventRow *) { return events; }
    Kind &of(const TTMDM::HourlyRow *) { return hourly; }
};

Recorder::Failure Recorder::classify(const QSqlError &error)
{
    // Qt's Firebird driver puts the SQLCODE Firebird derives from the status vector into the
    // native code (nothing for the generic -1, nor when the failure came from the driver itself,
    // such as a connection that is not open); another driver may give the ISC code itself. Only
    // the codes that mean "this row's values are refused" count as refused: an exception raised
    // by a trigger, a check or not-null constraint, a unique or foreign key, a conversion or an
    // arithmetic overflow or truncation. Setting a row aside loses it, so everything else (lost
    // or refused connections, I/O errors, a database shut down, lock conflicts and deadlocks,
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
    };
    static const std::initializer_list<long long> refusedIscCodes = {
        335544517, // isc_except
        335544848, // isc_except2
        335544558, // isc_check_constraint
        335544347, // isc_not_valid
        335544349, // isc_no_dup
        335544665, // isc_unique_key_violation
        335544466, // isc_foreign_key
        335544334, // isc_convert_error
        335544321, // isc_arith_except
        335544914, // isc_string_truncation
    };
    return contains(refusedSqlCodes, code) || contains(refusedIscCodes, code) ? Failure::Refused : Failure::Unreachable;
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
    enqueue(m_events, m_waitingEvents, std::move(rows));
}

void Recorder::hourlyRows(std::vector<TTMDM::HourlyRow> rows)
{
    enqueue(m_hourly, m_waitingHourly, std::move(rows));
}

template<class Row>
void Recorder::enqueue(Queue<Row> &queue, int &waiting, std::vector<Row> rows)
{
    if (rows.empty())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped) {
        qWarning("%d rows came after the recorder stopped and are lost", int(rows.size()));
        return;
    }
    waiting += int(rows.size());
    queue.push_back({std::move(rows), 0});
    // While a round writes, the rows it took are still counted as waiting: trimming now would
    // drop the newest rows for the sake of ones that may yet be written. Its end trims.
    if (!m_writing)
        trimLocked();
    if (!m_failing)
        m_wake.notify_one();
    m_journalWake.notify_one();
}

void Recorder::saveCounters(std::unique_ptr<StanyNadzorcow> copy)
{
    if (!copy)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_started && !m_stopping) {
        m_counters = std::move(copy);
        m_wake.notify_one();
        return;
    }
    // No thread to hand it to: written here, as a save at the end must not be lost.
    lock.unlock();
    const bool saved = m_svBase.SaveOnDisc(*copy);
    if (!saved)
        qWarning("The counters file could not be saved");
    lock.lock();
    m_countersSaved = saved;
}

void Recorder::recomputeIndexStatistics()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping)
        return;
    m_statisticsDue = true;
    m_wake.notify_one();
}

void Recorder::hold()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_held = true;
    m_roundDone.wait(lock, [this] { return !m_writing; });
}

void Recorder::release(bool discard)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (discard) {
        m_events.clear();
        m_hourly.clear();
        m_waitingEvents = 0;
        m_waitingHourly = 0;
        m_counters.reset();
        m_failing = false;
        m_discardJournal = true;
        m_journalBacklog.clear();
        m_owedInJournal = 0;
        m_finishedEvents = m_finishedHourly = m_nextSeq - 1;
        m_journalWake.notify_one();
    }
    m_held = false;
    m_wake.notify_one();
}

void Recorder::discardAll()
{
    hold();
    release(true);
}

void Recorder::trimLocked()
{
    // The oldest batches of the kind over its capacity go first.
    quint64 droppedNow[2] = {0, 0};
    const auto trim = [&](auto &queue, int &waiting, int capacity, quint64 &dropped, quint64 &droppedCount,
                          quint64 &finished) {
        while (waiting > capacity && !queue.empty()) {
            const auto &batch = queue.front();
            const int rows = int(batch.rows.size());
            waiting -= rows;
            dropped += quint64(rows);
            droppedCount += quint64(rows);
            if (batch.firstSeq) {
                finished = batch.firstSeq + quint64(rows) - 1;
                m_owedInJournal -= rows;
                m_journalWake.notify_one();
            }
            queue.pop_front();
        }
    };
    trim(m_events, m_waitingEvents, m_options.eventCapacity, m_droppedEvents, droppedNow[0], m_finishedEvents);
    trim(m_hourly, m_waitingHourly, m_options.hourlyCapacity, m_droppedHourly, droppedNow[1], m_finishedHourly);
    if (droppedNow[0] || droppedNow[1]) {
        qWarning("The database took no rows for too long: %llu event rows and %llu hourly rows dropped "
                 "(%llu and %llu since start-up)",
                 static_cast<unsigned long long>(droppedNow[0]), static_cast<unsigned long long>(droppedNow[1]),
                 static_cast<unsigned long long>(m_droppedEvents), static_cast<unsigned long long>(m_droppedHourly));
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
    const bool done = m_roundDone.wait_for(lock, timeout, [&] {
        return (m_roundsDone >= target && journalCaughtUpLocked()) || m_stopped;
    });
    return done && m_events.empty() && m_hourly.empty();
}

void Recorder::stop()
{
    // Held until the thread has been joined: a second caller (the window thread's close while a
    // signal's shutdown thread stops the recorder) returns only once the first is done with it.
    std::lock_guard<std::mutex> stopGuard(m_stopLock);
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_stopping)
        return;
    m_stopping = true;
    if (!m_started) {
        m_stopped = true;
        if (m_waitingEvents || m_waitingHourly)
            qWarning("%d event rows and %d hourly rows were never written", m_waitingEvents, m_waitingHourly);
        return;
    }
    m_wake.notify_one();
    lock.unlock();
    m_thread.join();
}

bool Recorder::ensureOpen(QSqlDatabase &db, QString *error)
{
    if (db.isOpen())
        return true;
    if (db.open())
        return true;
    *error = db.lastError().text();
    return false;
}

bool Recorder::transactionAllowed(QSqlDatabase &db, QString *error, bool *connectionFailed)
{
    if (m_options.beforeTransaction && !m_options.beforeTransaction()) {
        *error = QStringLiteral("the connection is broken");
        *connectionFailed = true;
        return false;
    }
    if (!ensureOpen(db, error)) {
        *connectionFailed = true;
        return false;
    }
    return true;
}

template<class Row>
Recorder::Outcome Recorder::writeBatch(QSqlDatabase &db, Batch<Row> &batch, Tally &tally, QString *error)
{
    typename Tally::Kind &kind = tally.of(static_cast<const Row *>(nullptr));
    const auto finish = [&](size_t count) {
        kind.finished += int(count);
        if (batch.firstSeq) {
            kind.finishedInJournal += int(count);
            batch.firstSeq += count;
            kind.lastSeq = batch.firstSeq - 1;
        }
    };
    bool connectionFailed = false;
    if (!transactionAllowed(db, error, &connectionFailed))
        return Outcome::ConnectionFailed;
    QSqlError sqlError;
    if (writeRows(db, batch.rows, &sqlError)) {
        finish(batch.rows.size());
        return Outcome::Written;
    }
    if (classify(sqlError) == Failure::Unreachable) {
        *error = sqlError.text();
        return Outcome::Unreachable;
    }
    // Refused: each row on its own, so that only the rows the database refuses are lost.
    size_t done = 0;
    Outcome outcome = Outcome::Written;
    for (; done < batch.rows.size(); ++done) {
        const Row &row = batch.rows[done];
        if (!transactionAllowed(db, error, &connectionFailed)) {
            outcome = Outcome::ConnectionFailed;
            break;
        }
        if (writeRows(db, {row}, &sqlError))
            continue;
        if (classify(sqlError) == Failure::Unreachable) {
            *error = sqlError.text();
            outcome = Outcome::Unreachable;
            break;
        }
        qWarning("The database refused the %s; it is set aside: %s (code %s)", qUtf8Printable(describe(row)),
                 qUtf8Printable(sqlError.text()), qUtf8Printable(sqlError.nativeErrorCode()));
        ++kind.refused;
    }
    finish(done);
    batch.rows.erase(batch.rows.begin(), batch.rows.begin() + qsizetype(done));
    return outcome;
}

template<class Row>
Recorder::Outcome Recorder::drain(QSqlDatabase &db, Queue<Row> &queue, Tally &tally, QString *error)
{
    while (!queue.empty()) {
        const Outcome outcome = writeBatch(db, queue.front(), tally, error);
        if (outcome != Outcome::Written)
            return outcome;
        queue.pop_front();
    }
    return Outcome::Written;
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
            for (const auto &row : it->rows)
                m_journalBacklog += encode(m_nextSeq++, row);
        }
    };
    number(m_events);
    number(m_hourly);
}

bool Recorder::journalCaughtUpLocked() const
{
    if (!m_journalOn)
        return true;
    const auto numbered = [](const auto &queue) { return queue.empty() || queue.back().firstSeq != 0; };
    return !m_journalBusy && m_journalBacklog.isEmpty() && !m_discardJournal && numbered(m_events) && numbered(m_hourly)
           && m_journaledFinishedEvents == m_finishedEvents && m_journaledFinishedHourly == m_finishedHourly;
}

void Recorder::writeJournal()
{
    pthread_setname_np(pthread_self(), "recorder-jrn");
    bool holdsRows = true; // the file may hold rows: it starts with what was replayed
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_journalWake.wait(lock, [this] { return m_journalStop || !journalCaughtUpLocked(); });
        if (journalCaughtUpLocked() && m_journalStop)
            break;
        journalNewLocked();
        QByteArray records = std::exchange(m_journalBacklog, {});
        const bool discard = std::exchange(m_discardJournal, false);
        bool clear = discard;
        if (m_owedInJournal == 0) {
            // Everything numbered is committed (or set aside or dropped): nothing in the file is owed.
            records.clear();
            clear = clear || holdsRows;
        } else {
            if (m_journaledFinishedEvents != m_finishedEvents)
                records += RecorderJournal::encodeFinished(RecorderJournal::EventKind, m_finishedEvents);
            if (m_journaledFinishedHourly != m_finishedHourly)
                records += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, m_finishedHourly);
        }
        m_journaledFinishedEvents = m_finishedEvents;
        m_journaledFinishedHourly = m_finishedHourly;
        m_journalBusy = true;
        lock.unlock();

        if (clear && m_journal->clear())
            holdsRows = false;
        if (!records.isEmpty()) {
            const bool ok = m_journal->append(records);
            holdsRows = true;
            if (ok != m_journalWorks) {
                if (ok)
                    qInfo("The recorder's journal %s is written again", qUtf8Printable(m_journal->path()));
                else
                    qWarning("The recorder's journal %s cannot be written: waiting rows are kept in memory only",
                             qUtf8Printable(m_journal->path()));
            }
            m_journalWorks = ok;
        }

        lock.lock();
        m_journalBusy = false;
        m_roundDone.notify_all();
    }
}

void Recorder::replayJournal()
{
    m_journal = std::make_unique<RecorderJournal>(m_svBase.folder() + RecorderJournal::fileName());
    RecorderJournal::Contents owed;
    m_journalWorks = m_journal->open(&owed);
    if (!m_journalWorks) {
        qWarning("The recorder's journal %s cannot be written: waiting rows are kept in memory only",
                 qUtf8Printable(m_journal->path()));
        m_journal.reset();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Its own thread, so that a database write that hangs (a lock, a server gone quiet) keeps no
    // row out of the journal.
    if (m_journal) {
        m_journalOn = true;
        m_journalThread = std::thread([this] { writeJournal(); });
    }
    if (owed.events.empty() && owed.hourlyRows.empty())
        return;
    qInfo("The recorder's journal holds %d event rows and %d hourly rows from the last run; they are written first",
          int(owed.events.size()), int(owed.hourlyRows.size()));
    // The journal numbered them 1..n, events first; anything queued already comes after them.
    quint64 seq = 1;
    const auto putFront = [&](auto &queue, int &waiting, auto &rows) {
        using Row = typename std::decay_t<decltype(rows)>::value_type;
        Queue<Row> replayed;
        for (size_t i = 0; i < rows.size(); i += ReplayBatch) {
            const size_t end = std::min(rows.size(), i + ReplayBatch);
            replayed.push_back({std::vector<Row>(rows.begin() + qsizetype(i), rows.begin() + qsizetype(end)),
                                m_journal ? seq : 0});
            seq += end - i;
        }
        waiting += int(rows.size());
        if (m_journal)
            m_owedInJournal += int(rows.size());
        queue.insert(queue.begin(), replayed.begin(), replayed.end());
    };
    putFront(m_events, m_waitingEvents, owed.events);
    putFront(m_hourly, m_waitingHourly, owed.hourlyRows);
    m_nextSeq = std::max(m_nextSeq, seq);
    trimLocked();
}

void Recorder::run()
{
    pthread_setname_np(pthread_self(), "recorder");
    if (m_options.journal)
        replayJournal();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_connection.driver, m_connectionName);
        db.setDatabaseName(m_connection.databaseName);
        db.setUserName(m_connection.userName);
        db.setPassword(m_connection.password);
        db.setHostName(m_connection.hostName);
        db.setPort(m_connection.port);
        db.setConnectOptions(m_connection.connectOptions);

        using Clock = std::chrono::steady_clock;
        Clock::time_point retryAt;
        std::unique_lock<std::mutex> lock(m_lock);
        const auto waiting = [this] { return !m_events.empty() || !m_hourly.empty(); };
        for (;;) {
            const auto due = [&] {
                if (m_stopping)
                    return true;
                if (m_held)
                    return false;
                return m_tryNow || m_counters || m_statisticsDue
                       || (waiting() && (!m_failing || Clock::now() >= retryAt));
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
            m_writing = true;
            ++m_roundsStarted;
            std::unique_ptr<StanyNadzorcow> counters = std::move(m_counters);
            // Not at the end: a run can take seconds on a large database, and nothing would use it.
            const bool statistics = std::exchange(m_statisticsDue, false) && !last;
            // Numbered for the journal before any attempt, so that its writer holds them even
            // while this write hangs.
            journalNewLocked();
            m_journalWake.notify_one();
            Queue<TTMDM::EventRow> events;
            Queue<TTMDM::HourlyRow> hourly;
            events.swap(m_events);
            hourly.swap(m_hourly);
            lock.unlock();

            std::optional<bool> saved;
            if (counters) {
                saved = m_svBase.SaveOnDisc(*counters);
                if (!*saved)
                    qWarning("The counters file could not be saved");
            }
            // Hourly rows first, and never behind events: each queue goes as far as it can.
            Tally tally;
            QString error;
            Outcome hourlyOutcome = drain(db, hourly, tally, &error);
            Outcome eventOutcome = hourlyOutcome == Outcome::ConnectionFailed && !hourly.empty()
                                       ? Outcome::ConnectionFailed
                                       : drain(db, events, tally, &error);
            const bool failed = hourlyOutcome != Outcome::Written || eventOutcome != Outcome::Written;
            // A connection that failed is opened afresh for the next try.
            if (failed && db.isOpen())
                db.close();
            // After the rows, so that the hourly rows just written are counted in.
            if (statistics)
                recomputeStatistics(db);

            lock.lock();
            if (saved)
                m_countersSaved = *saved;
            m_waitingEvents -= tally.events.finished;
            m_waitingHourly -= tally.hourly.finished;
            m_refusedEvents += tally.events.refused;
            m_refusedHourly += tally.hourly.refused;
            m_finishedEvents = std::max(m_finishedEvents, tally.events.lastSeq);
            m_finishedHourly = std::max(m_finishedHourly, tally.hourly.lastSeq);
            m_owedInJournal -= tally.events.finishedInJournal + tally.hourly.finishedInJournal;
            m_journalWake.notify_one();
            // What is left goes back ahead of anything queued meanwhile, in its order.
            m_events.insert(m_events.begin(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
            m_hourly.insert(m_hourly.begin(), std::make_move_iterator(hourly.begin()), std::make_move_iterator(hourly.end()));
            if (failed && !m_failing)
                qWarning("The database takes no rows (%s); %d event rows and %d hourly rows wait",
                         qUtf8Printable(error), m_waitingEvents, m_waitingHourly);
            else if (!failed && m_failing)
                qInfo("The database takes rows again");
            m_failing = failed;
            if (failed)
                retryAt = Clock::now() + m_options.retryInterval;
            trimLocked();

            if (last) {
                // Nothing is queued after this: the journal's writer takes what came during the round.
                m_stopped = true;
                journalNewLocked();
            }
            m_writing = false;
            ++m_roundsDone;
            m_roundDone.notify_all();
            if (last)
                break;
        }
        // The journal's writer ends once it holds everything that waits.
        m_journalStop = true;
        m_journalWake.notify_one();
        lock.unlock();
        if (m_journalThread.joinable())
            m_journalThread.join();
        lock.lock();
        if (m_waitingEvents || m_waitingHourly) {
            if (m_journal && m_journalWorks)
                qWarning("At the end %d event rows and %d hourly rows wait in the journal for the next start",
                         m_waitingEvents, m_waitingHourly);
            else
                qCritical("At the end %d event rows and %d hourly rows could not be written and are lost",
                          m_waitingEvents, m_waitingHourly);
        }
        m_stopped = true;
        m_roundDone.notify_all();
        lock.unlock();
        db.close();
    }
    m_journal.reset();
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

quint64 Recorder::refusedEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_refusedEvents;
}

quint64 Recorder::refusedHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_refusedHourly;
}

int Recorder::waitingEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_waitingEvents;
}

int Recorder::waitingHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_waitingHourly;
}

quint64 Recorder::droppedEvents() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_droppedEvents;
}

quint64 Recorder::droppedHourlyRows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_droppedHourly;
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
