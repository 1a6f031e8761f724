// Sets a title that carries a name of any length (a machine's, up to a hundred characters) in the
// largest font that holds it whole in its box: its own size where it fits, smaller, and on more
// lines where the box is tall enough, so that a long name is never cut mid-word.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class QFontMetrics;

struct FittedTitle
{
    QFont font;
    // The lines as drawn, top to bottom, one line spacing apart.
    QStringList lines;
    // False when the lines do not hold the whole text: cut at the last line's end where not even
    // the smallest size holds it, or a name shortened in its middle (fitName).
    bool whole = true;
};

namespace TitleFit {

// Tries text in font at its own pixel size, then a pixel smaller each time down to
// minPixelSize, broken at blanks onto as many lines as box's height holds; a word wider than the
// box does not fit. Where nothing fits, the text at minPixelSize on the lines the box holds, the
// last one elided.
FittedTitle fit(const QString &text, const QFont &font, QSize box, int minPixelSize);

// A title that carries a name between texts of its own: only the name may ever be shortened.
struct Named
{
    QString before;
    QString name;
    QString after;

    QString text() const { return before + name + after; }
};

// Sets the title on one line of box's width, from font's own pixel size down to oneLineMin; then
// on as many lines as box's height holds, from oneLineMin down to minPixelSize. Where not even
// that holds it whole, the name loses letters from its middle (an ellipsis in their place) until
// the title fits, so the texts around the name and both ends of the name always read.
FittedTitle fitName(const Named &title, const QFont &font, QSize box, int oneLineMin, int minPixelSize);

// The height `lines` lines take: one line's height and a line spacing down to each next one.
int height(const QFontMetrics &fm, int lines);

} // namespace TitleFit
