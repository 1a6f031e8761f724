// Window-thread latency: a whole station over a fresh database in a temporary program folder,
// 64 machines in use, each switching on and off every second with both switchings logged to the
// database, for ten simulated minutes that take in the hour's rows (minute 58) and the counters
// save (every 600 s). Time runs on a hand-driven clock faster than real time: an engine pass
// every 10 simulated ms, its timing tick every 100 ms, the main tick every 300 ms. The passes run
// on this thread between the ticks (the engine's own threads would run on the wall clock), so
// they are left out of the tick times, and no pass contends for the counters lock. Figures: the
// wall time of each main tick on the window thread (the tick itself and the window's read of
// the snapshot), longest and median (goal: longest <= 20 ms), and the rows that reached the
// database once the recorder caught up.
//
//   windowlatency_bench [minutes]
#include "bench/benchdatabase.h"

#include "framework/core/loggingdialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/helpers/clock.h"
#include "station/app/station.h"
#include "station/engine/stationdata.h"
#include "station/engine/tt_eng.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double LongestGoalMs = 20.0;
constexpr int StepMs = 10;
// From the start at 13:50:00: minute 58, and ticker 1's save after 600 seconds.
constexpr qint64 HourlyRowsAtMs = 8 * 60 * 1000;
constexpr qint64 CountersSaveAtMs = 10 * 60 * 1000;

// What the window does with each tick's snapshot: the grid and the panel read every machine.
qint64 readSnapshot(const Station &station)
{
    const std::shared_ptr<const StationSnapshot> s = station.snapshot();
    qint64 sum = s->linkMode ? 1 : 0;
    for (const StationSnapshot::Machine &m : s->machines) {
        sum += m.sv + m.stan.cykle_mc + m.stan.cykle_zm + m.stan.wydajnosc + m.stan.trend.back()
             + m.record.nazwa.size();
        for (const TEventListItem &e : m.stan.eventlist)
            sum += e.typ;
    }
    return sum;
}

bool store(QSqlDatabase db, int id, const QByteArray &blob)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update msnv_sets set bl = ? where id = ?"));
    q.addBindValue(blob);
    q.addBindValue(id);
    return q.exec() && q.numRowsAffected() == 1;
}

