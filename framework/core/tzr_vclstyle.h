// The arithmetic behind the framework's control styling: page-control looks and page choice.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QList>
#include <QString>

#include <optional>

class TZR_VCLStyle
{
public:
    using TColor = StoredColor::TColor;

    // A vertical gradient, top colour first.
    struct Gradient
    {
        TColor from = 0;
        TColor to = 0;
        bool operator==(const Gradient &) const = default;
    };

    // Everything a page-control style fixes.
    struct TabLook
    {
        // 0 when only the common part applies.
        int styl = 0;
        int marginLeft = 6;
        int marginRight = 6;
        int overlap = 3;
        int activeFontSize = 9;
        TColor activeFontColor = 0x800000;
        // Styles 1 and 2: the tab pictures of the resource form, drawn as these gradients.
        std::optional<Gradient> picture;
        std::optional<Gradient> activePicture;
        // Styles 3..5: the colours C.
        std::optional<Gradient> active;
        std::optional<Gradient> inactive;
        std::optional<Gradient> hover;
        std::optional<TColor> border;
        std::optional<TColor> background;
        std::optional<Gradient> sheet;
    };

    // The look of page-control style styl; styles 1 and 2 fall back to the common part when the
    // resource form (which holds their pictures) does not exist.
    static TabLook tabLook(int styl, bool cbacgr, bool resourceFormExists);
    // A Qt style sheet for a QTabWidget with that look.
    static QString tabStyleSheet(const TabLook &look);

    // The tab pictures of styles 1 and 2 (pictures 1 = background, 2 = active tab).
    static Gradient tabPicture(int style, int picture);

    // The page ADVTabPI selects: nr when it exists with a visible tab; with a hidden tab the first
    // page whose tab is visible (none: nothing); nr outside the pages: page 0 (none: nothing).
    static std::optional<int> pageToSelect(int nr, const QList<bool> &tabVisible);
    // The page control's height for the active page: heights[active], nothing outside the list.
    static std::optional<int> heightFor(int activeIndex, const QList<int> &heights);
};
