/*
 * Gives the log report window its event variant: four check boxes choose the kinds of event, and
 * each row is painted in the colours of its kind. A click on a box calls GetData_1, and openData
 * passes the boxes' state to LogReport together with the filter. The cell delegate asks the window
 * for a look by row number, so the grid's rows and the data set's records must stand in the same
 * order.
 */
#include "station/reports/tr_event.h"

#include "framework/helpers/storedcolor.h"
#include "framework/widgets/gridpainter.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// The grid keeps a cell's text this far from the column lines.
constexpr int CellMargin = 2;

// A disc per kind of event, so the kinds tell apart at a glance without reading the text.
QList<QPixmap> eventPictures()
{
    // The values hold blue, green and red from the high byte down, so 0x0000C0 is a dark red.
    // Their order is the order of pictures(), so a colour moved here moves its kind's picture too.
    const StoredColor::TColor colours[] = {0x00A000, 0x0000C0, 0xC06000, 0x0080FF, 0x808080};
    QList<QPixmap> pictures;
    for (const StoredColor::TColor c : colours) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(StoredColor::toQColor(c));
        // The one-pixel pen straddles the edge: 2.5 to 13.5 becomes 2 to 14, which leaves two
        // clear pixels on each side of the 16.
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        // Painting ends before the pixmap goes into the list; a copy taken with the painter still
        // open would have to be a deep one.
        p.end();
        pictures << pm;
    }
    return pictures;
}

// Paints cells in the look the window chooses for their row. paint draws coloured text with the
// font cellFont answers, so a caller asking for a cell's font gets the one its text is drawn in.
class EventCellDelegate : public QStyledItemDelegate, public fw::CellFontSource
{
public:
    // The grid is the delegate's parent and deletes it.
    EventCellDelegate(fw::TVQDBGrid &grid, const TR_EVENT &window)
        : QStyledItemDelegate(&grid), m_grid(grid), m_window(window)
    {
    }

    QFont cellFont(const QModelIndex &index, const QFont &gridFont) const override
    {
        const fw::GridProperties &props = m_grid.properties();
        if (index.column() < 0 || index.column() >= props.Columns.size())
            return gridFont;
        QFont f = fw::GridPainter::cellFont(gridFont, props.Columns[index.column()]);
        const bool selected = m_grid.selectionModel() && m_grid.selectionModel()->isSelected(index);
        // A look can only add bold to the column's font, never take it away.
        if (const std::optional<LogReport::CellLook> look = m_window.cellLook(index.row(), selected); look && look->bold)
            f.setBold(true);
        return f;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const fw::GridProperties &props = m_grid.properties();
        if (index.column() >= props.Columns.size())
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // A copy, because the row's background is written into it below and must not stay in the
        // grid's own column.
        fw::TXColumn column = props.Columns[index.column()];
        fw::GridPainter::CellContent content;
        content.alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        content.picture = index.data(Qt::DecorationRole).value<QPixmap>();
        const std::optional<LogReport::CellLook> look = m_window.cellLook(index.row(), selected);
        // With no look the grid paints the whole cell, text, selection and focus included.
        if (!look) {
            content.text = index.data(Qt::DisplayRole).toString();
            fw::GridPainter::paintCell(*painter, option.rect, option.font, props, column, content, selected,
                                       m_grid.hasFocus());
            return;
        }
        // The grid paints the background, the picture and its lines; the text goes on in the
        // kind's colours.
        column.Color = look->background;
        // content.text is still empty here, so the text is drawn only once, below. Selected goes
        // in as false because a selected row's look already carries its white on blue.
        fw::GridPainter::paintCell(*painter, option.rect, option.font, props, column, content, false, false);
        const QFont f = cellFont(index, option.font);
        // A cell 100 pixels wide leaves 95 for the text: 2 off the left and 3 off the right.
        const QRect textRect = option.rect.adjusted(CellMargin, 0, -CellMargin - 1, 0);
        painter->save();
        painter->setFont(f);
        painter->setPen(StoredColor::toQColor(look->text));
        painter->drawText(textRect, int(content.alignment) | Qt::TextSingleLine,
                          QFontMetrics(f).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                     textRect.width()));
        painter->restore();
    }

