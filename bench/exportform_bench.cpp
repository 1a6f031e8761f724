// The export window with a large data set: 100,000 rows of 6 columns (texts, integers, floats,
// times) read from a fresh station database, copied into the window's grid at its first showing
// and written to a workbook and to a CSV file. It prints the median of three timed runs of each
// step after a warm-up; nothing here passes or fails on time.
//
//   exportform_bench
#include "bench/benchdatabase.h"

#include "framework/core/loggingdialog.h"
#include "framework/export/tds_export_form.h"
#include "framework/sql/dataset.h"
#include "framework/windows/tzr_wf.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
// Each pass takes the same rows through four steps timed one by one: the data set is opened, a new
// form copies it into its grid, and two writers turn that grid into files. The order is fixed,
// since both writers read the grid that FormActivate filled. A step that fails prints its error
// and its time still counts, so standard error belongs to the result.
constexpr int Runs = 3;

// Five cross-joined digit tables give the numbers 0..99,999, one row each.
const QString Select = QStringLiteral(R"(
with d (n) as (select 0 from rdb$database union all select 1 from rdb$database union all
  select 2 from rdb$database union all select 3 from rdb$database union all select 4 from rdb$database union all
  select 5 from rdb$database union all select 6 from rdb$database union all select 7 from rdb$database union all
  select 8 from rdb$database union all select 9 from rdb$database),
r (id) as (select a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n
  from d a cross join d b cross join d c cross join d e cross join d f)
select id as NR, 'Maszyna ' || mod(id, 64) as MASZYNA, mod(id * 7, 1000) as ILE, id * 0.37 as WAGA,
  dateadd(id second to timestamp '2024-05-01 00:00:00') as CZAS,
  'Zdarzenie & <' || mod(id, 97) || '> operatora' as OPIS
from r order by id)");

// Takes the figures by value, so sorting leaves the caller's vector in run order. With three
// values, index 3 / 2 = 1 is the middle one; the vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(const std::function<void()> &step)
{
    const auto t0 = SteadyClock::now();
    step();
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so another platform can still be chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString connection = QStringLiteral("exportform_bench");
    // The returned handle is dropped here, but Qt keeps the connection registered under its name,
    // which is all the data set below is given.
    if (!openFreshStationDatabase(dir, connection).isOpen())
        return 1;

    DataSet ds(connection);
    ds.setSelectSql(Select);
    TDS_Export_set request;
    request.DS = &ds;
    request.w_name = QStringLiteral("Zdarzenia");
    int idx = 0;
    // Field, heading and mode: 1 goes with the integer columns, 2 with the fractional WAGA, 0 with
    // the texts and the timestamp.
    const std::tuple<const char *, const char *, quint8> columns[] = {
        {"NR", "Nr", 1}, {"MASZYNA", "Maszyna", 0}, {"ILE", "Ilość", 1},
        {"WAGA", "Waga", 2}, {"CZAS", "Czas", 0}, {"OPIS", "Zdarzenie", 0}};
    for (const auto &[field, label, mode] : columns)
        request.f[size_t(idx++)] = {QString::fromUtf8(field), QString::fromUtf8(label), mode, {}, {}};
    request.c_fields = idx;

    LoggingDialog dialog;
    const QString xlsx = dir.filePath(QStringLiteral("eksport.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("eksport.csv"));
    std::vector<double> fetch, fill, toXlsx, toCsv;
    for (int run = 0; run <= Runs; ++run) {
        const double f0 = timed([&] {
            if (!ds.open())
                std::fprintf(stderr, "select failed: %s\n", qUtf8Printable(ds.lastError()));
        });
        // Built anew for each pass and outside the timed steps, so no fill meets a grid left by an
        // earlier pass and construction counts in no figure.
        TDS_Export_form form(request, dialog);
        const double f1 = timed([&] { form.FormActivate(); });
        QString error;
        const double f2 = timed([&] {
            if (!writeGridXlsx(form.grid(), xlsx, true, &error))
                std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        });
        const double f3 = timed([&] {
            if (!writeGridCsv(form.grid(), csv, true, &error))
                std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        });
        if (run == 0) {
            std::printf("rows in the grid: %d, columns: %d\n", form.grid().rowCount(), form.grid().columnCount());
            continue; // warm-up
        }
        fetch.push_back(f0);
        fill.push_back(f1);
        toXlsx.push_back(f2);
        toCsv.push_back(f3);
    }
    std::printf("median of %d runs, ms:\n", Runs);
    std::printf("  read the data set (select, fetch):  %9.1f\n", median(fetch));
    std::printf("  fill the export grid:               %9.1f\n", median(fill));
    std::printf("  write XLSX (%6.1f MB):              %9.1f\n", QFileInfo(xlsx).size() / 1e6, median(toXlsx));
    std::printf("  write CSV  (%6.1f MB):              %9.1f\n", QFileInfo(csv).size() / 1e6, median(toCsv));
    // Sums of medians, not medians of sums: fills of 1, 2, 9 and writes of 9, 1, 2 would give 2 +
    // 2 = 4, though the passes took 10, 3 and 11. Reading the data set is in neither sum.
    std::printf("  grid + XLSX: %.1f   grid + CSV: %.1f\n", median(fill) + median(toXlsx), median(fill) + median(toCsv));
    return 0;
}
