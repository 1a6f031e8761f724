/*
 * Appends rows to a table one after another, with the caller's idx as the write position. Each
 * helper first calls prepareRow, which makes the grid large enough and able to draw markup, then
 * fills row idx and moves idx on. When the grid is null or idx negative, nothing is written and
 * idx stays as it was.
 */
#include "framework/dialogs/tzr_phtmlgrid.h"

#include "framework/dialogs/htmlitemdelegate.h"
#include "framework/helpers/storedcolor.h"

#include <QHeaderView>
#include <QString>
#include <QTableWidget>

namespace {
bool prepareRow(QTableWidget *g, int idx)
{
    if (!g || idx < 0)
        return false;
    if (g->columnCount() < 2)
        g->setColumnCount(2);
    // The grid only grows: idx 5 in a grid of 3 rows makes it 6, while a larger grid keeps its
    // rows.
    if (g->rowCount() <= idx)
        g->setRowCount(idx + 1);
    // The cells hold house markup, drawn as such.
    if (!qobject_cast<HtmlItemDelegate *>(g->itemDelegate()))
        g->setItemDelegate(new HtmlItemDelegate(g));
    return true;
}

QTableWidgetItem *cell(QTableWidget *g, int row, int column)
{
    QTableWidgetItem *item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    return item;
}
} // namespace

void TZR_PHTMLGrid::DBF_VG(QTableWidget *g, const QString &nazwa, const QString &parametr, int &idx)
{
    if (!prepareRow(g, idx))
        return;
    cell(g, idx, 0)->setText(nazwa);
    cell(g, idx, 1)->setText(parametr + QLatin1Char(' '));
    ++idx;
}

void TZR_PHTMLGrid::DBF_VG_title(QTableWidget *g, const QString &nazwa, int &idx)
{
    if (!prepareRow(g, idx))
        return;
    g->setSpan(idx, 0, 1, 2);
    cell(g, idx, 0)->setText(nazwa);
    const QColor colour = StoredColor::toQColor(0xCEE0DF);
    // Colours every column, including those beyond the two merged ones when the grid is wider.
    for (int c = 0; c < g->columnCount(); ++c)
        cell(g, idx, c)->setBackground(colour);
    ++idx;
}

void TZR_PHTMLGrid::DBF_VG_separator(QTableWidget *g, int &idx)
{
    if (!prepareRow(g, idx))
        return;
    // The header's style minimum would otherwise keep the row at a text row's height.
    QHeaderView *rows = g->verticalHeader();
    // qMin can only lower the minimum, and it applies to all rows of the grid, not just this one.
    rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), 4));
    g->setRowHeight(idx, 4);
    ++idx;
}
