// The recorder over a fresh station database: batches in order with their stamped times, kept
// while the database is away (in memory and in the journal), drained at the stop, bounded when
// the outage lasts; rows the database refuses cost only themselves.
#include "station/app/recorder.h"
#include "station/app/setasidefile.h"

#include "framework/helpers/clock.h"
#include "station/engine/tsvbase.h"
#include "tests/support/logcapture.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <csignal>
#include <functional>
#include <future>
#include <map>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The instant the stamps of this file are offset from. The test of refused rows compares its
// set-aside lines with written-out times such as 13:58:02, so moving this base means changing
// those strings too.
const TDateTime T0 = TDateTime::encode(2026, 3, 10, 13, 58, 0);

// A TDateTime counts in days, so the offset is a fraction of a day: at(60) is T0 plus 60/86400, or
// 13:59:00. The result is a rounded double, which is why events() rounds when it turns a stamp
// back into seconds.
TDateTime at(int seconds)
{
    return TDateTime(T0.days() + seconds / TDateTime::SecondsPerDay);
}

// The machine comes first and the offset second, so hourly(2, 0, -5) is machine 2 at T0 with d_l
// -5. The fields not set here keep their defaults, and hourlyRows() reads back just sv and d_l.
TTMDM::HourlyRow hourly(int sv, int seconds, qint32 d_l)
{
    TTMDM::HourlyRow row;
    row.czas = at(seconds);
    row.zmiana = 1;
    row.sv = sv;
    row.d_l = d_l;
    return row;
}

// Fixture with a fresh folder, database and counter base, and a seam through which a test steers
// the recorder's transactions. The seam captures the fixture, so a recorder has to be gone before
// the fixture is; the tests hold it in a local variable, which sees to that.
class RecorderTest : public ::testing::Test
{
protected:
    RecorderTest() : base(folder.path(), clock, lampy) {}

    // adjust: options other than the database seam.
    std::unique_ptr<Recorder> make(int eventCapacity = 100000,
                                   const std::function<void(Recorder::Options &)> &adjust = {})
    {
        // The recorder is started before it is returned, so whatever a test wants it to find at
        // its start (a journal, a trigger, something in the way of a file) has to be in place
        // before make() is called.
        Recorder::Options options;
        // Short, so that tests which wait for a retry to happen on its own end soon.
        options.retryInterval = 20ms;
        options.eventCapacity = eventCapacity;
        if (adjust)
            adjust(options);
        // Set after adjust has run, so an adjust cannot replace the seam. Returning false makes
        // the try count as one with the database away. It runs while the test's own thread goes
        // on, hence the atomics.
        options.beforeTransaction = [this] {
            // Counted before the hold: a test that sets hold and then sees transactions leave 0
            // knows that a write has begun and is stuck here. Tries that end up refused are
            // counted as well.
            ++transactions;
            // Stands for a write that hangs. It comes before the check of down, so a test can
            // still decide, while the write is stuck, how it will end.
            while (hold)
                std::this_thread::sleep_for(1ms);
            if (down)
                return false;
            // With 1 left, the first call takes it to 0 and lets the transaction through, and the
            // next call sees 0 and refuses. At -1 nothing is counted down and every call passes.
            const int left = transactionsLeft.load();
            if (left > 0)
                --transactionsLeft;
            return left != 0;
        };
        auto r = std::make_unique<Recorder>(base, options);
        r->start(Recorder::Connection::of(db.db()));
        return r;
    }

    // (seconds after T0, sv, text) of every event row, in id order.
    std::vector<std::tuple<qint64, int, QString>> events()
    {
        // Ordering by id gives the order in which the rows were inserted, which may differ from
        // the order of their stamps.
        std::vector<std::tuple<qint64, int, QString>> out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select czas, sv, ev from log_ev order by id")));
        while (q.next()) {
            // The difference is in days and passes through doubles, so it may miss the whole
            // second by a hair; rounding recovers it. Anything below half a second is lost, so two
            // stamps within the same second can look equal here.
            const double s = (TDateTime::fromQDateTime(q.value(0).toDateTime()) - T0) * TDateTime::SecondsPerDay;
            out.emplace_back(std::llround(s), q.value(1).toInt(), q.value(2).toString());
        }
        return out;
    }

    // The pair (sv, d_l) of every hourly row, ordered by stamp and then machine. Unlike events(),
    // this shows what is stored and how often, not in which order it was written.
    std::vector<std::pair<int, int>> hourlyRows()
    {
        std::vector<std::pair<int, int>> out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select sv, d_l from raporth order by czas, sv")));
        while (q.next())
            out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        return out;
    }

    // The order of these members matters: base is built from folder, clock and lampy, so they have
    // to be declared before it.
    TempFolder folder;
    TestDatabase db;
    ManualClock clock;
    Lampy lampy;
    TSVBase base;
    // Set from the test's thread and read in the seam while the recorder works. Setting down
    // affects transactions that have yet to pass the seam's check, not one already let through.
    std::atomic<bool> down{false};
    std::atomic<bool> hold{false};
    std::atomic<int> transactions{0};
    // Transactions the database allows before it goes away; -1: no end.
    std::atomic<int> transactionsLeft{-1};
};

// Checks order, stamps and grouping in the simplest case, with the database there throughout.
TEST_F(RecorderTest, BatchesAreWrittenInOrderInWholeTransactionsWithTheirStampedTimes)
{
    auto r = make();
    r->events({{at(1), 3, TTMDM::evSwitchOn, QStringLiteral("start")}, {at(2), 4, TTMDM::evSwitchOn, QStringLiteral("start 4")}});
    r->hourlyRows({hourly(1, 0, 10), hourly(2, 0, 20), hourly(3, 0, 30)});
    r->events({{at(5), 0, TTMDM::evProgram, QStringLiteral("Zamknięcie programu")}});
    ASSERT_TRUE(r->flush());
    // Batches of a kind that wait together go in one transaction.
    EXPECT_GE(transactions.load(), 2);
    // Three when the first event batch is taken before the second is queued: events, hourly rows,
    // events. Two when both event batches were still waiting and went together, beside one
    // transaction for the hourly rows.
    EXPECT_LE(transactions.load(), 3);
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{
                            {1, 3, QStringLiteral("start")},
                            {2, 4, QStringLiteral("start 4")},
                            {5, 0, QStringLiteral("Zamknięcie programu")}}));
    EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 30}}));
}

// Queues rows during an outage and checks that the return of the database writes them once, oldest
// first, with a newer row behind them.
TEST_F(RecorderTest, WhatFailedWaitsAndIsWrittenInOrderWhenTheDatabaseReturns)
{
    auto r = make();
    down = true;
    // Forty batches of one row, on machines 1 and 2 in turn. The distinct texts e0 to e39 make a
    // lost, doubled or swapped batch visible.
    for (int i = 0; i < 40; ++i)
        r->events({{at(i), 1 + i % 2, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    r->hourlyRows({hourly(1, 60, 7)});
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->waitingEvents(), 40);
    EXPECT_EQ(r->waitingHourlyRows(), 1);
    EXPECT_TRUE(events().empty());

    // The counters file does not wait for the database.
    r->saveCounters(base.copyForSave());
    // Still false, because the rows are waiting, but by the time it returns the counters file has
    // to be there.
    EXPECT_FALSE(r->flush());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(TSVBase::counterFileName())));

    down = false;
    // Queued once the database is back, yet it must land behind the forty older rows: 41 in all,
    // with this one last.
    r->events({{at(100), 2, TTMDM::evSwitchOff, QStringLiteral("after")}});
    ASSERT_TRUE(r->flush());
    const auto stored = events();
    ASSERT_EQ(stored.size(), 41u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(stored[size_t(i)], std::make_tuple(qint64(i), 1 + i % 2, QStringLiteral("e%1").arg(i)));
    EXPECT_EQ(std::get<2>(stored.back()), QStringLiteral("after"));
    EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 7}}));
    EXPECT_EQ(r->droppedEvents(), 0u);
}

