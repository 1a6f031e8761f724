// The in-memory table as the rows of a report template: a field prints as the grid shows it.
#pragma once

#include "framework/report/reportdataset.h"
#include "framework/views/memtable/memorytable.h"

class MemoryTableReportDataSet final : public fw::ReportDataSet
{
public:
    // The table is not owned and must outlive the data set.
    explicit MemoryTableReportDataSet(const MemoryTable &table) : m_table(table) {}

    qsizetype recordCount() const override { return m_table.rowCount(); }
    QString fieldText(qsizetype record, const QString &field) const override
    {
        const int slot = m_table.fieldIndex(field);
        return slot < 0 ? QString() : m_table.displayText(int(record), slot);
    }

private:
    const MemoryTable &m_table;
};
