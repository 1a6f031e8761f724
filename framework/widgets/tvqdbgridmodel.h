// The one model behind TVQDBGrid: the grid's columns (GridProperties) over any GridSource. Cells
// of value-list and date columns show their PickText; check-box cells give a check state,
// picture cells the indexed picture.
#pragma once

#include "framework/widgets/gridproperties.h"
#include "framework/widgets/gridsource.h"

#include <QAbstractTableModel>

TARVO_WIDGETS_BEGIN

class TVQDBGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell's value as the source holds it.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit TVQDBGridModel(GridProperties &properties, QObject *parent = nullptr);

    // The source is not owned; nullptr empties the grid. The columns follow its fields (see
    // GridProperties::setFields).
    void setSource(const GridSource *source);
    const GridSource *source() const { return m_source; }
    // The source's rows changed (a data set reopened, a table refilled).
    void reload();
    // The columns' set-up changed: titles, pick lists, alignment.
    void columnsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int sourceColumn(int column) const;

    GridProperties &m_props;
    const GridSource *m_source = nullptr;
    QList<int> m_sourceColumns;
};

TARVO_WIDGETS_END
