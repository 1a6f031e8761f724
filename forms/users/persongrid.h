// What the lists of users and of persons have in common: the Polish order of names, the sort
// orders, the highlight, rows drawn in a colour of their own, and the current row of the grid.
#pragma once

#include "framework/widgets/tvqdbgrid.h"

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

class DataSet;

namespace qbn {

// The orders offered by the sort box, in its index order.
const QStringList &personOrderNames();

// Texts compare as Polish, case ignored.
void usePolishOrder(DataSet &data);
void useListHighlight(TVQDBGrid *grid);
// Sorts by the order chosen in the sort box (an index of personOrderNames()).
void sortPersons(DataSet &data, int order);

// Of a row of ZR_USERS only the id, the names, function, department and profile are shown:
// passwords and the rest of the row never are.
void hideAllButUserColumns(const DataSet &data, TVQDBGrid *grid);

// The grid's current row, the first one when none is current; -1 when the list is empty or shut.
int currentPersonRow(const DataSet &data, const TVQDBGrid *grid);
QVariant currentPersonValue(const DataSet &data, const TVQDBGrid *grid, const QString &field);
// Makes the row of this id current; false when it is not in the list.
bool locatePerson(const DataSet &data, TVQDBGrid *grid, int id);

// Rows given a colour are drawn bold in it; the others as the grid draws them.
class MarkedRows : public QStyledItemDelegate, public CellFontSource
{
public:
    MarkedRows(QAbstractItemDelegate *gridDelegate, std::function<QColor(int)> colour, TVQDBGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QFont cellFont(const QModelIndex &index, const QFont &gridFont) const override;

private:
    QAbstractItemDelegate *m_gridDelegate;
    std::function<QColor(int)> m_colour;
};

} // namespace qbn
