// The crop control's arithmetic: the fitted thumbnail, the mean scale, the lines under the mouse,
// dragging and releasing, rescaling on resize and the cut-out in picture pixels.
#include "forms/photos/cropgeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

using qbn::CropGeometry;
using namespace Qt::StringLiterals;

// googletest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of QRect. The macro pair opens that namespace when Qt is built with one and expands to
// nothing otherwise. Elsewhere the overload would be missed and failures would print the rectangle
// in another form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}
QT_END_NAMESPACE

namespace qbn {
// Insets is nested in CropGeometry, so the lookup for it searches qbn. The order printed, left,
// top, right, bottom, is that of the braced values in the tables below, so a failure can be
// compared with its row directly.
inline void PrintTo(const CropGeometry::Insets &i, std::ostream *os)
{
    *os << "{" << i.left << ", " << i.top << ", " << i.right << ", " << i.bottom << "}";
}
} // namespace qbn

namespace {

using Insets = CropGeometry::Insets;

// The load dialog's control: 353 x 345 with a 3-pixel border and lines 3 wide.
CropGeometry dialogControl(QSize picture, int toolWidth = 3)
{
    // The picture goes in last: a new picture puts the lines at twice the tool width, while a
    // later change of tool width leaves them where they are. With width 3 the insets start at 6,
    // with width 1 at 2.
    CropGeometry g;
    g.setBorder(true);
    g.setToolWidth(toolWidth);
    g.setClientSize({353, 345});
    g.setPictureSize(picture);
    return g;
}

// Checks the static fitting function and a configured object against the same rectangles, so the
// two cannot drift apart unnoticed.
TEST(CropGeometryFit, PictureIsScaledDownToFitCentredAndNeverEnlarged)
{
    struct Case
    {
        const char *name;
        QSize picture;
        QSize client;
        bool border;
        QRect expected;
    };
    // The first row traced: 1000 x 500 fitted to width 353 gives 353 x 176, the 3-pixel border
    // comes off both sides for 347 x 170, and centring gives x = 6 / 2 = 3 and y = 175 / 2 = 87,
    // rounded down. The border also comes off a picture that needs no scaling, hence 194 x 94 for
    // 200 x 100. A thin picture would go below zero here, 3 rows less 6, and is held at 1.
    const Case cases[] = {
        {"wide picture, border taken off after fitting", {1000, 500}, {353, 345}, true, {3, 87, 347, 170}},
        {"small picture is not enlarged", {200, 100}, {353, 345}, true, {79, 125, 194, 94}},
        {"tall picture fits the height", {500, 1000}, {353, 345}, true, {93, 3, 166, 339}},
        {"square picture takes the height first", {800, 800}, {353, 345}, true, {7, 3, 339, 339}},
        {"wide picture too high for the width", {1000, 990}, {353, 345}, false, {2, 0, 348, 345}},
        {"tall picture too wide for the height", {990, 1000}, {300, 345}, false, {0, 21, 300, 303}},
        {"thin picture keeps one row", {1000, 10}, {353, 345}, true, {3, 172, 347, 1}},
        {"thin picture keeps one column", {10, 1000}, {353, 345}, true, {176, 3, 1, 339}},
        {"no picture takes the client", {}, {353, 345}, true, {3, 3, 347, 339}},
        {"exact fit without border", {353, 345}, {353, 345}, false, {0, 0, 353, 345}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The 3 passed here is the border width the object below has by default, so both calls
        // work from equal input.
        EXPECT_EQ(CropGeometry::fitPicture(c.picture, c.client, c.border, 3), c.expected);
        CropGeometry g;
        g.setBorder(c.border);
        g.setClientSize(c.client);
        g.setPictureSize(c.picture);
        EXPECT_EQ(g.thumbRect(), c.expected);
    }
}

// The scale is the mean of the two side ratios: 347 / 1000 and 170 / 500 give (0.347 + 0.34) / 2 =
// 0.3435. Insets are divided by it to get picture pixels.
TEST(CropGeometryRegion, TheLinesCutOutThePictureAtTheMeanScaleWithinThePicture)
{
    struct Case
    {
        const char *name;
        QSize picture;
        int toolWidth;
        std::optional<Insets> insets; // none: the lines as a new picture puts them
        double scale;
        QRect expected;
    };
    const Case cases[] = {
        {"new picture, lines 3 wide", {1000, 500}, 3, {}, 0.3435, QRect(QPoint(17, 17), QPoint(992, 476))},
        {"new picture, lines 1 wide", {1000, 500}, 1, {}, 0.3435, QRect(QPoint(6, 6), QPoint(999, 488))},
        {"lines on the edges take the whole picture", {1000, 500}, 3, Insets{0, 0, 0, 0}, 0.3435,
         QRect(0, 0, 1000, 500)},
        // The mean scale alone would end the cut-out at row 495 (and column 495 of a tall one).
        {"bottom line alone on the edge reaches the last row", {1000, 500}, 3, Insets{100, 50, 100, 0}, 0.3435,
         QRect(QPoint(291, 146), QPoint(718, 499))},
        {"tall picture, lines on the edges", {500, 1000}, 3, Insets{0, 0, 0, 0}, 0.3355, QRect(0, 0, 500, 1000)},
        {"tall picture, right line alone on the edge", {500, 1000}, 3, Insets{10, 10, 0, 10}, 0.3355,
         QRect(QPoint(30, 30), QPoint(499, 980))},
        {"lines dragged outside during a move", {1000, 500}, 3, Insets{-20, -20, -20, -20}, 0.3435,
         QRect(0, 0, 1000, 500)},
        {"a middle part", {1000, 500}, 3, Insets{100, 50, 100, 50}, 0.3435,
         QRect(QPoint(291, 146), QPoint(718, 348))},
        {"lines on each other cut out nothing", {1000, 500}, 3, Insets{200, 6, 147, 6}, 0.3435, QRect()},
        // One row of thumbnail: the lines as a new picture puts them overlap until released.
        {"thin picture, new lines", {1000, 10}, 1, {}, 0.2235, QRect()},
        {"thin picture, lines on the edges", {1000, 10}, 1, Insets{0, 0, 0, 0}, 0.2235, QRect(0, 0, 1000, 10)},
        {"no picture", {}, 3, {}, 0.0, QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CropGeometry g = dialogControl(c.picture, c.toolWidth);
        // Insets go in after the picture, which would otherwise reset them; a row without insets
        // tests the reset values themselves.
        if (c.insets)
            g.setInsets(*c.insets);
        EXPECT_DOUBLE_EQ(g.scale(), c.scale);
        EXPECT_EQ(g.sourceRect(), c.expected);
    }
}

TEST(CropGeometryLines, NewPictureResetsTheLinesAndTakesItsOwnScale)
{
    CropGeometry g = dialogControl({1000, 500});
    EXPECT_EQ(g.insets(), (Insets{6, 6, 6, 6}));
    // Lines are in control coordinates while insets count from the thumbnail's edges: left is 3 +
    // 6 = 9, right is 3 + 347 - 6 = 344, and bottom is 87 + 170 - 6 = 251.
    const CropGeometry::Lines l = g.lines();
    EXPECT_EQ(l.left, 9);
    EXPECT_EQ(l.right, 344);
    EXPECT_EQ(l.top, 93);
    EXPECT_EQ(l.bottom, 251);

    g.setInsets({40, 30, 20, 10});
    g.setToolWidth(5);
    EXPECT_EQ(g.insets(), (Insets{40, 30, 20, 10})) << "a new tool width alone moves no line";
    // Twice the pixels in the same thumbnail: the scale halves, and the cut-out covers the new
    // picture, not the top-left quarter of it.
    g.setPictureSize({2000, 1000});
    // The tool width of 5 set earlier takes effect now, as 2 x 5, and replaces the insets set by
    // hand.
    EXPECT_EQ(g.insets(), (Insets{10, 10, 10, 10}));
    EXPECT_EQ(g.thumbRect(), QRect(3, 87, 347, 170));
    EXPECT_DOUBLE_EQ(g.scale(), 0.17175);
    EXPECT_EQ(g.sourceRect(), QRect(QPoint(58, 58), QPoint(1961, 931)));

    g.setPictureSize({});
    EXPECT_DOUBLE_EQ(g.scale(), 0.0);
    EXPECT_EQ(g.insets(), (Insets{141, 138, 141, 138})) << "0.4 of 353 x 345";
}

// A fresh object holds insets of 20 and an empty thumbnail until something makes it compute; after
// that, without a picture, the insets are 0.4 of the client size.
TEST(CropGeometryLines, DefaultsAndTheSmallestControl)
{
    CropGeometry g;
    EXPECT_EQ(g.clientSize(), QSize(100, 100));
    EXPECT_FALSE(g.border());
    EXPECT_EQ(g.borderWidth(), 3);
    EXPECT_EQ(g.toolWidth(), 1);
    EXPECT_EQ(g.insets(), (Insets{20, 20, 20, 20}));
    EXPECT_TRUE(g.thumbRect().isEmpty());
    EXPECT_DOUBLE_EQ(g.scale(), 0.0);

    g.recompute();
    EXPECT_EQ(g.insets(), (Insets{40, 40, 40, 40}));
    g.setClientSize({10, 80});
    // Sides below 50 are raised to 50 before the insets are derived, so the left inset is 0.4 x 50
    // = 20 and not 4. Zero and negative sizes end at the same minimum.
    EXPECT_EQ(g.clientSize(), QSize(50, 80));
    EXPECT_EQ(g.insets(), (Insets{20, 32, 20, 32}));
    g.setClientSize({-5, 0});
    EXPECT_EQ(g.clientSize(), QSize(50, 50));
}

// A refused value must throw std::invalid_argument and leave the property unchanged. Tool widths
// are limited to 1, 3 and 5, border widths to 3 through 10.
TEST(CropGeometryLines, PropertiesRefuseWidthsOutOfRangeAndKeepTheOldValue)
{
    struct Case
    {
        const char *name;
        bool tool;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"tool 1", true, 1, true},   {"tool 3", true, 3, true},    {"tool 5", true, 5, true},
        {"tool 2", true, 2, false},  {"tool 7", true, 7, false},   {"tool 0", true, 0, false},
        {"tool -1", true, -1, false}, {"border 3", false, 3, true}, {"border 10", false, 10, true},
        {"border 2", false, 2, false}, {"border 11", false, 11, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CropGeometry g;
        const int before = c.tool ? g.toolWidth() : g.borderWidth();
        try {
            if (c.tool)
                g.setToolWidth(c.value);
            else
                g.setBorderWidth(c.value);
            // Reached when the setter did not throw, so a refused value that gets through fails
            // here.
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(c.tool ? g.toolWidth() : g.borderWidth(), c.value);
        } catch (const std::invalid_argument &e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(QString::fromStdString(e.what()),
                      c.tool ? u"Crop tool width must have odd value between one and five."_s
                             : u"Border width should have value between three and ten."_s);
            EXPECT_EQ(c.tool ? g.toolWidth() : g.borderWidth(), before);
        }
    }
}

TEST(CropGeometryMouse, LinesWithinFourPixelsAreHitWithTheirCursor)
{
    const CropGeometry g = dialogControl({1000, 500}); // lines at x 9 and 344, y 93 and 251
    struct Case
    {
        QPoint point;
        // One bit for each line: 1 left, 2 right, 4 top, 8 bottom. Corners add up, so left and top
        // give 5.
        unsigned bits;
        Qt::CursorShape cursor;
    };
    // A line is hit up to 3 pixels away and missed at 4: for the left line at 9, x = 6 and x = 12
    // hit, 5 and 13 do not.
    const Case cases[] = {
        {{9, 150}, 1, Qt::SizeHorCursor},    {{12, 150}, 1, Qt::SizeHorCursor},
        {{6, 150}, 1, Qt::SizeHorCursor},    {{13, 150}, 0, Qt::ArrowCursor},
        {{5, 150}, 0, Qt::ArrowCursor},      {{344, 150}, 2, Qt::SizeHorCursor},
        {{200, 93}, 4, Qt::SizeVerCursor},   {{200, 254}, 8, Qt::SizeVerCursor},
        {{200, 255}, 0, Qt::ArrowCursor},    {{9, 93}, 5, Qt::SizeFDiagCursor},
        {{344, 251}, 10, Qt::SizeFDiagCursor}, {{344, 93}, 6, Qt::SizeBDiagCursor},
        {{9, 251}, 9, Qt::SizeBDiagCursor},  {{200, 150}, 0, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        EXPECT_EQ(g.hitTest(c.point), c.bits);
        EXPECT_EQ(CropGeometry::cursorFor(g.hitTest(c.point)), c.cursor);
    }
    EXPECT_EQ(CropGeometry::cursorFor(3), Qt::ArrowCursor) << "both vertical lines at once";
}

TEST(CropGeometryMouse, DraggingMovesTheLinesAndReleaseSwapsCrossedOnesAndDropsNegatives)
{
    struct Case
    {
        const char *name;
        QPoint from;
        Qt::MouseButton button;
        QPoint to;
        Insets expected;
    };
    // Start: lines at x 9 and 344, y 93 and 251; thumbnail (3, 87) 347 x 170; insets 6.
    const Case cases[] = {
        {"left line inwards", {9, 150}, Qt::LeftButton, {100, 150}, {97, 6, 6, 6}},
        {"top-left corner", {10, 94}, Qt::LeftButton, {100, 120}, {97, 33, 6, 6}},
        {"left line past the right one swaps them", {9, 150}, Qt::LeftButton, {350, 150}, {341, 6, 0, 6}},
        {"right line past the left edge", {344, 150}, Qt::LeftButton, {1, 150}, {0, 6, 341, 6}},
        {"top line below the bottom one", {200, 93}, Qt::LeftButton, {200, 300}, {6, 164, 6, 0}},
        {"left line outside the thumbnail", {9, 150}, Qt::LeftButton, {0, 150}, {0, 6, 6, 6}},
        {"press away from the lines", {200, 150}, Qt::LeftButton, {100, 120}, {6, 6, 6, 6}},
        {"right button", {9, 150}, Qt::RightButton, {100, 150}, {6, 6, 6, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CropGeometry g = dialogControl({1000, 500});
        g.mouseMove(c.from);
        g.mousePress(c.button, c.from);
        // The stop halfway shows that the result depends on the last position and that moves do
        // not add up.
        g.mouseMove((c.from + c.to) / 2);
        g.mouseMove(c.to);
        g.mouseRelease();
        EXPECT_EQ(g.insets(), c.expected);
        EXPECT_EQ(g.dragging(), 0u);
    }
}

TEST(CropGeometryMouse, WithoutAPictureNothingIsDragged)
{
    CropGeometry g;
    g.setClientSize({200, 200}); // lines at 80 and 120
    // Stops the test if the press would miss the line, since unchanged insets would then prove
    // nothing about the missing picture.
    ASSERT_EQ(g.hitTest({80, 10}), 1u);
    g.mouseMove({80, 10});
    g.mousePress(Qt::LeftButton, {80, 10});
    EXPECT_FALSE(g.mouseMove({30, 10}));
    g.mouseRelease();
    EXPECT_EQ(g.insets(), (Insets{80, 80, 80, 80}));
}

// Insets are multiplied by the ratio of new to old scale and rounded to whole pixels, with halves
// going to the even neighbour.
TEST(CropGeometryResize, ResizingKeepsTheCutOutByScalingTheInsetsHalvesToEven)
{
    CropGeometry g;
    g.setClientSize({706, 690});
    g.setPictureSize({1412, 1380});
    ASSERT_DOUBLE_EQ(g.scale(), 0.5);
    g.setInsets({5, 7, 9, 11});
    EXPECT_TRUE(g.setClientSize({353, 345}));
    EXPECT_DOUBLE_EQ(g.scale(), 0.25);
    EXPECT_EQ(g.insets(), (Insets{2, 4, 4, 6})) << "2.5, 3.5, 4.5, 5.5";
    EXPECT_TRUE(g.setClientSize({706, 690}));
    // Doubling starts from the rounded insets, so the first values 5, 7, 9, 11 do not come back;
    // repeated resizing can shift the lines slightly.
    EXPECT_EQ(g.insets(), (Insets{4, 8, 8, 12}));

    // A size that leaves the thumbnail as it was only moves it.
    CropGeometry d = dialogControl({1000, 500});
    d.setInsets({30, 20, 10, 5});
    // The width still limits the fit, so the thumbnail stays 347 x 170 and just its top moves, to
    // (400 - 170) / 2 = 115. Insets count from the thumbnail, so they stay too, and the call
    // returns false where the rescaling ones above return true.
    EXPECT_FALSE(d.setClientSize({353, 400}));
    EXPECT_EQ(d.thumbRect(), QRect(3, 115, 347, 170));
    EXPECT_EQ(d.insets(), (Insets{30, 20, 10, 5}));
    EXPECT_DOUBLE_EQ(d.scale(), 0.3435);
}

// Both setters refit at once with the picture already loaded. From the fitted 353 x 176, a border
// of 10 leaves 333 x 156, and no border leaves the full size. The line margin follows the border
// width and is 0 when the border is off.
TEST(CropGeometryResize, BorderChangesRefitTheThumbnail)
{
    CropGeometry g = dialogControl({1000, 500});
    g.setBorderWidth(10);
    EXPECT_EQ(g.thumbRect(), QRect(10, 94, 333, 156));
    EXPECT_EQ(g.lineMargin(), 10);
    g.setBorder(false);
    EXPECT_EQ(g.thumbRect(), QRect(0, 84, 353, 176));
    EXPECT_EQ(g.lineMargin(), 0);
}

} // namespace
