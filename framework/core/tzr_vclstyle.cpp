/*
 * Turns a page-control style number into a look, and that look into a Qt style sheet; tabLook
 * fills the optional parts a style uses and tabStyleSheet writes rules only for the parts that are
 * set. The remaining functions choose a page and its height from plain lists. No state is kept, so
 * everything can be worked out without a widget.
 */
#include "framework/core/tzr_vclstyle.h"

using namespace Qt::StringLiterals;

namespace {
QString css(StoredColor::TColor c)
{
    return StoredColor::toHtml(c);
}

QString gradientCss(const TZR_VCLStyle::Gradient &g)
{
    // The line runs from y 0 to y 1 at a fixed x, which makes the gradient vertical with from at
    // the top.
    return u"qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)"_s.arg(css(g.from), css(g.to));
}
} // namespace

TZR_VCLStyle::TabLook TZR_VCLStyle::tabLook(int styl, bool cbacgr, bool resourceFormExists)
{
    TabLook look;
    switch (styl) {
    case 1:
    case 2:
        // Leaving before styl is set returns the plain default look, so styl 0 tells the caller
        // that the style was not applied.
        if (!resourceFormExists)
            break;
        look.styl = styl;
        look.picture = tabPicture(styl, 1);
        look.activePicture = tabPicture(styl, 2);
        // Style 2 keeps the default margins of 6.
        if (styl == 1) {
            look.marginLeft = 20;
            look.marginRight = 35;
        }
        break;
    case 3:
    case 4:
    case 5: {
        look.styl = styl;
        static constexpr int left[] = {20, 5, 5};
        static constexpr int right[] = {25, 10, 45};
        // The tables start at style 3: style 4 reads entry 1 and gets margins 5 and 10. A new
        // style in this branch needs an entry in both tables.
        look.marginLeft = left[styl - 3];
        look.marginRight = right[styl - 3];
        look.active = Gradient{0xFFFFFF, 0xDADFE2};
        look.inactive = Gradient{0xCCD4D8, 0xB9C5CA};
        look.hover = Gradient{0xA2CAC9, 0x9CACB4};
        // Zero removes the negative margin rule from the sheet, so these tabs stand side by side.
        look.overlap = 0;
        look.border = StoredColor::clBlack;
        look.background = 0xEBEDF0;
        look.activeFontSize = styl == 5 ? 10 : 9;
        // Style 5 always has a page background; styles 3 and 4 only on request.
        if (cbacgr || styl == 5)
            look.sheet = Gradient{0xF0F2F4, 0xBEC8CD};
        break;
    }
    default:
        break;
    }
    return look;
}

// Any style but 1 gets the second pair of strips, and any picture but 2 the background one.
TZR_VCLStyle::Gradient TZR_VCLStyle::tabPicture(int style, int picture)
{
    // Design assets: a two-tone strip per style, its active tab lighter than the rest.
    if (style == 1)
        return picture == 2 ? Gradient{0xF5FBFF, 0xC8E4F2} : Gradient{0xE6EEF2, 0xB4C8D2};
    return picture == 2 ? Gradient{0xFFFFFF, 0xE8E4E0} : Gradient{0xE0DCD8, 0xBCB4AC};
}

QString TZR_VCLStyle::tabStyleSheet(const TabLook &look)
{
    QString tab = u"QTabBar::tab { padding-left: %1px; padding-right: %2px; }\n"_s.arg(look.marginLeft).arg(look.marginRight);
    if (look.overlap > 0)
        tab += u"QTabBar::tab:!first { margin-left: -%1px; }\n"_s.arg(look.overlap);
    // No lowered active tab: the active tab keeps the others' place.
    QString selected = u"QTabBar::tab:selected { margin-top: 0px; color: %1; font-size: %2pt; }\n"_s.arg(
        css(look.activeFontColor)).arg(look.activeFontSize);

    QString extra;
    // A picture gradient wins over a plain colour gradient; with neither, no background rule is
    // written.
    const std::optional<Gradient> &inactive = look.picture ? look.picture : look.inactive;
    const std::optional<Gradient> &active = look.activePicture ? look.activePicture : look.active;
    if (inactive) {
        QString border = look.border ? u" border: 1px solid %1;"_s.arg(css(*look.border)) : QString();
        extra += u"QTabBar::tab { background: %1;%2 }\n"_s.arg(gradientCss(*inactive), border);
    }
    if (active)
        extra += u"QTabBar::tab:selected { background: %1; }\n"_s.arg(gradientCss(*active));
    // The active tab is excluded so that pointing at it does not change its colours.
    if (look.hover)
        extra += u"QTabBar::tab:hover:!selected { background: %1; }\n"_s.arg(gradientCss(*look.hover));
    // One arg call fills both rules, because it replaces each occurrence of the same placeholder.
    if (look.background)
        extra += u"QTabWidget::tab-bar { background: %1; }\nQTabBar { background: %1; }\n"_s.arg(css(*look.background));
    if (look.border)
        extra += u"QTabWidget::pane { border: 1px solid %1; }\n"_s.arg(css(*look.border));
    if (look.sheet)
        extra += u"QTabWidget::pane { background: %1; }\n"_s.arg(gradientCss(*look.sheet));
    // The selected rule comes last, so its margin, text colour and font size hold against the
    // rules before it.
    return tab + extra + selected;
}

std::optional<int> TZR_VCLStyle::pageToSelect(int nr, const QList<bool> &tabVisible)
{
    if (tabVisible.isEmpty())
        return std::nullopt;
    // A number outside the list gives page 0 without looking at its visibility; only a valid but
    // hidden page starts the search below.
    if (nr < 0 || nr >= tabVisible.size())
        return 0;
    if (tabVisible.at(nr))
        return nr;
    // With visibility false, true, false and nr 2, the answer is page 1.
    const qsizetype first = tabVisible.indexOf(true);
    if (first < 0)
        return std::nullopt;
    return int(first);
}

std::optional<int> TZR_VCLStyle::heightFor(int activeIndex, const QList<int> &heights)
{
    // An index of -1, as Qt gives for no current page, yields no height.
    if (activeIndex < 0 || activeIndex >= heights.size())
        return std::nullopt;
    return heights.at(activeIndex);
}