private:
    fw::TVQDBGrid &m_grid;
    const TR_EVENT &m_window;
};

} // namespace

TR_EVENT::TR_EVENT(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TZRConfig &cfg,
                   const Clock &clock, QWidget *parent)
    : LogReportWindow({wf, config, std::move(connectionName), cfg, clock}, Slot, u"log_ev"_s, parent),
      m_pictures(eventPictures())
{
    setObjectName(u"R_EVENT"_s);
    topPanel()->setFixedHeight(35);
    auto *top = static_cast<QHBoxLayout *>(topPanel()->layout());
    const std::pair<QCheckBox **, const QString *> boxes[] = {
        {&CheckBox1, &OnOffText}, {&CheckBox2, &ResumptionsText}, {&CheckBox3, &ResetsText}, {&CheckBox4, &SystemText}};
    int n = 1;
    for (const auto &[box, text] : boxes) {
        *box = new QCheckBox(*text, topPanel());
        (*box)->setObjectName(u"CheckBox"_s + QString::number(n++));
        (*box)->setChecked(true);
        // Inserts before the layout's last item, which stays at the end while the boxes keep their
        // order.
        top->insertWidget(top->count() - 1, *box);
        // clicked, unlike toggled, stays silent when code sets the box, so only the user's change
        // reloads.
        connect(*box, &QCheckBox::clicked, this, [this] { GetData_1(false); });
    }
    grid()->setItemDelegate(new EventCellDelegate(*grid(), *this));
}

LogReport::EventKinds TR_EVENT::kinds() const
{
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked()};
}

std::optional<LogReport::CellLook> TR_EVENT::cellLook(int row, bool selected) const
{
    // Selection is answered before the data set is looked at, so it overrides the kind's colours.
    if (selected)
        return LogReport::CellLook{StoredColor::clWhite, 0xFF0000, false};
    const DataSet &ds = dataSet();
    const int mode = ds.fieldIndex(u"mode"_s);
    if (!ds.isOpen() || mode < 0 || row < 0 || row >= ds.recordCount())
        return std::nullopt;
    return LogReport::eventLook(ds.value(row, mode).toInt());
}

bool TR_EVENT::openData(DataSet &ds, const LogReport::Filter &filter, QString *message)
{
    return LogReport::openEvents(ds, filter, kinds(), m_config, m_clock, message);
}

void TR_EVENT::defineColumns(TVelmarDataObject &d)
{
    // The first argument is the column's slot, and the F[n] and PESet lines address the same slot;
    // renumbering a column means changing them all.
    d.FasInteger(0, u"id"_s, u"id"_s, false, 30);
    d.FasCalc(1, u"CICO"_s, u"ico"_s, vfInteger, true, 30, 0);
    d.F[1].Grid1.column_as_ico = true;
    // Img points at the window's own list, which must therefore live as long as these definitions
    // are used.
    d.F[1].Grid1.Img = &m_pictures;
    d.FasDateTime(2, u"czas"_s, u"Czas"_s, true);
    d.F[2].Grid1.use_as_order = true;
    d.PESet(2, true, false, true, 165, 0);
    d.FasCalc(3, u"cTime"_s, u"Czas od.."_s, vfString, true, 100, 0);
    d.FasCalc(4, u"CSV"_s, u"Maszyna"_s, vfString, true, 190, 0);
    d.F[4].Grid1.use_as_order = true;
    d.PESet(4, true, true, true, 180, 0);
    d.FasString(5, u"ev"_s, u"Zdarzenie"_s, true, 500, 0, 0);
    d.F[5].Grid1.use_as_order = true;
    d.PESet(5, true, true, true, 200, 0);
}

void TR_EVENT::styleGrid(fw::TVQDBGrid &grid)
{
    grid.SetStyl(1, false);
}