// Covers both ends of a stop: with the database back it writes what is waiting, and with the
// database away it leaves the rows counted.
TEST_F(RecorderTest, StopDrainsTheQueueAndCountsWhatCouldNotBeWritten)
{
    {
        auto r = make();
        down = true;
        r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("a")}});
        r->hourlyRows({hourly(1, 0, 3)});
        EXPECT_FALSE(r->flush());
        down = false;
        r->events({{at(2), 0, TTMDM::evProgram, QStringLiteral("Zamknięcie programu")}});
        r->saveCounters(base.copyForSave());
        // No flush after the database came back, so it is up to the stop to write both event rows,
        // the hourly row and the counters.
        r->stop();
        EXPECT_EQ(r->waitingEvents(), 0);
        EXPECT_TRUE(r->countersSaved());
    }
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(hourlyRows().size(), 1u);

    // A second recorder, whose stop finds the database away. Its row must stay out of the table,
    // which keeps the two rows from before.
    auto r = make();
    down = true;
    r->events({{at(3), 1, TTMDM::evSwitchOn, QStringLiteral("lost")}});
    r->stop();
    EXPECT_EQ(r->waitingEvents(), 1) << "what could not be written is still counted";
    // A stopped recorder takes no more rows, so the count stays at 1 and does not become 2.
    r->events({{at(4), 1, TTMDM::evSwitchOn, QStringLiteral("too late")}});
    EXPECT_EQ(r->waitingEvents(), 1);
    EXPECT_EQ(events().size(), 2u);
}

// With a capacity of 10 and 15 rows queued, the oldest have to give way, and each row must be
// found either waiting or set aside.
TEST_F(RecorderTest, ALongOutageSetsTheOldestRowsBeyondTheCapacityAside)
{
    auto r = make(10);
    down = true;
    for (int i = 0; i < 15; ++i)
        r->events({{at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    EXPECT_FALSE(r->flush());
    EXPECT_LE(r->waitingEvents(), 10);
    // The exact split is left open, but no row may be missing from both counts or stand in both: 5
    // set aside and 10 waiting make 15, and so would 6 and 9.
    EXPECT_EQ(r->droppedEvents() + quint64(r->waitingEvents()), 15u);
    // Kept whole in the set-aside file, and no longer owed by the journal.
    const QString aside = QString::fromUtf8(folder.read(SetAsideFile::fileName()));
    // One INSERT statement is written per row set aside, so counting the statements counts the
    // rows.
    EXPECT_EQ(aside.count(QStringLiteral("INSERT INTO log_ev")), int(r->droppedEvents())) << aside.toStdString();
    EXPECT_TRUE(aside.contains(QStringLiteral("_UTF8 'e0'"))) << aside.toStdString();
    EXPECT_EQ(RecorderJournal::decode(folder.read(RecorderJournal::fileName())).events.size(),
              size_t(r->waitingEvents()));
    down = false;
    ASSERT_TRUE(r->flush());
    const auto stored = events();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(std::get<2>(stored.back()), QStringLiteral("e14")) << "the newest rows are kept";
}

// The capacity bounds what waits, and a batch already being written must not push newer rows out,
// nor be pushed out by them.
TEST_F(RecorderTest, RowsQueuedWhileABatchIsBeingWrittenAreNotTrimmedForIt)
{
    auto r = make(10);
    hold = true;
    // Ten rows in one batch fill the capacity exactly, so a single further row is enough to go
    // over it.
    std::vector<TTMDM::EventRow> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)});
    r->events(std::move(ten));
    // The batch has to be in the writer's hands before the next row comes. Otherwise all eleven
    // might still be queued together and the trimming would be right.
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    // Now eleven rows are unwritten against a capacity of 10, yet all eleven must be stored and
    // none dropped.
    r->events({{at(10), 1, TTMDM::evSwitchOn, QStringLiteral("e10")}});
    hold = false;
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 11u);
    EXPECT_EQ(r->droppedEvents(), 0u);
}

