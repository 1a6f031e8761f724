// The recorder's replay and drain, each checked for exactly once: 50,000 event rows and the 64
// hourly rows of one hour, written by a Recorder over a fresh station database file
//   replay:         the journal a killed run left, written at start-up
//   replay, half:   the same from a journal of an older recorder, after its killed run had
//                   committed half of it unmarked (each row is looked up before it is written)
//   drain:          the rows queued while the database took none, written when it takes them
// and the memory of the rows kept at the capacity (a day of 64 machines' events at the highest
// rate, 31 days of their hourly rows) while the database takes none;
//   live:           seven machines' rows every 300-ms main tick, with each database transaction
//                   and each flush of the journal to disk made slower (a loaded disk, a large
//                   database), for the rows that wait and how long they wait
//   restart:        a start with the journal at the capacity and the database healthy: the peak
//                   memory, and that nothing is set aside
//
//   recorder_bench [event rows]
//   recorder_bench live [seconds] [database ms] [disk flush ms]
//   recorder_bench restart
#include "bench/benchdatabase.h"
#include "bench/benchrows.h"
#include "bench/benchtiming.h"

#include "framework/helpers/clock.h"
#include "station/app/recorder.h"
#include "station/app/recorderjournal.h"
#include "station/engine/tsvbase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

// Every flush of a file to disk made slower by this many milliseconds (the journal's, the
// counters file's): the bench's own fdatasync stands before the C library's.
static std::atomic<int> g_slowSyncMs{0};

