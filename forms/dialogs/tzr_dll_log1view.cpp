/*
 * Lists logged events of one kind and period in a grid, and prints or deletes what is listed. A
 * change in either selector leads to query(), which reads the data set again, rebuilds the column
 * order and gives the rows back to the grid. The grid reads through ColumnOrder, which translates
 * its columns into data set fields, while RowDelegate colours the rows by kind. query() also
 * remembers the filter it used, and deleteShown() works from that memory. setup() supplies the
 * kinds and starts the first read.
 */
#include "forms/dialogs/tzr_dll_log1view.h"

#include "forms/dialogs/log1statements.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/report/reporttable.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/tdtselector.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

const QString DateTimeFormat = u"dd.mm.yyyy    hh:mm"_s;
const QString TimeFormat = u"hh:mm:ss"_s;
// White on blue, whatever the row's kind.
constexpr Log1Kinds::RowLook SelectedLook{0xFF0000, 0xFFFFFF};
// The grid's own cell margin, so coloured rows line up with the others.
constexpr int CellMargin = 2;

} // namespace

// The rows in the grid's column order: the calculated kind name stands before the event text,
// where a data set puts calculated columns last.
class TZR_DLL_Log1View::ColumnOrder final : public GridSource
{
public:
    explicit ColumnOrder(const DataSet &ds) : m_rows(ds), m_ds(ds) {}

    // Call after every open: the fields may have changed.
    void refresh()
    {
        static const QStringList Leading{u"ID"_s, u"CZAS"_s, u"TE"_s, u"USR"_s, u"typst"_s, u"EV"_s};
        m_columns.clear();
        // A leading field that the data set lacks is skipped, so the columns after it move one
        // place to the left.
        for (const QString &name : Leading)
            if (const int c = m_ds.fieldIndex(name); c >= 0)
                m_columns.append(c);
        // The remaining fields follow in data set order. With fields ID, TE, CZAS, X and typst the
        // result is ID, CZAS, TE, typst, X, each of them once.
        for (int c = 0; c < m_ds.fieldCount(); ++c)
            if (!m_columns.contains(c))
                m_columns.append(c);
    }

    int rowCount() const override { return m_rows.rowCount(); }
    // A closed data set has no columns here, even though the list from the last refresh is still
    // filled.
    int columnCount() const override { return m_ds.isOpen() ? int(m_columns.size()) : 0; }
    // From here down a grid column is translated into a field index first; the column has to be
    // below columnCount().
    QString fieldName(int column) const override { return m_rows.fieldName(m_columns.at(column)); }
    Kind fieldKind(int column) const override { return m_rows.fieldKind(m_columns.at(column)); }
    QVariant value(int row, int column) const override { return m_rows.value(row, m_columns.at(column)); }
    QString displayText(int row, int column) const override { return m_rows.displayText(row, m_columns.at(column)); }

private:
    DataSetGridSource m_rows;
    const DataSet &m_ds;
    QList<int> m_columns;
};

