/*
 * Exercises TSVBase, which holds the state records of supervisors 1 to 64, a bounded event queue
 * and the counters files, using a temporary folder and a hand-driven clock. Seeded records with
 * distinct values let a whole-record comparison expose a field that was lost, swapped or changed
 * by accident. Queue entries enter by do_kolejki() and leave newest first by z_kolejki() or oldest
 * first by drain_kolejki(). Methods whose names end in Locked are called here only inside
 * withLock(), the others outside it.
 */
#include "station/engine/tsvbase.h"

#include "framework/helpers/clock.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Found by GoogleTest through the argument's namespace, so it cannot live in the anonymous one.
void PrintTo(const TKolejkaItem &item, std::ostream *os)
{
    *os << "{sv " << item.sv << ", command " << int(item.command) << ", val " << item.val << ", czas " << item.czas.days() << "}";
}

namespace {

// Gives the counters values that differ within a record, such as 41 for cykle_mc and 42 for
// cykle_zm with seed 40, so that touching the wrong one shows up. Fields not set here, t_reset
// among them, keep their defaults.
TSVStan countersOf(int seed)
{
    TSVStan s;
    s.cykle_mc = seed + 1;
    s.cykle_zm = seed + 2;
    s.cykle_pr = seed + 3;
    s.sztuki_mc = float(seed) + 1.5f;
    s.sztuki_zm = float(seed) + 2.5f;
    s.sztuki_pr = float(seed) + 3.5f;
    s.praca_mc = seed + 4;
    s.praca_zm = seed + 5;
    s.praca_pr = seed + 6;
    s.mp_mc = seed + 7;
    s.mp_zm = seed + 8;
    s.mp_pr = seed + 9;
    s.postoj_mc = seed + 10;
    s.postoj_zm = seed + 11;
    s.postoj_pr = seed + 12;
    s.czas_cyklu = seed + 13;
    s.d_l = seed + 14;
    s.d_g = float(seed) + 0.25f;
    s.d_tmp = seed + 15;
    s.d_time = seed + 16;
    s.d_none = seed + 17;
    s.h_cykle = seed + 18;
    s.h_praca = seed + 19;
    s.t_zbocze = TDateTime(46000.0 + seed);
    // In each array the last element is the one set, so a loop or copy that stops one short loses
    // a value.
    s.trend[719] = quint8(seed % 5);
    s.wyd_probki[239] = float(seed);
    s.eventlist[19] = TEventListItem{2, 0, TDateTime(46001.0 + seed)};
    s.lista24h[23] = TLista24hItem{true, quint8(seed % 24), seed, seed};
    return s;
}

// Each supervisor gets its own seed: supervisor 64 of set 2 gets 2064. Record 0 stays at its
// default because supervisor numbers start at 1.
std::unique_ptr<StanyNadzorcow> stanyWithSeed(int seed)
{
    auto stany = std::make_unique<StanyNadzorcow>();
    for (int sv = 1; sv <= 64; ++sv)
        (*stany)[size_t(sv)] = countersOf(seed * 1000 + sv);
    return stany;
}

QByteArray imageOf(const StanyNadzorcow &stany)
{
    // Room for 65 records of 4400 bytes, indices 0 to 64. The encoder gets a bare pointer, so the
    // buffer must already have its full size.
    QByteArray image(286000, '\0');
    encodeStanyNadzorcow(stany, image.data());
    return image;
}

class TSVBaseTest : public ::testing::Test
{
protected:
    void put(const StanyNadzorcow &stany)
    {
        base->withLock([&](StanyNadzorcow &s) { s = stany; });
    }
    bool holds(const StanyNadzorcow &stany) const
    {
        for (int sv = 0; sv <= 64; ++sv)
            if (!(base->stan(sv) == stany[size_t(sv)]))
                return false;
        return true;
    }
    // The engine's once-a-second countdown of the hold-off timers.
    void tick()
    {
        base->withLock([this](StanyNadzorcow &) {
            for (int sv = 1; sv <= 64; ++sv)
                base->decrementHoldOffLocked(sv);
        });
    }
    // Empties the queue through the single take, hence newest first. The queued time is left at
    // its default here and in the expected entries, so the cases need not state it.
    std::vector<TKolejkaItem> takeAll()
    {
        std::vector<TKolejkaItem> taken;
        while (base->z_kolejki())
            taken.push_back(TKolejkaItem{base->k_sv(), quint8(base->k_command()), base->k_val()});
        return taken;
    }