extern "C" int fdatasync(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdatasync"));
    if (const int ms = g_slowSyncMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return real(fd);
}

namespace {

using namespace std::chrono_literals;

const TDateTime T0 = TDateTime::encode(2026, 3, 10, 6, 0, 0);

std::vector<TTMDM::EventRow> eventRows(int count)
{
    return benchEventRows(T0, count, 64);
}

std::vector<TTMDM::HourlyRow> hourRows()
{
    std::vector<TTMDM::HourlyRow> rows;
    for (int sv = 1; sv <= 64; ++sv)
        rows.push_back({TDateTime(T0.days() + 1.0 / 24), 1, sv, 100 + sv, 150.5f, 3000, 500, 100});
    return rows;
}

long long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

struct Rig
{
    QTemporaryDir dir;
    QSqlDatabase db;
    ManualClock clock;
    Lampy lampy;
    std::unique_ptr<TSVBase> base;
    std::atomic<bool> down{false};
    std::atomic<int> slowDbMs{0};
    std::atomic<int> transactions{0};

    explicit Rig(const QString &name)
    {
        db = openFreshStationDatabase(dir, name);
        base = std::make_unique<TSVBase>(dir.path() + u'/', clock, lampy);
    }
    std::unique_ptr<Recorder> recorder()
    {
        Recorder::Options options;
        options.retryInterval = 50ms;
        options.beforeTransaction = [this] {
            ++transactions;
            if (const int ms = slowDbMs.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return !down.load();
        };
        auto r = std::make_unique<Recorder>(*base, options);
        r->start(Recorder::Connection::of(db));
        return r;
    }
    QString journal() const { return dir.filePath(RecorderJournal::fileName()); }
    // Rows stored, and rows stored more than once.
    std::pair<long long, long long> stored(const char *table, const char *key)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        q.next();
        const long long all = q.value(0).toLongLong();
        q.exec(QStringLiteral("select count(*) from (select %2 from %1 group by %2 having count(*) > 1)")
                   .arg(QLatin1String(table), QLatin1String(key)));
        q.next();
        return {all, q.value(0).toLongLong()};
    }
};

void report(const char *what, int rows, double ms, Rig &rig)
{
    const auto [events, eventTwice] = rig.stored("log_ev", "czas, sv, mode, ev");
    const auto [hourly, hourlyTwice] = rig.stored("raporth", "czas, sv");
    std::printf("%-14s %6d rows  %8.0f ms  %8.0f rows/s   stored %lld events (%lld twice), %lld hourly (%lld twice)%s\n",
                what, rows, ms, rows / (ms / 1000.0), events, eventTwice, hourly, hourlyTwice,
                QFileInfo(rig.journal()).size() == 0 ? "" : "  JOURNAL NOT EMPTY");
}

void replay(int count, bool halfStored)
{
    Rig rig(QStringLiteral("replay"));
    const auto events = eventRows(count);
    const auto hourly = hourRows();
    if (halfStored) {
        QString error;
        TTMDM::writeEvents(rig.db, {events.begin(), events.begin() + count / 2}, &error);
        TTMDM::writeHourlyRows(rig.db, {hourly.begin(), hourly.begin() + 32}, &error);
    }
    QFile f(rig.journal());
    f.open(QIODevice::WriteOnly);
    if (halfStored) {
        // A journal of a recorder that kept no in-flight records: the killed run's commits are
        // told only by looking every row up.
        QByteArray older;
        quint64 seq = 0;
        for (const TTMDM::EventRow &row : events)
            older += RecorderJournal::encodeEvent(++seq, row);
        for (const TTMDM::HourlyRow &row : hourly)
            older += RecorderJournal::encodeHourly(++seq, row);
        f.write(older);
    } else {
        f.write(RecorderJournal::encodeRows(events, hourly));
    }
    f.close();
    const auto t0 = SteadyClock::now();
    auto r = rig.recorder();
    r->flush(600s);
    const double ms = msSince(t0);
    r.reset();
    report(halfStored ? "replay, half" : "replay", count + 64, ms, rig);
}

void drain(int count)
{
    Rig rig(QStringLiteral("drain"));
    auto r = rig.recorder();
    rig.down = true;
    const auto events = eventRows(count);
    // As the station queues them: a main tick's worth at a time.
    for (size_t i = 0; i < events.size(); i += 20)
        r->events({events.begin() + qsizetype(i), events.begin() + qsizetype(std::min(events.size(), i + 20))});
    r->hourlyRows(hourRows());
    r->flush(60s);
    const auto t0 = SteadyClock::now();
    rig.down = false;
    r->flush(600s);
    const double ms = msSince(t0);
    r.reset();
    report("drain", count + 64, ms, rig);
}

void capacity()
{
    Rig rig(QStringLiteral("capacity"));
    const long long before = statusKb("VmRSS:");
    auto r = rig.recorder();
    rig.down = true;
    const Recorder::Options defaults;
    const auto events = eventRows(20000);
    const auto t0 = SteadyClock::now();
    // Faster than any floor, yet at the pace the journal takes them: an outage fills the queue
    // over a day, with the disk long done with each row before the next comes.
    for (int queued = 0; queued < defaults.eventCapacity; queued += 20) {
        r->events({events.begin() + (queued % 20000), events.begin() + (queued % 20000) + 20});
        if (queued % 20000 == 0)
            r->flush(60s);
    }
    const auto hour = hourRows();
    for (int queued = 0; queued < defaults.hourlyCapacity; queued += 64)
        r->hourlyRows(hour);
    r->flush(600s);
    const double ms = msSince(t0);
    std::printf("capacity       %d event rows and %d hourly rows waiting (%llu set aside), queued and journaled in "
                "%.0f ms; journal %.0f MB; memory %lld MB before, %lld MB at the limit, peak %lld MB\n",
                r->waitingEvents(), r->waitingHourlyRows(),
                static_cast<unsigned long long>(r->droppedEvents() + r->droppedHourlyRows()), ms,
                QFileInfo(rig.journal()).size() / 1e6, before / 1024, statusKb("VmRSS:") / 1024,
                statusKb("VmHWM:") / 1024);
    rig.down = false;
    r->discardAll();
}

void live(int seconds, int dbMs, int syncMs)
{
    Rig rig(QStringLiteral("live"));
    rig.slowDbMs = dbMs;
    g_slowSyncMs = syncMs;
    auto r = rig.recorder();
    const auto events = eventRows(7 * 4 * seconds);
    const int ticks = seconds * 1000 / 300;
    double waitingSum = 0;
    int waitingMax = 0;
    int lastTenth = 0;
    const auto t0 = SteadyClock::now();
    for (int tick = 0; tick < ticks; ++tick) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(300 * (tick + 1)));
        // What still waits of the ticks before, as the next tick's rows come.
        const int waiting = r->waitingEvents();
        r->events({events.begin() + tick * 7, events.begin() + tick * 7 + 7});
        waitingSum += waiting;
        waitingMax = std::max(waitingMax, waiting);
        if (tick >= ticks - ticks / 10)
            lastTenth = std::max(lastTenth, waiting);
    }
    const int transactions = rig.transactions.load();
    r->flush(600s);
    g_slowSyncMs = 0;
    r.reset();
    // Little's law: the mean wait is the mean of what waits over the rate it comes at.
    const double meanWaiting = waitingSum / ticks;
    std::printf("live           %d s at 7 rows a 300-ms tick, transactions %d ms and disk flushes %d ms slower: "
                "%d transactions (%.2f a tick); rows of earlier ticks waiting as a tick comes: %.1f on average, %d "
                "at most, %d at most in the last tenth; mean wait past the tick %.0f ms\n",
                seconds, dbMs, syncMs, transactions, double(transactions) / ticks, meanWaiting, waitingMax, lastTenth,
                meanWaiting / (7.0 / 0.3) * 1000.0);
    report("live", ticks * 7, msSince(t0), rig);
}

