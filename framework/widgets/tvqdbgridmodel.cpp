/*
 * Presents a GridSource as a table model whose columns are those of the grid's properties. Setting
 * a source rebuilds the column list from its fields and records for each column which source
 * column feeds it; data() then goes through that map for each cell. The properties are held by
 * reference and shared with the grid, so a changed set-up shows as soon as columnsChanged tells
 * the views to ask again.
 */
#include "framework/widgets/tvqdbgridmodel.h"

#include <QStringList>

TARVO_WIDGETS_BEGIN

TVQDBGridModel::TVQDBGridModel(GridProperties &properties, QObject *parent)
    : QAbstractTableModel(parent), m_props(properties)
{
}

void TVQDBGridModel::setSource(const GridSource *source)
{
    beginResetModel();
    m_source = source;
    QStringList fields;
    if (source)
        for (int c = 0; c < source->columnCount(); ++c)
            fields.append(source->fieldName(c));
    // The properties may arrange columns in their own way, so the map is built afterwards by field
    // name. A column whose field the source lacks is meant to map to -1, as is any column without
    // a source.
    m_props.setFields(fields);
    m_sourceColumns.clear();
    for (const TXColumn &column : std::as_const(m_props.Columns))
        m_sourceColumns.append(source ? source->columnOf(column.FieldName) : -1);
    endResetModel();
}

// A full reset with the same source: fields and map are read again, and the views drop their
// selection and current cell.
void TVQDBGridModel::reload()
{
    setSource(m_source);
}

void TVQDBGridModel::columnsChanged()
{
    // Without columns or rows the last index would be -1, and the signals would carry an invalid
    // range.
    if (columnCount() == 0)
        return;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A valid parent is a cell, and cells in a table have no children, hence 0.
int TVQDBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int TVQDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sourceColumns.size());
}

int TVQDBGridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_sourceColumns.size() ? m_sourceColumns[column] : -1;
}

QVariant TVQDBGridModel::data(const QModelIndex &index, int role) const
{
    const int sc = sourceColumn(index.column());
    // Unmapped columns and positions past either list give an empty value, so the lines below can
    // index freely.
    if (!m_source || sc < 0 || index.row() < 0 || index.row() >= rowCount()
        || index.column() >= m_props.Columns.size())
        return {};
    const TXColumn &column = m_props.Columns[index.column()];
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // The check box or picture takes the place of the text, so no raw value is drawn beside
        // it.
        if (column.CheckBox || column.Images)
            return {};
        return GridProperties::pickedText(column, m_source->displayText(row, sc));
    case ValueRole:
        return m_source->value(row, sc);
    case Qt::CheckStateRole:
        if (!column.CheckBox)
            return {};
        if (const auto ticked = GridProperties::checkState(column, m_source->value(row, sc).toString()))
            return *ticked ? Qt::Checked : Qt::Unchecked;
        // The value matched neither the ticked nor the unticked state, which shows as the third
        // one.
        return Qt::PartiallyChecked;
    case Qt::DecorationRole: {
        if (!column.Images)
            return {};
        bool ok = false;
        const int i = m_source->value(row, sc).toInt(&ok);
        // A value that is no number, or no position in the picture list, leaves the cell empty.
        if (!ok || i < 0 || i >= column.Images->size())
            return {};
        return column.Images->at(i);
    }
    case Qt::TextAlignmentRole: {
        TAlignment a = TAlignment::taLeftJustify;
        // An alignment set on the column wins; otherwise integers and floats go right and the rest
        // left.
        if (column.Alignment)
            a = *column.Alignment;
        else if (const auto kind = m_source->fieldKind(sc);
                 kind == GridSource::Kind::Integer || kind == GridSource::Kind::Float)
            a = TAlignment::taRightJustify;
        const Qt::Alignment h = a == TAlignment::taCenter       ? Qt::AlignHCenter
                                : a == TAlignment::taRightJustify ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TVQDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_props.Columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_props.Columns[section].Title.Caption;
    // Tells whoever measures the titles that they wrap, as the grid's header draws them.
    if (role == Qt::TextAlignmentRole && m_props.TitleLines > 1)
        return int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    return {};
}

Qt::ItemFlags TVQDBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

TARVO_WIDGETS_END
