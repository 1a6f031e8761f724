// The month report over a year of hourly rows: 64 machines x 8,760 hours in raporth on a fresh
// station database file (written a month per transaction), then one machine's month loaded into
// the report's table, repeated; median and longest from the call to the rows (goal: <= 300 ms).
// For scale, one grouped query over the same month for all 64 machines.
//
//   monthreport_bench [repetitions]
#include "bench/benchdatabase.h"

#include "framework/helpers/clock.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/ttzmr.h"
#include "station/reports/logic/monthreport.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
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

constexpr double GoalMs = 300.0;
// Not a leap year, so the fill comes to 365 x 24 = 8760 hours per machine. The printed row count
// and the dates in the grouped query are literals and must change along with it.
constexpr int Year = 2025;

double msSince(SteadyClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

// Scheme 0: 6:00, 14:00 and 22:00.
int shiftOfHour(int h) { return h >= 6 && h < 14 ? 1 : h >= 14 && h < 22 ? 2 : 3; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 1, so the sorted times are
    // never empty when the median and the longest are read.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir dir;
    QSqlDatabase db = openFreshStationDatabase(dir, QStringLiteral("bench"));
    if (!db.isOpen())
        return 1;

    const auto fill0 = SteadyClock::now();
    QString error;
    for (int month = 1; month <= 12; ++month) {
        // One month's rows are held in memory at once: 31 x 24 x 64 = 47,616 for January.
        std::vector<TTMDM::HourlyRow> rows;
        for (int day = 1; day <= TDateTime::monthDays(Year, month); ++day)
            for (int h = 0; h < 24; ++h)
                for (int sv = 1; sv <= SupervisorCount; ++sv)
                    rows.push_back({TDateTime::encode(Year, month, day, h, 58, 0), shiftOfHour(h), sv, 100 + sv,
                                    150.5f, 3000 + sv, 10, 600 - sv});
        if (!TTMDM::writeHourlyRows(db, rows, &error)) {
            std::fprintf(stderr, "write failed: %s\n", qUtf8Printable(error));
            return 1;
        }
    }
    std::printf("raporth filled: 64 x 8760 rows in 12 transactions, %.1f s\n", msSince(fill0) / 1000.0);

    ManualClock clock;
    TTZMR shifts(clock, dir.path());
    // Must be the scheme shiftOfHour follows, so that the shift numbers stored in the rows agree
    // with the shifts the report works with.
    shifts.setSchemat(0);
    MonthReport report;
    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < repetitions; ++i) {
        // Steps of 7 share no factor with 64, so the machines run 1, 8, 15 ... 64, 7 and none
        // repeats within 64 loads.
        const int sv = 1 + (i * 7) % SupervisorCount;
        const int month = 1 + i % 12;
        const auto t0 = SteadyClock::now();
        // The report finds the database by its connection name, the one given to
        // openFreshStationDatabase.
        if (report.load(QStringLiteral("bench"), shifts, sv, Year, month) != MonthReport::Status::Loaded) {
            std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(report.message()));
            return 1;
        }
        ms.push_back(msSince(t0));
        rows = report.table().rowCount();
    }
    std::sort(ms.begin(), ms.end());

    QSqlQuery q(db);
    const auto g0 = SteadyClock::now();
    // The half-open range takes in all of 31 March. 64 machines with three shifts each should give
    // 192 groups.
    const bool grouped = q.exec(QStringLiteral("select sv, z, sum(d_l), sum(d_time), sum(d_tmp) from raporth "
                                               "where czas >= '2025-03-01' and czas < '2025-04-01' group by sv, z"));
    int groups = 0;
    // Stepping through the result keeps the fetching inside the timed span; a failed query leaves
    // 0 groups.
    while (grouped && q.next())
        ++groups;
    const double groupedMs = msSince(g0);

    std::printf("Month report, one machine's month (%d loads, %d rows in the last):\n", repetitions, rows);
    // The goal is held against the longest load, not the median; a miss is only printed and the
    // exit code stays 0. With 20 loads the median is the eleventh smallest time.
    std::printf("  median %7.2f ms, longest %7.2f ms (goal: <= %.0f ms: %s)\n", ms[ms.size() / 2], ms.back(), GoalMs,
                ms.back() <= GoalMs ? "met" : "MISSED");
    std::printf("  for scale: one grouped query, all 64 machines' month: %.2f ms (%d groups)\n", groupedMs, groups);
    return 0;
}
