// The one writer of what the station records while it counts: event rows, hourly rows and the
// counters file, on a thread and a database connection of its own, so that neither a slow disk
// nor a lost database ever holds up the window thread. The upkeep of the database's index
// statistics runs there too, for the same reason.
#pragma once

#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

class QSqlDatabase;
class TSVBase;

// Threads: every public member may be called from any thread; the writes themselves happen on
// the recorder's thread. Batches are written in the order they were queued, each in one
// transaction. A batch that fails stays queued, with every batch after it, and is tried again
// after the retry interval; the rows keep the times they were stamped with.
class Recorder
{
public:
    // Where the recorder's own connection goes: the settings of the station's connection.
    struct Connection
    {
        QString driver;
        QString databaseName;
        QString userName;
        QString password;
        QString hostName;
        int port = -1;
        QString connectOptions;

        static Connection of(const QSqlDatabase &db);
    };

    struct Options
    {
        std::chrono::milliseconds retryInterval{1000};
        // Rows kept while the database cannot take them; beyond these the oldest batches of that
        // kind are dropped, counted and logged. Hourly rows: two days of all 64 machines.
        int eventCapacity = 100000;
        int hourlyCapacity = 64 * 48;
        // A batch the database has refused for this long, over connections that opened, is
        // dropped and logged, so one bad row cannot stop all recording for good. Long enough
        // for a server's passing trouble (a full disk, a lock, a schema change) to pass.
        std::chrono::milliseconds refusedBeforeDrop = std::chrono::hours(1);
        // Runs on the recorder's thread before each transaction; false fails the transaction
        // as a broken connection would. A seam for slow or absent databases.
        std::function<bool()> beforeTransaction;
    };

    Recorder(TSVBase &svBase, Options options);
    // Stops as stop() does.
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Starts the thread; its connection is opened on the first write, and again after a failure.
    // Only the first call does anything; what was queued before it waits for it.
    void start(const Connection &connection);

    // One batch of event rows: one transaction.
    void events(std::vector<TTMDM::EventRow> rows);
    // One batch of hourly rows: one transaction.
    void hourlyRows(std::vector<TTMDM::HourlyRow> rows);
    // A copy of the counters to write to the counters file. Only the newest waiting copy is
    // written; the file does not wait for the database.
    void saveCounters(std::unique_ptr<StanyNadzorcow> copy);
    // Recomputes the statistics of every index (IndexStatistics) once what is queued before the
    // call has been tried. Tried once: a failure is logged and waits for the next request.
    // Requests made while one waits are one run.
    void recomputeIndexStatistics();
    // Holds the writing: waits for a write under way to end and starts none until release().
    // What is queued meanwhile waits (the recorded data are being wiped).
    void hold();
    // Writing goes on; with discard, every waiting row and counters copy is dropped first, so
    // nothing recorded before the hold lands after it.
    void release(bool discard);
    // hold(), then release(true).
    void discardAll();

    // Waits until everything queued before the call has been tried once more (also when a
    // retry would not be due yet); true when nothing is left waiting. False at the timeout.
    bool flush(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Tries everything waiting once more, logs what still could not be written with its count,
    // and ends the thread. Nothing queued after it is written. Later calls do nothing.
    void stop();

    int waitingEvents() const;
    int waitingHourlyRows() const;
    quint64 droppedEvents() const;
    quint64 droppedHourlyRows() const;
    // Result of the newest counters-file write; true before the first.
    bool countersSaved() const;
    // Statistics runs that recomputed every index.
    quint64 indexStatisticsRuns() const;

private:
    using Job = std::variant<std::vector<TTMDM::EventRow>, std::vector<TTMDM::HourlyRow>>;
    enum class Outcome { Written, ConnectionFailed, Rejected };

    void enqueue(Job job);
    void trimLocked();
    void run();
    Outcome write(QSqlDatabase &db, const Job &job, QString *error);
    void dropLocked(const Job &job);
    bool ensureOpen(QSqlDatabase &db, QString *error);
    void recomputeStatistics(QSqlDatabase &db);

    TSVBase &m_svBase;
    const Options m_options;
    Connection m_connection;
    QString m_connectionName;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_roundDone;
    std::deque<Job> m_jobs;
    std::unique_ptr<StanyNadzorcow> m_counters;
    int m_waitingEvents = 0;
    int m_waitingHourly = 0;
    quint64 m_droppedEvents = 0;
    quint64 m_droppedHourly = 0;
    bool m_countersSaved = true;
    bool m_statisticsDue = false;
    quint64 m_statisticsRuns = 0;
    bool m_failing = false;
    bool m_tryNow = false;
    bool m_writing = false; // a round is writing what it took
    bool m_held = false;
    // When the database first refused the batch at the head of the queue; unset while it has not.
    std::optional<std::chrono::steady_clock::time_point> m_refusedSince;
    bool m_started = false;
    bool m_stopping = false;
    bool m_stopped = false;
    quint64 m_roundsStarted = 0;
    quint64 m_roundsDone = 0;
    std::thread m_thread;
};
