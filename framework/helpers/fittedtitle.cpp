#include "framework/helpers/fittedtitle.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace TitleFit {

namespace {

// The text's words as spans, so that a line keeps the blanks written between its words.
struct Word
{
    qsizetype from, to;
};

QList<Word> wordsOf(const QString &text)
{
    QList<Word> words;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < text.size() && text.at(i) != QLatin1Char(' '))
            ++i;
        words.append({from, i});
    }
    return words;
}

// Judged as eliding judges it, so a line taken whole is never cut when drawn.
bool fits(const QFontMetrics &fm, const QString &line, int width)
{
    return fm.elidedText(line, Qt::ElideRight, width) == line;
}

// Words first to last of the text, as written.
QString span(const QString &text, const QList<Word> &words, qsizetype first, qsizetype last)
{
    return text.mid(words[first].from, words[last].to - words[first].from);
}

// The first word of each line, at most maxLines of them, each line taking as many words as fit
// the width (a word too wide for any line takes one of its own).
QList<qsizetype> lineStarts(const QString &text, const QList<Word> &words, const QFontMetrics &fm, int width,
                            qsizetype maxLines)
{
    QList<qsizetype> starts;
    qsizetype i = 0;
    while (i < words.size() && starts.size() < maxLines) {
        starts << i;
        qsizetype last = i;
        while (last + 1 < words.size() && fits(fm, span(text, words, i, last + 1), width))
            ++last;
        i = last + 1;
    }
    return starts;
}

// The name with `keep` of its characters left, as many from its start as from its end (one
// more from the start), an ellipsis between; never a half of a surrogate pair at a cut.
QString middleElided(const QString &name, qsizetype keep)
{
    qsizetype head = keep - keep / 2;
    qsizetype tail = keep / 2;
    if (head > 0 && name.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}

int linesIn(const QFontMetrics &fm, int boxHeight)
{
    int lines = 1;
    while (height(fm, lines + 1) <= boxHeight)
        ++lines;
    return lines;
}

} // namespace

int height(const QFontMetrics &fm, int lines)
{
    return fm.height() + (std::max(lines, 1) - 1) * fm.lineSpacing();
}

FittedTitle fit(const QString &text, const QFont &font, QSize box, int minPixelSize)
{
    const QList<Word> words = wordsOf(text);
    FittedTitle out;
    out.font = font;
    if (words.isEmpty())
        return out;
    const int start = std::max(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(), minPixelSize);
    for (int px = start;; --px) {
        out.font.setPixelSize(px);
        const QFontMetrics fm(out.font);
        const QList<qsizetype> starts = lineStarts(text, words, fm, box.width(), linesIn(fm, box.height()));
        out.lines.clear();
        for (qsizetype l = 0; l < starts.size(); ++l) {
            // The last line the box holds takes all that is left.
            const qsizetype last = l + 1 < starts.size() ? starts[l + 1] - 1 : words.size() - 1;
            out.lines << span(text, words, starts[l], last);
        }
        out.whole = std::all_of(out.lines.cbegin(), out.lines.cend(),
                                [&](const QString &line) { return fits(fm, line, box.width()); });
        if (out.whole || px <= minPixelSize) {
            // Nothing fits: the smallest size, each line cut at its end where it runs over.
            for (QString &line : out.lines)
                line = fm.elidedText(line, Qt::ElideRight, box.width());
            return out;
        }
    }
}

FittedTitle fitName(const Named &title, const QFont &font, QSize box, int oneLineMin, int minPixelSize)
{
    const FittedTitle oneLine = fit(title.text(), font, QSize(box.width(), 0), oneLineMin);
    if (oneLine.whole)
        return oneLine;
    QFont smaller = font;
    smaller.setPixelSize(std::max(oneLineMin, minPixelSize));
    const FittedTitle lines = fit(title.text(), smaller, box, minPixelSize);
    if (lines.whole)
        return lines;
    // Only the smallest size is left to try: the shortest cut of the name that lets the rest fit.
    smaller.setPixelSize(minPixelSize);
    for (qsizetype keep = title.name.size() - 1; keep >= 0; --keep) {
        FittedTitle cut = fit(title.before + middleElided(title.name, keep) + title.after, smaller, box, minPixelSize);
        if (cut.whole) {
            cut.whole = false;
            return cut;
        }
    }
    return lines;
}

} // namespace TitleFit
