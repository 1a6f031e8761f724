// The inserts under the recorder: event rows written with TTMDM::writeEvents, as a replay or a
// drain writes them (batches of 500 rows, one transaction each) and as the live path writes them
// (one main tick's rows, 7 machines, one transaction each), and hourly rows in batches of 500;
// each over a fresh station database file. Rows per second of wall time and the process's CPU
// time per row.
//
//   rowinserts_bench [event rows]
#include "bench/benchdatabase.h"
#include "bench/benchrows.h"
#include "bench/benchtiming.h"

#include "station/data/ttmdm.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

const TDateTime T0 = TDateTime::encode(2026, 3, 10, 6, 0, 0);

std::vector<TTMDM::EventRow> eventRows(int count)
{
    return benchEventRows(T0, count, 7);
}

std::vector<TTMDM::HourlyRow> hourlyRows(int count)
{
    std::vector<TTMDM::HourlyRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({TDateTime(T0.days() + (i / 64) / 24.0), 1, 1 + i % 64, 100 + i % 64, 150.5f, 3000, 500, 100});
    return rows;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

template<class Row, class Write>
void run(const char *what, const std::vector<Row> &rows, size_t batch, const char *table, Write write)
{
    QTemporaryDir dir;
    QSqlDatabase db = openFreshStationDatabase(dir, QString::fromLatin1(what));
    if (!db.isOpen())
        std::exit(1);
    const auto t0 = SteadyClock::now();
    const double c0 = cpuMs();
    QString error;
    for (size_t i = 0; i < rows.size(); i += batch) {
        const std::vector<Row> part(rows.begin() + qsizetype(i), rows.begin() + qsizetype(std::min(rows.size(), i + batch)));
        if (!write(db, part, &error)) {
            std::fprintf(stderr, "%s: write failed: %s\n", what, qUtf8Printable(error));
            std::exit(1);
        }
    }
    const double ms = msSince(t0);
    const double cpu = cpuMs() - c0;
    QSqlQuery q(db);
    const long long stored =
        q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))) && q.next() ? q.value(0).toLongLong() : -1;
    std::printf("%-28s %7zu rows in batches of %3zu: %8.0f ms  %8.0f rows/s  CPU %6.1f us/row  (%lld stored)\n", what,
                rows.size(), batch, ms, double(rows.size()) / (ms / 1000.0), cpu * 1000.0 / double(rows.size()), stored);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(500, std::atoi(argv[1])) : 20000;
    const auto events = eventRows(count);
    const auto writeEvents = [](QSqlDatabase &db, const std::vector<TTMDM::EventRow> &rows, QString *error) {
        return TTMDM::writeEvents(db, rows, error);
    };
    const auto writeHourly = [](QSqlDatabase &db, const std::vector<TTMDM::HourlyRow> &rows, QString *error) {
        return TTMDM::writeHourlyRows(db, rows, error);
    };
    run("events, replay/drain", events, 500, "log_ev", writeEvents);
    run("events, live (one tick)", std::vector<TTMDM::EventRow>(events.begin(), events.begin() + count / 4), 7,
        "log_ev", writeEvents);
    run("hourly rows, replay/drain", hourlyRows(count), 500, "raporth", writeHourly);
    return 0;
}
