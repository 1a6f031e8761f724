/*
 * Shows a GridSource's rows through a table view whose looks and behaviour come from one
 * GridProperties object. The set-up calls change those properties, and applyProperties then pushes
 * them into the headers, the columns and a second view that holds the frozen columns. That view
 * shares the model, the selection and the delegate, and the two vertical scroll bars drive each
 * other. Painting goes to GridPainter, which gets the properties afresh at each paint. The flag
 * m_applying marks widths set by the code itself, so that the resize handlers take the others for
 * the user's.
 */
#include "framework/widgets/tvqdbgrid.h"

#include "framework/widgets/gridpainter.h"
#include "framework/widgets/gridsortorder.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QHelpEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

TARVO_WIDGETS_BEGIN

namespace {

// Gathers what the painter needs from the model's roles. The tooltip code uses it too, so a cell
// is judged as cut by the same content that was drawn.
GridPainter::CellContent cellContent(const QModelIndex &index)
{
    GridPainter::CellContent c;
    c.text = index.data(Qt::DisplayRole).toString();
    c.alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // An invalid variant means a cell without a check box; converting it to a state would give
    // Unchecked and so an empty box.
    if (const QVariant check = index.data(Qt::CheckStateRole); check.isValid())
        c.check = Qt::CheckState(check.toInt());
    c.picture = index.data(Qt::DecorationRole).value<QPixmap>();
    return c;
}

} // namespace

// Serves as title row and as row indicator; the orientation picks the painting. The properties are
// read at paint time, so after a change of looks a viewport update is enough.
class TVQDBGrid::Header : public QHeaderView
{
public:
    Header(Qt::Orientation orientation, TVQDBGrid *grid) : QHeaderView(orientation, grid), m_grid(grid) {}

    // Keyboard modifiers at the last mouse press. QHeaderView's sectionClicked signal carries
    // none, so titleClicked reads them here.
    Qt::KeyboardModifiers pressModifiers = Qt::NoModifier;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const GridProperties &props = m_grid->m_props;
        if (orientation() == Qt::Vertical) {
            const bool themed = GridPainter::themedIndicator(props);
            if (themed)
                paintThemed(painter, rect, logicalIndex);
            // The row is compared with the grid's current index, which is why the constructor
            // repaints this header whenever the current row changes.
            GridPainter::paintIndicator(*painter, rect, props, m_grid->currentIndex().row() == logicalIndex, themed);
        } else if (logicalIndex >= 0 && logicalIndex < props.Columns.size()) {
            const TXColumn &column = props.Columns[logicalIndex];
            const bool themed = GridPainter::themedTitle(props, column);
            if (themed)
                paintThemed(painter, rect, logicalIndex);
            GridPainter::paintTitle(*painter, rect, font(), props, column, themed);
        }
    }

    // The platform style's own header section: background and edges, no text.
    void paintThemed(QPainter *painter, const QRect &rect, int logicalIndex) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.state |= QStyle::State_Raised;
        if (isEnabled())
            opt.state |= QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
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
        // The model counts columns by its own list, made at the last setSource, while the
        // properties can be changed in between; an index past their end has nothing to be painted
        // with.
        if (index.column() >= props.Columns.size())
            return;
        GridPainter::paintCell(*painter, option.rect, option.font, props, props.Columns[index.column()],
                               cellContent(index), option.state.testFlag(QStyle::State_Selected), m_grid->hasFocus());
    }

private:
    TVQDBGrid *m_grid;
};