    TempFolder folder;
    ManualClock clock{TDateTime::encode(2026, 3, 10, 14, 58, 30)};
    Lampy lampy;
    // Declared last because it is built from the folder, clock and lamps above. Tests replace it
    // to start with an empty queue and no running hold-off.
    std::unique_ptr<TSVBase> base = std::make_unique<TSVBase>(folder.path(), clock, lampy);
};

} // namespace

// --- Queue ---

TEST_F(TSVBaseTest, QueueHoldOffAndOrder)
{
    struct Step
    {
        int sv = 0, command = 0, value = 0; // sv 0: one engine second passes
    };
    const Step Tick{};
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::vector<TKolejkaItem> taken; // newest first
    };
    // Commands 1 and 2 share a hold-off of three ticks per supervisor, while command 3 neither
    // starts nor obeys it. After a queued 1, a 2 that comes two ticks later is refused and one
    // that comes three ticks later is taken.
    const Case cases[] = {
        {"switch-off 1 s after switch-on is held off", {{1, 1, 0}, Tick, {1, 2, 0}}, {{1, 1, 0}}},
        {"held off for 3 s", {{1, 1, 0}, Tick, Tick, {1, 2, 0}}, {{1, 1, 0}}},
        {"taken again after 3 s", {{1, 1, 0}, Tick, Tick, Tick, {1, 2, 0}}, {{1, 2, 0}, {1, 1, 0}}},
        {"resumption in between is queued", {{1, 1, 0}, {1, 3, 600}, Tick, {1, 2, 0}}, {{1, 3, 600}, {1, 1, 0}}},
        {"resumption starts no hold-off", {{1, 3, 600}, {1, 1, 0}}, {{1, 1, 0}, {1, 3, 600}}},
        {"hold-off is per supervisor", {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, {{2, 1, 0}, {1, 1, 0}}},
        {"supervisor out of range", {{0, 3, 1}, {65, 1, 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        base = std::make_unique<TSVBase>(folder.path(), clock, lampy);
        for (const Step &step : c.steps) {
            // A second passes only when sv and command are both 0, which leaves {0, 3, 1} free to
            // test supervisor number 0.
            if (step.sv == 0 && step.command == 0)
                tick();
            else
                base->do_kolejki(step.sv, step.command, step.value);
        }
        EXPECT_EQ(takeAll(), c.taken);
    }
}

TEST_F(TSVBaseTest, TakingFromAnEmptyQueueLeavesTheLastEntryAlone)
{
    EXPECT_FALSE(base->z_kolejki());
    base->do_kolejki(7, 3, 1234);
    ASSERT_TRUE(base->z_kolejki());
    EXPECT_FALSE(base->z_kolejki());
    // The failed take must not clear these accessors: they keep answering with the entry from the
    // last successful take.
    EXPECT_EQ(base->k_sv(), 7);
    EXPECT_EQ(base->k_command(), 3);
    EXPECT_EQ(base->k_val(), 1234);
}

TEST_F(TSVBaseTest, AFullQueueDropsAndCountsTheNewEntry)
{
    // The supervisor number stays within 1 to 64, and command 3 is free of the hold-off, so all
    // 1000 entries get in and fill the queue exactly.
    for (int i = 1; i <= 1000; ++i)
        base->do_kolejki(1 + i % 64, 3, i);
    EXPECT_EQ(base->kolejka_id(), 1000);
    EXPECT_EQ(base->dropped(), 0u);

    base->do_kolejki(5, 3, 1001);
    base->do_kolejki(6, 1, 0);
    EXPECT_EQ(base->kolejka_id(), 1000);
    EXPECT_EQ(base->dropped(), 2u);

    // Also frees a slot, so the entry for supervisor 6 below could be refused only by a hold-off.
    ASSERT_TRUE(base->z_kolejki());
    EXPECT_EQ(base->k_val(), 1000); // the newest entry that fitted
    // A switching event that never got in starts no hold-off.
    base->do_kolejki(6, 2, 0);
    ASSERT_TRUE(base->z_kolejki());
    EXPECT_EQ(base->k_sv(), 6);
    EXPECT_EQ(base->k_command(), 2);
}

TEST_F(TSVBaseTest, DrainTakesEveryEntryOldestFirstWithItsQueuedTime)
{
    const TDateTime t0 = clock.now();
    base->do_kolejki(3, 1, 0);
    clock.advanceMs(700);
    const TDateTime t1 = clock.now();
    base->do_kolejki(4, 3, 90);
    clock.advanceMs(300);
    const TDateTime t2 = clock.now();
    base->do_kolejki(5, 2, 0);
    clock.advanceSeconds(5); // taken later: the entries keep the time they were queued

    // The entry already present shows that draining appends to the vector instead of replacing it.
    // The return value counts just the three new ones.
    std::vector<TKolejkaItem> out{TKolejkaItem{9, 9, 9, t0}};
    EXPECT_EQ(base->drain_kolejki(out), 3);
    const std::vector<TKolejkaItem> expected{TKolejkaItem{9, 9, 9, t0},
                                             TKolejkaItem{3, 1, 0, t0},
                                             TKolejkaItem{4, 3, 90, t1},
                                             TKolejkaItem{5, 2, 0, t2}};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(base->kolejka_id(), 0);
    EXPECT_EQ(base->drain_kolejki(out), 0);
    EXPECT_EQ(out.size(), 4u);

    // The single take still answers newest first, with the queued time.
    const TDateTime t3 = clock.now();
    base->do_kolejki(6, 3, 1);
    clock.advanceSeconds(1);
    ASSERT_TRUE(base->z_kolejki());
    EXPECT_EQ(base->k_czas(), t3);
}

// --- Lists and resets ---

TEST_F(TSVBaseTest, TheTwentyFirstEventPushesTheOldestOut)
{
    std::vector<TDateTime> times;
    for (int i = 1; i <= 21; ++i) {
        clock.advanceSeconds(60);
        times.push_back(clock.now());
        base->doeventlist(9, 1 + i % 4, i);
    }
    const TSVStan s = base->stan(9);
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        // Slot 0 holds the oldest surviving event and slot 19 the newest. For slot 0 that is event
        // 2, thus typ 1 + 2 % 4 = 3, value 2 and the time at index 1.
        const int event = n + 2; // event 1 is gone
        EXPECT_EQ(s.eventlist[size_t(n)].typ, 1 + event % 4);
        EXPECT_EQ(s.eventlist[size_t(n)].wartosc, event);
        EXPECT_EQ(s.eventlist[size_t(n)].czas, times[size_t(event - 1)]);
    }
    // The neighbouring supervisor's record must stay untouched.
    EXPECT_EQ(base->stan(8), TSVStan{});
}

TEST_F(TSVBaseTest, TheTwentyFifthHourPushesTheOldestOut)
{
    for (int i = 1; i <= 25; ++i) {
        // The date stays put and only the hour moves: i = 24 gives 00:58 and i = 25 gives 01:58.
        // The last slot therefore shows hour 1 with 25 cycles and 125 work seconds. At 58 minutes
        // past, rounding in the division cannot tip the time into another hour.
        clock.set(TDateTime::encode(2026, 3, 10, 0, 58) + (i % 24) / 24.0);
        base->withLock([&](StanyNadzorcow &s) {
            s[3].h_cykle = i;
            s[3].h_praca = 100 + i;
        });
        base->dolisty24h(3);
    }
    const TSVStan s = base->stan(3);
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE(n);
        const int hour = n + 2; // hour 1 is gone
        EXPECT_TRUE(s.lista24h[size_t(n)].jest);
        EXPECT_EQ(s.lista24h[size_t(n)].godzina, hour % 24);
        EXPECT_EQ(s.lista24h[size_t(n)].cykle, hour);
        EXPECT_EQ(s.lista24h[size_t(n)].praca, 100 + hour);
    }
    EXPECT_EQ(s.h_cykle, 25) << "the caller clears the hour";
}

TEST_F(TSVBaseTest, AnHourIsListedWithAtMost3600WorkSeconds)
{
    const std::pair<qint32, qint32> cases[] = {{0, 0}, {3599, 3599}, {3600, 3600}, {3601, 3600}, {7200, 3600}};
    for (const auto &[counted, listed] : cases) {
        SCOPED_TRACE(counted);
        base->withLock([&](StanyNadzorcow &s) { s[1].h_praca = counted; });
        base->dolisty24h(1);
        // Slot 23 is read each time because a new hour enters at the end of the list.
        EXPECT_EQ(base->stan(1).lista24h[23].praca, listed);
    }
}

TEST_F(TSVBaseTest, EachResetZeroesItsOwnFiveCounters)
{
    using Reset = void (TSVBase::*)(int);
    struct Case
    {
        const char *name;
        Reset reset;
        std::function<void(TSVStan &)> expect;
        bool marksLamp;
    };
    const TDateTime now = TDateTime::encode(2026, 3, 10, 15, 0, 0);
    const Case cases[] = {
        {"month", &TSVBase::reset_all_mc,
         [](TSVStan &s) {
             s.cykle_mc = s.praca_mc = s.mp_mc = s.postoj_mc = 0;
             s.sztuki_mc = 0;
         },
         false},
        {"shift", &TSVBase::reset_all_zm,
         [](TSVStan &s) {
             s.cykle_zm = s.praca_zm = s.mp_zm = s.postoj_zm = 0;
             s.sztuki_zm = 0;
         },
         false},
        {"manual: also stamps the reset and marks the lamp", &TSVBase::reset_all_pr,
         [now](TSVStan &s) {
             s.cykle_pr = s.praca_pr = s.mp_pr = s.postoj_pr = 0;
             s.sztuki_pr = 0;
             s.t_reset = now;
         },
         true},
        {"since the last row", &TSVBase::reset_all_delta,
         [](TSVStan &s) {
             s.d_l = s.d_tmp = s.d_time = s.d_none = 0;
             s.d_g = 0;
         },
         false},
    };
    clock.set(now);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        base->withLock([](StanyNadzorcow &s) {
            s[4] = countersOf(40);
            s[5] = countersOf(50);
        });
        // Cleared for each case, otherwise the mark left by the manual reset would still be set
        // when the last case expects none.
        lampy[4].reset_mark = false;

        (base.get()->*c.reset)(4);

        // The starting record with the case's own counters zeroed is compared whole, so a reset
        // that also touches another group fails.
        TSVStan expected = countersOf(40);
        c.expect(expected);
        EXPECT_EQ(base->stan(4), expected);
        EXPECT_EQ(base->stan(5), countersOf(50));
        EXPECT_EQ(lampy[4].reset_mark.load(), c.marksLamp);
        EXPECT_FALSE(lampy[5].reset_mark.load());
    }
}

