#include "station/app/recorder.h"

#include "station/app/indexstatistics.h"
#include "station/engine/tsvbase.h"

#include <QAtomicInt>
#include <optional>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtDebug>

#include <utility>

#include <pthread.h>

namespace {

bool isEvents(const auto &job)
{
    return job.index() == 0;
}

int rowsOf(const auto &job)
{
    return std::visit([](const auto &rows) { return int(rows.size()); }, job);
}

} // namespace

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
    if (!rows.empty())
        enqueue(std::move(rows));
}

void Recorder::hourlyRows(std::vector<TTMDM::HourlyRow> rows)
{
    if (!rows.empty())
        enqueue(std::move(rows));
}

void Recorder::enqueue(Job job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped) {
        qWarning("%d rows came after the recorder stopped and are lost", rowsOf(job));
        return;
    }
    (isEvents(job) ? m_waitingEvents : m_waitingHourly) += rowsOf(job);
    m_jobs.push_back(std::move(job));
    // While a round writes, the rows it took are still counted as waiting: trimming now would
    // drop the newest rows for the sake of ones that may yet be written. Its end trims.
    if (!m_writing)
        trimLocked();
    if (!m_failing)
        m_wake.notify_one();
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
        m_jobs.clear();
        m_waitingEvents = 0;
        m_waitingHourly = 0;
        m_counters.reset();
        m_failing = false;
        m_refusedSince.reset();
    }
    m_held = false;
    m_wake.notify_one();
}

void Recorder::discardAll()
{
    hold();
    release(true);
}

void Recorder::dropLocked(const Job &job)
{
    const int rows = rowsOf(job);
    if (isEvents(job)) {
        m_waitingEvents -= rows;
        m_droppedEvents += quint64(rows);
    } else {
        m_waitingHourly -= rows;
        m_droppedHourly += quint64(rows);
    }
}

void Recorder::trimLocked()
{
    // The oldest batches of the kind over its capacity go first; a batch being written stays.
    quint64 droppedNow[2] = {0, 0};
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const bool events = isEvents(*it);
        if ((events ? m_waitingEvents : m_waitingHourly) <= (events ? m_options.eventCapacity : m_options.hourlyCapacity)) {
            ++it;
            continue;
        }
        droppedNow[events ? 0 : 1] += quint64(rowsOf(*it));
        dropLocked(*it);
        it = m_jobs.erase(it);
    }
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
        return m_jobs.empty();
    const quint64 target = m_roundsStarted + 1;
    m_tryNow = true;
    m_wake.notify_one();
    const bool done = m_roundDone.wait_for(lock, timeout, [&] { return m_roundsDone >= target || m_stopped; });
    return done && m_jobs.empty();
}

void Recorder::stop()
{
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

Recorder::Outcome Recorder::write(QSqlDatabase &db, const Job &job, QString *error)
{
    if (m_options.beforeTransaction && !m_options.beforeTransaction()) {
        *error = QStringLiteral("the connection is broken");
        return Outcome::ConnectionFailed;
    }
    if (!ensureOpen(db, error))
        return Outcome::ConnectionFailed;
    const bool written = std::visit(
        [&](const auto &rows) {
            if constexpr (std::is_same_v<std::decay_t<decltype(rows)>, std::vector<TTMDM::EventRow>>)
                return TTMDM::writeEvents(db, rows, error);
            else
                return TTMDM::writeHourlyRows(db, rows, error);
        },
        job);
    return written ? Outcome::Written : Outcome::Rejected;
}

void Recorder::run()
{
    pthread_setname_np(pthread_self(), "recorder");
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
        for (;;) {
            const auto due = [&] {
                if (m_stopping)
                    return true;
                if (m_held)
                    return false;
                return m_tryNow || m_counters || m_statisticsDue
                       || (!m_jobs.empty() && (!m_failing || Clock::now() >= retryAt));
            };
            // Only a queue waiting for its retry has a deadline; anything else waits for a call.
            if (m_failing && !m_jobs.empty() && !m_held)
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
            std::deque<Job> jobs;
            jobs.swap(m_jobs);
            lock.unlock();

            std::optional<bool> saved;
            if (counters) {
                saved = m_svBase.SaveOnDisc(*counters);
                if (!*saved)
                    qWarning("The counters file could not be saved");
            }
            size_t written = 0;
            QString error;
            Outcome outcome = Outcome::Written;
            while (written < jobs.size() && (outcome = write(db, jobs[written], &error)) == Outcome::Written)
                ++written;
            // A connection that failed is opened afresh for the next try.
            if (outcome != Outcome::Written && db.isOpen())
                db.close();
            // After the rows, so that the hourly rows just written are counted in.
            if (statistics)
                recomputeStatistics(db);

            lock.lock();
            if (saved)
                m_countersSaved = *saved;
            for (size_t i = 0; i < written; ++i)
                (isEvents(jobs[i]) ? m_waitingEvents : m_waitingHourly) -= rowsOf(jobs[i]);
            if (written > 0 || outcome == Outcome::Written)
                m_refusedSince.reset();
            // A batch the database keeps refusing for what it holds would stop everything behind it.
            if (outcome == Outcome::Rejected) {
                const auto now = Clock::now();
                if (!m_refusedSince)
                    m_refusedSince = now;
                if (now - *m_refusedSince >= m_options.refusedBeforeDrop) {
                    qCritical("The database has refused a batch of %d rows for too long (%s); it is dropped",
                              rowsOf(jobs[written]), qUtf8Printable(error));
                    dropLocked(jobs[written]);
                    ++written;
                    m_refusedSince.reset();
                    outcome = Outcome::Written;
                }
            }
            const bool failed = outcome != Outcome::Written;
            // What failed goes back ahead of anything queued meanwhile, in its order.
            for (size_t i = jobs.size(); i-- > written;)
                m_jobs.push_front(std::move(jobs[i]));
            if (failed && !m_failing)
                qWarning("The database takes no rows (%s); %d event rows and %d hourly rows wait",
                         qUtf8Printable(error), m_waitingEvents, m_waitingHourly);
            else if (!failed && m_failing)
                qInfo("The database takes rows again");
            m_failing = failed;
            if (failed)
                retryAt = Clock::now() + m_options.retryInterval;
            trimLocked();
            m_writing = false;
            ++m_roundsDone;
            m_roundDone.notify_all();
            if (last)
                break;
        }
        if (m_waitingEvents || m_waitingHourly)
            qCritical("At the end %d event rows and %d hourly rows could not be written and are lost",
                      m_waitingEvents, m_waitingHourly);
        m_stopped = true;
        m_roundDone.notify_all();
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
