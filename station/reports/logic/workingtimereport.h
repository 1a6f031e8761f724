// The working time of every listed machine over a period, summed from the hourly rows: one row
// per machine with its cycles and its work, micro-pause and undetermined time.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/views/memtable/memorytable.h"
#include "station/engine/stationdata.h"

#include <QString>

#include <array>
#include <vector>

class WorkingTimeReport
{
public:
    enum class Status {
        Loaded,    // one row per reported machine (none when no machine is reported)
        ReadFailed // the read failed: table empty, never shown as machines that stood idle
    };

    // The period the rows are summed over; with no range active every hourly row counts.
    struct Range
    {
        bool active = false;
        TDateTime start;
        TDateTime stop; // included, with every tenth of its millisecond the database keeps
    };

    // A machine that is reported, in list order.
    struct Machine
    {
        int sv = 0;
        QString nazwa;
    };

    static inline const QString ReadFailedText = QStringLiteral("Nie udało się odczytać danych raportu: ");

    // Creates the table with the report's columns.
    WorkingTimeReport();

    // The machines of the list positions 1..64 that hold a supervisor, in position order; a
    // machine counting events only (mode 2) and any mode other than 0 and 1 only with
    // includeEventMode. A supervisor listed at two positions is reported twice, as the list
    // shows it twice.
    static std::vector<Machine> machines(const std::array<qint32, 65> &kolejnosc, const KonfigNadzorcow &konfig,
                                         bool includeEventMode);

    // Reads the sums from the station connection and replaces the table's rows; the first row
    // becomes current.
    Status load(const QString &connectionName, const std::vector<Machine> &machines, const Range &range);

    MemoryTable &table() { return m_table; }
    const MemoryTable &table() const { return m_table; }
    // What to show beside an empty table after load(): empty when the rows loaded.
    QString message() const { return m_message; }

private:
    MemoryTable m_table;
    QString m_message;
};
