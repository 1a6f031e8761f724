// The recorder over a fresh station database: batches in order with their stamped times, kept
// while the database is away, drained at the stop, bounded when the outage lasts.
#include "station/app/recorder.h"

#include "framework/helpers/clock.h"
#include "station/engine/tsvbase.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/resource.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

const TDateTime T0 = TDateTime::encode(2026, 3, 10, 13, 58, 0);

TDateTime at(int seconds)
{
    return TDateTime(T0.days() + seconds / TDateTime::SecondsPerDay);
}

TTMDM::HourlyRow hourly(int sv, int seconds, qint32 d_l)
{
    TTMDM::HourlyRow row;
    row.czas = at(seconds);
    row.zmiana = 1;
    row.sv = sv;
    row.d_l = d_l;
    return row;
}

class RecorderTest : public ::testing::Test
{
protected:
    RecorderTest() : base(folder.path(), clock, lampy) {}

    std::unique_ptr<Recorder> make(int eventCapacity = 100000, std::chrono::milliseconds refusedBeforeDrop = std::chrono::hours(1))
    {
        Recorder::Options options;
        options.refusedBeforeDrop = refusedBeforeDrop;
        options.retryInterval = 20ms;
        options.eventCapacity = eventCapacity;
        options.beforeTransaction = [this] {
            ++transactions;
            while (hold)
                std::this_thread::sleep_for(1ms);
            return !down.load();
        };
        auto r = std::make_unique<Recorder>(base, options);
        r->start(Recorder::Connection::of(db.db()));
        return r;
    }

    // (seconds after T0, sv, text) of every event row, in id order.
    std::vector<std::tuple<qint64, int, QString>> events()
    {
        std::vector<std::tuple<qint64, int, QString>> out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select czas, sv, ev from log_ev order by id")));
        while (q.next()) {
            const double s = (TDateTime::fromQDateTime(q.value(0).toDateTime()) - T0) * TDateTime::SecondsPerDay;
            out.emplace_back(std::llround(s), q.value(1).toInt(), q.value(2).toString());
        }
        return out;
    }

    std::vector<std::pair<int, int>> hourlyRows()
    {
        std::vector<std::pair<int, int>> out;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select sv, d_l from raporth order by czas, sv")));
        while (q.next())
            out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        return out;
    }

    TempFolder folder;
    TestDatabase db;
    ManualClock clock;
    Lampy lampy;
    TSVBase base;
    std::atomic<bool> down{false};
    std::atomic<bool> hold{false};
    std::atomic<int> transactions{0};
};