// --- Counters file ---

TEST_F(TSVBaseTest, SaveWritesBothFilesAndLoadReadsThemBackByteForByte)
{
    const auto stany = stanyWithSeed(1);
    put(*stany);
    ASSERT_TRUE(base->SaveOnDisc());

    const QByteArray image = imageOf(*stany);
    EXPECT_EQ(folder.read(QStringLiteral("msvdb.dat")), image);
    EXPECT_EQ(folder.read(QStringLiteral("_msvdb.dat")), image);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2) << "no stray files";

    // A second instance on the same folder plays the restarted program. It begins with default
    // records, so what it holds after the load came from the files.
    Lampy otherLampy;
    TSVBase restarted(folder.path(), clock, otherLampy);
    ASSERT_EQ(restarted.LoadFromDisc(), TSVBase::LoadResult::Loaded);
    for (int sv = 1; sv <= 64; ++sv)
        ASSERT_EQ(restarted.stan(sv), (*stany)[size_t(sv)]) << sv;

    // With both files gone, the image found afterwards can only have been written from the loaded
    // records, which shows that loading and saving again changes no byte.
    QFile::remove(folder.filePath(QStringLiteral("msvdb.dat")));
    QFile::remove(folder.filePath(QStringLiteral("_msvdb.dat")));
    ASSERT_TRUE(restarted.SaveOnDisc());
    EXPECT_EQ(folder.read(QStringLiteral("msvdb.dat")), image);
}

