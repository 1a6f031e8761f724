// How the grid paints its titles, indicator and cells, on any QPainter: the widget paints the
// screen through it and tests paint on a QImage. Sizes follow the look's spacings.
#pragma once

#include "framework/widgets/gridproperties.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
class QFont;
class QFontMetrics;
QT_END_NAMESPACE

TARVO_WIDGETS_BEGIN

namespace GridPainter {

struct CellColours
{
    QColor background;
    QColor text;
    bool operator==(const CellColours &) const = default;
};

// A data cell's colours. Selected cells: with the selection painter installed white on $FF0000
// while the grid has the focus and black on $FFCCCC while it has not; without it the system's
// highlight colours. Other cells take the column's colour and its font colour.
CellColours cellColours(const GridProperties &grid, const TXColumn &column, bool selected, bool focused);
// The font a data cell's text is drawn in: the grid's, bold for a column whose font is.
QFont cellFont(const QFont &gridFont, const TXColumn &column);

// A data row: the text and DataRowSpace above and below it, and the row line.
int dataRowHeight(const GridProperties &grid, int fontHeight);
// The title row: TitleLines lines of text, TitleRowSpace and HeaderRowSpace.
int titleHeight(const GridProperties &grid, const QFontMetrics &fm);
// A caption as the title row shows it in `width`, on at most `maxLines` lines. On one line it is
// cut (elided) to the width. On more, it breaks at blanks: each line takes as many words as fit,
// the last line takes all that is left; a line still too wide (a single long word, or the
// rest on the last line) is cut.
QStringList titleLines(const QString &caption, const QFontMetrics &fm, int width, int maxLines);
// Width of the indicator column (dgIndicator).
inline constexpr int IndicatorWidth = 12;

struct CellContent
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<Qt::CheckState> check; // check-box columns
    QPixmap picture;                     // picture columns
};

// The whole text of a cell whose text, drawn in `font`, is cut (elided) to fit `rect`; empty
// when it fits or the cell shows a check box or a picture. `font` is the cell's own (cellFont,
// or whatever font a window's painter draws that cell in).
QString cutText(const QRect &rect, const QFont &font, const CellContent &content);

// Whether the platform's style draws a fixed cell's background and edges, as a themed header:
// with FixedTheme ftDefault and the raised fsDefault style, for a title or an indicator that has
// no colour of its own (clBtnFace). Otherwise the grid draws them itself.
bool themedTitle(const GridProperties &grid, const TXColumn &column);
bool themedIndicator(const GridProperties &grid);

// Where paintTitle writes a column's caption inside the title cell `rect`: TitleColMargin and
// one pixel in from either side, left of the sort marker where it shows one.
QRect titleTextRect(const QRect &rect, const GridProperties &grid, const TXColumn &column);
// The font paintTitle writes a column's caption in: the grid's, bold with Title.FontBold.
QFont titleFont(const QFont &font, const TXColumn &column);
// The narrowest title cell in which paintTitle writes the column's caption whole (on up to
// TitleLines lines, inside its margins and beside its sort marker); 0 for no caption.
int titleWidthNeeded(const QFont &font, const GridProperties &grid, const TXColumn &column);

// One column title: Title.Color, a flat frame in the line colour (fsFlat) or a raised one (left
// out with `backgroundDrawn`, when the style has drawn them), the caption TitleColMargin in from
// the left in Title.FontColor (bold with Title.FontBold) on up to TitleLines lines (titleLines),
// centred as a block from top to bottom, and the sort marker of a sorted column when
// dgMarkerAutoToggle is on.
void paintTitle(QPainter &p, const QRect &rect, const QFont &font, const GridProperties &grid,
                const TXColumn &column, bool backgroundDrawn = false);
// One indicator cell in FixedColor (unless the style drew it), with the marker on the current row.
void paintIndicator(QPainter &p, const QRect &rect, const GridProperties &grid, bool currentRow,
                    bool backgroundDrawn = false);
// One data cell: background, content (text in the column's cell font), then the column and row
// lines the options ask for. `font` is the grid's.
void paintCell(QPainter &p, const QRect &rect, const QFont &font, const GridProperties &grid,
               const TXColumn &column, const CellContent &content, bool selected, bool focused);

} // namespace GridPainter

TARVO_WIDGETS_END