TEST_F(RecorderTest, BatchesAreWrittenInOrderEachInOneTransactionWithTheirStampedTimes)
{
    auto r = make();
    r->events({{at(1), 3, TTMDM::evSwitchOn, QStringLiteral("start")}, {at(2), 4, TTMDM::evSwitchOn, QStringLiteral("start 4")}});
    r->hourlyRows({hourly(1, 0, 10), hourly(2, 0, 20), hourly(3, 0, 30)});
    r->events({{at(5), 0, TTMDM::evProgram, QStringLiteral("Zamknięcie programu")}});
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(transactions.load(), 3);
    EXPECT_EQ(events(), (std::vector<std::tuple<qint64, int, QString>>{
                            {1, 3, QStringLiteral("start")},
                            {2, 4, QStringLiteral("start 4")},
                            {5, 0, QStringLiteral("Zamknięcie programu")}}));
    EXPECT_EQ(hourlyRows(), (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(RecorderTest, WhatFailedWaitsAndIsWrittenInOrderWhenTheDatabaseReturns)
{
    auto r = make();
    down = true;
    for (int i = 0; i < 40; ++i)
        r->events({{at(i), 1 + i % 2, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    r->hourlyRows({hourly(1, 60, 7)});
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->waitingEvents(), 40);
    EXPECT_EQ(r->waitingHourlyRows(), 1);
    EXPECT_TRUE(events().empty());

    // The counters file does not wait for the database.
    r->saveCounters(base.copyForSave());
    EXPECT_FALSE(r->flush());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(TSVBase::counterFileName())));

    down = false;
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
        r->stop();
        EXPECT_EQ(r->waitingEvents(), 0);
        EXPECT_TRUE(r->countersSaved());
    }
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(hourlyRows().size(), 1u);

    auto r = make();
    down = true;
    r->events({{at(3), 1, TTMDM::evSwitchOn, QStringLiteral("lost")}});
    r->stop();
    EXPECT_EQ(r->waitingEvents(), 1) << "what could not be written is still counted";
    r->events({{at(4), 1, TTMDM::evSwitchOn, QStringLiteral("too late")}});
    EXPECT_EQ(r->waitingEvents(), 1);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(RecorderTest, ALongOutageDropsTheOldestRowsBeyondTheCapacity)
{
    auto r = make(10);
    down = true;
    for (int i = 0; i < 15; ++i)
        r->events({{at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)}});
    EXPECT_FALSE(r->flush());
    EXPECT_LE(r->waitingEvents(), 10);
    EXPECT_EQ(r->droppedEvents() + quint64(r->waitingEvents()), 15u);
    down = false;
    ASSERT_TRUE(r->flush());
    const auto stored = events();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(std::get<2>(stored.back()), QStringLiteral("e14")) << "the newest rows are kept";
}

TEST_F(RecorderTest, RowsQueuedWhileABatchIsBeingWrittenAreNotTrimmedForIt)
{
    auto r = make(10);
    hold = true;
    std::vector<TTMDM::EventRow> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({at(i), 1, TTMDM::evSwitchOn, QStringLiteral("e%1").arg(i)});
    r->events(std::move(ten));
    while (transactions == 0)
        std::this_thread::sleep_for(1ms);
    r->events({{at(10), 1, TTMDM::evSwitchOn, QStringLiteral("e10")}});
    hold = false;
    ASSERT_TRUE(r->flush());
    EXPECT_EQ(events().size(), 11u);
    EXPECT_EQ(r->droppedEvents(), 0u);
}

TEST_F(RecorderTest, ABatchTheDatabaseKeepsRefusingIsDroppedAndTheRestGoesOn)
{
    auto r = make(100000, 60ms);
    r->hourlyRows({hourly(0, 0, 1)}); // no such machine: refused whatever the connection
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("after")}});
    // Refused, and kept while the database may still come round.
    EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->waitingHourlyRows(), 1);
    EXPECT_EQ(r->waitingEvents(), 1);
    for (int i = 0; i < 50 && r->waitingEvents() > 0; ++i) {
        std::this_thread::sleep_for(10ms);
        r->flush();
    }
    EXPECT_EQ(r->droppedHourlyRows(), 1u);
    EXPECT_EQ(r->waitingHourlyRows(), 0);
    ASSERT_EQ(events().size(), 1u);

    // A database that is away is no reason to drop anything.
    down = true;
    r->events({{at(2), 1, TTMDM::evSwitchOn, QStringLiteral("kept")}});
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(r->flush());
    EXPECT_EQ(r->droppedEvents(), 0u);
    EXPECT_EQ(r->waitingEvents(), 1);
}

TEST_F(RecorderTest, NothingLeftToRetryLeavesTheThreadAsleep)
{
    auto r = make();
    down = true;
    r->events({{at(1), 1, TTMDM::evSwitchOn, QStringLiteral("dropped by a wipe")}});
    EXPECT_FALSE(r->flush());
    r->discardAll();
    const auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    const long before = cpu();
    std::this_thread::sleep_for(500ms);
    // A thread spinning on an empty queue would burn the whole half second.
    EXPECT_LT(cpu() - before, 250);
    EXPECT_EQ(r->waitingEvents(), 0);
}

} // namespace
