// The machine grid's rows over the main tick's snapshot: one row a machine, in list order.
// A new snapshot signals only the rows whose tiles would look different.
#pragma once

#include "station/app/stationsnapshot.h"

#include <QAbstractTableModel>

#include <memory>

class MachineGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Marker, // the grid's own narrow column
        Tile,   // the machine's tile: name, lamp, counts
        Trend,  // the wide grid's trend line
        ColumnCount
    };

    explicit MachineGridModel(QObject *parent = nullptr);

    // Takes the tick's snapshot; rows whose record, counters or shown time changed are
    // signalled, a changed machine list resets the model.
    void setSnapshot(std::shared_ptr<const StationSnapshot> snapshot);
    const StationSnapshot &snapshot() const { return *m_snapshot; }
    // The machine of a row; null outside the list.
    const StationSnapshot::Machine *machine(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display role: the supervisor's number in the tile column (what the grid's cell holds).
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::shared_ptr<const StationSnapshot> m_snapshot;
};
