/*
 * Builds a grid's columns from the table's field slots and translates the grid's sort text into
 * keys for MemoryTable::Sort.
 */
#include "framework/views/memorytablegridsource.h"

#include "framework/widgets/gridsortorder.h"

void MemoryTableGridSource::GridCreateColumns(fw::TVQDBGrid &grid) const
{
    for (int c = 0; c < m_table.columnCount(); ++c) {
        const TVelmarVDSFR &slot = m_table.column(c);
        grid.Column_As_string(slot.aField, slot.aName, slot.GridWidth, 0, 0);
        if (slot.GridRightJustify)
            grid.properties().ColumnByName(slot.aField).Alignment = fw::TAlignment::taRightJustify;
    }
    grid.applyProperties();
}

QList<MemoryTable::SortKey> MemoryTableGridSource::sortKeys(const QString &orderFields)
{
    QList<MemoryTable::SortKey> keys;
    // The order of the keys is kept: the first decides, and later ones only break its ties.
    for (const fw::GridSortOrder::Key &k : fw::GridSortOrder::parse(orderFields))
        keys.append({k.field, k.descending});
    return keys;
}