TVQDBGrid::TVQDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TVQDBGridModel(m_props, this)), m_titles(new Header(Qt::Horizontal, this)),
      m_indicator(new Header(Qt::Vertical, this)), m_frozen(new QTableView(this)),
      m_frozenTitles(new Header(Qt::Horizontal, this))
{
    // The headers go in before the model, and the model before anything that asks for
    // selectionModel(), which setModel creates.
    setHorizontalHeader(m_titles);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setEditTriggers(NoEditTriggers);
    m_titles->setHighlightSections(false);
    m_indicator->setHighlightSections(false);
    connect(m_titles, &QHeaderView::sectionClicked, this, [this](int section) { titleClicked(m_titles, section); });
    connect(m_titles, &QHeaderView::sectionResized, this, &TVQDBGrid::sectionResized);

    // The frozen columns: the same model, selection and painting, over the left edge of the
    // viewport, scrolled up and down with the grid but never sideways.
    m_frozen->setObjectName(QStringLiteral("FrozenColumns"));
    // The model must be set before the selection model: setModel gives the view a selection of its
    // own, and setSelectionModel rejects one that belongs to a different model.
    m_frozen->setModel(m_model);
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(itemDelegate());
    m_frozen->setHorizontalHeader(m_frozenTitles);
    m_frozen->verticalHeader()->hide();
    m_frozen->setShowGrid(false);
    m_frozen->setEditTriggers(NoEditTriggers);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenTitles->setHighlightSections(false);
    // Wheel and tooltip events arrive at the viewport, not at the view, so that is where
    // eventFilter has to listen.
    m_frozen->viewport()->installEventFilter(this);
    // The two are siblings inside the grid; the viewport has to lie below or it would cover the
    // frozen columns.
    viewport()->stackUnder(m_frozen);
    m_frozen->hide();
    connect(m_frozenTitles, &QHeaderView::sectionClicked, this,
            [this](int section) { titleClicked(m_frozenTitles, section); });
    // A frozen column dragged wider widens the grid's own column, whose limits then hold.
    connect(m_frozenTitles, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // Size 0 comes from hiding a column and must not reach the grid. Any other size goes
        // through the grid's own column, whose sectionResized limits it and writes the result back
        // to this view.
        if (!m_applying && newSize > 0)
            setColumnWidth(section, newSize);
    });
    // The two connections form a loop that ends by itself, as a scroll bar emits valueChanged only
    // when its value really changes.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    // The indicator marks the current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, m_indicator,
            [this] { m_indicator->viewport()->update(); });
    applyProperties();
}

TVQDBGrid::~TVQDBGrid()
{
    // QWidget's destructor hides the views, and their headers then ask the model for titles; the
    // model reads this grid's properties, which are gone by then.
    m_frozen->setModel(nullptr);
    setModel(nullptr);
}

void TVQDBGrid::setSource(const GridSource *source)
{
    // The model comes first, because its reset also rebuilds the column list that applyProperties
    // then sizes and hides.
    m_model->setSource(source);
    applyProperties();
}

void TVQDBGrid::reload()
{
    m_model->reload();
    applyProperties();
}

