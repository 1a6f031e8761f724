// The in-memory table the reports fill row by row, as an item model the grids show; the rows
// and columns themselves live in MemoryTable, which reports read without widgets.
#pragma once

#include "framework/views/memtable/memorytable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>

class QTableView;

class TVelmarVDS : public QAbstractTableModel
{
    Q_OBJECT

public:
    using ScrollHandler = std::function<void(TVelmarVDS &)>;

    explicit TVelmarVDS(QObject *parent = nullptr);

    // Starts over with no fields; binds the grid (if any) and keeps AScroll as the after-scroll
    // handler (none when empty).
    void MakeVDS(ScrollHandler AScroll, QTableView *xdbgrid);
    // One more grid on the same rows; replaces the after-scroll handler.
    void AddGrid(ScrollHandler AScroll, QTableView *xdbgrid);

    bool AddInt(const QString &aField) { return m_table.AddInt(aField); }
    bool AddStr(const QString &aField, int aSize) { return m_table.AddStr(aField, aSize); }
    bool AddFloat(const QString &aField, const QString &aFormat) { return m_table.AddFloat(aField, aFormat); }
    bool GAddInt(const QString &aField, const QString &aName, int gWidth)
    {
        return m_table.GAddInt(aField, aName, gWidth);
    }
    bool GAddStr(const QString &aField, int aSize, const QString &aName, int gWidth)
    {
        return m_table.GAddStr(aField, aSize, aName, gWidth);
    }
    bool GAddFloat(const QString &aField, const QString &aFormat, const QString &aName, int gWidth)
    {
        return m_table.GAddFloat(aField, aFormat, aName, gWidth);
    }
    void SetGridFieldParam(bool aBold, bool aRight, StoredColor::TColor aColor)
    {
        m_table.SetGridFieldParam(aBold, aRight, aColor);
    }

    void CreateDS();
    // Column widths of the grid fields; titles, bold and alignment come from the model's roles.
    void GridCreateColumns(QTableView *grid);
    void ResetDS();
    // The grids stop repainting and following the current row, and the after-scroll handler is
    // not called, until Enable.
    void Disable();
    void Enable();
    void DSNawigate(quint8 nrc);

    // Adds a row, stored at once, and makes it current.
    bool Append();
    QString FBN(const QString &aField) const { return m_table.FBN(aField); }
    int FBNI(const QString &aField) const { return m_table.FBNI(aField); }
    bool SStr(const QString &aField, const QString &value);
    bool SInt(const QString &aField, int value);
    bool Sfloat(const QString &aField, double value);
    bool NoRecord() const { return m_table.NoRecord(); }
    void Sort(const QList<MemoryTable::SortKey> &keys);

    const MemoryTable &table() const { return m_table; }
    const QList<QPointer<QTableView>> &grids() const { return m_grids; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void bindGrid(QTableView *grid);
    void showCurrentRow();
    void deliverScroll();
    void currentRowEdited();

    MemoryTable m_table;
    ScrollHandler m_extScroll;
    QList<QPointer<QTableView>> m_grids;
    bool m_disabled = false;
    bool m_scrollPending = false;
    // Set while the grids are moved to the current row, so their echo is not taken as a click.
    bool m_following = false;
};
