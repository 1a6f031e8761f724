// One grid over one data set, as the dictionary and snippet lists use it: read, the current
// row, a move to a row by its ID.
#pragma once

#include "forms/dict/dictstatements.h"
#include "framework/helpers/storedcolor.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/datasetgridsource.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

namespace qbn {

class TVQDBGrid;

// Colours a filter field by what it found: the house colours for an empty field, rows or none.
void colourField(QLineEdit *edit, int rows);

// A list grid with the library's selection colours: white on blue.
TVQDBGrid *addDictGrid(QWidget *parent, const QString &name);
// Gives every column of the grid this background and shows the change.
void paintColumns(TVQDBGrid *grid, StoredColor::TColor colour);
// Moves the window to the top of its screen and makes it as tall as the screen above the task bar.
void stretchToScreenHeight(QWidget *window);

class DictGrid
{
public:
    DictGrid(const QString &connectionName, TVQDBGrid *grid);
    ~DictGrid();
    DictGrid(const DictGrid &) = delete;
    DictGrid &operator=(const DictGrid &) = delete;

    // Reads the rows again; the first becomes current. False (and an empty list) on failure.
    bool load(const DictStatement &st);
    const DataSet &data() const { return m_data; }
    QString lastError() const { return m_data.lastError(); }
    int rowCount() const { return m_data.isOpen() ? m_data.recordCount() : 0; }
    bool isEmpty() const { return rowCount() == 0; }

    // The grid's current row; -1 on an empty list.
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant value(const QString &field) const;
    // The current row's first column, its ID in every table here; 0 on an empty list.
    qint64 firstColumnId() const;
    // Makes the row with this ID current; false (current row kept) when there is none.
    bool moveToId(qint64 id);

private:
    DataSet m_data;
    DataSetGridSource m_source;
    TVQDBGrid *m_grid;
};

} // namespace qbn