// Paints the rows of configured kinds and the selected row in their colours; every other cell is
// left to the grid's own painter.
class TZR_DLL_Log1View::RowDelegate : public QStyledItemDelegate
{
public:
    // The grid is the parent and so owns this delegate. A Qt view does not delete a delegate that
    // is replaced, so the grid's own painter can still be called.
    RowDelegate(const TZR_DLL_Log1View &view, QAbstractItemDelegate *gridDelegate, TVQDBGrid *grid)
        : QStyledItemDelegate(grid), m_view(view), m_gridDelegate(gridDelegate), m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        std::optional<Log1Kinds::RowLook> look;
        // Selection goes before the kind, so a selected row looks the same whatever its kind.
        if (option.state.testFlag(QStyle::State_Selected))
            look = SelectedLook;
        else
            look = m_view.m_kinds.look(kindOfRow(index.row()));
        if (!look) {
            m_gridDelegate->paint(painter, option, index);
            return;
        }
        const GridProperties &props = m_grid->properties();
        painter->save();
        painter->fillRect(option.rect, StoredColor::toQColor(look->background));
        // The right side gives up one pixel more than the left, which keeps the text off the
        // column line. A cell 100 wide leaves 95 for the text.
        const QRect textRect = option.rect.adjusted(CellMargin, 0, -CellMargin - 1, 0);
        painter->setFont(option.font);
        painter->setPen(StoredColor::toQColor(look->text));
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                          QFontMetrics(option.font)
                              .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
        // The fill covers the whole cell, so the grid lines are drawn again on top of it, and only
        // where the grid's options ask for them.
        if (props.Options.testFlag(dgColLines)) {
            painter->setPen(StoredColor::toQColor(props.DataColLineColor));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
        if (props.Options.testFlag(dgRowLines)) {
            painter->setPen(StoredColor::toQColor(props.DataRowLineColor));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        painter->restore();
    }

private:
    // Reads the kind from the data set and not from the index, because the TE column is hidden. A
    // missing field or a row outside the data counts as kind 0.
    int kindOfRow(int row) const
    {
        const DataSet &ds = m_view.m_data;
        const int te = ds.fieldIndex(u"TE"_s);
        return te < 0 || row < 0 || row >= ds.recordCount() ? 0 : ds.value(row, te).toInt();
    }

    const TZR_DLL_Log1View &m_view;
    QAbstractItemDelegate *m_gridDelegate;
    TVQDBGrid *m_grid;
};

TZR_DLL_Log1View::TZR_DLL_Log1View(const QString &connectionName, const Clock &clock, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName), m_clock(clock), m_data(connectionName),
      m_source(std::make_unique<ColumnOrder>(m_data))
{
    setObjectName(u"ZR_DLL_Log1View"_s);
    resize(914, 663);
    centerWhenShown();

    QWidget *top = addPanel(this, u"Panel1"_s, 41);
    XiButton2 = addButton(top, u"XiButton2"_s, u"Drukuj"_s, QRect(8, 6, 105, 29));
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setGeometry(121, 9, 220, 24);
    HTMLComboBox1 = new QComboBox(top);
    HTMLComboBox1->setObjectName(u"HTMLComboBox1"_s);
    HTMLComboBox1->setGeometry(349, 9, 430, 24);

    XDBGrid2 = new TVQDBGrid(this);
    XDBGrid2->setObjectName(u"XDBGrid2"_s);
    XDBGrid2->SetStyl(1, false);
    // The current delegate is fetched as an argument, before the call replaces it, and is kept for
    // the rows without colours.
    XDBGrid2->setItemDelegate(new RowDelegate(*this, XDBGrid2->itemDelegate(), XDBGrid2));

    QWidget *bottom = addPanel(this, u"Panel2"_s, 41);
    XiButton1 = addButton(bottom, u"XiButton1"_s, u"Usuń wszytskie widoczne rekordy"_s, QRect(8, 6, 260, 29));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    // The stretch of 1 gives the grid all the spare height; the two panels keep theirs.
    layout->addWidget(XDBGrid2, 1);
    layout->addWidget(bottom);

    m_data.setDisplayFormats({DateTimeFormat, QString(), TimeFormat, QString()});

    DTSelector1 = new TDTSelector(m_clock, this);
    DTSelector1->setDateOnly(true);
    DTSelector1->Setup(HTMLComboBox1, 26, 27);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { query(); });
    connect(DTSelector1, &TDTSelector::OnChange, this, [this] { query(); });
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_Log1View::deleteShown);
    connect(XiButton2, &TXiButton::clicked, this, &TZR_DLL_Log1View::print);
}

TZR_DLL_Log1View::~TZR_DLL_Log1View()
{
    // The grid outlives the rows it reads (QDialog's destructor still lays it out).
    XDBGrid2->setSource(nullptr);
}

void TZR_DLL_Log1View::setup(const QString &caption, const Log1Kinds &kinds, bool allowDelete)
{
    // Refilling the box and resetting the period can each signal a change. The flag makes query()
    // return at once during this, and a single read follows when everything is set.
    nosort = true;
    setWindowTitle(caption);
    // Stored before the first read, since the filter rows, the kind names and the row colours are
    // all taken from this copy.
    m_kinds = kinds;
    ComboBox1->clear();
    ComboBox1->addItems(m_kinds.filterRows());
    ComboBox1->setCurrentIndex(0);
    DTSelector1->SetBM();
    nosort = false;
    query();
    XiButton1->setVisible(allowDelete);
}

