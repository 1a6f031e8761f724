// The one writer of what the station records while it counts: event rows, hourly rows and the
// counters file, on threads and a database connection of its own, so that neither a slow disk
// nor a lost database ever holds up the window thread. The upkeep of the database's index
// statistics runs there too, for the same reason.
#pragma once

#include "station/app/recorderjournal.h"
#include "station/app/setasidefile.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <QHash>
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

// Threads: every public member may be called from any thread, stop() and flush() included. The
// database is written on the recorder's thread; the journal, the counters file and the file of
// set-aside rows on a disk thread that never touches the database, so that a write waiting on a
// lock or on a server gone quiet keeps nothing off the disk. Event rows and hourly rows wait in
// queues of their own, each written in the order it was queued, whatever waits of a kind going
// together in one transaction of up to 500 rows; the rows keep the times they were stamped with.
//
// A database that cannot be reached (or is busy) keeps the rows waiting, retried after the retry
// interval; a database that answers but refuses a batch has it written row by row, and only the
// rows it refuses are set aside, whole, in the set-aside file beside the journal (a script that
// loads them back), counted and logged. What waits is kept in the journal until it is committed
// or its block of the set-aside file is on disk. Before a transaction commits, the journal holds
// its rows as in flight, with how many rows equal to each the table held before: a start after a
// crash counts the equal rows again and writes each row as often as the last run did not, so a
// row is stored once and a row legitimately repeated (two switches in one millisecond, a clock
// set back) is stored every time it was taken. A new recorder writes what its journal holds
// before anything else.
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

    // The highest event rate: a machine's input switching every three seconds, on and off.
    static constexpr int EventsPerMachineHour = 1200;

    struct Options
    {
        std::chrono::milliseconds retryInterval{1000};
        // Rows kept while the database cannot take them: event rows of all 64 machines for a day
        // at the highest rate, hourly rows of all 64 machines for 31 days. Beyond these the
        // oldest of the kind are set aside (in the set-aside file), counted and logged; nothing is
        // set aside while the database takes rows. In memory: about 45 MB of event rows at the
        // limit.
        int eventCapacity = 64 * 24 * EventsPerMachineHour;
        int hourlyCapacity = 64 * 24 * 31;
        // Keep waiting rows in the journal in the counters file's folder.
        bool journal = true;
        // stop(): how long the last round may write before what is left waits in the journal
        // (a write still waiting on the database then is cancelled), and when stop() returns
        // whatever the threads are doing.
        std::chrono::milliseconds stopWriting{2000};
        std::chrono::milliseconds stopDeadline{4000};
        // hold(): how long it waits for the write under way before cancelling it.
        std::chrono::milliseconds holdDeadline{10000};
        // A write waiting this long is logged, once.
        std::chrono::milliseconds stallWarning{60000};
        // A kind whose every row the database has refused for this long is logged as the
        // database refusing all rows, not as bad rows.
        std::chrono::milliseconds refusingAll{60000};
        // Runs on the recorder's thread before each transaction; false fails the transaction
        // as a broken connection would. A seam for slow or absent databases.
        std::function<bool()> beforeTransaction;
    };

    // Whether the database judged the rows themselves (a trigger's exception, a constraint, a
    // value it cannot take) or could not take any row now (the connection, the disk, a lock).
    enum class Failure { Unreachable, Refused };
    static Failure classify(const QSqlError &error);

    Recorder(TSVBase &svBase, Options options);
    // Stops as stop() does; a thread left behind by stop() is waited for.
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Starts the threads; the connection is opened on the first write, and again after a failure.
    // Only the first call does anything; what was queued before it waits for it.
    void start(const Connection &connection);

    // One batch of event rows: one transaction.
    void events(std::vector<TTMDM::EventRow> rows);
    // One batch of hourly rows: one transaction.
    void hourlyRows(std::vector<TTMDM::HourlyRow> rows);
    // A copy of the counters to write to the counters file. Only the newest copy is written (a
    // copy handed over later is never overwritten by an earlier one); the file does not wait for
    // the database.
    void saveCounters(std::unique_ptr<StanyNadzorcow> copy);
    // Recomputes the statistics of every index (IndexStatistics) once what is queued before the
    // call has been tried. Tried once: a failure is logged and waits for the next request.
    // Requests made while one waits are one run.
    void recomputeIndexStatistics();
    // Holds the writing: waits for the batch under way to end (cancelling it after the hold
    // deadline) and starts none until release(). What is queued meanwhile waits (the recorded
    // data are being wiped). False when a write could not be stopped.
    bool hold();
    // Writing goes on; with discard, every waiting row and counters copy is dropped first (the
    // journal with them), so nothing recorded before the hold lands after it.
    void release(bool discard);
    // hold(), then release(true).
    void discardAll();

    // Waits until everything queued before the call has been tried once more (also when a
    // retry would not be due yet); true when nothing is left waiting. False at the timeout.
    bool flush(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Tries everything waiting once more for up to the stop's writing time, leaves the rest in
    // the journal (saying how many rows wait there), writes the last counters copy and ends the
    // threads; by the stop deadline it returns whatever they do, a write still waiting on the
    // database being cancelled and, if it does not end, left behind (leftBehind()). Nothing
    // queued after it is written. Safe from any thread and from several at once: every call
    // returns once the first is done.
    void stop();
    // start() was called: there is a database to write to.
    bool started() const;
    // After stop(): the last counters copy is in the counters file and every row not written is
    // in the journal. Otherwise stop() said what was lost.
    bool endedWhole() const;
    // After stop(): a thread was still inside a write at the deadline. The process should end
    // without destroying the recorder (its destructor would wait for that write).
    bool leftBehind() const;

    int waitingEvents() const;
    int waitingHourlyRows() const;
    // Set aside because an outage outlasted the capacity.
    quint64 droppedEvents() const;
    quint64 droppedHourlyRows() const;
    // Set aside because the database refused them.
    quint64 refusedEvents() const;
    quint64 refusedHourlyRows() const;
    // Result of the newest counters-file write; true before the first.
    bool countersSaved() const;
    // Statistics runs that recomputed every index.
    quint64 indexStatisticsRuns() const;
    // The file rows are set aside in: beside the journal.
    QString setAsidePath() const;

private:
    using WaitingEvent = RecorderJournal::PackedEvent;

    // What a transaction knows of rows that may be committed already: for each row, how many
    // rows equal to it the table held before any of them was written (empty: not counted yet).
    // Uncertain: some of the rows may be committed (a write that did not say how it ended, or a
    // replay of rows that were in flight); they are counted again before they are written.
    struct Flight
    {
        std::vector<quint32> storedBefore;
        bool uncertain = false;
        // The journal holds the rows as in flight with these counts.
        bool onDisk = false;
        // The rows were kept out of the journal to be committed while it could not be written.
        bool keptOut = false;
    };
    // Rows of one kind waiting in order; firstSeq numbers the first in the journal, 0 while the
    // batch is not in it. Rows leave from the front.
    template<class Stored>
    struct QueuedBatch
    {
        std::deque<Stored> rows;
        quint64 firstSeq = 0;
        Flight flight;
    };
    template<class Stored>
    using Queue = std::deque<QueuedBatch<Stored>>;
    // Rows taken out of a queue for one transaction.
    template<class Row>
    struct Batch
    {
        std::vector<Row> rows;
        quint64 firstSeq = 0;
        Flight flight;
    };
    // Per kind of row: what waits, what is finished (written or set aside) and marked so.
    struct Progress
    {
        int waiting = 0;
        quint64 dropped = 0;
        quint64 refused = 0;
        // Journal numbers: the newest finished, and the newest whose mark is on disk (or that the
        // file, emptied, owes no more). Rows up to keptOut never go into the journal.
        quint64 finished = 0;
        quint64 durable = 0;
        quint64 keptOut = 0;
        // Each kind is numbered on its own: the next number to give, the newest numbered, and the
        // newest that is on disk, finished or kept out.
        quint64 nextSeq = 1;
        quint64 backlogThrough = 0;
        quint64 appendedThrough = 0;
        // Rows owed because the set-aside file could not take them (they are tried again).
        int asideFailed = 0;
        // When the database began refusing every row of the kind; unset while it takes some.
        std::optional<std::chrono::steady_clock::time_point> refusingSince;
        bool refusingLogged = false;
    };
    // Rows set aside beyond the capacity, oldest first, for the disk thread to put in the
    // set-aside file; they stay owed in the journal until their block is on disk.
    template<class Row>
    struct Overflow
    {
        std::vector<Row> rows;
        // Their journal numbers: consecutive from firstSeq (0: not numbered).
        quint64 firstSeq = 0;
        // The first of them may be in the database already: said so in the file.
        size_t uncertainRows = 0;
    };
    // Records for the journal not yet on disk: one piece per numbered batch.
    struct Backlog
    {
        bool events;
        quint64 first;
        quint64 last;
        QByteArray records;
    };
    enum class Outcome { Written, Unreachable, ConnectionFailed, Interrupted };

    WaitingEvent packLocked(TTMDM::EventRow row);
    TTMDM::EventRow unpackLocked(const WaitingEvent &row) const;
    static TTMDM::HourlyRow packLocked(TTMDM::HourlyRow row) { return row; }
    static const TTMDM::HourlyRow &unpackLocked(const TTMDM::HourlyRow &row) { return row; }

    template<class Stored, class Row>
    void enqueue(Queue<Stored> &queue, Progress &progress, std::vector<Row> rows);
    template<class Stored>
    Outcome drain(QSqlDatabase &db, Queue<Stored> &queue, Progress &progress, QString *error);
    template<class Row>
    Outcome writeBatch(QSqlDatabase &db, Batch<Row> &batch, Progress &progress, QString *error);
    template<class Row>
    Outcome writeRowByRow(QSqlDatabase &db, Batch<Row> &batch, Progress &progress, const std::vector<bool> &stored,
                          QSqlError refusal, QString *error);
    template<class Row>
    bool inFlightBeforeCommit(Batch<Row> &batch, Progress &progress, QSqlError *sqlError, bool *cut);
    bool putInFlight(bool events, quint64 first, quint64 through, const std::vector<quint32> &storedBefore);
    template<class Row>
    void finishLocked(Batch<Row> &batch, Progress &progress, size_t count);
    template<class Row>
    bool setAside(const std::vector<Row> &rows, const QString &reason, quint64 generation,
                  const RecorderJournal::NumberRanges &numbers);
    template<class Row>
    void noteRefusals(Progress &progress, const char *kind, size_t refused, size_t accepted, const QSqlError &error);
    bool transactionAllowed(QSqlDatabase &db, QString *error, bool *connectionFailed);
    bool writeCut() const;
    bool overflowPendingLocked(bool events) const;
    void journalNewLocked();
    bool journalCaughtUpLocked() const;
    QByteArray backlogRecordsLocked();
    void writeDisk();
    void writeCounters(std::unique_ptr<StanyNadzorcow> copy, quint64 number);
    void trimLocked();
    void run();
    void replayJournal();
    bool ensureOpen(QSqlDatabase &db, QString *error);
    void recomputeStatistics(QSqlDatabase &db);
    void cancelWriteLocked(std::unique_lock<std::mutex> &lock);
    void reportEndLocked();
    int unsavedLocked(bool events) const;

    TSVBase &m_svBase;
    const Options m_options;
    Connection m_connection;
    QString m_connectionName;
    // Opened before the threads start, then written only by the disk thread.
    std::unique_ptr<RecorderJournal> m_journal;
    std::unique_ptr<SetAsideFile> m_setAside;
    std::mutex m_setAsideLock;
    QString m_setAsideError; // the last failure said, under m_setAsideLock
    // The counters file: one write at a time, never an older copy over a newer one.
    std::mutex m_countersFileLock;

    std::mutex m_stopLock; // one stop at a time; later callers wait for the first
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_diskWake;
    std::condition_variable m_roundDone;
    Queue<WaitingEvent> m_events;
    Queue<TTMDM::HourlyRow> m_hourly;
    // The texts of waiting event rows, emptied whenever no event row waits.
    std::vector<QString> m_texts;
    QHash<QString, quint32> m_textNumbers;
    Progress m_eventProgress;
    Progress m_hourlyProgress;
    Overflow<TTMDM::EventRow> m_eventOverflow;
    Overflow<TTMDM::HourlyRow> m_hourlyOverflow;
    int m_asideInFlight[2] = {0, 0}; // overflow rows the disk thread is writing: events, hourly
    bool m_asideFailing = false;
    std::chrono::steady_clock::time_point m_asideRetryAt;
    std::unique_ptr<StanyNadzorcow> m_counters;
    quint64 m_countersGiven = 0;   // copies handed over, numbered
    quint64 m_countersPending = 0; // the number of m_counters
    quint64 m_countersDone = 0;    // the newest copy in the file (written under m_countersFileLock)
    quint64 m_countersDiscarded = 0; // copies up to this one were handed over before a discard
    bool m_countersSaved = true;
    bool m_discardJournal = false;
    // The journal's generation, for naming rows in the set-aside file.
    quint64 m_journalGeneration = 0;
    // Records numbered and not yet on disk, and rows numbered and not yet finished.
    std::deque<Backlog> m_backlog;
    int m_owedInJournal = 0;
    // A transaction's in-flight record for the disk thread: asked and answered by number.
    QByteArray m_inFlightRecord;
    quint64 m_inFlightAsked = 0;
    quint64 m_inFlightAnswered = 0;
    bool m_inFlightWritten = false;
    bool m_diskBusy = false;
    bool m_journalOn = false; // the journal is open: rows are numbered for it
    bool m_journalWorks = true;
    std::chrono::steady_clock::time_point m_journalRetryAt;
    bool m_diskStop = false;
    bool m_diskGiveUp = false;
    bool m_diskEnded = false;
    bool m_statisticsDue = false;
    quint64 m_statisticsRuns = 0;
    bool m_failing = false;
    bool m_tryNow = false;
    // A batch is out of its queue being written: since when, and its rows for the end's count.
    bool m_batchOut = false;
    // Discards so far (release(true)), and as the batch out was taken: a batch taken before a
    // discard is dropped when it comes back.
    quint64 m_discards = 0;
    quint64 m_batchOutDiscards = 0;
    bool m_batchOutIsEvents = false;
    quint64 m_batchOutFirstSeq = 0;
    int m_batchOutRows = 0;
    std::chrono::steady_clock::time_point m_writeSince;
    bool m_stallLogged = false;
    quint32 m_attachment = 0; // the connection's, for cancelling from another thread
    // The database file the connection opened (device, inode), when it is a local file.
    std::optional<std::pair<quint64, quint64>> m_fileIdentity;
    bool m_cancelled = false;
    bool m_held = false;
    bool m_started = false;
    bool m_stopping = false;
    std::optional<std::chrono::steady_clock::time_point> m_writeUntil; // the stop's last round
    bool m_stopped = false;
    bool m_dbEnded = false;
    bool m_endedWhole = true;
    bool m_leftBehind = false;
    quint64 m_roundsStarted = 0;
    quint64 m_roundsDone = 0;
    std::thread m_thread;
    std::thread m_diskThread;
};