int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir dir;
    const QString home = dir.path() + QLatin1Char('/');
    QString output;
    if (!dir.isValid() || !QDir().mkpath(home + QStringLiteral("bazy"))
        || !createStationDatabase(home + QStringLiteral("bazy/tarvominidb.fdb"), &output)) {
        std::fprintf(stderr, "cannot create the database:\n%s\n", qUtf8Printable(output));
        return 1;
    }
    qputenv("TARVO_HOME", QFile::encodeName(dir.path()));

    const TDateTime start = TDateTime::encode(2026, 3, 10, 13, 50, 0);
    ManualClock clock(start);
    TZRConfig cfg;
    cfg.setProgramFile(home + QStringLiteral("TarvoVidaSV"));
    cfg.setClock(&clock);
    TZR_DBTools tools;
    tools.setDefaultLogin(QString());
    LoggingDialog dialog;
    Station station(Station::Options{home, clock, cfg, tools, dialog, Station::EngineThreads::Manual,
                                     QStringLiteral("bench")});
    station.DataModuleCreate();

    KonfigNadzorcow konfig{};
    TPPUstawienia ustawienia;
    ustawienia.schemat_zmian = 0;
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        TPPNadzorca &n = konfig[size_t(sv)];
        n.Use = true;
        n.we = quint16(sv);
        n.nazwa = QStringLiteral("M%1").arg(sv);
        n.DB.evon = n.DB.evoff = n.DB.evon_db = n.DB.evoff_db = true;
        n.DB.ev_txt_on = QStringLiteral("włączenie");
        n.DB.ev_txt_off = QStringLiteral("wyłączenie");
        ustawienia.kolejnosc[size_t(sv)] = sv;
    }
    if (!station.tmdm().PodlaczBaze()) {
        std::fprintf(stderr, "cannot connect to the database\n");
        return 1;
    }
    const QSqlDatabase db = QSqlDatabase::database(station.tmdm().connectionName(), false);
    if (!store(db, 1, encodeKonfigNadzorcow(konfig)) || !store(db, 2, ustawienia.encode())) {
        std::fprintf(stderr, "cannot store the configuration\n");
        return 1;
    }
    if (station.start() != Station::StartResult::Started) {
        std::fprintf(stderr, "the station did not start\n");
        return 1;
    }

    std::printf("Window-thread latency: 64 machines switching on and off every second, events and hourly rows "
                "to the database, %d simulated minutes from %s\n",
                minutes, qUtf8Printable(start.toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));

    struct Tick
    {
        double ms;    // wall time on the window thread
        qint64 atMs;  // simulated time since the start
    };
    std::vector<Tick> ticks;
    ticks.reserve(size_t(minutes) * 200 + 10);
    // Keeps the window's read from being optimised away.
    volatile qint64 sink = 0;
    const auto tick = [&](qint64 ms) {
        const auto t0 = SteadyClock::now();
        station.Timer1Timer();
        sink = sink + readSnapshot(station);
        const double took = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
        ticks.push_back({took, ms});
    };

    // The first main tick comes in the start-up's own second.
    tick(0);
    // Each machine is on for the first half of every second, a little later than the one before.
    const auto inputOn = [](qint64 ms, int sv) { return (ms + 10 * sv) % 1000 < 500; };
    qint64 switchings = 0;
    const qint64 endMs = qint64(minutes) * 60 * 1000 + 1000;
    const auto wallStart = SteadyClock::now();
    for (qint64 ms = StepMs; ms <= endMs; ms += StepMs) {
        clock.set(TDateTime(start.days() + double(ms) / TDateTime::MSecsPerDay));
        for (int sv = 1; sv <= SupervisorCount; ++sv) {
            const bool on = inputOn(ms, sv);
            if (on != station.globalVar().sym_input[size_t(sv)].load(std::memory_order_relaxed))
                ++switchings;
            station.globalVar().sym_input[size_t(sv)].store(on, std::memory_order_relaxed);
        }
        station.engine().pass();
        if (ms % 100 == 0)
            station.engine().timingTick();
        if (ms % 300 == 0)
            tick(ms);
    }
    const double runSeconds = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();

    const auto flushStart = SteadyClock::now();
    const bool flushed = station.recorder().flush(std::chrono::minutes(5));
    const double flushSeconds = std::chrono::duration<double>(SteadyClock::now() - flushStart).count();
    const int switchRows = count(db, QStringLiteral("select count(*) from log_ev where sv > 0 and mode in (1, 2)"));
    const int programRows = count(db, QStringLiteral("select count(*) from log_ev where sv = 0"));
    const int hourlyRows = count(db, QStringLiteral("select count(*) from raporth"));
    const bool countersSaved = station.recorder().countersSaved();
    station.shutdown();

    std::sort(ticks.begin(), ticks.end(), [](const Tick &a, const Tick &b) { return a.ms < b.ms; });
    const auto at = [&](double share) {
        return ticks[std::min(ticks.size() - 1, size_t(share * double(ticks.size())))].ms;
    };
    const auto clockText = [&](qint64 ms) {
        return TDateTime(start.days() + double(ms) / TDateTime::MSecsPerDay)
            .toQDateTime()
            .toString(QStringLiteral("hh:mm:ss.zzz"));
    };
    const double longest = ticks.back().ms;
    std::printf("main ticks: %zu in %.1f s of wall time (engine passes included); recorder caught up %.1f s later%s\n",
                ticks.size(), runSeconds, flushSeconds, flushed ? "" : " (NOT within 5 minutes)");
    std::printf("main tick on the window thread: median %.3f ms, p99 %.3f ms, longest %.3f ms (goal <= %.0f ms: %s)\n",
                at(0.5), at(0.99), longest, LongestGoalMs,
                longest <= LongestGoalMs ? "met" : "MISSED");
    std::printf("the five longest ticks:");
    for (auto t = ticks.rbegin(); t != ticks.rend() && t - ticks.rbegin() < 5; ++t)
        std::printf(" %.3f ms at %s;", t->ms, qUtf8Printable(clockText(t->atMs)));
    std::printf("\n");
    for (const Tick &t : ticks)
        if (t.atMs == HourlyRowsAtMs || t.atMs == CountersSaveAtMs)
            std::printf("the %s tick at %s: %.3f ms\n", t.atMs == HourlyRowsAtMs ? "hour's rows" : "counters save",
                        qUtf8Printable(clockText(t.atMs)), t.ms);
    // A machine's switchings are queued at most once in TSVBase::HoldOffSeconds, so far fewer rows
    // than switchings driven are expected; the queue's overflow drops would be a loss.
    std::printf("database: %d switching event rows (switchings driven: %lld; one row a machine at most every %d s; "
                "queue overflow drops: %u), %d program event rows, %d hourly rows; counters file saved: %s\n",
                switchRows, static_cast<long long>(switchings), int(TSVBase::HoldOffSeconds),
                unsigned(station.svBase().dropped()), programRows, hourlyRows, countersSaved ? "yes" : "no");
    return 0;
}
