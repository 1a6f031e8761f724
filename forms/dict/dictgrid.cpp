/*
 * Binds a data set to a list grid and keeps the current row of the two in step. load() runs a
 * statement and puts the cursor on the first row; the value getters then read from the row the
 * grid shows as current. The free functions give the dictionary dialogs their shared colours and
 * window height.
 */
#include "forms/dict/dictgrid.h"

#include "framework/helpers/storedcolor.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/tvqdbgrid.h"

#include "framework/helpers/tmysystem.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace qbn {

void colourField(QLineEdit *edit, int rows)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, StoredColor::toQColor(TmyFibDataBase::FiltrEditColor(rows, edit->text())));
    edit->setPalette(pal);
}

TVQDBGrid *addDictGrid(QWidget *parent, const QString &name)
{
    auto *grid = new TVQDBGrid(parent);
    grid->setObjectName(name);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Highlight, Qt::blue);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    grid->setPalette(pal);
    return grid;
}

void paintColumns(TVQDBGrid *grid, StoredColor::TColor colour)
{
    for (TXColumn &column : grid->properties().Columns)
        column.Color = colour;
    grid->applyProperties();
}

void stretchToScreenHeight(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On a screen 1080 high with a task bar of 40 the window becomes 1080 - 40 - 10 = 1030 high.
    const int taskBar = Tmysystem::GetTaskBarHeight(screen->geometry(), screen->availableGeometry());
    window->move(window->x(), 1);
    window->resize(window->width(), screen->geometry().height() - taskBar - 10);
}

DictGrid::DictGrid(const QString &connectionName, TVQDBGrid *grid)
    : m_data(connectionName), m_source(m_data), m_grid(grid)
{
}

// The grid is not owned and would go on pointing at m_source, so it is detached first. The grid
// must therefore still exist when this object dies.
DictGrid::~DictGrid()
{
    m_grid->setSource(nullptr);
}

bool DictGrid::load(const DictStatement &st)
{
    // Detached while the data set is closed and refilled, so that the view cannot ask for rows
    // that are going away.
    m_grid->setSource(nullptr);
    m_data.close();
    // The next statement may have fewer parameters than the last, for instance after a filter was
    // emptied.
    m_data.clearParams();
    m_data.setSelectSql(st.sql);
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        m_data.setParam(it.key(), it.value());
    const bool ok = m_data.open();
    if (!ok)
        qWarning("dictionary list: %s", qUtf8Printable(m_data.lastError()));
    // Attached again after a failed read too; setCurrentRow then does nothing, as the list has no
    // rows.
    m_grid->setSource(&m_source);
    setCurrentRow(0);
    return ok;
}

int DictGrid::currentRow() const
{
    if (isEmpty())
        return -1;
    const int row = m_grid->currentIndex().row();
    // With rows present but no current index in the view, row 0 stands in, so a filled list always
    // yields a usable row.
    return row >= 0 && row < rowCount() ? row : 0;
}

void DictGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The data set's record number moves along with the view's current index.
    m_data.setRecNo(row);
    int column = 0;
    // The current index must sit on a shown column, or the view keeps no current row.
    while (column < m_grid->model()->columnCount() && m_grid->isColumnHidden(column))
        ++column;
    m_grid->setCurrentIndex(m_grid->model()->index(row, column));
    m_grid->selectRow(row);
}

QVariant DictGrid::value(const QString &field) const
{
    const int row = currentRow();
    const int column = m_data.fieldIndex(field);
    // An empty list or an unknown field gives an invalid QVariant, which converts to 0 or an empty
    // text.
    return row < 0 || column < 0 ? QVariant() : m_data.value(row, column);
}

qint64 DictGrid::firstColumnId() const
{
    const int row = currentRow();
    return row < 0 || m_data.fieldCount() == 0 ? 0 : m_data.value(row, 0).toLongLong();
}

bool DictGrid::moveToId(qint64 id)
{
    const int column = m_data.fieldIndex(QStringLiteral("ID"));
    if (column < 0)
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_data.value(row, column).toLongLong() == id) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace qbn