// The two outcomes cost very different things: Refused takes the row out of the queue for good,
// Unreachable keeps it for another try. So the codes that say nothing about the row's values, and
// a missing code, have to come out as Unreachable.
TEST(RecorderClassify, OnlyErrorsAboutTheRowsValuesSetRowsAside)
{
    // One error code with the outcome wanted for it; the name is there to tell which entry failed.
    struct Case
    {
        const char *name;
        QString code;
        Recorder::Failure expected;
    };
    const Case cases[] = {
        {"a trigger's exception (SQLCODE)", QStringLiteral("-836"), Recorder::Failure::Refused},
        {"a check constraint", QStringLiteral("-297"), Recorder::Failure::Refused},
        {"a unique key", QStringLiteral("-803"), Recorder::Failure::Refused},
        {"a value out of range", QStringLiteral("-802"), Recorder::Failure::Refused},
        {"a value out of range raised for the row", QStringLiteral("-833"), Recorder::Failure::Refused},
        // Qt's driver gives SQLCODEs: an ISC number is nothing it says, so nothing is set aside for it.
        {"an ISC number", QStringLiteral("335544517"), Recorder::Failure::Unreachable},
        {"the network (SQLCODE)", QStringLiteral("-902"), Recorder::Failure::Unreachable},
        {"isc_network_error", QStringLiteral("335544721"), Recorder::Failure::Unreachable},
        {"isc_lost_db_connection", QStringLiteral("335544741"), Recorder::Failure::Unreachable},
        {"a deadlock", QStringLiteral("-913"), Recorder::Failure::Unreachable},
        {"isc_lock_conflict", QStringLiteral("335544345"), Recorder::Failure::Unreachable},
        {"a lock time-out", QStringLiteral("-901"), Recorder::Failure::Unreachable},
        {"a missing table", QStringLiteral("-204"), Recorder::Failure::Unreachable},
        {"no code at all", QString(), Recorder::Failure::Unreachable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Just the native error code is filled in and both texts are empty, so the code alone has
        // to decide.
        EXPECT_EQ(Recorder::classify(QSqlError(QString(), QString(), QSqlError::StatementError, c.code)), c.expected);
    }
}

// Mixes good rows with rows the database refuses, of both kinds and in several batches, and checks
// that the good ones go through in the same flush.
TEST_F(RecorderTest, RowsTheDatabaseRefusesAreSetAsideAndEverythingElseIsWrittenAtOnce)
{
    QSqlQuery ddl(db.db());
    // Event rows are refused through a trigger's exception and hourly rows through a check
    // constraint, so that both kinds of refusal are met. They are set up before make(), so the
    // recorder finds them from its first write on.
    ASSERT_TRUE(ddl.exec(QStringLiteral("CREATE EXCEPTION machine_refused 'maszyna 3 odrzucona'"))) << ddl.lastError().text().toStdString();
    ASSERT_TRUE(ddl.exec(QStringLiteral("CREATE TRIGGER refuse_machine_3 FOR log_ev BEFORE INSERT AS "
                                        "BEGIN IF (NEW.sv = 3) THEN EXCEPTION machine_refused; END")))
        << ddl.lastError().text().toStdString();
    ASSERT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE raporth ADD CONSTRAINT cycles_not_negative CHECK (d_l >= 0)")))
        << ddl.lastError().text().toStdString();

    LogCapture log;
    auto r = make();
    // The refused row stands between two good ones in the same batch, so a batch failing as a
    // whole must not cost its neighbours.
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("m1")},
               {at(2), 3, TTMDM::evSwitchOn, QStringLiteral("m3 on")},
               {at(3), 2, TTMDM::evSwitchOn, QStringLiteral("m2")}});
    r->hourlyRows({hourly(1, 0, 10), hourly(2, 0, -5), hourly(3, 0, 30)});
    r->events({{at(4), 3, TTMDM::evSwitchOff, QStringLiteral("m3 off")}, {at(5), 4, TTMDM::evSwitchOn, QStringLiteral("m4")}});
    r->hourlyRows({hourly(0, 0, 1)}); // no such machine
    r->events({{at(6), 1, TTMDM::evSwitchOff, QStringLiteral("m1 off")}});
    // One try writes everything the database takes: nothing is left to wait for a retry.
    ASSERT_TRUE(r->flush());
    // Of the six event rows the two of machine 3, at seconds 2 and 4, are missing. The other four
    // keep their order across three batches.
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{{1, 1, QStringLiteral("m1")},
                                                                       {3, 2, QStringLiteral("m2")},
                                                                       {5, 4, QStringLiteral("m4")},
                                                                       {6, 1, QStringLiteral("m1 off")}}));
    EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}}));
    EXPECT_EQ(r->refusedEvents(), 2u);
    EXPECT_EQ(r->refusedHourlyRows(), 2u);
    // Refused rows and rows over the capacity have counters of their own, so the four refused here
    // must not show up as dropped.
    EXPECT_EQ(r->droppedEvents() + r->droppedHourlyRows(), 0u);
    EXPECT_EQ(r->waitingEvents() + r->waitingHourlyRows(), 0);
    // Each refused row is kept whole in the set-aside file, and the log says where.
    const QString aside = QString::fromUtf8(folder.read(SetAsideFile::fileName()));
    // The fragments are the values as they stand in the statements. For the first event that is T0
    // plus 2 seconds, machine 3, the mode and the text; for the first hourly row T0, zmiana 1,
    // machine 2, one more column and d_l -5.
    for (const char *row : {"'2026-03-10 13:58:02.0000', 3, 1, _UTF8 'm3 on'", "'2026-03-10 13:58:04.0000', 3, 2, _UTF8 'm3 off'",
                            "'2026-03-10 13:58:00.0000', 1, 2, 0, -5,", "'2026-03-10 13:58:00.0000', 1, 0, 0, 1,"})
        EXPECT_TRUE(aside.contains(QString::fromUtf8(row))) << row << "\n" << aside.toStdString();
    EXPECT_EQ(aside.count(QStringLiteral("INSERT INTO")), 4) << aside.toStdString();
    const QString said = log.text();
    EXPECT_TRUE(said.contains(QStringLiteral("event row of machine 3 at 2026-03-10T13:58:02, mode 1, \"m3 on\"")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("set aside in ") + folder.filePath(SetAsideFile::fileName())))
        << said.toStdString();

    // A database that is away is no reason to set anything aside.
    down = true;
    // A row of machine 3, which the trigger would refuse if it got there. As the seam stops the
    // try first, three failed flushes must leave it waiting and the refused count at 2.
    r->events({{at(7), 3, TTMDM::evSwitchOn, QStringLiteral("kept")}});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->refusedEvents(), 2u);
    EXPECT_EQ(r->waitingEvents(), 1);
}

// Follows rows through three recorders in one folder: the first leaves them in the journal, the
// second writes them, and the third must find nothing to do.
TEST_F(RecorderTest, RowsWaitingAtTheStopAreReplayedOnceInOrderByTheNextRecorder)
{
    const QString journal = folder.filePath(RecorderJournal::fileName());
    {
        auto r = make();
        r->events({{at(0), 1, TTMDM::evSwitchOn, QStringLiteral("written before")}});
        // Written before the outage, so the journal must no longer owe this row: the check below
        // expects five event rows and not six.
        ASSERT_TRUE(r->flush());
        down = true;
        for (int i = 1; i <= 5; ++i)
            r->events({{at(i), 1 + i % 2, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
        r->hourlyRows({hourly(1, 60, 7), hourly(2, 60, 8)});
        EXPECT_FALSE(r->flush());
        // On disk already while the program runs: a SIGKILL now would lose nothing.
        const RecorderJournal::Contents owed = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
        EXPECT_EQ(owed.events.size(), 5u);
        EXPECT_EQ(owed.hourlyRows.size(), 2u);
        // Masks out the owner's read and write bits. Whatever is left, such as access for the
        // group or others, makes the check fail.
        EXPECT_EQ(QFileInfo(journal).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions());

        // Started only now, so that the text holds what the stop itself says. The recorder is
        // destroyed at the end of this block, before the next one opens the same journal.
        LogCapture log;
        r->stop();
        EXPECT_TRUE(log.text().contains(
            QStringLiteral("At the end 5 event rows and 2 hourly rows wait in the journal for the next start")))
            << log.text().toStdString();
    }
    down = false;
    {
        auto r = make();
        // Queued by the new run as soon as it has started, yet it must be stored after the rows it
        // inherited.
        r->events({{at(100), 0, TTMDM::evProgram, QStringLiteral("Uruchomienie programu po ")}});
        ASSERT_TRUE(r->flush());
        EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{{0, 1, QStringLiteral("written before")},
                                                                           {1, 2, QStringLiteral("e1")},
                                                                           {2, 1, QStringLiteral("e2")},
                                                                           {3, 2, QStringLiteral("e3")},
                                                                           {4, 1, QStringLiteral("e4")},
                                                                           {5, 2, QStringLiteral("e5")},
                                                                           {100, 0, QStringLiteral("Uruchomienie programu po ")}}));
        EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 7}, {2, 8}}));
        EXPECT_EQ(QFileInfo(journal).size(), 0) << "cleared once committed";
    }
    // The journal is empty by now, so a third start must add nothing to the seven event rows and
    // two hourly rows.
    auto r = make();
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 7u) << "replayed once";
    EXPECT_EQ(hourlyRows().size(), 2u);
}

// The journal must not wait for the database: rows queued behind a hanging write have to reach the
// disk while it hangs.
TEST_F(RecorderTest, RowsQueuedWhileAWriteHangsReachTheJournalAtOnce)
{
    const QString journal = folder.filePath(RecorderJournal::fileName());
    auto r = make();
    hold = true; // the write hangs, as on a locked table or a server gone quiet
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("first")}});
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("second")}});
    r->hourlyRows({hourly(1, 0, 5)});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    RecorderJournal::Contents owed;
    // Polls the file for up to five seconds. A flush would be no use here, as it would wait for
    // the very write that is being held.
    while (std::chrono::steady_clock::now() < deadline) {
        owed = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
        // Two event rows and not one: the first is inside the held transaction, which has not
        // committed, so the journal still owes it.
        if (owed.events.size() == 2 && owed.hourlyRows.size() == 1)
            break;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(owed.events.size(), 2u);
    EXPECT_EQ(owed.hourlyRows.size(), 1u);
    hold = false;
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(QFileInfo(journal).size(), 0);
}

