// The machine grid's model signals only the rows whose tiles change between two snapshots.
#include "station/ui/machinegridmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks which signals the machine grid's model sends when a new snapshot replaces the old one.
// The helpers make a first snapshot from a list of supervisor numbers, a test copies or replaces
// it, and signal spies attached between the two setSnapshot calls count what follows. The same
// machines in the same order must give dataChanged for the touched rows alone, while another list
// must give a model reset.
const TDateTime T0 = TDateTime::encode(2026, 3, 10, 13, 40, 0);

std::shared_ptr<StationSnapshot> snapshot(TDateTime czas, std::initializer_list<int> svs)
{
    auto s = std::make_shared<StationSnapshot>();
    s->czas = czas;
    for (int sv : svs) {
        StationSnapshot::Machine m;
        m.sv = sv;
        m.record.nazwa = QStringLiteral("M%1").arg(sv);
        s->machines.push_back(m);
    }
    return s;
}

TDateTime later(double seconds)
{
    // Dates count in days, so the seconds become a fraction of a day added to T0.
    return TDateTime(T0.days() + seconds / TDateTime::SecondsPerDay);
}

TEST(MachineGridModel, OnlyChangedRowsAreSignalled)
{
    struct Case
    {
        const char *name;
        double seconds; // the next snapshot's time after the first
        std::function<void(StationSnapshot &)> change;
        std::vector<std::pair<int, int>> rows; // signalled (first, last) runs
    };
    // Neighbouring changed rows are joined into one signal: changes in rows 0, 1 and 3 give the
    // runs {0, 1} and {3, 3}. The last two cases move the clock by a whole second, which alters a
    // tile only if it shows a running time.
    const Case cases[] = {
        {"nothing changed", 0.3, {}, {}},
        {"a count of the second machine", 0.3, [](StationSnapshot &s) { s.machines[1].stan.cykle_pr = 1; }, {{1, 1}}},
        {"two neighbours and a third", 0.3,
         [](StationSnapshot &s) {
             s.machines[0].stan.b0 = true;
             s.machines[1].record.nazwa = QStringLiteral("Prasa");
             s.machines[3].stan.st_praca = true;
         },
         {{0, 1}, {3, 3}}},
        {"an idle tile shows no time: a new second changes nothing", 1.0, {}, {}},
        {"the time since the last edge moves with the second", 1.0,
         [](StationSnapshot &s) { s.machines[2].stan.t_zbocze = T0; }, {{2, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineGridModel model;
        auto first = snapshot(T0, {4, 6, 9, 11});
        // This case is picked by its name, so renaming it drops the setup. With the edge already
        // in the first snapshot, the change sets the same value again and the second that passed
        // is the one difference in row 2.
        if (std::string(c.name).find("last edge") != std::string::npos)
            first->machines[2].stan.t_zbocze = T0;
        model.setSnapshot(first);
        // The next snapshot starts as a copy, so it differs from the first in its time and in what
        // the case changes.
        auto next = std::make_shared<StationSnapshot>(*first);
        next->czas = later(c.seconds);
        if (c.change)
            c.change(*next);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setSnapshot(next);
        EXPECT_EQ(reset.count(), 0);
        // This stops the test on a wrong count, because the loop below uses the signal's index to
        // read the expected runs.
        ASSERT_EQ(changed.count(), int(c.rows.size()));
        for (int i = 0; i < changed.count(); ++i) {
            EXPECT_EQ(changed[i][0].toModelIndex().row(), c.rows[size_t(i)].first);
            EXPECT_EQ(changed[i][1].toModelIndex().row(), c.rows[size_t(i)].second);
            // Each signal must reach the last column, or part of a changed row would not be
            // repainted.
            EXPECT_EQ(changed[i][1].toModelIndex().column(), MachineGridModel::ColumnCount - 1);
        }
    }
}

TEST(MachineGridModel, ANewMachineListResetsTheRows)
{
    MachineGridModel model;
    model.setSnapshot(snapshot(T0, {1, 2}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, MachineGridModel::Tile), Qt::DisplayRole).toInt(), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The list differs in order as well as in length, so a row no longer stands for the same
    // supervisor and a reset is due.
    model.setSnapshot(snapshot(T0, {2, 1, 5}));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.machine(2)->sv, 5);
    // A row past the end gives a null pointer, so callers have to check it.
    EXPECT_EQ(model.machine(3), nullptr);
    EXPECT_FALSE(model.data(model.index(0, MachineGridModel::Marker), Qt::DisplayRole).isValid());
}

} // namespace