// Pushes the whole set-up into the widgets and can be called at any time. The order matters at the
// end: applyFrozen copies header heights, modes and column widths from the grid, so these must be
// settled before it runs.
void TVQDBGrid::applyProperties()
{
    const TXDBGridOptions o = m_props.Options;
    const int fontHeight = fontMetrics().height();
    m_titles->setVisible(o.testFlag(dgTitles));
    m_titles->setFixedHeight(GridPainter::titleHeight(m_props, m_titles->fontMetrics()));
    m_titles->setSectionsClickable(o.testFlag(dgTitleButtons));
    m_titles->setSectionResizeMode(o.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_titles->setMinimumSectionSize(1); // the columns keep their own limits (WidthMin)
    m_indicator->setVisible(o.testFlag(dgIndicator));
    m_indicator->setFixedWidth(GridPainter::IndicatorWidth);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
    m_indicator->setMinimumSectionSize(1);
    // With the resize mode fixed, this one height holds for the rows; applyFrozen copies it so
    // that the rows of both views stay level.
    m_indicator->setDefaultSectionSize(GridPainter::dataRowHeight(m_props, fontHeight));
    setSelectionBehavior(o.testFlag(dgRowSelect) ? SelectRows : SelectItems);
    setSelectionMode(o.testFlag(dgMultiSelect) ? ExtendedSelection : SingleSelection);
    setTabKeyNavigation(o.testFlag(dgTabs));
    setVerticalScrollMode(o.testFlag(dgRowScroll) ? ScrollPerItem : ScrollPerPixel);
    setFrameShape(m_props.BorderStyle == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::Box);
    // A direction the property leaves out gets no bar at all, and a chosen one shows its bar only
    // when needed: ssVertical gives a vertical bar as needed and no horizontal one.
    const bool horizontal = m_props.ScrollBars == TScrollStyle::ssHorizontal || m_props.ScrollBars == TScrollStyle::ssBoth;
    const bool vertical = m_props.ScrollBars == TScrollStyle::ssVertical || m_props.ScrollBars == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    applyColumns();
    m_model->columnsChanged();
    applyFrozen();
    m_titles->viewport()->update();
    m_indicator->viewport()->update();
    viewport()->update();
}

void TVQDBGrid::applyColumns()
{
    // While this is set, sectionResized ignores the widths given here. Without it, hiding and
    // sizing would be taken for a user's drag and would overwrite Width.
    m_applying = true;
    // Bounded by both lists, since the model's column count changes only with a reset.
    for (int i = 0; i < m_props.Columns.size() && i < m_model->columnCount(); ++i) {
        const TXColumn &column = m_props.Columns[i];
        setColumnHidden(i, !m_props.columnShown(i));
        setColumnWidth(i, column.Width);
    }
    m_applying = false;
}

void TVQDBGrid::applyFrozen()
{
    // FixedCols can lie outside the column list: with 2 columns, 3 becomes 2 and -1 becomes 0.
    const int fixed = std::clamp(m_props.FixedCols, 0, int(m_props.Columns.size()));
    if (fixed == 0) {
        m_frozen->hide();
        return;
    }
    m_applying = true;
    // Asks whether the titles would show inside the grid, not whether they are on screen;
    // isVisible() would be false for as long as the window has not been shown.
    m_frozenTitles->setVisible(m_titles->isVisibleTo(this));
    m_frozenTitles->setFixedHeight(m_titles->height());
    m_frozenTitles->setSectionsClickable(m_titles->sectionsClickable());
    m_frozenTitles->setSectionResizeMode(m_props.Options.testFlag(dgColumnResize) ? QHeaderView::Interactive
                                                                                 : QHeaderView::Fixed);
    m_frozenTitles->setMinimumSectionSize(1);
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setMinimumSectionSize(1);
    m_frozen->verticalHeader()->setDefaultSectionSize(m_indicator->defaultSectionSize());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    // The scroll bars exchange plain values, which mean rows in one mode and pixels in the other,
    // so both views need the same mode.
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    for (int i = 0; i < m_model->columnCount(); ++i) {
        // Columns past the fixed ones are hidden, not left out, so a column has the same number in
        // both views.
        m_frozen->setColumnHidden(i, i >= fixed || !m_props.columnShown(i));
        if (i < fixed)
            m_frozen->setColumnWidth(i, columnWidth(i));
    }
    m_applying = false;
    // Shown before it is placed, because placeFrozen returns early for a hidden view.
    m_frozen->show();
    placeFrozen();
}

// Lays the frozen view over the left edge, starting at the title row so that its own titles cover
// the grid's. With a frame of 1, an indicator 12 wide and two shown fixed columns of 60 and 80, it
// starts at x = 13 and is 140 wide.
void TVQDBGrid::placeFrozen()
{
    if (m_frozen->isHidden())
        return;
    const int fixed = std::clamp(m_props.FixedCols, 0, int(m_props.Columns.size()));
    int width = 0;
    for (int i = 0; i < fixed && i < m_model->columnCount(); ++i)
        if (!isColumnHidden(i))
            width += columnWidth(i);
    const int titles = m_titles->isVisibleTo(this) ? m_titles->height() : 0;
    const int indicator = m_indicator->isVisibleTo(this) ? m_indicator->width() : 0;
    m_frozen->setGeometry(frameWidth() + indicator, frameWidth(), width, viewport()->height() + titles);
    // A change of size can alter the scroll range and with it the value, so the position is taken
    // from the grid again.
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TVQDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

// Qt calls this when the headers or the contents change size, which can move the viewport without
// any resize of the grid itself.
void TVQDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

void TVQDBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A frozen column is always in view: only the row needs bringing into view.
    const bool frozen = index.column() < m_props.FixedCols;
    // Taken before the base call, which may scroll sideways to reach the column's place underneath
    // the frozen view.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (frozen)
        horizontalScrollBar()->setValue(sideways);
}

bool TVQDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The frozen columns scroll with the grid's own wheel steps.
    if (watched == m_frozen->viewport() && event->type() == QEvent::Wheel) {
        // Handled by the grid, so that one remainder collects the steps from both viewports;
        // returning true keeps the frozen view from scrolling a second time.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (watched == m_frozen->viewport() && event->type() == QEvent::ToolTip) {
        showCellHint(*m_frozen, static_cast<QHelpEvent *>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

bool TVQDBGrid::viewportEvent(QEvent *event)
{
    // Taken before the view hands it to the cell's delegate, which may be a window's own.
    if (event->type() == QEvent::ToolTip) {
        showCellHint(*this, static_cast<QHelpEvent *>(event));
        return true;
    }
    return QTableView::viewportEvent(event);
}

// Measures the cell in the view it is asked about, as the same cell can have different rectangles
// in the grid and in the frozen view. Gives an empty text when hints are off or the index has no
// column set-up.
QString TVQDBGrid::cellHint(const QAbstractItemView &view, const QModelIndex &index) const
{
    if (!m_props.ShowHint || !index.isValid() || index.column() >= m_props.Columns.size())
        return {};
    QFont font = GridPainter::cellFont(view.font(), m_props.Columns[index.column()]);
    // A cross-cast: CellFontSource is no base of Qt's delegates, so a delegate inherits it in
    // addition. One that doesn't keeps the column's font.
    if (const auto *own = dynamic_cast<const CellFontSource *>(view.itemDelegateForIndex(index)))
        font = own->cellFont(index, view.font());
    return GridPainter::cutText(view.visualRect(index), font, cellContent(index));
}

void TVQDBGrid::showCellHint(QAbstractItemView &view, QHelpEvent *event)
{
    const QModelIndex index = view.indexAt(event->pos());
    const QString hint = cellHint(view, index);
    if (hint.isEmpty()) {
        // Removes the hint of the cell the pointer came from, which could otherwise stay up over
        // this one.
        QToolTip::hideText();
        event->ignore();
        return;
    }
    // Given the cell's rectangle, Qt takes the tooltip away once the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), hint, view.viewport(), view.visualRect(index));
}

int TVQDBGrid::titleWidthNeeded(int column) const
{
    // A column outside the list needs no width, so callers get 0.
    if (column < 0 || column >= m_props.Columns.size())
        return 0;
    return GridPainter::titleWidthNeeded(m_titles->font(), m_props, m_props.Columns[column]);
}

void TVQDBGrid::ColumnCUNCollaps()
{
    m_props.ColumnCUNCollaps();
    applyProperties();
}

// Keeps a dragged width within the column's limits, stores it and passes it on to the frozen view.
// A negative limit means none. With WidthMin 40 and WidthMax 200, a drag to 250 gives 200 and one
// to 10 gives 40; the upper limit is applied last and wins if the two conflict.
void TVQDBGrid::sectionResized(int section, int, int newSize)
{
    // Size 0 means the column was hidden. Storing it would lose the width the column should have
    // when it is shown again.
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
        // Setting the width emits sectionResized again; the flag makes that inner call return at
        // once.
        m_applying = true;
        setColumnWidth(section, width);
        m_applying = false;
    }
    if (section < m_props.FixedCols && !m_frozen->isHidden()) {
        m_applying = true;
        m_frozen->setColumnWidth(section, width);
        m_applying = false;
        placeFrozen();
    }
}

// Takes the clicked header as a parameter because the grid and the frozen view each have a title
// row with its own stored modifiers. With Ctrl the field is passed to GridSortOrder as an addition
// to the order.
void TVQDBGrid::titleClicked(Header *header, int section)
{
    if (!m_props.sortsByTitle(section))
        return;
    const bool add = header->pressModifiers.testFlag(Qt::ControlModifier);
    setOrderFields(GridSortOrder::clicked(m_props.OrderFields, m_props.Columns[section].FieldName, add));
    emit orderChanged(m_props.OrderFields);
}

// Emits nothing: only a click on a title signals orderChanged, so an owner can set the order
// without setting off a new read of its data.
void TVQDBGrid::setOrderFields(const QString &orderFields)
{
    m_props.OrderFields = orderFields;
    m_titles->viewport()->update();
    m_frozenTitles->viewport()->update();
}

void TVQDBGrid::wheelEvent(QWheelEvent *event)
{
    // Whole notches only, so a touchpad's small steps add up to rows as a wheel's do.
    m_wheelRemainder += event->angleDelta().y();
    // A notch is 120 units. Six steps of 20 make one notch; -150 gives -1 notch and leaves -30,
    // since the division rounds towards zero.
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0) {
        QScrollBar *bar = verticalScrollBar();
        // The bar counts rows in one mode and pixels in the other. Three rows per notch move it by
        // 3, or by 60 when rows are 20 pixels high.
        const int step = verticalScrollMode() == ScrollPerItem ? 1 : m_indicator->defaultSectionSize();
        bar->setValue(bar->value() - notches * m_props.WheelScrollRows * step);
    }
    // Accepted even when nothing moved, so that the small steps don't scroll a parent widget
    // instead.
    event->accept();
}

// Like the column calls below, changes the properties first and then applies them as a whole, so
// the headers and the frozen view follow.
void TVQDBGrid::SetStyl(int Styl, bool Draw_header)
{
    m_props.SetStyl(Styl, Draw_header);
    applyProperties();
}

void TVQDBGrid::SetTitleLines(int lines)
{
    // Values below 1 count as 1. The title height depends on this number, so a repaint alone would
    // not do.
    m_props.TitleLines = std::max(lines, 1);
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
                                   StoredColor::TColor cl)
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
        // Passed on after the grid has been brought up to date, so the caller still learns of the
        // failure.
        throw;
    }
    applyProperties();
}

// The resize mode of both title rows is set anew from Options by applyProperties.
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
