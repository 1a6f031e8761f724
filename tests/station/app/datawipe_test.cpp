// A wipe while the station still holds recordings for a database that is away: nothing counted
// or queued before the wipe may land after it.
#include "station/app/datawipe.h"

#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "tests/station/stationrig.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The wipe runs against a recorder whose write is first stuck and then refused, and the database
// is read only after it answers again, so a row that was merely late would still show up in the
// count.
TEST(DataWipeWithRecorder, RowsAndCountersQueuedBeforeTheWipeNeverLandAfterIt)
{
    // The recorder's writes can be held mid-transaction and made to fail.
    struct Seam
    {
        // down makes each transaction attempt fail, while hold keeps an attempt waiting inside the
        // hook until it is cleared. Both are atomic because this thread, the releasing thread and
        // the hook's caller share them.
        std::atomic<bool> down{false};
        std::atomic<bool> hold{false};
    };
    // Shared ownership keeps the flags alive for the hook stored in the station's setup and for
    // the releasing thread, whichever ends last.
    auto seam = std::make_shared<Seam>();
    StationRig::Setup setup;
    setup.recorder.retryInterval = std::chrono::milliseconds(20);
    setup.recorder.beforeTransaction = [seam] {
        while (seam->hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // down is read after the wait, so a write released while down is still set is refused
        // rather than let through.
        return !seam->down.load();
    };
    StationRig s(setup);
    ASSERT_EQ(s.station->start(), Station::StartResult::Started);
    // The start-up's own writes go through before the seam closes.
    ASSERT_TRUE(s.station->recorder().flush());
    ASSERT_TRUE(TIniFile(s.cfg.A.SetIniFile)
                    .WriteString(DataWipe::CodeSection, DataWipe::CodeKey,
                                 QString::fromLatin1(StoredPassword::make(QStringLiteral("ABC123")))));

    // A counter reset is being written when the database stops answering, and the counters
    // are due for a save meanwhile.
    seam->down = true;
    seam->hold = true;
    s.station->svBase().withLock([](StanyNadzorcow &st) { st[1].cykle_pr = 5; });
    ASSERT_TRUE(s.station->resetCounters(1));
    s.station->stimer1Prog2();
    // run() occupies this thread, so the hold has to be cleared from another one. The 300 ms give
    // the wipe time to begin while the write is still held.
    std::thread release([seam] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seam->hold = false;
    });

    s.dialog.answer(QStringLiteral("YesNo"), true);
    s.dialog.answer(QStringLiteral("GetText"), QStringLiteral("ABC123"));
    const DataWipe::Result result =
        DataWipe({s.dialog, s.station->globalVar(), s.station->tmdm().connectionName(), s.cfg.A.SetIniFile,
                  s.home.path(), [&](DataWipe::Step step) { s.station->recordingsAtWipe(step); }})
            .run();
    // The join comes before the assertion because a failed ASSERT returns at once, and destroying
    // a joinable std::thread terminates the process.
    release.join();
    ASSERT_EQ(result, DataWipe::Result::Done);

    // The database answers again before the station's next tick.
    seam->down = false;
    // Whatever is still queued would be written by this flush, so the zero count below means
    // dropped, not pending.
    ASSERT_TRUE(s.station->recorder().flush());
    EXPECT_EQ(s.count(QStringLiteral("log_ev")), 0);
    EXPECT_FALSE(QFile::exists(s.home.filePath(TSVBase::counterFileName())));
    s.station->Timer1Timer();
    s.station->shutdown();
    EXPECT_FALSE(QFile::exists(s.home.filePath(TSVBase::counterFileName())))
        << "the old counters never come back after a wipe";
}

TEST(DataWipeWithRecorder, AFailedWipeWritesWhatWasHeldAfterAll)
{
    auto down = std::make_shared<std::atomic<bool>>(false);
    StationRig::Setup setup;
    setup.recorder.retryInterval = std::chrono::milliseconds(20);
    setup.recorder.beforeTransaction = [down] { return !down->load(); };
    StationRig s(setup);
    ASSERT_EQ(s.station->start(), Station::StartResult::Started);
    ASSERT_TRUE(s.station->recorder().flush());
    // Taken after the flush, so the start-up's events are already in the count and only the reset
    // can add to it.
    const int before = s.count(QStringLiteral("log_ev"));
    ASSERT_TRUE(TIniFile(s.cfg.A.SetIniFile)
                    .WriteString(DataWipe::CodeSection, DataWipe::CodeKey,
                                 QString::fromLatin1(StoredPassword::make(QStringLiteral("ABC123")))));
    // The procedure now raises an exception whenever it is called, which makes the wipe fail
    // inside the database.
    ASSERT_TRUE(s.exec(QStringLiteral("alter procedure delete_all (kod integer) as begin exception e_delete_all_kod; end")));

    *down = true;
    s.station->svBase().withLock([](StanyNadzorcow &st) { st[1].cykle_pr = 5; });
    ASSERT_TRUE(s.station->resetCounters(1));
    // The failed flush shows that the reset's row is still waiting when the wipe begins.
    EXPECT_FALSE(s.station->recorder().flush());

    s.dialog.answer(QStringLiteral("YesNo"), true);
    s.dialog.answer(QStringLiteral("GetText"), QStringLiteral("ABC123"));
    EXPECT_EQ(DataWipe({s.dialog, s.station->globalVar(), s.station->tmdm().connectionName(), s.cfg.A.SetIniFile,
                        s.home.path(), [&](DataWipe::Step step) { s.station->recordingsAtWipe(step); }})
                  .run(),
              DataWipe::Result::Failed);
    // A failed wipe must not leave saving switched off, or the held row could stay unwritten.
    EXPECT_FALSE(s.station->globalVar().dont_save_db);

    *down = false;
    ASSERT_TRUE(s.station->recorder().flush());
    EXPECT_EQ(s.count(QStringLiteral("log_ev")), before + 1) << "the reset logged before the failed wipe";
}

} // namespace
