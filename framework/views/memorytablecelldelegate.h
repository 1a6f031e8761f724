// Paints the cells of a shared grid that shows an in-memory table: the grid's own text cell, in
// the bold font of the columns whose field slot asks for it, and in the owner's colours for the
// rows it colours (a report's sum rows, say). The table's fields are numbers and texts, so there
// are no check-box or picture cells to paint.
#pragma once

#include "framework/views/memtable/memorytable.h"
#include "framework/widgets/gridpainter.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class MemoryTableCellDelegate : public QStyledItemDelegate, public fw::CellFontSource
{
public:
    // A cell's colours by its row and selection; nothing keeps the grid's own.
    using CellColours = std::function<std::optional<fw::GridPainter::CellColours>(int row, bool selected)>;

    // The grid and the table must outlive the delegate; the grid shows the table's grid columns.
    MemoryTableCellDelegate(fw::TVQDBGrid &grid, const MemoryTable &table, CellColours colours = {});

    // The colours a cell is painted in.
    fw::GridPainter::CellColours colours(const QModelIndex &index, bool selected) const;
    // The font a cell is painted in, from the grid's font.
    QFont font(const QModelIndex &index, const QFont &base) const;
    QFont cellFont(const QModelIndex &index, const QFont &gridFont) const override { return font(index, gridFont); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    fw::TVQDBGrid &m_grid;
    const MemoryTable &m_table;
    CellColours m_colours;
};