void restart()
{
    const Recorder::Options defaults;
    Rig rig(QStringLiteral("restart"));
    {
        // A day of 64 machines' events at the highest rate and 31 days of their hourly rows.
        const std::vector<TTMDM::EventRow> events = eventRows(defaults.eventCapacity);
        std::vector<TTMDM::HourlyRow> hourly;
        const auto hour = hourRows();
        for (int i = 0; i < defaults.hourlyCapacity; ++i) {
            hourly.push_back(hour[size_t(i % 64)]);
            hourly.back().czas = TDateTime(T0.days() + (i / 64) / 24.0);
        }
        QFile f(rig.journal());
        f.open(QIODevice::WriteOnly);
        f.write(RecorderJournal::encodeRows(events, hourly));
    }
    // The peak from here on.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const long long before = statusKb("VmRSS:");
    const auto t0 = SteadyClock::now();
    auto r = rig.recorder();
    // Read, then written for a while: the database takes rows all along.
    while (r->waitingEvents() == 0 && msSince(t0) < 120000)
        std::this_thread::sleep_for(10ms);
    const double readMs = msSince(t0);
    std::this_thread::sleep_for(5s);
    const int waiting = r->waitingEvents();
    std::printf("restart        journal of %d event rows and %d hourly rows read in %.0f ms; %d rows written in the "
                "next 5 s, %llu set aside; memory %lld MB before, peak %lld MB%s\n",
                defaults.eventCapacity, defaults.hourlyCapacity, readMs, defaults.eventCapacity - waiting,
                static_cast<unsigned long long>(r->droppedEvents() + r->droppedHourlyRows()), before / 1024,
                statusKb("VmHWM:") / 1024, peakReset ? "" : " (peak not reset)");
    r->discardAll();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "live") == 0) {
        live(argc > 2 ? std::atoi(argv[2]) : 120, argc > 3 ? std::atoi(argv[3]) : 20, argc > 4 ? std::atoi(argv[4]) : 20);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "restart") == 0) {
        restart();
        return 0;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    replay(count, false);
    replay(count, true);
    drain(count);
    if (argc <= 2)
        capacity();
    return 0;
}
