// The in-memory table as a grid source: the shared grid shows its grid columns (the fields marked
// for the grid, in slot order; hidden twins stay out) with the titles, widths and alignment the
// table's field slots give them.
#pragma once

#include "framework/views/memtable/memorytable.h"
#include "framework/widgets/gridsource.h"
#include "framework/widgets/tvqdbgrid.h"

class MemoryTableGridSource final : public GridSource
{
public:
    // The table is not owned and must outlive the source.
    explicit MemoryTableGridSource(const MemoryTable &table) : m_table(table) {}

    int rowCount() const override { return m_table.rowCount(); }
    int columnCount() const override { return m_table.columnCount(); }
    QString fieldName(int column) const override { return m_table.column(column).aField; }
    Kind fieldKind(int column) const override { return Kind(m_table.column(column).aTyp); }
    QVariant value(int row, int column) const override { return m_table.value(row, m_table.columnSlot(column)); }
    QString displayText(int row, int column) const override { return m_table.cellText(row, column); }

    const MemoryTable &table() const { return m_table; }

    // Gives the grid's columns the slots' titles and widths (no minimum or maximum) and right
    // alignment where the slot asks for it. The grid shows this source already.
    void GridCreateColumns(fw::TVQDBGrid &grid) const;

    // The grid's sort order ("f1,f2 DESC") as the table's sort keys.
    static QList<MemoryTable::SortKey> sortKeys(const QString &orderFields);

private:
    const MemoryTable &m_table;
};
