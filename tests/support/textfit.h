// Finds the texts of a shown window that need more room than their control gives them: labels
// (inside scroll areas too), buttons, check boxes, radio buttons, tabs, group box titles, every
// item of a combo box, grid headers, chosen grid cells, a file dialog's sizes, types and dates
// and the places of its side bar.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace textfit {

// One text that does not fit: its control (object name, or the class where it has none), the
// text as shown and the widths in pixels.
struct Cut
{
    QString window, control, text;
    int needed = 0, available = 0;
    QString describe() const;
};

// What a control of the project's own draws: its text and the width it needs and has.
struct Measure
{
    QString text;
    int needed = 0, available = 0;
};
// Measures a control the walker does not know; nullopt when the rule is not for it.
using Rule = std::function<std::optional<Measure>(QWidget &)>;

struct Options
{
    // Grids whose cells must show whole, by object name, with the titles of the columns to check
    // (none: all). Other cells may be elided by design (free comments, long machine names);
    // headers always count.
    QHash<QString, QStringList> cellsOf;
    // Texts cut on purpose (a column kept two pixels wide, say): never reported.
    QStringList elidedByDesign;
    // Grids that draw some rows bold: the chosen cells must hold their text bold.
    bool boldCells = false;
    // Rows of each grid looked at.
    int maxRows = 200;
    // Controls of the project's own (the gradient button) measured by these.
    QList<Rule> rules;
};

// Walks the shown window: every visible control, every page of every tab widget in turn and
// both views of a file dialog (the window is left as it showed); the day names of every calendar.
// Labels that cut their text on purpose (the shared elided label) count as whole while their
// tooltip holds the whole text.
// What lies right of a scroll area's viewport at the opening scroll position counts as cut.
// Word-wrapped labels outside scroll areas, pictures and hidden controls are skipped.
QList<Cut> cutTexts(QWidget &window, const Options &options = {});

// The gradient push button of either copy of the shared controls: the caption centred with its
// glyph beside it, inside the one-pixel border on each side.
template <class Button>
Rule gradientButtonRule()
{
    return [](QWidget &w) -> std::optional<Measure> {
        auto *b = qobject_cast<Button *>(&w);
        if (!b || b->caption().isEmpty())
            return std::nullopt;
        int needed = b->fontMetrics().horizontalAdvance(b->caption());
        // blGlyphLeft and blGlyphRight, the first two layouts of either copy.
        const int layout = int(b->buttonLayout());
        const bool beside = layout == 0 || layout == 1;
        if (!b->glyph().isNull() && beside)
            needed += b->glyph().width() + b->spacing();
        return Measure{b->caption(), needed, b->width() - 2};
    };
}

} // namespace textfit

// Fails the running test once for each cut text of the window.
void expectTextsWhole(QWidget &window, const textfit::Options &options = {});