// The database returns for a single transaction and goes away again. What that transaction stored
// must leave the journal, and the rest must stay in it.
TEST_F(RecorderTest, RowsCommittedBeforeTheDatabaseWentAwayAgainAreNotReplayed)
{
    {
        auto r = make();
        down = true;
        for (int i = 1; i <= 3; ++i)
            r->events({{at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
        r->hourlyRows({hourly(1, 0, 1)});
        EXPECT_FALSE(r->flush());
        // Back for one transaction only: the hourly row.
        transactionsLeft = 1;
        // Cleared after the limit is set, not before: the recorder retries every 20 ms, and a try
        // falling in between would meet a count of -1 and could write everything.
        down = false;
        // The one allowed transaction takes the hourly row; the next finds 0 left and fails, so
        // the three event rows still wait.
        EXPECT_FALSE(r->flush());
        EXPECT_EQ(r->waitingEvents(), 3);
        EXPECT_EQ(r->waitingHourlyRows(), 0);
        r->stop();
    }
    // The count stands at 0, where the seam refuses every transaction. Without this the next
    // recorder could write nothing.
    transactionsLeft = -1;
    auto r = make();
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{{1, 1, QStringLiteral("e1")},
                                                                       {2, 1, QStringLiteral("e2")},
                                                                       {3, 1, QStringLiteral("e3")}}));
    // Still one row: the hourly row committed by the first recorder was not replayed by the
    // second.
    EXPECT_EQ(hourlyRows().size(), 1u);
}

// Both callers of stop() have to wait for the end, not just the one that comes first. Otherwise
// the second could go on to tear down what the recorder still uses.
TEST_F(RecorderTest, StopsFromTwoThreadsAtOnceBothReturnOnlyWhenTheRecorderHasEnded)
{
    auto r = make();
    hold = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("last")}});
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    // The window thread closing and a signal's shutdown thread stopping the counting side.
    std::atomic<int> returned{0};
    std::thread window([&] {
        r->stop();
        ++returned;
    });
    std::thread shutdown([&] {
        r->stop();
        ++returned;
    });
    // Time for both threads to get into stop(). The check relies on the default stop deadline
    // being longer than this, since a stop may give up on a write that hangs.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(returned.load(), 0) << "a stop returned while the recorder was still writing";
    // Released before the joins, which would otherwise wait on the held write for as long as the
    // stops do.
    hold = false;
    window.join();
    shutdown.join();
    EXPECT_EQ(returned.load(), 2);
    EXPECT_EQ(events().size(), 1u);
    r.reset();
}

// A retry may be pending when the queue is wiped. With nothing left to write and the database
// still away, the recorder must go to sleep and not keep trying.
TEST_F(RecorderTest, NothingLeftToRetryLeavesTheThreadAsleep)
{
    auto r = make();
    down = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("dropped by a wipe")}});
    EXPECT_FALSE(r->flush());
    r->discardAll();
    const auto cpu = [] {
        // User and system time of the whole process in milliseconds: 1 s and 250000 µs give 1000 +
        // 250 = 1250. It counts every thread, so a busy recorder shows even though this one
        // sleeps.
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    const long before = cpu();
    std::this_thread::sleep_for(500ms);
    // A thread spinning on an empty queue would burn the whole half second.
    EXPECT_LT(cpu() - before, 250);
    EXPECT_EQ(r->waitingEvents(), 0);
    // Nor does the wiped row come back at the next start.
    EXPECT_TRUE(r->flush());
    // The flush succeeds although down is still set, because there is nothing left to write; the
    // journal must be empty as well.
    EXPECT_EQ(QFileInfo(folder.filePath(RecorderJournal::fileName())).size(), 0);
}

// Without an in-flight record, the replay has to find out from the table itself which of the owed
// rows are stored already.
TEST_F(RecorderTest, ReplayedRowsOfAnOlderJournalThatAKilledRunHadCommittedAreNotWrittenAgain)
{
    // A run of an older recorder, whose journal says nothing of what is in flight, committed
    // some batches and was killed before the journal said so.
    std::vector<TTMDM::EventRow> owedEvents;
    // Each row has a second of its own, so the 1200 rows differ from one another and can be
    // counted one by one.
    for (int i = 0; i < 1200; ++i)
        owedEvents.push_back({at(i), 1 + i % 64, TTMDM::evSwitchOn, i % 3 ? QStringLiteral("Praca") : QStringLiteral("Postój")});
    std::vector<TTMDM::HourlyRow> owedHourly;
    for (int sv = 1; sv <= 64; ++sv)
        owedHourly.push_back(hourly(sv, 3600, sv * 10));
    QString error;
    QSqlDatabase connection = db.db();
    // What the killed run had committed: the first 700 of the event rows and the first 30 of the
    // 64 hourly rows. The journal written below owes them nonetheless.
    ASSERT_TRUE(TTMDM::writeEvents(connection, {owedEvents.begin(), owedEvents.begin() + 700}, &error)) << error.toStdString();
    ASSERT_TRUE(TTMDM::writeHourlyRows(connection, {owedHourly.begin(), owedHourly.begin() + 30}, &error))
        << error.toStdString();
    // Two rows alike in every stored value are two rows: one stored, one still owed.
    owedEvents.push_back(owedEvents[5]);
    // Built from single records, without the in-flight part that encodeRows() can add. The
    // sequence numbers run on over both kinds: events take 1 to 1201 and the hourly rows 1202 to
    // 1265.
    QByteArray older;
    quint64 seq = 0;
    for (const TTMDM::EventRow &row : owedEvents)
        older += RecorderJournal::encodeEvent(++seq, row);
    for (const TTMDM::HourlyRow &row : owedHourly)
        older += RecorderJournal::encodeHourly(++seq, row);
    folder.write(RecorderJournal::fileName(), older);

    LogCapture log;
    auto r = make();
    ASSERT_TRUE(r->flush());
    std::map<std::tuple<qint64, int, QString>, int> stored;
    for (const auto &row : events())
        ++stored[row];
    // All 1200 different rows are there: the 700 stored before and the 500 that were still owed.
    EXPECT_EQ(stored.size(), 1200u);
    for (const auto &[row, count] : stored)
        EXPECT_EQ(count, row == std::make_tuple(qint64(5), 6, QStringLiteral("Postój")) ? 2 : 1)
            << std::get<0>(row) << " " << std::get<1>(row);
    EXPECT_EQ(hourlyRows().size(), 64u);
    EXPECT_TRUE(log.text().contains(QStringLiteral("were stored already and are not written twice"))) << log.text().toStdString();
    EXPECT_EQ(QFileInfo(folder.filePath(RecorderJournal::fileName())).size(), 0);
}

