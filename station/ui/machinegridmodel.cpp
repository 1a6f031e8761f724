/*
 * Feeds the machine grid from an immutable snapshot that is replaced as a whole. setSnapshot()
 * decides how much the views must redo: a different machine list resets the model, the same list
 * yields dataChanged for the rows that differ. The reading methods go through m_snapshot, which is
 * never null.
 */
#include "station/ui/machinegridmodel.h"

#include "station/ui/ttmg.h"

namespace {

// The order counts too: the same machines listed differently are another list, because rows are
// compared by position afterwards.
bool sameMachines(const StationSnapshot &a, const StationSnapshot &b)
{
    if (a.machines.size() != b.machines.size())
        return false;
    for (size_t i = 0; i < a.machines.size(); ++i)
        if (a.machines[i].sv != b.machines[i].sv)
            return false;
    return true;
}

} // namespace

MachineGridModel::MachineGridModel(QObject *parent)
    : QAbstractTableModel(parent), m_snapshot(std::make_shared<StationSnapshot>())
{
}

void MachineGridModel::setSnapshot(std::shared_ptr<const StationSnapshot> snapshot)
{
    // A null snapshot is taken as an empty list, so the readers can dereference m_snapshot without
    // a check.
    if (!snapshot)
        snapshot = std::make_shared<StationSnapshot>();
    if (!sameMachines(*m_snapshot, *snapshot)) {
        beginResetModel();
        m_snapshot = std::move(snapshot);
        endResetModel();
        return;
    }
    // Swapped in before any signal, so a view that reads back during dataChanged gets the new
    // values; old keeps the previous snapshot alive for the comparison.
    const std::shared_ptr<const StationSnapshot> old = std::exchange(m_snapshot, std::move(snapshot));
    // Runs of changed rows go out as one signal each.
    int first = -1;
    const int rows = int(m_snapshot->machines.size());
    // Runs one step past the last row, where changed stays false and closes an open run. With 5
    // rows and 1, 2 and 4 changed, row 3 emits 1..2 and step 5 emits 4..4.
    for (int row = 0; row <= rows; ++row) {
        bool changed = false;
        if (row < rows) {
            const StationSnapshot::Machine &was = old->machines[size_t(row)];
            const StationSnapshot::Machine &is = m_snapshot->machines[size_t(row)];
            // The time since the last edge runs on while stan stays equal, so it is compared as
            // the text each snapshot would show.
            changed = !(was.stan == is.stan) || !(was.record == is.record)
                      || TTMG::sinceLastEdge(was.stan, old->czas) != TTMG::sinceLastEdge(is.stan, m_snapshot->czas);
        }
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            emit dataChanged(index(first, 0), index(row - 1, ColumnCount - 1));
            first = -1;
        }
    }
}

const StationSnapshot::Machine *MachineGridModel::machine(int row) const
{
    // The pointer leads into the current snapshot, so it should not be kept across a
    // setSnapshot().
    return row >= 0 && row < int(m_snapshot->machines.size()) ? &m_snapshot->machines[size_t(row)] : nullptr;
}

int MachineGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_snapshot->machines.size());
}

int MachineGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MachineGridModel::data(const QModelIndex &index, int role) const
{
    const StationSnapshot::Machine *m = machine(index.row());
    if (!m || role != Qt::DisplayRole || index.column() != Tile)
        return {};
    return m->sv;
}
