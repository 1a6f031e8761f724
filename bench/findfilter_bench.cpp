// The find and filter boxes over 200,000 fetched rows: how long "Następny" takes to answer (a
// match at the far end, and no match at all, which reads every row) and how long switching the
// filter on ("Filtruj") and off ("Usuń filtr") takes, each through the box's own button. Prints
// the median of five runs after a warm-up; nothing here passes or fails on time.
//
//   findfilter_bench
#include "bench/benchdatabase.h"

#include "framework/helpers/tinifile.h"
#include "framework/sql/dataset.h"
#include "framework/views/tzr_filtry_filtrbox1.h"
#include "framework/views/tzr_filtry_findbox1.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One data set is loaded once and shared by both boxes, so the order of the sections matters: the
// searches run over all rows first, then the filter is switched on and off, and at last it is left
// on for one more search. Each figure comes from medianMs, whose untimed first step puts the data
// set back into the state the click starts from. Rows is what the select must yield, 10 to the
// fifth power times 2, and a different count ends the program before anything is measured.
constexpr int Rows = 200000;

// Ten digits crossed six times, the top digit held to 0 and 1: ids 0..199,999 without a table.
const QString RowsSql = uR"(with d as (select 0 as n from rdb$database union all select 1 from rdb$database
  union all select 2 from rdb$database union all select 3 from rdb$database
  union all select 4 from rdb$database union all select 5 from rdb$database
  union all select 6 from rdb$database union all select 7 from rdb$database
  union all select 8 from rdb$database union all select 9 from rdb$database),
ids as (select a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n + 100000 * g.n as id
  from d a cross join d b cross join d c cross join d e cross join d f cross join d g where g.n < 2)
select id, cast('Maszyna ' || mod(id, 64) || ' zdarzenie ' || id as varchar(60)) as nazwa,
  mod(id, 1000) as nr, id / 7.0e0 as ile
from ids order by id)"_s;

// Calls prepare before each of the six runs, the warm-up included, and keeps it off the clock.
// prepare must undo what run did, or later runs would measure a different state. The 5 in the loop
// and times[2], the middle of five sorted values, have to change together.
double medianMs(const std::function<void()> &prepare, const std::function<void()> &run)
{
    prepare();
    run(); // warm-up
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSqlDatabase db = openFreshStationDatabase(dir, u"bench"_s);
    if (!db.isValid() || !db.isOpen())
        return 1;

    DataSet ds(u"bench"_s);
    ds.setSelectSql(RowsSql);
    // Columns count from 0 in the select, so 2 is NR: the row with id 1234 has nr 234 and gives
    // "nr 234". The text comes from the row passed in, not from the current one.
    ds.addCalculatedField(u"OPIS"_s, QMetaType(QMetaType::QString), [](const DataSet &d, int row) {
        return QVariant(u"nr "_s + d.value(row, 2).toString());
    });
    QElapsedTimer load;
    load.start();
    if (!ds.open()) {
        std::fprintf(stderr, "cannot read the rows: %s\n", qUtf8Printable(ds.lastError()));
        return 1;
    }
    std::printf("rows fetched: %d in %.0f ms\n", ds.recordCount(), double(load.elapsed()));
    if (ds.recordCount() != Rows)
        return 1;

    TIniFile ini(dir.filePath(u"local.ini"_s));
    TZR_Filtry_Findbox1 find;
    find.setIni(&ini);
    find.FIBDS = &ds;
    find.fields = {u"NAZWA"_s, u"OPIS"_s};
    find.fields_name = {u"Nazwa"_s, u"Opis"_s};
    // The last index into the lists, not their length: 1 for two fields here, 2 for the three of
    // the filter box below.
    find.max_fields = 1;
    find.buduj();

    struct FindCase
    {
        const char *name;
        int column;
        int kind;
        QString phrase;
    };
    // column indexes find.fields and kind is the entry of ComboBox1. Only the row with id 199999
    // holds the first phrase, and "brak" occurs in neither NAZWA nor OPIS.
    const FindCase finds[] = {
        {"similar phrase, match in the last row", 0, 2, u"zdarzenie 199999"_s},
        {"similar phrase, no match (every row read)", 0, 2, u"brak"_s},
        {"whole phrase, no match", 0, 0, u"brak"_s},
        {"calculated column, similar phrase, no match", 1, 2, u"brak"_s},
    };
    std::printf("\n\"Następny\" from the first row (median of 5):\n");
    for (const FindCase &c : finds) {
        find.ComboBox2->setCurrentIndex(c.column);
        find.ComboBox1->setCurrentIndex(c.kind);
        find.Edit1->setText(c.phrase);
        // Going back to the first row is untimed; without it, a repeat after the match in the last
        // row would not have the whole set ahead of it.
        const double ms = medianMs([&] { ds.first(); }, [&] { find.AdvGlowButton3->click(); });
        std::printf("  %-48s %8.2f ms\n", c.name, ms);
    }

    TZR_Filtry_Filtrbox1 filter;
    filter.FIBDS = &ds;
    filter.fields = {u"NAZWA"_s, u"NR"_s, u"ILE"_s};
    filter.fields_name = {u"Nazwa"_s, u"Numer"_s, u"Ilość"_s};
    filter.fields_mode = {u"S"_s, u"I"_s, u"F"_s};
    filter.fields_sl = {0, 0, 0};
    filter.max_fields = 2;
    filter.buduj();
    filter.ComboBox3->setCurrentIndex(2);
    // The phrase ends right after the 1, so it fits machines 10 to 19 as well as machine 1.
    filter.MultiEdit1->setvString(u"maszyna 1"_s);
    filter.ComboBox4->setCurrentIndex(1);
    filter.ComboBox5->setCurrentIndex(1);
    filter.ComboBox6->setCurrentIndex(1);
    filter.MultiEdit2->setvInt(500);

    std::printf("\nfilter (text contains and integer greater) (median of 5):\n");
    // The filter is taken off directly on the data set, so only the click that switches it on is
    // timed. The last run leaves it on, and the row count printed next depends on that.
    const double on = medianMs([&] { ds.setFiltered(false); }, [&] { filter.AdvGlowButton1->click(); });
    std::printf("  %-48s %8.2f ms (%d rows pass)\n", "\"Filtruj\": filter on", on, ds.recordCount());
    // The roles are swapped: the filter is put on again untimed before each run, since a second
    // click on an unfiltered set would have nothing to remove.
    const double off = medianMs([&] { filter.AdvGlowButton1->click(); }, [&] { filter.AdvGlowButton2->click(); });
    std::printf("  %-48s %8.2f ms\n", "\"Usuń filtr\": filter off", off);

    // The last timed run left the filter off, so it is switched on again for this search. The
    // column goes back to NAZWA because the last find case had chosen OPIS.
    filter.AdvGlowButton1->click();
    find.ComboBox2->setCurrentIndex(0);
    find.ComboBox1->setCurrentIndex(2);
    find.Edit1->setText(u"brak"_s);
    const double filteredFind = medianMs([&] { ds.first(); }, [&] { find.AdvGlowButton3->click(); });
    std::printf("  %-48s %8.2f ms\n", "\"Następny\" over the filtered rows, no match", filteredFind);
    return 0;
}