// Looks at the journal at the moments where a kill would matter most, just before each
// transaction, and checks that it neither forgets a row nor leaves a committed one unmarked.
TEST_F(RecorderTest, AtEachTransactionTheJournalOwesWhatIsNotCommittedAndNamesWhatMayBe)
{
    const QString journal = folder.filePath(RecorderJournal::fileName());
    // What the journal said as each transaction began: a kill there replays from exactly that.
    std::vector<RecorderJournal::Contents> atTransaction;
    Recorder::Options options;
    options.retryInterval = 20ms;
    std::atomic<bool> away{true};
    // Replaces the fixture's seam, since this one has to read the journal from inside the
    // transaction's start. While away is set it refuses, so that the whole backlog builds up
    // before the first try is recorded.
    options.beforeTransaction = [&] {
        if (away)
            return false;
        QFile file(journal);
        atTransaction.push_back(file.open(QIODevice::ReadOnly) ? RecorderJournal::decode(file.readAll())
                                                               : RecorderJournal::Contents());
        return true;
    };
    // Declared after the variables its seam refers to, so it is destroyed before them.
    Recorder r(base, options);
    r.start(Recorder::Connection::of(db.db()));
    // Five batches of 200 rows make a backlog of 1000, which is two transactions of 500 and does
    // not line up with the batches.
    for (int b = 0; b < 5; ++b) {
        std::vector<TTMDM::EventRow> batch;
        for (int i = 0; i < 200; ++i)
            batch.push_back({at(b * 200 + i), 1, TTMDM::evSwitchOn, QStringLiteral("e")});
        r.events(std::move(batch));
    }
    EXPECT_FALSE(r.flush());
    away = false;
    ASSERT_TRUE(r.flush());
    EXPECT_EQ(events().size(), 1000u);
    // The backlog goes in transactions of 500 rows; before each, every row not yet committed is
    // owed, and of the rows owed only those in flight may be committed.
    ASSERT_EQ(atTransaction.size(), 2u);
    // For k = 0 nothing is committed and 1000 rows are owed; for k = 1 the first 500 are in and
    // 500 are left.
    for (size_t k = 0; k < atTransaction.size(); ++k) {
        const size_t notCommitted = 1000 - 500 * k;
        const RecorderJournal::Contents &c = atTransaction[k];
        EXPECT_GE(c.events.size(), notCommitted) << "transaction " << k;
        // eventsStoredBefore has one entry for each row in flight. If the journal still lists all
        // 1000 rows at the second transaction and names 500 as in flight, 1000 - 500 = 500 passes.
        // Without the record, 1000 would be over the limit, and a replay could not tell which rows
        // to look up.
        EXPECT_LE(c.events.size() - c.eventsStoredBefore.size(), notCommitted) << "transaction " << k;
    }
}

// A hanging write may delay its own rows, but not the saving of the counters, and the stop for no
// longer than its deadlines.
TEST_F(RecorderTest, AWriteThatHangsHoldsUpNeitherTheCountersFileNorTheStop)
{
    const QString counters = folder.filePath(TSVBase::counterFileName());
    LogCapture log;
    // The defaults are cut to fractions of a second, so that the warning and the giving up both
    // happen within the test.
    auto r = make(100000, [](Recorder::Options &o) {
        o.stopWriting = 200ms;
        o.stopDeadline = 600ms;
        o.stallWarning = 100ms;
    });
    hold = true; // a lock, or a server that does not answer
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("waits")}});
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    r->saveCounters(base.copyForSave());
    r->hourlyRows({hourly(1, 0, 4)});
    // Polls for up to five seconds, as a flush would wait for the held write.
    for (int i = 0; i < 500 && !QFileInfo::exists(counters); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(QFileInfo::exists(counters)) << "the counters file waited for the database";

    auto stopped = std::async(std::launch::async, [&] { r->stop(); });
    ASSERT_EQ(stopped.wait_for(30s), std::future_status::ready) << "the stop waited for the database";
    // The stop gave up on the held write and left it behind. The end still counts as whole,
    // because both rows can be replayed from the journal.
    EXPECT_TRUE(r->leftBehind());
    EXPECT_TRUE(r->endedWhole()) << "everything waiting is in the journal";
    const RecorderJournal::Contents owed = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    EXPECT_EQ(owed.events.size(), 1u);
    EXPECT_EQ(owed.hourlyRows.size(), 1u);
    EXPECT_TRUE(log.text().contains(QStringLiteral("A database write has waited"))) << log.text().toStdString();
    // The write left behind is still in the seam, which uses the fixture's members. It has to be
    // let go before the recorder and then the fixture are destroyed.
    hold = false;
    r.reset();
}

// Fills the disk twice: first for a while, after which the missed rows must be added in order, and
// then through the stop, after which the loss must be told.
TEST_F(RecorderTest, RowsOfJournalAppendsThatFailAreKeptAndWrittenInOrderWhenTheDiskTakesThemAgain)
{
    const QString journal = folder.filePath(RecorderJournal::fileName());
    const auto owed = [&] {
        QStringList texts;
        for (const TTMDM::EventRow &row : RecorderJournal::decode(folder.read(RecorderJournal::fileName())).events)
            texts << row.text;
        return texts;
    };
    // A file-size limit as the full disk: writes fail with EFBIG instead of killing the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Changes the soft limit alone. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again afterwards.
    const auto limitTo = [&](rlim_t bytes) {
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    LogCapture log;
    auto r = make();
    down = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("a")}});
    EXPECT_FALSE(r->flush());
    ASSERT_EQ(owed(), QStringList{QStringLiteral("a")});

    // The limit is the journal's present size, so the next byte appended to it fails. It holds for
    // every file the process writes.
    ASSERT_TRUE(limitTo(rlim_t(QFileInfo(journal).size())));
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("b")}});
    r->events({{at(3), 1, TTMDM::evSwitchOn, QStringLiteral("c")}});
    EXPECT_FALSE(r->flush());
    // The appends for b and c failed, and what the file held before must still decode to the
    // single row a.
    EXPECT_EQ(owed(), QStringList{QStringLiteral("a")});
    ASSERT_TRUE(limitTo(previous.rlim_cur));
    // Nothing new is queued to prompt it: the recorder has to return to the journal on its own,
    // and its log line tells when. The wait is at most three seconds.
    for (int i = 0; i < 300 && !log.text().contains(QStringLiteral("is written again")); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(owed(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(log.text().contains(QStringLiteral("is written again"))) << log.text().toStdString();

    // Full at the end: what is not in the file is said to be lost, and the end is not whole.
    ASSERT_TRUE(limitTo(rlim_t(QFileInfo(journal).size())));
    // The fourth row finds the disk full and the database away, so at the stop it is in memory and
    // nowhere else.
    r->events({{at(4), 1, TTMDM::evSwitchOn, QStringLiteral("d")}});
    r->stop();
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the remaining checks and the tests that follow.
    ASSERT_TRUE(limitTo(previous.rlim_cur));
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(r->endedWhole());
    // a, b and c are in the journal and can be replayed; d is the one reported as not saved, and
    // it is what makes the end not whole.
    EXPECT_TRUE(log.text().contains(QStringLiteral("At the end 3 event rows and 0 hourly rows wait in the journal")))
        << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("At the end 1 event rows and 0 hourly rows could not be saved")))
        << log.text().toStdString();
    EXPECT_EQ(owed().size(), 3);
}

TEST_F(RecorderTest, ADatabaseFileDeletedUnderTheConnectionTakesNoRows)
{
    auto r = make();
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("stored")}});
    ASSERT_TRUE(r->flush());
    // On Linux a deleted file lives on for whoever has it open, so inserts over the open
    // connection could succeed and be lost when it closes. The recorder has to notice that the
    // name is gone and keep the row.
    ASSERT_EQ(::unlink(QFile::encodeName(db.filePath()).constData()), 0);
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("would vanish with the file")}});
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->waitingEvents(), 1);
    const RecorderJournal::Contents owed = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    EXPECT_EQ(owed.events.size(), 1u);
}

