#include "framework/widgets/tvqdbgrid.h"

#include "framework/widgets/gridpainter.h"
#include "framework/widgets/gridsortorder.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

TARVO_WIDGETS_BEGIN

class TVQDBGrid::Header : public QHeaderView
{
public:
    Header(Qt::Orientation orientation, TVQDBGrid *grid) : QHeaderView(orientation, grid), m_grid(grid) {}

    Qt::KeyboardModifiers pressModifiers = Qt::NoModifier;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const GridProperties &props = m_grid->m_props;
        if (orientation() == Qt::Vertical) {
            GridPainter::paintIndicator(*painter, rect, props, m_grid->currentIndex().row() == logicalIndex);
        } else if (logicalIndex >= 0 && logicalIndex < props.Columns.size()) {
            GridPainter::paintTitle(*painter, rect, font(), props, props.Columns[logicalIndex]);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        pressModifiers = event->modifiers();
        QHeaderView::mousePressEvent(event);
    }

private:
    TVQDBGrid *m_grid;
};

class TVQDBGrid::CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TVQDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridProperties &props = m_grid->m_props;
        if (index.column() >= props.Columns.size())
            return;
        GridPainter::CellContent content;
        content.text = index.data(Qt::DisplayRole).toString();
        content.alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (const QVariant check = index.data(Qt::CheckStateRole); check.isValid())
            content.check = Qt::CheckState(check.toInt());
        content.picture = index.data(Qt::DecorationRole).value<QPixmap>();
        GridPainter::paintCell(*painter, option.rect, option.font, props, props.Columns[index.column()],
                               content, option.state.testFlag(QStyle::State_Selected), m_grid->hasFocus());
    }

private:
    TVQDBGrid *m_grid;
};

TVQDBGrid::TVQDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TVQDBGridModel(m_props, this)), m_titles(new Header(Qt::Horizontal, this)),
      m_indicator(new Header(Qt::Vertical, this))
{
    setHorizontalHeader(m_titles);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setEditTriggers(NoEditTriggers);
    m_titles->setHighlightSections(false);
    m_indicator->setHighlightSections(false);
    connect(m_titles, &QHeaderView::sectionClicked, this, &TVQDBGrid::titleClicked);
    connect(m_titles, &QHeaderView::sectionResized, this, &TVQDBGrid::sectionResized);
    // The indicator marks the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, m_indicator,
            [this] { m_indicator->viewport()->update(); });
    applyProperties();
}

TVQDBGrid::~TVQDBGrid() = default;

void TVQDBGrid::setSource(const GridSource *source)
{
    m_model->setSource(source);
    applyProperties();
}

void TVQDBGrid::reload()
{
    m_model->reload();
    applyProperties();
}

