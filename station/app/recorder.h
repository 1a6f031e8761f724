// The one writer of what the station records while it counts: event rows, hourly rows and the
// counters file, on a thread and a database connection of its own, so that neither a slow disk
// nor a lost database ever holds up the window thread. The upkeep of the database's index
// statistics runs there too, for the same reason.
#pragma once

#include "station/app/recorderjournal.h"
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
#include <vector>

class QSqlDatabase;
class TSVBase;

// Threads: every public member may be called from any thread, stop() and flush() included; the
// writes themselves, to the database and to the journal, happen on the recorder's thread. Event
// rows and hourly rows wait in queues of their own, each written in the order it was queued, a
// batch in one transaction; the rows keep the times they were stamped with.
//
// A database that cannot be reached (or is busy) keeps the rows waiting, retried after the retry
// interval; a database that answers but refuses a batch has it written row by row, and only the
// rows it refuses are set aside (logged with their content and counted). What waits is also kept
// in the journal beside the counters file until it is committed, and a new recorder writes what
// its journal holds before anything else.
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
        // Keep waiting rows in the journal in the counters file's folder.
        bool journal = true;
        // Runs on the recorder's thread before each transaction; false fails the transaction
        // as a broken connection would. A seam for slow or absent databases.
        std::function<bool()> beforeTransaction;
    };

    // Whether the database judged the rows themselves (a trigger's exception, a constraint, a
    // value it cannot take) or could not take any row now (the connection, the disk, a lock).
    enum class Failure { Unreachable, Refused };
    static Failure classify(const QSqlError &error);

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
    // Writing goes on; with discard, every waiting row and counters copy is dropped first (the
    // journal with them), so nothing recorded before the hold lands after it.
    void release(bool discard);
    // hold(), then release(true).
    void discardAll();

    // Waits until everything queued before the call has been tried once more (also when a
    // retry would not be due yet); true when nothing is left waiting. False at the timeout.
    bool flush(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Tries everything waiting once more, leaves what still could not be written in the journal
    // (saying how many rows wait there), and ends the thread. Nothing queued after it is
    // written. Safe from any thread and from several at once: every call returns once the
    // thread has ended.
    void stop();

    int waitingEvents() const;
    int waitingHourlyRows() const;
    // Dropped because an outage outlasted the capacity.
    quint64 droppedEvents() const;
    quint64 droppedHourlyRows() const;
    // Set aside because the database refused them.
    quint64 refusedEvents() const;
    quint64 refusedHourlyRows() const;
    // Result of the newest counters-file write; true before the first.
    bool countersSaved() const;
    // Statistics runs that recomputed every index.
    quint64 indexStatisticsRuns() const;

private:
    // Rows of one kind taken together; firstSeq numbers the first in the journal, 0 while the
    // batch is not in it yet.
    template<class Row>
    struct Batch
    {
        std::vector<Row> rows;
        quint64 firstSeq = 0;
    };
    template<class Row>
    using Queue = std::deque<Batch<Row>>;
    struct Tally;
    enum class Outcome { Written, Unreachable, ConnectionFailed };

    template<class Row>
    void enqueue(Queue<Row> &queue, int &waiting, std::vector<Row> rows);
    template<class Row>
    Outcome drain(QSqlDatabase &db, Queue<Row> &queue, Tally &tally, QString *error);
    template<class Row>
    Outcome writeBatch(QSqlDatabase &db, Batch<Row> &batch, Tally &tally, QString *error);
    bool transactionAllowed(QSqlDatabase &db, QString *error, bool *connectionFailed);
    void journalNewLocked();
    bool journalCaughtUpLocked() const;
    void writeJournal();
    void trimLocked();
    void run();
    void replayJournal();
    bool ensureOpen(QSqlDatabase &db, QString *error);
    void recomputeStatistics(QSqlDatabase &db);

    TSVBase &m_svBase;
    const Options m_options;
    Connection m_connection;
    QString m_connectionName;
    // Opened by the recorder's thread, then written only by its journal writer.
    std::unique_ptr<RecorderJournal> m_journal;
    bool m_journalWorks = true;
    std::thread m_journalThread;

    std::mutex m_stopLock; // one stop at a time; later callers wait for the first
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_roundDone;
    Queue<TTMDM::EventRow> m_events;
    Queue<TTMDM::HourlyRow> m_hourly;
    std::unique_ptr<StanyNadzorcow> m_counters;
    int m_waitingEvents = 0;
    int m_waitingHourly = 0;
    quint64 m_droppedEvents = 0;
    quint64 m_droppedHourly = 0;
    quint64 m_refusedEvents = 0;
    quint64 m_refusedHourly = 0;
    // Journal numbers: the next to give, and per kind the newest finished (written, set aside or
    // dropped) and the newest the journal has been told of.
    quint64 m_nextSeq = 1;
    quint64 m_finishedEvents = 0;
    quint64 m_finishedHourly = 0;
    quint64 m_journaledFinishedEvents = 0;
    quint64 m_journaledFinishedHourly = 0;
    bool m_discardJournal = false;
    // Records numbered and not yet handed to the file, rows numbered and not yet finished.
    QByteArray m_journalBacklog;
    int m_owedInJournal = 0;
    bool m_journalBusy = false;
    bool m_journalStop = false;
    bool m_journalOn = false; // the writer runs
    std::condition_variable m_journalWake;
    bool m_countersSaved = true;
    bool m_statisticsDue = false;
    quint64 m_statisticsRuns = 0;
    bool m_failing = false;
    bool m_tryNow = false;
    bool m_writing = false; // a round is writing what it took
    bool m_held = false;
    bool m_started = false;
    bool m_stopping = false;
    bool m_stopped = false;
    quint64 m_roundsStarted = 0;
    quint64 m_roundsDone = 0;
    std::thread m_thread;
};