TEST_F(TSVBaseTest, LoadFallsBackOnlyWhenTheCountersFileIsUnreadable)
{
    enum Source { Before, Main, Fallback };
    struct Case
    {
        const char *name;
        std::function<void(const TempFolder &, const QByteArray &main, const QByteArray &fallback)> prepare;
        TSVBase::LoadResult result;
        Source source;
    };
    const QString M = QStringLiteral("msvdb.dat");
    const QString F = QStringLiteral("_msvdb.dat");
    // An absent msvdb.dat ends the load as Missing even with a whole fallback beside it. One that
    // exists but cannot give 286,000 bytes, be it short, empty or a folder, sends the load to
    // _msvdb.dat. If that is unusable as well, the result is Failed. Bytes past the first 286,000
    // are ignored.
    const Case cases[] = {
        {"no msvdb.dat: nothing read, fallback ignored",
         [&](const TempFolder &d, const QByteArray &, const QByteArray &fb) { d.write(F, fb); },
         TSVBase::LoadResult::Missing, Before},
        {"whole msvdb.dat",
         [&](const TempFolder &d, const QByteArray &m, const QByteArray &fb) {
             d.write(M, m);
             d.write(F, fb);
         },
         TSVBase::LoadResult::Loaded, Main},
        {"msvdb.dat of 285,999 bytes",
         [&](const TempFolder &d, const QByteArray &m, const QByteArray &fb) {
             d.write(M, m.left(285999));
             d.write(F, fb);
         },
         TSVBase::LoadResult::Loaded, Fallback},
        {"empty msvdb.dat",
         [&](const TempFolder &d, const QByteArray &, const QByteArray &fb) {
             d.write(M, {});
             d.write(F, fb);
         },
         TSVBase::LoadResult::Loaded, Fallback},
        {"msvdb.dat is a folder",
         [&](const TempFolder &d, const QByteArray &, const QByteArray &fb) {
             QDir(d.path()).mkdir(M);
             d.write(F, fb);
         },
         TSVBase::LoadResult::Loaded, Fallback},
        {"longer msvdb.dat: its first record",
         [&](const TempFolder &d, const QByteArray &m, const QByteArray &fb) {
             d.write(M, m + "tail");
             d.write(F, fb);
         },
         TSVBase::LoadResult::Loaded, Main},
        {"short msvdb.dat, no fallback",
         [&](const TempFolder &d, const QByteArray &m, const QByteArray &) { d.write(M, m.left(1000)); },
         TSVBase::LoadResult::Failed, Before},
        {"both short",
         [&](const TempFolder &d, const QByteArray &m, const QByteArray &fb) {
             d.write(M, m.left(285999));
             d.write(F, fb.left(285999));
         },
         TSVBase::LoadResult::Failed, Before},
    };
    // Three different seeds tell apart the state in memory, the main file and the fallback, so the
    // test sees which one won.
    const auto before = stanyWithSeed(1);
    const auto main = stanyWithSeed(2);
    const auto fallback = stanyWithSeed(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        c.prepare(caseFolder, imageOf(*main), imageOf(*fallback));
        base = std::make_unique<TSVBase>(caseFolder.path(), clock, lampy);
        // Records are in place before the load, so that Missing and Failed can be shown to leave
        // them as they were.
        put(*before);

        EXPECT_EQ(base->LoadFromDisc(), c.result);
        const StanyNadzorcow &expected = c.source == Main ? *main : c.source == Fallback ? *fallback : *before;
        EXPECT_TRUE(holds(expected));
    }
}

