/*
 * Arranges items left to right and starts a new row when the next one would pass the right edge.
 * One routine, doLayout, does both the measuring for heightForWidth and the placing for
 * setGeometry, so the height promised and the rows drawn agree. The layout owns its items, and
 * empty ones, such as those of hidden widgets, take neither room nor gap.
 */
#include "framework/widgets/flowlayout.h"

#include <QWidget>

#include <algorithm>

TARVO_WIDGETS_BEGIN

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent) {}

// The items must go here: by the time QLayout's destructor runs, m_items no longer exists.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

// Ownership passes to the caller. The null for an index out of range is what ends the destructor's
// loop.
QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

// The largest single item, since each can have a row to itself.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All in one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    if (shown > 1)
        width += (shown - 1) * gap(QStyle::PM_LayoutHorizontalSpacing);
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

// A spacing() of zero or more serves both directions; otherwise the owner's style gives one for
// each.
int FlowLayout::gap(QStyle::PixelMetric metric) const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *owner = parentWidget();
    return owner ? owner->style()->pixelMetric(metric, nullptr, owner) : 0;
}

// With no margins, gaps of 5 and a width of 100, three items of 40x20 need 40, 85, then 130: the
// third wraps, and the height is 20 + 5 + 20 = 45.
int FlowLayout::doLayout(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int across = gap(QStyle::PM_LayoutHorizontalSpacing);
    const int down = gap(QStyle::PM_LayoutVerticalSpacing);
    QList<QLayoutItem *> row;
    int rowWidth = 0;
    int rowHeight = 0;
    int y = area.y();
    const auto finishRow = [&] {
        if (place) {
            int x = area.x();
            for (QLayoutItem *item : row) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
                x += hint.width() + across;
            }
        }
        y += rowHeight + down;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int needed = row.isEmpty() ? hint.width() : rowWidth + across + hint.width();
        // A row is never closed while empty, so an item wider than the area still gets its own
        // row.
        if (!row.isEmpty() && needed > area.width()) {
            finishRow();
            rowWidth = hint.width();
        } else {
            rowWidth = needed;
        }
        row.append(item);
        rowHeight = std::max(rowHeight, hint.height());
    }
    // With nothing shown, this cancels the gap subtracted below, leaving the margins alone.
    if (!row.isEmpty())
        finishRow();
    else
        y += down;
    return y - down - rect.y() + m.bottom();
}

TARVO_WIDGETS_END
