/*
 * Shared helpers for grids that list people: text order, sorting, column hiding, finding the
 * current row and colouring rows. usePolishOrder() stores its comparison in the DataSet, so it
 * belongs before sortPersons(). The row helpers take a grid row and a DataSet row to be the same
 * number. MarkedRows wraps the grid's own delegate and draws by itself only unselected rows that
 * have a colour.
 */
#include "forms/users/persongrid.h"

#include "framework/helpers/storedcolor.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QCollator>
#include <QPainter>

#include <memory>

using namespace Qt::StringLiterals;

namespace qbn {

const QStringList &personOrderNames()
{
    // The positions must match the cases in sortPersons(): index 1 sorts by wydzial, then
    // nazwisko.
    static const QStringList names = {u"Nazwisko"_s, u"Wydział, Nazwisko"_s, u"Funkcja, Nazwisko"_s, u"Numer ID"_s};
    return names;
}

void usePolishOrder(DataSet &data)
{
    auto collator = std::make_shared<QCollator>(QLocale(QLocale::Polish, QLocale::Poland));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // The lambda shares ownership of the collator, which therefore lives as long as the DataSet
    // keeps the comparison.
    data.setTextComparison([collator](const QString &a, const QString &b) { return collator->compare(a, b); });
}

void useListHighlight(TVQDBGrid *grid)
{
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xA0));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    grid->setPalette(pal);
}

void sortPersons(DataSet &data, int order)
{
    // Stable sorts, the last key first.
    const int nazwiskoCol = data.fieldIndex(u"nazwisko"_s);
    switch (order) {
    case 1:
        // Example with (wydzial, nazwisko): B-N, A-Z, A-K becomes A-K, B-N, A-Z by name, then A-K,
        // A-Z, B-N by department, names still in order within A.
        data.sort(nazwiskoCol);
        data.sort(data.fieldIndex(u"wydzial"_s));
        break;
    case 2:
        data.sort(nazwiskoCol);
        data.sort(data.fieldIndex(u"funkcja"_s));
        break;
    case 3:
        data.sort(data.fieldIndex(u"id"_s));
        break;
    // Index 0 and any unknown index, such as -1 from a box without a selection, sort by surname.
    default:
        data.sort(nazwiskoCol);
        break;
    }
}

void hideAllButUserColumns(const DataSet &data, TVQDBGrid *grid)
{
    // A list of what to show rather than what to hide: a column added to the query later stays
    // hidden until it is named here.
    static const QStringList shown = {u"id"_s, u"nazwisko"_s, u"imie"_s, u"funkcja"_s, u"wydzial"_s, u"profiln"_s};
    for (const QString &name : data.fieldNames()) {
        if (!shown.contains(name, Qt::CaseInsensitive))
            grid->Column_Visible(name, false);
    }
}

int currentPersonRow(const DataSet &data, const TVQDBGrid *grid)
{
    const int count = data.isOpen() ? data.recordCount() : 0;
    if (count == 0)
        return -1;
    const int row = grid->currentIndex().row();
    // An index beyond the list falls back to the first row: row 7 with 5 records gives 0, as does
    // -1 when nothing is current.
    return row >= 0 && row < count ? row : 0;
}

// An empty list or an unknown field gives an invalid QVariant, which toInt() turns into 0.
QVariant currentPersonValue(const DataSet &data, const TVQDBGrid *grid, const QString &field)
{
    const int row = currentPersonRow(data, grid);
    const int col = data.fieldIndex(field);
    return row < 0 || col < 0 ? QVariant() : data.value(row, col);
}

bool locatePerson(const DataSet &data, TVQDBGrid *grid, int id)
{
    const int col = data.fieldIndex(u"id"_s);
    // Testing col in the loop condition makes a DataSet without an id column end as not found.
    for (int row = 0; col >= 0 && row < data.recordCount(); ++row) {
        if (data.value(row, col).toInt() == id) {
            grid->setCurrentIndex(grid->model()->index(row, 1));
            return true;
        }
    }
    return false;
}

// The grid is the Qt parent and is also read back through parent() in paint(), so it must be a
// real TVQDBGrid. The wrapped delegate is not owned and has to outlive this object.
MarkedRows::MarkedRows(QAbstractItemDelegate *gridDelegate, std::function<QColor(int)> colour, TVQDBGrid *grid)
    : QStyledItemDelegate(grid)
    , m_gridDelegate(gridDelegate)
    , m_colour(std::move(colour))
{
}

// Uses the same colour test as paint(), so text measured with this font matches the bold text
// drawn there; change both together.
QFont MarkedRows::cellFont(const QModelIndex &index, const QFont &gridFont) const
{
    QFont f(gridFont);
    if (m_colour(index.row()).isValid())
        f.setBold(true);
    return f;
}

void MarkedRows::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The callback runs for each painted cell, so it should be quick.
    const QColor colour = m_colour(index.row());
    if (!colour.isValid()) {
        m_gridDelegate->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem look(option);
    look.font.setBold(true);
    const auto *grid = qobject_cast<const TVQDBGrid *>(parent());
    const GridProperties &props = grid->properties();
    // A selected row keeps the grid's highlight and gains only the bold font. The column test also
    // guards the Columns access below, where an index past the end would be out of range.
    if (option.state.testFlag(QStyle::State_Selected) || index.column() >= props.Columns.size()) {
        m_gridDelegate->paint(painter, look, index);
        return;
    }
    // The grid draws its own text colour; an unselected marked row is drawn here instead.
    painter->save();
    painter->fillRect(option.rect, StoredColor::toQColor(props.Columns[index.column()].Color, Qt::white));
    painter->setFont(look.font);
    painter->setPen(colour);
    // The text is inset by 2 on the left and 3 on the right, so a cell 100 wide leaves 95, which
    // is also the width used for shortening it.
    const QRect text = option.rect.adjusted(2, 0, -3, 0);
    painter->drawText(text, int(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt())) | Qt::TextSingleLine,
                      QFontMetrics(look.font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace qbn