void TZR_DLL_Log1View::query()
{
    if (nosort)
        return;
    // An empty box has index -1, which is treated as 0. The row number itself is used as the kind,
    // so the order of filterRows() matters.
    const int kind = std::max(0, ComboBox1->currentIndex());
    const Log1Statement st = Log1Statements::select(kind, DTSelector1->DTStart(), DTSelector1->DTStop());
    m_data.close();
    m_data.setSelectSql(st.sql());
    // Values bound for the previous statement must not stay behind when the new one has fewer
    // parameters.
    m_data.clearParams();
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        m_data.setParam(it.key(), it.value());
    // The kind's name is worked out per row from TE, so it follows the kinds given to setup() and
    // needs no column in the table.
    m_data.addCalculatedField(u"typst"_s, QMetaType(QMetaType::QString), [this](const DataSet &ds, int row) {
        return QVariant(m_kinds.name(ds.value(row, ds.fieldIndex(u"TE"_s)).toInt()));
    });
    // The grid lets go of the rows while they are read again.
    XDBGrid2->setSource(nullptr);
    // A failed read is logged and the method goes on: ColumnOrder reports no columns for a closed
    // data set, and setupColumns() returns early.
    if (!m_data.open())
        qWarning("ZDLLLog1View: %s", qUtf8Printable(m_data.lastError()));
    // Kept for deleteShown(), which has to repeat the filter of the list on screen and not read
    // the selectors anew.
    m_shownKind = kind;
    m_shownStart = DTSelector1->DTStart();
    m_shownStop = DTSelector1->DTStop();
    // The column list has to be rebuilt before the grid gets the source back, as the grid asks for
    // its columns through it.
    m_source->refresh();
    XDBGrid2->setSource(m_source.get());
    setupColumns();
}

void TZR_DLL_Log1View::setupColumns()
{
    if (!m_data.isOpen())
        return;
    XDBGrid2->Column_As_string(u"czas"_s, u"Czas"_s, 135, 0, 0);
    XDBGrid2->Column_As_string(u"usr"_s, u"Użytkownik"_s, 140, 0, 0);
    XDBGrid2->Column_As_string(u"typst"_s, u"Typ zdarzenia"_s, 180, 180, 180);
    XDBGrid2->Column_As_string(u"ev"_s, u"Zdarzenie"_s, 486, 0, 0);
    XDBGrid2->Column_Visible(u"id"_s, false);
    XDBGrid2->Column_Visible(u"te"_s, false);
    // Style 1 colours the titles of the columns it finds, and these are new after every read.
    XDBGrid2->SetStyl(1, false);
}

// Finds the highest ID among the rows read. All rows are looked at, so the order of the list does
// not matter: 7, 12, 9 gives 12. An empty list or a missing ID field gives 0.
qint64 TZR_DLL_Log1View::shownUpperId() const
{
    const int id = m_data.fieldIndex(u"ID"_s);
    qint64 upper = 0;
    if (id >= 0)
        for (int row = 0; row < m_data.recordCount(); ++row)
            upper = std::max(upper, m_data.value(row, id).toLongLong());
    return upper;
}

void TZR_DLL_Log1View::deleteShown()
{
    if (!ZDLLYesNo(u"Usunąć wszystkie widoczne rekordy ??  "_s))
        return;
    // Everything here describes the list as it was read: the remembered kind and period, and the
    // highest ID in it.
    const Log1Statement st = Log1Statements::deleteShown(m_shownKind, m_shownStart, m_shownStop, shownUpperId());
    // A failed delete is rolled back by execSql and the list stays as it was.
    QString error;
    if (!DataSet::execSql(m_connection, st.sql(), st.params, &error))
        qWarning("ZDLLLog1View: %s", qUtf8Printable(error));
    // Runs after a failure as well, so the grid shows what the table really holds.
    query();
}

// Prints the rows already in memory without a new read, so the report matches the grid. The kind's
// name and the ID are left out.
void TZR_DLL_Log1View::print()
{
    ReportTable table;
    table.header = windowTitle();
    table.columns = {{u"czas"_s, u"Czas"_s, 130, 0}, {u"usr"_s, u"Użytkownik"_s, 140, 0}, {u"ev"_s, u"Zdarzenie"_s, 422, 0}};
    const int czas = m_data.fieldIndex(u"CZAS"_s);
    const int usr = m_data.fieldIndex(u"USR"_s);
    const int ev = m_data.fieldIndex(u"EV"_s);
    // If one of the fields is missing the report still opens, with its header and columns but no
    // rows.
    if (czas >= 0 && usr >= 0 && ev >= 0)
        for (int row = 0; row < m_data.recordCount(); ++row)
            table.rows.append({m_data.displayText(row, czas), m_data.value(row, usr).toString(),
                               m_data.value(row, ev).toString()});
    // Table and tool are declared before the preview that is given them, so they are destroyed
    // after it.
    TFR_Tool tool(m_clock);
    ReportPreviewWindow preview(table, tool, this);
    preview.run();
}

} // namespace qbn
