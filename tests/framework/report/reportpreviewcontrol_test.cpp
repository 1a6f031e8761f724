/*
 * Drives the preview's control through its own calls alone and reads back the numbers it keeps:
 * scroll position, page, zoom and the set of toolbar buttons. The scroll ranges, the view width
 * and the page count are handed in with setLimits, and key presses then move within them. For zoom
 * the control holds a mode or a step, and scaleFor turns that into a scale for a given page and
 * view. The tests written as tables build a fresh control for each case, so no state passes from
 * one to the next.
 */
#include "framework/report/reportpreviewcontrol.h"

#include <gtest/gtest.h>

#include <functional>

using fw::PreviewButton;
using fw::PreviewButtons;
using fw::ReportPreviewControl;

namespace {

// The cases fill this by position, so the field order matters: start position first, then the
// position and page expected after the key.
struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    int startVertical;
    int startHorizontal;
    int vertical;
    int horizontal;
    int page;
};

// Limits: vertical 0..2000, sideways 0..500, one view 300 wide, 3 pages; the view starts on page 2.
TEST(PreviewKeyHandler, MovesTheViewAsEachKeyAsksAndStaysWithinLimits)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // PageUp and PageDown move by the view's 300, the arrows by 8: from 1000 they give 700, 1300,
    // 992 and 1008. A step that would pass an edge stops there, so 120 - 300 gives 0 and 1900 +
    // 300 gives 2000. Plain End goes to 300, the view width, and not to the sideways limit of 500.
    const KeyCase cases[] = {
        {"PageUp", Qt::Key_PageUp, none, 1000, 100, 700, 100, 2},
        {"PageDown", Qt::Key_PageDown, none, 1000, 100, 1300, 100, 2},
        {"Ctrl+PageUp does nothing", Qt::Key_PageUp, ctrl, 1000, 100, 1000, 100, 2},
        {"Ctrl+PageDown does nothing", Qt::Key_PageDown, ctrl, 1000, 100, 1000, 100, 2},
        {"PageUp near the top", Qt::Key_PageUp, none, 120, 100, 0, 100, 2},
        {"PageDown near the bottom", Qt::Key_PageDown, none, 1900, 100, 2000, 100, 2},
        {"Up", Qt::Key_Up, none, 1000, 100, 992, 100, 2},
        {"Down", Qt::Key_Down, none, 1000, 100, 1008, 100, 2},
        {"Ctrl+Down still scrolls", Qt::Key_Down, ctrl, 1000, 100, 1008, 100, 2},
        {"Up at the top", Qt::Key_Up, none, 3, 100, 0, 100, 2},
        {"Left", Qt::Key_Left, none, 1000, 100, 1000, 92, 2},
        {"Right", Qt::Key_Right, none, 1000, 100, 1000, 108, 2},
        {"Left at the edge", Qt::Key_Left, none, 1000, 5, 1000, 0, 2},
        {"Right at the edge", Qt::Key_Right, none, 1000, 497, 1000, 500, 2},
        {"Home scrolls to the left edge", Qt::Key_Home, none, 1000, 100, 1000, 0, 2},
        {"Ctrl+Home goes to page 1", Qt::Key_Home, ctrl, 1000, 100, 1000, 100, 1},
        {"End sets the view width sideways", Qt::Key_End, none, 1000, 100, 1000, 300, 2},
        {"Ctrl+End goes to the last page", Qt::Key_End, ctrl, 1000, 100, 1000, 100, 3},
        {"another key changes nothing", Qt::Key_A, none, 1000, 100, 1000, 100, 2},
    };
    for (const KeyCase &c : cases) {
        ReportPreviewControl control;
        // With the limits in place first, the start position and page 2 lie inside them, and any
        // difference read afterwards comes from the key.
        control.setLimits(2000, 500, 300, 3);
        control.setPosition(c.startVertical, c.startHorizontal);
        control.setPage(2);
        control.PreviewKeyHandler(c.key, c.mods);
        EXPECT_EQ(control.vertical(), c.vertical) << c.name;
        EXPECT_EQ(control.horizontal(), c.horizontal) << c.name;
        EXPECT_EQ(control.page(), c.page) << c.name;
    }
}