// The capacity is for outages. Rows inherited from the journal may exceed it at the start, and
// with the database there they are written, not set aside.
TEST_F(RecorderTest, RowsReplayedAtStartAreNeverSetAsideForTheCapacity)
{
    std::vector<TTMDM::EventRow> owedEvents;
    for (int i = 0; i < 15; ++i)
        owedEvents.push_back({at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)});
    // Fifteen owed rows against a capacity of 10: trimming before the first write would set five
    // aside.
    folder.write(RecorderJournal::fileName(), RecorderJournal::encodeRows(owedEvents, {}));
    auto r = make(10);
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 15u);
    EXPECT_EQ(r->droppedEvents(), 0u);
}

// When every row is turned down, the fault lies with the database and not with the rows. They are
// still set aside whole, and the log has to say which of the two it is.
TEST_F(RecorderTest, ADatabaseThatRefusesEveryRowIsSaidToAndTheRowsAreKeptWhole)
{
    // The identity generator set back below the stored ids: every insert hits the primary key.
    QSqlDatabase connection = db.db();
    QString error;
    // Each failed insert still takes a number: enough stored ids for every try below.
    std::vector<TTMDM::EventRow> stored;
    for (int i = 0; i < 20; ++i)
        stored.push_back({at(0), 1, TTMDM::evSwitchOn, QStringLiteral("stored before")});
    ASSERT_TRUE(TTMDM::writeEvents(connection, stored, &error)) << error.toStdString();
    QSqlQuery ddl(connection);
    // The next ids handed out were used by the twenty rows stored above, so a perfectly good row
    // fails on the unique key with -803, which counts as Refused.
    ASSERT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE log_ev ALTER COLUMN id RESTART WITH 0"))) << ddl.lastError().text().toStdString();

    LogCapture log;
    // Zero lets the message about refusing everything come without first waiting for the refusals
    // to last a while.
    auto r = make(100000, [](Recorder::Options &o) { o.refusingAll = 0ms; });
    r->events({{at(1), 5, TTMDM::evSwitchOn, QStringLiteral("valid 1")}});
    ASSERT_TRUE(r->flush());
    r->events({{at(2), 5, TTMDM::evSwitchOff, QStringLiteral("valid 2")}});
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(r->refusedEvents(), 2u);
    const QString aside = QString::fromUtf8(folder.read(SetAsideFile::fileName()));
    EXPECT_TRUE(aside.contains(QStringLiteral("_UTF8 'valid 1'")) && aside.contains(QStringLiteral("_UTF8 'valid 2'")))
        << aside.toStdString();
    EXPECT_TRUE(aside.contains(QStringLiteral("(code -803)"))) << aside.toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("The database has refused every event row")))
        << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("it refuses all rows, not these rows"))) << log.text().toStdString();
}

// hold() tries to bring writing to a standstill, but with a write that hangs it has to come back
// and say that it failed.
TEST_F(RecorderTest, AHoldWaitsForAWriteThatHangsOnlyUntilItsDeadline)
{
    auto r = make(100000, [](Recorder::Options &o) { o.holdDeadline = 100ms; });
    hold = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("before the wipe")}});
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    auto held = std::async(std::launch::async, [&] { return r->hold(); });
    ASSERT_EQ(held.wait_for(30s), std::future_status::ready) << "the hold waited for the database";
    EXPECT_FALSE(held.get()) << "the write could not be stopped, and the hold says so";
    hold = false;
    // Called with true after the stuck write has been let go: the row queued before the hold is
    // given up, and the recorder goes on with what comes after.
    r->release(true);
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("after the wipe")}});
    ASSERT_TRUE(r->flush());
    // What was queued before the hold never lands after it.
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{{2, 1, QStringLiteral("after the wipe")}}));
}

// The wipe takes away the row that was being retried. A row queued afterwards must still wake the
// recorder.
TEST_F(RecorderTest, RowsQueuedAfterAWipeDuringAnOutageAreWrittenWithoutBeingAskedFor)
{
    auto r = make();
    down = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("wiped")}});
    EXPECT_FALSE(r->flush());
    r->discardAll();
    down = false;
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("after the wipe")}});
    // No flush: the recorder has to come to it on its own.
    for (int i = 0; i < 500 && events().empty(); ++i)
        std::this_thread::sleep_for(20ms);
    // The loop above gives the recorder ten seconds at most, and the wiped row must not turn up
    // beside the new one.
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{{2, 1, QStringLiteral("after the wipe")}}));
}

TEST_F(RecorderTest, AnOutageOfHoursKeepsEveryRowWaiting)
{
    // Over two hours of 64 machines at the highest event rate, and more than two days of their
    // hourly rows: all kept, none set aside.
    auto r = make(Recorder::Options().eventCapacity);
    down = true;
    // Two hours of 64 machines at the highest rate, plus one batch more. The total has to stay a
    // multiple of 600, because the batches below have a fixed size: a remainder would queue more
    // rows than the check expects.
    const int events = 64 * 2 * Recorder::EventsPerMachineHour + 600;
    for (int i = 0; i < events; i += 600) {
        std::vector<TTMDM::EventRow> batch;
        for (int k = i; k < i + 600; ++k)
            batch.push_back({at(k), 1 + k % 64, TTMDM::evSwitchOn, QStringLiteral("Praca")});
        r->events(std::move(batch));
    }
    // Fifty hours of 64 machines are 3200 hourly rows, which must wait beside the events without
    // either kind pushing the other out.
    for (int hour = 0; hour < 50; ++hour) {
        std::vector<TTMDM::HourlyRow> rows;
        for (int sv = 1; sv <= 64; ++sv)
            rows.push_back(hourly(sv, hour * 3600, hour));
        r->hourlyRows(std::move(rows));
    }
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->droppedEvents(), 0u);
    EXPECT_EQ(r->droppedHourlyRows(), 0u);
    EXPECT_EQ(r->waitingEvents(), events);
    EXPECT_EQ(r->waitingHourlyRows(), 64 * 50);
}

} // namespace

