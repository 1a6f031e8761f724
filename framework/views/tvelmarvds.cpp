/*
 * Presents an in-memory table through Qt's model interface and keeps the attached grids on the
 * table's current row. Movement goes both ways: a new current row in a grid moves the table, and a
 * move of the table is selected in the grids. The table's scroll callback merely raises a flag;
 * deliverScroll() hands it to the owner's handler once the grids have followed. Changes to rows or
 * their order run between the matching model signals, so callers should make them through these
 * methods.
 */
#include "framework/views/tvelmarvds.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <utility>

TVelmarVDS::TVelmarVDS(QObject *parent)
    : QAbstractTableModel(parent)
{
    MakeVDS({}, nullptr);
}

void TVelmarVDS::MakeVDS(ScrollHandler AScroll, QTableView *xdbgrid)
{
    beginResetModel();
    // The assignment also replaces the scroll callback, so it has to be installed again
    // afterwards.
    m_table = MemoryTable{};
    // The owner hears of a move only once the grids know the new rows, never between a model's
    // begin and end signals, so its handler may read anything.
    m_table.ExtScroll = [this] { m_scrollPending = true; };
    endResetModel();
    m_extScroll = std::move(AScroll);
    bindGrid(xdbgrid);
}

void TVelmarVDS::AddGrid(ScrollHandler AScroll, QTableView *xdbgrid)
{
    // There is one handler for all grids: the last one passed replaces the earlier one, even if it
    // is empty.
    m_extScroll = std::move(AScroll);
    bindGrid(xdbgrid);
}

void TVelmarVDS::bindGrid(QTableView *grid)
{
    if (!grid)
        return;
    // Must come before the connect below, because setModel() gives the view a new selection model.
    grid->setModel(this);
    m_grids.append(grid);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // m_following marks selections made by showCurrentRow(); without this test they
                // would come back here as user moves.
                if (m_following || !current.isValid())
                    return;
                m_table.MoveTo(current.row());
                showCurrentRow();
                deliverScroll();
            });
    showCurrentRow();
}

void TVelmarVDS::deliverScroll()
{
    if (!m_scrollPending)
        return;
    // Cleared before the call, so a move made inside the handler can raise the flag again.
    m_scrollPending = false;
    if (m_extScroll)
        m_extScroll(*this);
}

void TVelmarVDS::showCurrentRow()
{
    if (m_disabled)
        return;
    const int row = m_table.currentRow();
    m_following = true;
    for (const QPointer<QTableView> &grid : std::as_const(m_grids)) {
        // Skips grids that were destroyed or have since been given another model, for which this
        // model's indexes would be wrong.
        if (!grid || grid->model() != this)
            continue;
        QItemSelectionModel *selection = grid->selectionModel();
        if (row < 0) {
            selection->clearCurrentIndex();
            continue;
        }
        if (selection->currentIndex().row() == row)
            continue;
        // Keeps the grid's current column; without a current cell it is -1, which becomes 0.
        const int column = std::max(0, selection->currentIndex().column());
        selection->setCurrentIndex(index(row, column),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_following = false;
}

void TVelmarVDS::CreateDS()
{
    beginResetModel();
    m_table.CreateDS();
    endResetModel();
}

void TVelmarVDS::GridCreateColumns(QTableView *grid)
{
    if (!grid)
        return;
    for (int c = 0; c < m_table.columnCount(); ++c)
        grid->setColumnWidth(c, m_table.column(c).GridWidth);
}

void TVelmarVDS::ResetDS()
{
    beginResetModel();
    m_table.ResetDS();
    endResetModel();
}

void TVelmarVDS::Disable()
{
    // Calls are not counted: a single Enable() ends any number of Disable() calls.
    m_disabled = true;
    m_table.disable_scroll = true;
    for (const QPointer<QTableView> &grid : std::as_const(m_grids))
        if (grid)
            grid->setUpdatesEnabled(false);
}

void TVelmarVDS::Enable()
{
    m_disabled = false;
    m_table.disable_scroll = false;
    for (const QPointer<QTableView> &grid : std::as_const(m_grids))
        if (grid)
            grid->setUpdatesEnabled(true);
    // Works only after m_disabled is cleared; catches up with moves made in the meantime.
    showCurrentRow();
}

void TVelmarVDS::DSNawigate(quint8 nrc)
{
    m_table.DSNawigate(nrc);
    showCurrentRow();
    deliverScroll();
}

bool TVelmarVDS::Append()
{
    // Tested before beginInsertRows(), which must not announce a row that is then not added.
    if (!m_table.isCreated())
        return false;
    const int row = m_table.rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_table.Append();
    endInsertRows();
    showCurrentRow();
    deliverScroll();
    return true;
}

void TVelmarVDS::currentRowEdited()
{
    const int row = m_table.currentRow();
    if (row >= 0 && m_table.columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, m_table.columnCount() - 1));
}

bool TVelmarVDS::SStr(const QString &aField, const QString &value)
{
    const bool ok = m_table.SStr(aField, value);
    if (ok)
        currentRowEdited();
    return ok;
}

bool TVelmarVDS::SInt(const QString &aField, int value)
{
    const bool ok = m_table.SInt(aField, value);
    if (ok)
        currentRowEdited();
    return ok;
}

bool TVelmarVDS::Sfloat(const QString &aField, double value)
{
    const bool ok = m_table.Sfloat(aField, value);
    if (ok)
        currentRowEdited();
    return ok;
}

void TVelmarVDS::Sort(const QList<MemoryTable::SortKey> &keys)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // from holds the old row for each new row, and to is its inverse. With from = {2, 0, 1}, to
    // becomes {1, 2, 0}: the record at old row 2 is now at row 0.
    const QList<int> from = m_table.Sort(keys);
    QList<int> to(from.size());
    for (int i = 0; i < from.size(); ++i)
        to[from.at(i)] = i;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    // Moves the views' stored indexes along with their records; a row missing from the mapping
    // keeps its number.
    for (const QModelIndex &p : persistent)
        moved.append(index(to.value(p.row(), p.row()), p.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TVelmarVDS::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TVelmarVDS::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant TVelmarVDS::data(const QModelIndex &index, int role) const
{
    // Rejects foreign or out-of-range indexes before they reach the column lookup.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TVelmarVDSFR &column = m_table.column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_table.cellText(index.row(), index.column());
    case Qt::EditRole:
        // The unformatted value, looked up by the column's slot rather than its position in the
        // grid.
        return m_table.value(index.row(), m_table.columnSlot(index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (column.GridRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::FontRole:
        if (column.GridBold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TVelmarVDS::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_table.columnCount())
        return m_table.column(section).aName;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TVelmarVDS::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_table.columnCount())
        return;
    Sort({{m_table.column(column).aField, order == Qt::DescendingOrder}});
}
