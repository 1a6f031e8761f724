/*
 * Works out sizes, colours and text fits for the parts of a grid and paints them, keeping no
 * state: all it needs comes in through the arguments. Measuring and painting share their helpers,
 * so what is judged to fit is drawn whole: titleTextRect and titleLines serve both
 * titleWidthNeeded and paintTitle, and cellTextRect serves both cutText and paintCell. Titles and
 * indicators can be painted over a background the caller has already drawn, while a cell fills its
 * own. Each paint function restores the painter it was given.
 */
#include "framework/widgets/gridpainter.h"

#include "framework/widgets/gridsortorder.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

TARVO_WIDGETS_BEGIN

namespace GridPainter {

namespace {

using StoredColor::toQColor;

constexpr StoredColor::TColor clHighlight = 0x8000000D;
constexpr StoredColor::TColor clHighlightText = 0x8000000E;
constexpr StoredColor::TColor clBtnHighlight = 0x80000014;
constexpr StoredColor::TColor clBtnShadow = 0x80000010;
constexpr int CellMargin = 2;

// Flat cells get only a right and a bottom line, in the data lines' colours. The others look
// raised, light at the top and left; the shadow comes last and so takes the corners both colours
// share.
void frame(QPainter &p, const QRect &r, const GridProperties &grid)
{
    if (grid.FixedStyle == TFixedStyle::fsFlat) {
        p.setPen(toQColor(grid.DataColLineColor));
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(toQColor(grid.DataRowLineColor));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        return;
    }
    p.setPen(toQColor(clBtnHighlight));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(toQColor(clBtnShadow));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

CellColours cellColours(const GridProperties &grid, const TXColumn &column, bool selected, bool focused)
{
    // Stored colours are BGR, so 0xFF0000 is blue and 0xFFCCCC a pale blue. Focus makes a
    // difference only in this branch.
    if (selected && grid.DrawHeader) {
        if (focused)
            return {toQColor(0xFF0000), toQColor(0xFFFFFF)};
        return {toQColor(0xFFCCCC), toQColor(0x000000)};
    }
    if (selected)
        return {toQColor(clHighlight), toQColor(clHighlightText)};
    return {toQColor(column.Color, Qt::white), toQColor(column.FontColor)};
}

QFont cellFont(const QFont &gridFont, const TXColumn &column)
{
    // Bold is only ever added: a grid font that is bold already stays so in every column.
    QFont f(gridFont);
    if (column.FontBold)
        f.setBold(true);
    return f;
}

int dataRowHeight(const GridProperties &grid, int fontHeight)
{
    // The space counts above and below the text, and one pixel goes to the row line on the cell's
    // bottom edge: a font height of 16 with a space of 2 gives 21.
    return fontHeight + 2 * grid.GridStyle.DataRowSpace + 1;
}

namespace {
// Leading falls between lines only: with a height of 15 and a line spacing of 17, three lines take
// 15 + 2 * 17 = 49. A count below one is taken as one.
int textBlockHeight(const QFontMetrics &fm, int lines)
{
    return fm.height() + (std::max(lines, 1) - 1) * fm.lineSpacing();
}
} // namespace

// Room is kept for TitleLines lines whatever the captions hold, so the height is the same for
// every column.
int titleHeight(const GridProperties &grid, const QFontMetrics &fm)
{
    return textBlockHeight(fm, grid.TitleLines) + grid.GridStyle.TitleRowSpace + grid.GridStyle.HeaderRowSpace + 1;
}

// Fills lines greedily, word by word. A blank caption gives an empty list when several lines are
// allowed, but one string when only one is, so callers must not count on a first line.
QStringList titleLines(const QString &caption, const QFontMetrics &fm, int width, int maxLines)
{
    if (maxLines <= 1)
        return {fm.elidedText(caption, Qt::ElideRight, width)};
    // Fitting is judged as eliding judges it, so a line taken whole is never cut when drawn.
    const auto fits = [&fm, width](const QString &text) {
        return fm.elidedText(text, Qt::ElideRight, width) == text;
    };
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    qsizetype i = 0;
    // Stops one line short of maxLines, because the last line takes all the words left and is cut
    // if they are too long. The first word of a line is taken without a test, so the loop moves on
    // even when that word is too wide.
    while (i < words.size() && lines.size() < maxLines - 1) {
        QString line = words[i++];
        while (i < words.size() && fits(line + u' ' + words[i]))
            line += u' ' + words[i++];
        lines << fm.elidedText(line, Qt::ElideRight, width);
    }
    if (i < words.size())
        lines << fm.elidedText(words.mid(i).join(u' '), Qt::ElideRight, width);
    return lines;
}

// True only while theme, style and colour all have their default values. The paint functions do
// not ask this themselves; they go by backgroundDrawn.
bool themedIndicator(const GridProperties &grid)
{
    return grid.FixedTheme == TFixedTheme::ftDefault && grid.FixedStyle == TFixedStyle::fsDefault
        && grid.FixedColor == StoredColor::clBtnFace;
}

// Tests the column's own title colour instead of FixedColor, so titles within one grid can differ.
bool themedTitle(const GridProperties &grid, const TXColumn &column)
{
    return grid.FixedTheme == TFixedTheme::ftDefault && grid.FixedStyle == TFixedStyle::fsDefault
        && column.Title.Color == StoredColor::clBtnFace;
}

namespace {
// The sort key of a column the grid marks as sorted.
std::optional<GridSortOrder::Key> markerKey(const GridProperties &grid, const TXColumn &column)
{
    if (!grid.Options.testFlag(dgMarkerAutoToggle))
        return std::nullopt;
    // The first key naming the field wins, whatever its letter case.
    for (const GridSortOrder::Key &key : GridSortOrder::parse(grid.OrderFields)) {
        if (key.field.compare(column.FieldName, Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

// The sort marker's left edge: 10 pixels in from the cell's right edge.
int markerLeft(const QRect &rect)
{
    return rect.right() - 10;
}

// Whether the caption comes out of titleLines with every word whole.
bool titleWhole(const QString &caption, const QFontMetrics &fm, int width, int maxLines)
{
    const QStringList lines = titleLines(caption, fm, width, maxLines);
    if (maxLines <= 1)
        return lines.value(0) == caption;
    // Splitting drops extra spaces, so both sides are compared with single ones. A cut line
    // carries an ellipsis and therefore differs.
    return lines.join(u' ') == caption.split(u' ', Qt::SkipEmptyParts).join(u' ');
}
} // namespace

QRect titleTextRect(const QRect &rect, const GridProperties &grid, const TXColumn &column)
{
    const int margin = grid.GridStyle.TitleColMargin;
    QRect textRect = rect.adjusted(margin + 1, 0, -margin - 1, 0);
    // The marker's room replaces the right margin. In a cell with x from 0 to 99 and a margin of
    // 2, the text runs from 3 to 96, or only to 87 with the marker starting at 89.
    if (markerKey(grid, column))
        textRect.setRight(markerLeft(rect) - 2);
    return textRect;
}

QFont titleFont(const QFont &font, const TXColumn &column)
{
    QFont f(font);
    if (column.Title.FontBold)
        f.setBold(true);
    return f;
}

int titleWidthNeeded(const QFont &font, const GridProperties &grid, const TXColumn &column)
{
    const QString &caption = column.Title.Caption;
    if (caption.trimmed().isEmpty())
        return 0;
    // What the margins and the marker take does not depend on the cell's width.
    const QRect wide(0, 0, 10000, 20);
    const int around = wide.width() - titleTextRect(wide, grid, column).width();
    const QFontMetrics fm(titleFont(font, column));
    // Wider never cuts more, so the narrowest whole width is found by halving.
    int low = 0, high = fm.horizontalAdvance(caption) + 1;
    // The halving below needs a high that already shows the caption whole; the limit ends the
    // search for a caption that no width satisfies.
    while (!titleWhole(caption, fm, high, grid.TitleLines) && high < (1 << 16))
        high *= 2;
    // Low stays too narrow and high stays wide enough until they are neighbours. If 60 is needed
    // and high starts at 101, the tries are 50, 75, 62, 56, 59 and 60, and high ends at 60.
    while (low + 1 < high) {
        const int mid = (low + high) / 2;
        (titleWhole(caption, fm, mid, grid.TitleLines) ? high : low) = mid;
    }
    return high + around;
}

void paintTitle(QPainter &p, const QRect &rect, const QFont &font, const GridProperties &grid,
                const TXColumn &column, bool backgroundDrawn)
{
    p.save();
    if (!backgroundDrawn) {
        p.fillRect(rect, toQColor(column.Title.Color, QColor(0xF0, 0xF0, 0xF0)));
        frame(p, rect, grid);
    }
    const QRect textRect = titleTextRect(rect, grid, column);
    if (const std::optional<GridSortOrder::Key> key = markerKey(grid, column)) {
        const int x = markerLeft(rect), y = rect.center().y();
        // Descending points down, ascending up.
        const QPolygon arrow = key->descending
                                   ? QPolygon({QPoint(x, y - 2), QPoint(x + 6, y - 2), QPoint(x + 3, y + 2)})
                                   : QPolygon({QPoint(x, y + 2), QPoint(x + 6, y + 2), QPoint(x + 3, y - 2)});
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(clBtnShadow));
        p.drawPolygon(arrow);
    }
    const QFont captionFont = titleFont(font, column);
    p.setFont(captionFont);
    p.setPen(toQColor(column.Title.FontColor));
    const QFontMetrics fm(captionFont);
    const QStringList lines = titleLines(column.Title.Caption, fm, textRect.width(), grid.TitleLines);
    if (grid.TitleLines <= 1) {
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.value(0));
    } else {
        // Centres the lines actually produced, which may be fewer than TitleLines.
        const int top = textRect.top() + (textRect.height() - textBlockHeight(fm, int(lines.size()))) / 2;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRect lineRect(textRect.left(), top + int(i) * fm.lineSpacing(), textRect.width(), fm.height());
            p.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
        }
    }
    p.restore();
}

namespace {
QRect cellTextRect(const QRect &rect)
{
    // The extra pixel on the right keeps text off the column line.
    return rect.adjusted(CellMargin, 0, -CellMargin - 1, 0);
}
} // namespace

// Returns the full text only when the cell cuts it, and an empty string otherwise. The font is
// measured as given: for a bold column the caller must pass cellFont's result, or the answer will
// not match what paintCell draws.
QString cutText(const QRect &rect, const QFont &font, const CellContent &content)
{
    if (content.check || !content.picture.isNull() || content.text.isEmpty())
        return {};
    const QFontMetrics fm(font);
    const int width = cellTextRect(rect).width();
    return fm.elidedText(content.text, Qt::ElideRight, width) == content.text ? QString() : content.text;
}

void paintIndicator(QPainter &p, const QRect &rect, const GridProperties &grid, bool currentRow,
                    bool backgroundDrawn)
{
    p.save();
    if (!backgroundDrawn) {
        p.fillRect(rect, toQColor(grid.FixedColor, QColor(0xF0, 0xF0, 0xF0)));
        frame(p, rect, grid);
    }
    if (currentRow) {
        const int x = rect.left() + 3, y = rect.center().y();
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(StoredColor::clWindowText));
        p.drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x, y + 4), QPoint(x + 4, y)}));
    }
    p.restore();
}