namespace {

// Every stored event row with how often it is stored.
std::map<std::tuple<qint64, int, QString>, int> storedCounts(const std::vector<std::tuple<qint64, int, QString>> &rows)
{
    std::map<std::tuple<qint64, int, QString>, int> out;
    for (const auto &row : rows)
        ++out[row];
    return out;
}

// One state in which a killed run can leave the table and the journal. The two settings vary
// independently, giving four cases.
struct IdenticalRowsCase
{
    const char *name;
    // Rows stored before the journal's run, equal to some it owes.
    int storedBefore;
    // The first transaction's rows were committed by the killed run (with their in-flight record).
    bool inFlightCommitted;
};

// GoogleTest finds this by argument lookup and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const IdenticalRowsCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecorderIdenticalRows : public RecorderTest, public ::testing::WithParamInterface<IdenticalRowsCase>
{
};

// Rows alike in every stored value are rows of their own (two switches in one millisecond, a
// clock set back): a replay writes each as often as the journal owes it, whatever the table held
// before and wherever the replay's transactions cut between two of them.
TEST_P(RecorderIdenticalRows, AReplayWritesEachRowAsOftenAsItIsOwed)
{
    const IdenticalRowsCase c = GetParam();
    // 2,000 pairs of equal rows, each pair straddling a 500-row replay batch where it can.
    std::vector<TTMDM::EventRow> owed;
    // Every i gives a different row: 0 is second 0, machine 1, "Praca 0", and 1 is second 0,
    // machine 2, "Praca 1". Each is pushed twice, 4000 rows in all.
    for (int i = 0; i < 2000; ++i) {
        const TTMDM::EventRow row{at(i / 2), 1 + i % 7, TTMDM::evSwitchOn, QStringLiteral("Praca %1").arg(i % 3)};
        owed.push_back(row);
        owed.push_back(row);
    }
    // Moves the first row to the end. Before, the pairs stood at 0/1 and 498/499; now they stand
    // at 1/2 and 499/500, and the first pair is split between the two ends of the journal.
    std::rotate(owed.begin(), owed.begin() + 1, owed.end()); // pairs now straddle 499/500, 999/1000...
    std::vector<TTMDM::HourlyRow> owedHourly;
    // 300 pairs of hourly rows, each pair with an hour of its own. The 600 rows are more than one
    // batch of 500, so some lie outside the in-flight part.
    for (int i = 0; i < 600; ++i)
        owedHourly.push_back(hourly(1 + (i / 2) % 64, (i / 2) * 3600, 5));
    QSqlDatabase connection = db.db();
    QString error;
    // Stored before the killed run: equal to the first rows of each kind.
    std::vector<TTMDM::EventRow> before(owed.begin(), owed.begin() + c.storedBefore);
    std::vector<TTMDM::HourlyRow> beforeHourly(owedHourly.begin(), owedHourly.begin() + c.storedBefore);
    ASSERT_TRUE(TTMDM::writeEvents(connection, before, &error)) << error.toStdString();
    ASSERT_TRUE(TTMDM::writeHourlyRows(connection, beforeHourly, &error)) << error.toStdString();
    // The killed run's first transaction of each kind: in flight, and committed or not.
    const size_t flight = 500;
    std::vector<quint32> eventsStoredBefore;
    std::vector<quint32> hourlyStoredBefore;
    QSqlError sqlError;
    // Counted before the in-flight rows may be written. The replay compares these numbers with the
    // table, and counted later they would already include the run's own rows, so a committed batch
    // would look uncommitted.
    ASSERT_TRUE(TTMDM::countStoredEvents(connection, {owed.begin(), owed.begin() + flight}, &eventsStoredBefore, &sqlError));
    ASSERT_TRUE(TTMDM::countStoredHourlyRows(connection, {owedHourly.begin(), owedHourly.begin() + flight},
                                             &hourlyStoredBefore, &sqlError));
    if (c.inFlightCommitted) {
        ASSERT_TRUE(TTMDM::writeEvents(connection, {owed.begin(), owed.begin() + flight}, &error)) << error.toStdString();
        ASSERT_TRUE(TTMDM::writeHourlyRows(connection, {owedHourly.begin(), owedHourly.begin() + flight}, &error));
    }
    // The counts go in beside the owed rows and cover the first 500 of each kind; the journal's
    // generation is 7.
    folder.write(RecorderJournal::fileName(),
                 RecorderJournal::encodeRows(owed, owedHourly, 7, eventsStoredBefore, hourlyStoredBefore));

    auto r = make();
    ASSERT_TRUE(r->flush());
    // What must be stored is the owed rows plus those from before, in all four cases. The
    // in-flight rows are among the owed ones, so whether the killed run committed them must make
    // no difference.
    std::map<std::tuple<qint64, int, QString>, int> expected;
    for (const TTMDM::EventRow &row : owed)
        ++expected[{std::llround((row.czas - T0) * TDateTime::SecondsPerDay), row.sv, row.text}];
    for (const TTMDM::EventRow &row : before)
        ++expected[{std::llround((row.czas - T0) * TDateTime::SecondsPerDay), row.sv, row.text}];
    EXPECT_EQ(storedCounts(events()), expected);
    // For hourly rows the total is compared: 600 with nothing stored before, 641 with 41.
    EXPECT_EQ(hourlyRows().size(), owedHourly.size() + beforeHourly.size());
}

// 41 is odd on purpose of the check: among the hourly rows it takes twenty whole pairs and one row
// of the next, so a row is stored while its twin is still owed.
INSTANTIATE_TEST_SUITE_P(Replay, RecorderIdenticalRows,
                         ::testing::Values(IdenticalRowsCase{"nothingCommitted", 0, false},
                                           IdenticalRowsCase{"inFlightCommitted", 0, true},
                                           IdenticalRowsCase{"equalRowsStoredBeforeInFlightCommitted", 41, true},
                                           IdenticalRowsCase{"equalRowsStoredBeforeNothingCommitted", 41, false}),
                         [](const ::testing::TestParamInfo<IdenticalRowsCase> &info) { return std::string(info.param.name); });

// The second set of rows equals the first in every value, so a replay that merely looked for equal
// rows in the table would take it for stored and lose it.
TEST_F(RecorderTest, RowsTakenAgainAfterTheClockWasSetBackDuringAnOutageAreAllStored)
{
    std::vector<TTMDM::EventRow> tick;
    // Seven seconds of seven machines: 49 rows that differ from one another, so any doubling comes
    // from the second round.
    for (int i = 0; i < 49; ++i)
        tick.push_back({at(i / 7), 1 + i % 7, TTMDM::evSwitchOn, QStringLiteral("Załączenie")});
    {
        auto r = make();
        r->events(tick);
        ASSERT_TRUE(r->flush());
        // The clock goes back: the same stamps come again while the database is away.
        down = true;
        r->events(tick);
        EXPECT_FALSE(r->flush());
        // The second round now exists in the journal alone; the first is in the table.
        r->stop();
    }
    down = false;
    auto r = make();
    ASSERT_TRUE(r->flush());
    // Each row twice, once from either round, which makes 98.
    for (const auto &[row, count] : storedCounts(events()))
        EXPECT_EQ(count, 2) << std::get<0>(row) << " " << std::get<1>(row);
    EXPECT_EQ(events().size(), 98u);
}

// The counterpart to the replay with the database there: if the first try fails, the inherited
// rows fall under the capacity like any others.
TEST_F(RecorderTest, RowsOwedAtAStartPastTheCapacityWithTheDatabaseAwaySetAsideOnlyTheOldestOverIt)
{
    std::vector<TTMDM::EventRow> owedEvents;
    for (int i = 0; i < 15; ++i)
        owedEvents.push_back({at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)});
    folder.write(RecorderJournal::fileName(), RecorderJournal::encodeRows(owedEvents, {}));
    // Set before the recorder starts, so that none of the fifteen rows can be written first.
    down = true;
    auto r = make(10);
    EXPECT_FALSE(r->flush());
    // Exact here, unlike in the outage that begins while running: the fifteen rows are there from
    // the start, so 15 - 10 = 5 go, e0 to e4.
    EXPECT_EQ(r->droppedEvents(), 5u);
    EXPECT_EQ(r->waitingEvents(), 10);
    const QString aside = QString::fromUtf8(folder.read(SetAsideFile::fileName()));
    EXPECT_EQ(aside.count(QStringLiteral("INSERT INTO log_ev")), 5) << aside.toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(aside.contains(QStringLiteral("_UTF8 'e%1'").arg(i))) << i;
    down = false;
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 10u);
    EXPECT_EQ(std::get<2>(events().front()), QStringLiteral("e5"));
}

