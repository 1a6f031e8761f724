// The hour's rows: 64 machines' hourly rows written in one transaction (TTMDM::writeHourlyRows,
// as the recorder writes them) on a fresh station database file, repeated; median and longest
// (goal: median <= 50 ms). For comparison the same rows as 64 transactions of one row each.
//
//   hourlyrows_bench [repetitions]
#include "bench/benchdatabase.h"

#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"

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
#include <functional>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double MedianGoalMs = 50.0;

// The rows of one hour, as busy machines leave them.
std::vector<TTMDM::HourlyRow> hourOf(TDateTime czas)
{
    std::vector<TTMDM::HourlyRow> rows;
    for (int sv = 1; sv <= SupervisorCount; ++sv)
        rows.push_back({czas, 1, sv, 100 + sv, 150.5f + float(sv), 3000 + sv, 600 - sv, 10 * sv});
    return rows;
}

struct Figures
{
    double median = 0.0;
    double longest = 0.0;
};

// Times run() repetitions times; false when a write failed.
bool measure(int repetitions, const std::function<bool(int)> &run, Figures *figures)
{
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto t0 = SteadyClock::now();
        if (!run(i))
            return false;
        ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    figures->median = ms[ms.size() / 2];
    figures->longest = ms.back();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    QTemporaryDir dir;
    QSqlDatabase db = openFreshStationDatabase(dir, QStringLiteral("bench"));
    if (!db.isOpen())
        return 1;

    // Each repetition is its own hour, as the station writes them.
    const TDateTime base = TDateTime::encode(2026, 3, 10, 0, 58, 0);
    const auto hour = [&](int i) { return TDateTime(base.days() + double(i) / 24.0); };
    QString error;
    // One hour untimed first: the first statement prepares and the first pages get allocated.
    if (!TTMDM::writeHourlyRows(db, hourOf(hour(0)), &error)) {
        std::fprintf(stderr, "write failed: %s\n", qUtf8Printable(error));
        return 1;
    }

    std::printf("Hourly rows: 64 machines, %d repetitions, fresh database file\n", repetitions);
    Figures batch;
    const bool batchOk = measure(
        repetitions, [&](int i) { return TTMDM::writeHourlyRows(db, hourOf(hour(1 + i)), &error); }, &batch);
    Figures single;
    const bool singleOk = batchOk && measure(
                                         repetitions,
                                         [&](int i) {
                                             for (const TTMDM::HourlyRow &row : hourOf(hour(1 + repetitions + i)))
                                                 if (!TTMDM::writeHourlyRows(db, {row}, &error))
                                                     return false;
                                             return true;
                                         },
                                         &single);
    if (!batchOk || !singleOk) {
        std::fprintf(stderr, "write failed: %s\n", qUtf8Printable(error));
        return 1;
    }
    QSqlQuery q(db);
    const int stored = q.exec(QStringLiteral("select count(*) from raporth")) && q.next() ? q.value(0).toInt() : -1;

    std::printf("64 rows in one transaction:    median %7.2f ms, longest %7.2f ms (goal: median <= %.0f ms: %s)\n",
                batch.median, batch.longest, MedianGoalMs, batch.median <= MedianGoalMs ? "met" : "MISSED");
    std::printf("64 transactions of one row:    median %7.2f ms, longest %7.2f ms (%.1fx the one transaction)\n",
                single.median, single.longest, batch.median > 0.0 ? single.median / batch.median : 0.0);
    std::printf("rows stored: %d (expected %d)\n", stored, 64 * (1 + 2 * repetitions));
    return 0;
}