// End asks for the view width of 300, but the range ends at 120, and the smaller value wins. With
// a single page, Ctrl+End has nowhere to go beyond page 1.
TEST(PreviewKeyHandler, EndKeepsTheSidewaysLimitWhenTheViewIsWiderThanTheRange)
{
    ReportPreviewControl control;
    control.setLimits(2000, 120, 300, 1);
    control.PreviewKeyHandler(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(control.horizontal(), 120);
    control.PreviewKeyHandler(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(control.page(), 1);
}

// After the second setLimits neither setPosition nor setPage is called, so setLimits itself has to
// pull 1800 back to 1000, 400 to 0 and page 5 to 2.
TEST(PreviewLimits, ShrinkingRangesPullThePositionAndPageBack)
{
    ReportPreviewControl control;
    control.setLimits(2000, 500, 300, 5);
    control.setPosition(1800, 400);
    control.setPage(5);
    control.setLimits(1000, 0, 300, 2);
    EXPECT_EQ(control.vertical(), 1000);
    EXPECT_EQ(control.horizontal(), 0);
    EXPECT_EQ(control.page(), 2);
}

TEST(PreviewSets, StyleZeroAndOneChooseTheToolbarOthersLeaveIt)
{
    const PreviewButtons all = PreviewButton::Print | PreviewButton::Export | PreviewButton::Zoom | PreviewButton::Find
        | PreviewButton::PageSetup | PreviewButton::Tools | PreviewButton::Navigator | PreviewButton::QuickExport;
    // The single flag is wrapped in PreviewButtons so that ~ inverts a flag set and not a lone
    // enumerator.
    const PreviewButtons noPrint = all & ~PreviewButtons(PreviewButton::Print);
    struct Case
    {
        quint8 first;
        quint8 second;
        PreviewButtons expected;
    };
    // Two calls in a row tell "leaves it" from "resets it": 1 then 2 keeps Print away, 1 then 0
    // brings it back, and 2 on an untouched control changes nothing.
    const Case cases[] = {
        {0, 0, all}, {1, 1, noPrint}, {1, 2, noPrint}, {1, 255, noPrint}, {0, 7, all}, {1, 0, all}, {2, 2, all},
    };
    for (const Case &c : cases) {
        ReportPreviewControl control;
        EXPECT_EQ(control.buttons(), all);
        control.Sets(c.first);
        control.Sets(c.second);
        // The cast makes the message show a number; a quint8 would be streamed as a character.
        EXPECT_EQ(control.buttons(), c.expected) << int(c.first) << " then " << int(c.second);
    }
}

TEST(PreviewZoom, FalseGivesTheDefaultAtHundredPercentTrueFillsTheWidth)
{
    ReportPreviewControl control;
    EXPECT_EQ(control.zoomMode(), ReportPreviewControl::ZoomMode::Default);
    EXPECT_DOUBLE_EQ(control.zoom(), 1.0);
    control.Zoom(true);
    EXPECT_EQ(control.zoomMode(), ReportPreviewControl::ZoomMode::PageWidth);
    control.Zoom(false);
    EXPECT_EQ(control.zoomMode(), ReportPreviewControl::ZoomMode::Default);
    EXPECT_DOUBLE_EQ(control.zoom(), 1.0);
}

// A page of 800 x 1100 in a view with room for 600 x 440.
TEST(PreviewZoom, EachModeGivesTheScaleThatFitsAndStepsStayWithinTheLimits)
{
    const QSizeF page(800, 1100);
    const QSizeF view(600, 440);
    struct Case
    {
        const char *name;
        std::function<void(ReportPreviewControl &)> act;
        qreal scale;
    };
    // Fitting the width gives 600 / 800 = 0.75; the whole page takes the smaller of that and 440 /
    // 1100 = 0.4. A step multiplies or divides by 1.25, starting from the scale passed in and not
    // from the control's own: 0.4 gives 0.5, 1.0 gives 0.8, 0.75 gives 0.9375. 3.9 * 1.25 = 4.875
    // is cut to MaxZoom, and 0.26 / 1.25 = 0.208 is raised to MinZoom.
    const Case cases[] = {
        {"default", [](ReportPreviewControl &) {}, 1.0},
        {"page width", [](ReportPreviewControl &c) { c.Zoom(true); }, 0.75},
        {"whole page: the height limits", [](ReportPreviewControl &c) { c.zoomWholePage(); }, 0.4},
        {"larger from what is shown", [](ReportPreviewControl &c) { c.zoomIn(0.4); }, 0.5},
        {"smaller", [](ReportPreviewControl &c) { c.zoomOut(1.0); }, 0.8},
        {"never past the largest", [](ReportPreviewControl &c) { c.zoomIn(3.9); }, ReportPreviewControl::MaxZoom},
        {"never under the smallest", [](ReportPreviewControl &c) { c.zoomOut(0.26); }, ReportPreviewControl::MinZoom},
        {"a step leaves the page-width mode", [](ReportPreviewControl &c) { c.Zoom(true); c.zoomIn(0.75); }, 0.9375},
        {"Zoom(false) after a step is 100 % again", [](ReportPreviewControl &c) { c.zoomIn(1.0); c.Zoom(false); }, 1.0},
    };
    for (const Case &c : cases) {
        ReportPreviewControl control;
        c.act(control);
        EXPECT_DOUBLE_EQ(control.scaleFor(page, view), c.scale) << c.name;
    }
    // Fitting would give 10 / 1100, about 0.009. The floor of 0.1 for a fitted page is lower than
    // the MinZoom that stops the steps.
    ReportPreviewControl tiny;
    tiny.zoomWholePage();
    EXPECT_DOUBLE_EQ(tiny.scaleFor(page, QSizeF(10, 10)), 0.1) << "a view too small still shows something";
}

} // namespace

