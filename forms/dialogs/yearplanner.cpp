/*
 * Draws one year as a grid of months by days and turns mouse positions into marked days. The
 * geometry helpers derive from the widget's current size, so painting and hit testing agree after
 * a resize. A press sets both ends of the mark, a drag in range mode moves the second end, and
 * selection() turns the two cells into a date range that paintEvent reads back to colour the days.
 */
#include "forms/dialogs/yearplanner.h"

#include "framework/helpers/tmytime.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qbn {

using namespace DateDialogLogic;

namespace {
constexpr int HeaderRows = 1;
constexpr int MonthRows = 12;
} // namespace

YearPlanner::YearPlanner(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(500, 260);
}

void YearPlanner::setYear(int year)
{
    m_year = year;
    // The ends hold only month and day, so a mark on 29 February would point at no date in a
    // common year; both are dropped with the old year.
    m_anchor.reset();
    m_end.reset();
    update();
}

void YearPlanner::select(PlannerCell cell)
{
    if (!plannerCellIsDay(m_year, cell))
        return;
    m_anchor = cell;
    m_end = cell;
    update();
}

std::optional<Range> YearPlanner::selection() const
{
    if (!m_anchor || !m_end)
        return std::nullopt;
    // After a drag to the left or upwards m_end lies before m_anchor; both go to plannerRange as
    // they are.
    return plannerRange(m_year, *m_anchor, *m_end);
}

int YearPlanner::headerWidth() const
{
    return 80;
}

int YearPlanner::cellWidth() const
{
    // Never below 1, because cellAt divides by this value; cellHeight keeps the same floor.
    return std::max(1, (width() - headerWidth()) / PlannerColumns);
}

int YearPlanner::cellHeight() const
{
    return std::max(1, height() / (MonthRows + HeaderRows));
}

// Month 0 is accepted and gives the header row at y = 0, which paintEvent uses for the day
// numbers.
QRect YearPlanner::cellRect(PlannerCell cell) const
{
    return QRect(headerWidth() + (cell.day - 1) * cellWidth(), (cell.month - 1 + HeaderRows) * cellHeight(),
                 cellWidth(), cellHeight());
}

std::optional<PlannerCell> YearPlanner::cellAt(QPoint point) const
{
    // Tested before dividing: integer division rounds towards zero, so a point just left of the
    // first column would otherwise count as day 1.
    if (point.x() < headerWidth() || point.y() < cellHeight() * HeaderRows)
        return std::nullopt;
    // The inverse of cellRect. At a height of 260 a row is 260 / 13 = 20 high, so y = 45 gives 45
    // / 20 - 1 + 1 = 2, February.
    const PlannerCell cell{point.y() / cellHeight() - HeaderRows + 1, (point.x() - headerWidth()) / cellWidth() + 1};
    if (!plannerCellIsDay(m_year, cell))
        return std::nullopt;
    return cell;
}

void YearPlanner::mousePressEvent(QMouseEvent *event)
{
    const auto cell = cellAt(event->position().toPoint());
    if (!cell || event->button() != Qt::LeftButton)
        return;
    m_anchor = cell;
    m_end = cell;
    update();
}

void YearPlanner::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries the held buttons in buttons(); its button() is always NoButton. When
    // the pointer leaves the days, the last valid end stays.
    if (!m_rangeMode || !m_anchor || !(event->buttons() & Qt::LeftButton))
        return;
    if (const auto cell = cellAt(event->position().toPoint())) {
        m_end = cell;
        update();
    }
}

void YearPlanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const std::optional<Range> marked = selection();
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, headerWidth(), cellHeight()), Qt::AlignCenter, QString::number(m_year));
    for (int day = 1; day <= PlannerColumns; ++day)
        p.drawText(cellRect({0, day}), Qt::AlignCenter, QString::number(day));
    for (int month = 1; month <= MonthRows; ++month) {
        p.setPen(Qt::black);
        p.drawText(QRect(2, (month - 1 + HeaderRows) * cellHeight(), headerWidth() - 4, cellHeight()),
                   Qt::AlignVCenter | Qt::AlignLeft, Tmytime::MiesiacAsString(month));
        for (int day = 1; day <= PlannerColumns; ++day) {
            const QRect r = cellRect({month, day});
            // Cells such as 30 February are greyed and skipped before encodeDate would get a date
            // that does not exist.
            if (!plannerCellIsDay(m_year, {month, day})) {
                p.fillRect(r, QColor(0xD0, 0xD0, 0xD0));
                continue;
            }
            const TDateTime date = TDateTime::encodeDate(m_year, month, day);
            const bool weekend = date.dayOfWeek() == 1 || date.dayOfWeek() == 7;
            // The mark is tested first, so a marked weekend day shows the mark's colour.
            if (marked && date >= marked->start && date <= marked->stop)
                p.fillRect(r, QColor(0x6C, 0xB6, 0xFF));
            else if (weekend)
                p.fillRect(r, QColor(0xFF, 0xEE, 0xDD));
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

} // namespace qbn