// A check state takes precedence over a picture, and a picture over text.
void paintCell(QPainter &p, const QRect &rect, const QFont &font, const GridProperties &grid,
               const TXColumn &column, const CellContent &content, bool selected, bool focused)
{
    p.save();
    const CellColours colours = cellColours(grid, column, selected, focused);
    p.fillRect(rect, colours.background);
    if (content.check) {
        const int side = 13;
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, hence
        // side - 1. Around a centre of 50 the box covers 44 to 56, 13 pixels.
        const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side - 1, side - 1);
        p.setPen(colours.text);
        p.setBrush(column.CheckBoxStyle == TCheckBoxStyle::cbFlat ? Qt::NoBrush : QBrush(Qt::white));
        p.drawRect(box);
        // A partially checked state gets the same empty box as an unchecked one.
        if (*content.check == Qt::Checked) {
            if (column.CheckBoxKind == TCheckBoxKind::cbBox) {
                // The uneven insets even out the outline's extra pixel: with the outline at 44 and
                // 56, the fill covers 47 to 53, two pixels clear on both sides.
                p.fillRect(box.adjusted(3, 3, -2, -2), colours.text);
            } else {
                p.setPen(QPen(colours.text, 2));
                p.drawPolyline(QPolygon({QPoint(box.left() + 3, box.center().y()),
                                         QPoint(box.center().x() - 1, box.bottom() - 3),
                                         QPoint(box.right() - 2, box.top() + 3)}));
            }
        }
    } else if (!content.picture.isNull()) {
        const QSize s = content.picture.size();
        p.drawPixmap(QPoint(rect.center().x() - s.width() / 2, rect.center().y() - s.height() / 2),
                     content.picture);
    } else {
        const QRect textRect = cellTextRect(rect);
        const QFont f = cellFont(font, column);
        p.setFont(f);
        p.setPen(colours.text);
        p.drawText(textRect, int(content.alignment) | Qt::TextSingleLine,
                   QFontMetrics(f).elidedText(content.text, Qt::ElideRight, textRect.width()));
    }
    // The lines come after the fill and the content, which would otherwise paint over them.
    if (grid.Options.testFlag(dgColLines)) {
        p.setPen(toQColor(grid.DataColLineColor));
        p.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (grid.Options.testFlag(dgRowLines)) {
        p.setPen(toQColor(grid.DataRowLineColor));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    p.restore();
}

} // namespace GridPainter

TARVO_WIDGETS_END
