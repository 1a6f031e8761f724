/*
 * Draws a text cell in two steps: the grid's painter lays down the background and lines, then the
 * text goes on top, elided to the cell's width. colours asks the owner's callback first and falls
 * back to the grid's own choice; font starts from the column's font and adds bold when the table's
 * field slot asks for it.
 */
#include "framework/views/memorytablecelldelegate.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The grid's cells keep their text this far from the column lines, as its own painter does.
constexpr int CellMargin = 2;

// Red goes into the lowest byte, then green, then blue: red 1, green 2 and blue 3 give 0x030201.
StoredColor::TColor toTColor(const QColor &c)
{
    return StoredColor::TColor(c.red()) | StoredColor::TColor(c.green()) << 8 | StoredColor::TColor(c.blue()) << 16;
}

} // namespace

MemoryTableCellDelegate::MemoryTableCellDelegate(fw::TVQDBGrid &grid, const MemoryTable &table, CellColours colours)
    : QStyledItemDelegate(&grid), m_grid(grid), m_table(table), m_colours(std::move(colours))
{
}

fw::GridPainter::CellColours MemoryTableCellDelegate::colours(const QModelIndex &index, bool selected) const
{
    if (m_colours)
        if (const auto own = m_colours(index.row(), selected))
            return *own;
    const fw::GridProperties &props = m_grid.properties();
    const int c = index.column();
    if (c < 0 || c >= props.Columns.size())
        return {};
    return fw::GridPainter::cellColours(props, props.Columns[c], selected, m_grid.hasFocus());
}

QFont MemoryTableCellDelegate::font(const QModelIndex &index, const QFont &base) const
{
    QFont f(base);
    const fw::GridProperties &props = m_grid.properties();
    if (index.column() >= 0 && index.column() < props.Columns.size()) {
        f = fw::GridPainter::cellFont(base, props.Columns[index.column()]);
        // The slot is found by field name, so the grid's column order need not match the table's
        // slot order.
        const int slot = m_table.fieldIndex(props.Columns[index.column()].FieldName);
        if (slot >= 0 && m_table.RF(slot).GridBold)
            f.setBold(true);
    }
    return f;
}

void MemoryTableCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const fw::GridProperties &props = m_grid.properties();
    if (index.column() >= props.Columns.size())
        return;
    const fw::GridPainter::CellColours cell = colours(index, option.state.testFlag(QStyle::State_Selected));
    // The grid paints the background and its lines; the column carries the cell's background.
    fw::TXColumn column = props.Columns[index.column()];
    column.Color = toTColor(cell.background);
    fw::GridPainter::paintCell(*painter, option.rect, option.font, props, column, {}, false, false);

    const QFont f = font(index, option.font);
    // The right side gives up one pixel more than the margin: a cell 50 pixels wide leaves 45 for
    // the text.
    const QRect textRect = option.rect.adjusted(CellMargin, 0, -CellMargin - 1, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // The painter is shared with the cells drawn next, so the font and pen set here must be
    // undone.
    painter->save();
    painter->setFont(f);
    painter->setPen(cell.text);
    painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                      QFontMetrics(f).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                 textRect.width()));
    painter->restore();
}