void TVQDBGrid::applyProperties()
{
    const TXDBGridOptions o = m_props.Options;
    const int fontHeight = fontMetrics().height();
    m_titles->setVisible(o.testFlag(dgTitles));
    m_titles->setFixedHeight(GridPainter::titleHeight(m_props, fontHeight));
    m_titles->setSectionsClickable(o.testFlag(dgTitleButtons));
    m_titles->setSectionResizeMode(o.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_titles->setMinimumSectionSize(1); // the columns keep their own limits (WidthMin)
    m_indicator->setVisible(o.testFlag(dgIndicator));
    m_indicator->setFixedWidth(GridPainter::IndicatorWidth);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setDefaultSectionSize(GridPainter::dataRowHeight(m_props, fontHeight));
    setSelectionBehavior(o.testFlag(dgRowSelect) ? SelectRows : SelectItems);
    setSelectionMode(o.testFlag(dgMultiSelect) ? ExtendedSelection : SingleSelection);
    setTabKeyNavigation(o.testFlag(dgTabs));
    setVerticalScrollMode(o.testFlag(dgRowScroll) ? ScrollPerItem : ScrollPerPixel);
    setFrameShape(m_props.BorderStyle == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::Box);
    const bool horizontal = m_props.ScrollBars == TScrollStyle::ssHorizontal || m_props.ScrollBars == TScrollStyle::ssBoth;
    const bool vertical = m_props.ScrollBars == TScrollStyle::ssVertical || m_props.ScrollBars == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    applyColumns();
    m_model->columnsChanged();
    m_titles->viewport()->update();
    m_indicator->viewport()->update();
    viewport()->update();
}

void TVQDBGrid::applyColumns()
{
    m_applying = true;
    for (int i = 0; i < m_props.Columns.size() && i < m_model->columnCount(); ++i) {
        const TXColumn &column = m_props.Columns[i];
        setColumnHidden(i, !column.Visible);
        setColumnWidth(i, column.Width);
    }
    m_applying = false;
}

void TVQDBGrid::sectionResized(int section, int, int newSize)
{
    if (m_applying || section < 0 || section >= m_props.Columns.size() || newSize == 0)
        return;
    TXColumn &column = m_props.Columns[section];
    int width = newSize;
    if (column.WidthMin >= 0)
        width = std::max(width, column.WidthMin);
    if (column.WidthMax >= 0)
        width = std::min(width, column.WidthMax);
    column.Width = width;
    if (width != newSize) {
        m_applying = true;
        setColumnWidth(section, width);
        m_applying = false;
    }
}

void TVQDBGrid::titleClicked(int section)
{
    if (!m_props.sortsByTitle(section))
        return;
    const bool add = m_titles->pressModifiers.testFlag(Qt::ControlModifier);
    setOrderFields(GridSortOrder::clicked(m_props.OrderFields, m_props.Columns[section].FieldName, add));
    emit orderChanged(m_props.OrderFields);
}

void TVQDBGrid::setOrderFields(const QString &orderFields)
{
    m_props.OrderFields = orderFields;
    m_titles->viewport()->update();
}

void TVQDBGrid::wheelEvent(QWheelEvent *event)
{
    // Whole notches only, so a touchpad's small steps add up to rows as a wheel's do.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0) {
        QScrollBar *bar = verticalScrollBar();
        const int step = verticalScrollMode() == ScrollPerItem ? 1 : m_indicator->defaultSectionSize();
        bar->setValue(bar->value() - notches * m_props.WheelScrollRows * step);
    }
    event->accept();
}

void TVQDBGrid::SetStyl(int Styl, bool Draw_header)
{
    m_props.SetStyl(Styl, Draw_header);
    applyProperties();
}

void TVQDBGrid::SetDrawHeader()
{
    m_props.SetDrawHeader();
    viewport()->update();
}

void TVQDBGrid::Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max)
{
    m_props.Column_As_string(fName, caption, cwidth, min, max);
    applyProperties();
}

void TVQDBGrid::Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                                   DelphiColor::TColor cl)
{
    m_props.Column_As_CheckBox(fName, fCaption, cwidth, asMark, cl);
    applyProperties();
}

void TVQDBGrid::Column_as_ico(const QString &fName, const QString &caption, const QList<QPixmap> *il, int cwidth)
{
    m_props.Column_as_ico(fName, caption, il, cwidth);
    applyProperties();
}

void TVQDBGrid::Column_as_list(const QString &fName, const QString &caption, const QString &l1,
                               const QString &l2, int cwidth)
{
    m_props.Column_as_list(fName, caption, l1, l2, cwidth);
    applyProperties();
}

void TVQDBGrid::Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth)
{
    m_props.Column_as_DT(fName, caption, zformat, cwidth);
    applyProperties();
}

void TVQDBGrid::Column_Visible(const QString &fName, bool v)
{
    m_props.Column_Visible(fName, v);
    applyProperties();
}

void TVQDBGrid::UseOrders(const QStringList &fields)
{
    // What was set before a missing name stays set, and shows.
    try {
        m_props.UseOrders(fields);
    } catch (...) {
        applyProperties();
        throw;
    }
    applyProperties();
}

void TVQDBGrid::ColumnResizeEnable()
{
    m_props.ColumnResizeEnable();
    applyProperties();
}

void TVQDBGrid::ColumnResizeDisable()
{
    m_props.ColumnResizeDisable();
    applyProperties();
}

TARVO_WIDGETS_END