// What is in the way of the set-aside file: the rows stay owed, in the journal, and the end says
// so with a failure.
struct SetAsideBlockedCase
{
    const char *name;
    bool refused; // rows the database refuses, else rows over the capacity
    bool pipe;    // a named pipe in the way, else a folder
};

// Prints the case by its name in GoogleTest's messages.
void PrintTo(const SetAsideBlockedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecorderSetAsideBlocked : public RecorderTest, public ::testing::WithParamInterface<SetAsideBlockedCase>
{
};

// Two reasons to set rows aside, each with two obstacles. In all four the rows must survive in the
// journal until the way is clear.
TEST_P(RecorderSetAsideBlocked, RowsStayOwedAndTheEndIsNotWhole)
{
    const SetAsideBlockedCase c = GetParam();
    const QByteArray path = QFile::encodeName(folder.filePath(SetAsideFile::fileName()));
    // The two obstacles fail differently: a folder cannot be opened for writing, while opening a
    // pipe for writing normally blocks until someone reads from it.
    ASSERT_EQ(c.pipe ? ::mkfifo(path.constData(), 0600) : ::mkdir(path.constData(), 0700), 0);
    if (c.refused) {
        QSqlQuery ddl(db.db());
        ASSERT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE raporth ADD CONSTRAINT cycles_not_negative CHECK (d_l >= 0)")));
    }
    LogCapture log;
    auto r = make(10);
    if (c.refused) {
        // The refused row stands between two good ones, and those must be stored even though it
        // cannot be set aside.
        r->hourlyRows({hourly(1, 0, 10), hourly(2, 0, -5), hourly(3, 0, 30)});
    } else {
        down = true;
        for (int i = 0; i < 15; ++i)
            r->events({{at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    }
    // Never held up by the pipe: a flush ends.
    auto flushed = std::async(std::launch::async, [&] { return r->flush(5s); });
    // The flush has its own limit of 5 seconds; 20 seconds without a result means that it is stuck
    // on the file.
    ASSERT_EQ(flushed.wait_for(20s), std::future_status::ready) << "the set-aside file held the recorder";
    EXPECT_FALSE(flushed.get());
    r->stop();
    // The rows are in the journal, yet the end is not whole, because rows that should have been
    // set aside could not be.
    EXPECT_FALSE(r->endedWhole());
    const RecorderJournal::Contents owed = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    if (c.refused) {
        EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}}));
        // The refused row and the one after it, committed: the replay counts it as stored.
        EXPECT_EQ(owed.hourlyRows.size(), 2u);
        EXPECT_TRUE(log.text().contains(QStringLiteral("rows to be set aside could not be written to")))
            << log.text().toStdString();
    } else {
        // All fifteen, although the capacity is 10: a row leaves the journal's debt only once the
        // set-aside file has it.
        EXPECT_EQ(owed.events.size(), 15u);
        EXPECT_TRUE(log.text().contains(QStringLiteral("could not be written to ") + QString::fromUtf8(path)))
            << log.text().toStdString();
    }

    // The way cleared, the next start writes each row once or sets it aside.
    ASSERT_EQ(c.pipe ? ::unlink(path.constData()) : ::rmdir(path.constData()), 0);
    down = false;
    auto again = make(10);
    ASSERT_TRUE(again->flush());
    if (c.refused) {
        // As before: machine 3 is still in the journal, and replaying it must not store it twice.
        // The row of machine 2 is refused again and this time set aside, once.
        EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}}));
        EXPECT_EQ(QString::fromUtf8(folder.read(SetAsideFile::fileName())).count(QStringLiteral("INSERT INTO raporth")), 1);
    } else {
        // The five rows over the capacity were still owed, so with the database back they are
        // written like the other ten.
        EXPECT_EQ(events().size(), 15u);
    }
}

INSTANTIATE_TEST_SUITE_P(InTheWay, RecorderSetAsideBlocked,
                         ::testing::Values(SetAsideBlockedCase{"refusedFolder", true, false},
                                           SetAsideBlockedCase{"refusedPipe", true, true},
                                           SetAsideBlockedCase{"capacityFolder", false, false},
                                           SetAsideBlockedCase{"capacityPipe", false, true}),
                         [](const ::testing::TestParamInfo<SetAsideBlockedCase> &info) { return std::string(info.param.name); });

// A crash between a set-aside block and the journal's mark of its rows: the block names them, so
// the next start owes them no more.
TEST_F(RecorderTest, RowsWhoseSetAsideBlockLandedBeforeTheCrashAreNotWrittenOrSetAsideAgain)
{
    std::vector<TTMDM::EventRow> owedEvents;
    for (int i = 0; i < 8; ++i)
        owedEvents.push_back({at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)});
    // Ties the set-aside blocks to the journal: sequence numbers mean something only within one
    // generation.
    const quint64 generation = 0x1234;
    folder.write(RecorderJournal::fileName(), RecorderJournal::encodeRows(owedEvents, {}, generation));
    SetAsideFile file(folder.filePath(SetAsideFile::fileName()));
    // The range 1 to 3 names the first three rows, e0 to e2, since the journal's numbers start at
    // 1.
    ASSERT_TRUE(file.append(std::vector<TTMDM::EventRow>(owedEvents.begin(), owedEvents.begin() + 3), QStringLiteral("over"),
                            {generation, true, {{1, 3}}}));
    // A block of another journal's generation names other rows.
    ASSERT_TRUE(file.append(std::vector<TTMDM::EventRow>{owedEvents[5]}, QStringLiteral("older"), {generation + 1, true, {{6, 6}}}));
    // The second block names number 6, which in this journal is e5, but under another generation.
    // That is why e5 is expected among the stored rows below.
    const QByteArray aside = folder.read(SetAsideFile::fileName());

    auto r = make();
    ASSERT_TRUE(r->flush());
    std::vector<QString> texts;
    for (const auto &row : events())
        texts.push_back(std::get<2>(row));
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("e3"), QStringLiteral("e4"), QStringLiteral("e5"),
                                           QStringLiteral("e6"), QStringLiteral("e7")}));
    // Byte for byte as before the start: nothing was set aside a second time.
    EXPECT_EQ(folder.read(SetAsideFile::fileName()), aside);
}

// Being over the capacity is no reason to lose rows that could not be set aside: they stay owed
// and go to the database when it returns.
TEST_F(RecorderTest, RowsOverTheCapacityThatTheSetAsideFileCannotTakeAreWrittenOnceTheDatabaseIsBack)
{
    const QByteArray path = QFile::encodeName(folder.filePath(SetAsideFile::fileName()));
    ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
    auto r = make(10);
    down = true;
    for (int i = 0; i < 15; ++i)
        r->events({{at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    // Fails for the rows over the capacity as well as for the outage, and may take no longer than
    // two seconds.
    EXPECT_FALSE(r->flush(2s));
    down = false;
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 15u);
    EXPECT_EQ(std::get<2>(events().front()), QStringLiteral("e0"));
    r->stop();
    // The folder is still in the way, but everything is in the database and nothing is left to set
    // aside, so this end is whole.
    EXPECT_TRUE(r->endedWhole());
}

} // namespace