TEST_F(TSVBaseTest, AFailedSaveLeavesThePreviousCountersFile)
{
    struct Case
    {
        const char *name;
        QString blocked; // a folder in the way of this file makes its write fail
    };
    const Case cases[] = {
        {"first target _msvdb.dat cannot be written", QStringLiteral("_msvdb.dat")},
        {"replacement of msvdb.dat cannot be written", QStringLiteral("msvdb.dat.tmp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        base = std::make_unique<TSVBase>(caseFolder.path(), clock, lampy);
        const auto first = stanyWithSeed(1);
        put(*first);
        ASSERT_TRUE(base->SaveOnDisc());

        put(*stanyWithSeed(2));
        // A folder cannot be created while a file has its name. _msvdb.dat exists from the first
        // save and has to go, while for msvdb.dat.tmp there is nothing to remove and the false
        // result does not matter.
        QFile::remove(caseFolder.filePath(c.blocked));
        ASSERT_TRUE(QDir(caseFolder.path()).mkdir(c.blocked));
        EXPECT_FALSE(base->SaveOnDisc());
        EXPECT_EQ(caseFolder.read(QStringLiteral("msvdb.dat")), imageOf(*first));

        // With the obstacle gone the same instance must save again, so a failure may not leave it
        // stuck.
        ASSERT_TRUE(QDir(caseFolder.path()).rmdir(c.blocked));
        EXPECT_TRUE(base->SaveOnDisc());
        EXPECT_EQ(caseFolder.read(QStringLiteral("msvdb.dat")), imageOf(*stanyWithSeed(2)));
    }
}

// The engine thread keeps the cycle counters of supervisors 1 and 2 equal within each hold of
// the counters lock and queues an entry each time, while the main thread takes entries and saves.
// Every saved image must show the two equal, and no queue entry may be lost or doubled.
TEST_F(TSVBaseTest, SavesAreConsistentSnapshotsWhileTheEngineCounts)
{
    std::atomic<bool> stop{false};
    std::atomic<int> pushed{0};
    std::thread engine([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            base->withLock([&](StanyNadzorcow &s) {
                ++s[1].cykle_mc;
                s[1].sztuki_mc += 2.0f;
                ++s[2].cykle_mc;
                s[2].sztuki_mc += 2.0f;
                // The Locked form is used because withLock() already holds the lock. Command 3 has
                // no hold-off, so the entry is either queued or counted in dropped(), as the final
                // sum needs.
                base->do_kolejkiLocked(1, 3, s[1].cykle_mc);
            });
            pushed.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Joins even when an assertion leaves the test early.
    struct StopAndJoin
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        void finish()
        {
            stop = true;
            // Lets finish() run twice, once by the explicit call below and again from the
            // destructor.
            if (thread.joinable())
                thread.join();
        }
        ~StopAndJoin() { finish(); }
    } joiner{stop, engine};
    // Saving starts once the engine has queued something, so the saves run against a thread that
    // is already counting.
    while (pushed.load() == 0)
        std::this_thread::yield();

    int taken = 0;
    qint32 lastSaved = 0;
    for (int i = 0; i < 30; ++i) {
        while (base->z_kolejki())
            ++taken;
        ASSERT_TRUE(base->SaveOnDisc());
        for (const QString &name : {QStringLiteral("msvdb.dat"), QStringLiteral("_msvdb.dat")}) {
            const QByteArray image = folder.read(name);
            ASSERT_EQ(image.size(), 286000);
            const TSVStan one = *TSVStan::decode(image.mid(1 * 4400, 4400));
            const TSVStan two = *TSVStan::decode(image.mid(2 * 4400, 4400));
            ASSERT_EQ(one.cykle_mc, two.cykle_mc) << name.toStdString();
            ASSERT_EQ(one.sztuki_mc, two.sztuki_mc);
            // The counter only rises, so each file must be at least as new as the one read before
            // it. A _msvdb.dat older than the msvdb.dat of the same save would fail here.
            ASSERT_GE(one.cykle_mc, lastSaved);
            lastSaved = one.cykle_mc;
        }
    }
    // The sum below needs the thread stopped, because an entry is queued a moment before pushed
    // goes up and the two can differ by one in between.
    joiner.finish();

    EXPECT_EQ(taken + base->kolejka_id() + int(base->dropped()), pushed.load());
}
