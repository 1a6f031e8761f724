/*
 * Checks a bar chart in two ways: the calculations by reading the chart's public arrays, and the
 * painting by reading single pixels of an image. Values go into aData from index 1 with their
 * number in aMax, then the limits are set, then a calculate method turns values into pixel
 * lengths, and the draw methods paint from those. Drawing before calculating would use stale
 * lengths. Painting also needs PrepareImage first, since it supplies the canvas. Halves round to
 * the even number throughout, and rows are counted downwards, so a bar's top has the smaller y.
 */
#include "framework/views/tvelmarch.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using StoredColor::TColor;

namespace {

// Reads the same in both byte orders. Elsewhere the order matters: a TColor has red in the low
// byte, so 0xFF0000 is painted as qRgb(0, 0, 255).
constexpr TColor kMagenta = 0xFF00FF;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A chart painting on a white image of its own.
class TVelmarChPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.PrepareImage(image, QSize(320, 120));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the canvas
        // unchecked.
        ASSERT_NE(chart.aCanvas, nullptr);
    }
    // The raster engine paints straight into the image, so it can be read while painting.
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    // Shifts the list from base 0 to the chart's base 1. Pass at most 32 values, the number of
    // bars the chart has.
    void setValues(const std::vector<double> &values)
    {
        chart.aMax = int(values.size());
        for (int i = 0; i < chart.aMax; ++i)
            chart.aData[i + 1] = values[size_t(i)];
    }

    // Declared before the chart so that it is destroyed after it: the chart's canvas paints on
    // this image, and a painter must not outlive its device.
    QImage image;
    TVelmarCh chart;
};

// A height is value / scale * (down - up), where the scale is the largest value, abMax if that is
// set, or the sum when proportional. So 1800 of 3600 over 139 rows is 69.5, rounded to 70, and 1
// of 2 over 5 rows is 2.5, rounded to 2. With abMax 3600, the value 7200 is cut to the full 64
// rows, yet MaxValue still reports 7200. A scale of 0 gives heights of 0.
TEST(TVelmarChCalc, VerticalHeightsAndShares)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        int down, up, abMax;
        bool proportional;
        std::vector<int> heights;
        // Shares of the sum, whatever the heights are scaled to. Two negatives still give positive
        // shares, -1 of -3 being 33.33, and a sum of 0 gives 0.
        std::vector<double> percents;
        double maxValue;
    } cases[] = {
        {"LargestFillsHalfRoundsToEven", {3600, 1800, 0}, 139, 0, 0, false, {139, 70, 0}, {66.67, 33.33, 0}, 3600},
        {"AbsoluteMaximum", {1800, 7200, 10}, 80, 16, 3600, false, {32, 64, 0}, {19.98, 79.91, 0.11}, 7200},
        {"OfLargest", {1, 1, 2}, 100, 0, 0, false, {50, 50, 100}, {25, 25, 50}, 2},
        {"ProportionalOn", {1, 1, 2}, 100, 0, 0, true, {25, 25, 50}, {25, 25, 50}, 2},
        {"HalfRoundsDownToEven", {1, 2}, 5, 0, 0, false, {2, 5}, {33.33, 66.67}, 2},
        {"AllZero", {0, 0, 0}, 100, 0, 0, false, {0, 0, 0}, {0, 0, 0}, 0},
        {"AllZeroProportional", {0, 0}, 100, 0, 0, true, {0, 0}, {0, 0}, 0},
        {"NegativesOnlyHaveNoMaximum", {-1, -2}, 100, 0, 0, false, {0, 0}, {33.33, 66.67}, 0},
        {"SumZeroWithValues", {5, -5}, 100, 0, 0, true, {0, 0}, {0, 0}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVelmarCh chart;
        chart.aMax = int(c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            chart.aData[i + 1] = c.values[i];
        chart.VB_line_down = c.down;
        chart.VB_line_up = c.up;
        chart.VBAbMax = c.abMax;
        chart.vb_proporcjonalny = c.proportional;
        chart.VBCalculate();
        EXPECT_EQ(chart.MaxValue, c.maxValue);
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(chart.aYData[i + 1], c.heights[i]) << "bar " << i + 1;
            EXPECT_NEAR(chart.vDProcent[i + 1], c.percents[i], 0.01) << "bar " << i + 1;
        }
    }
}

// The full length is 210 - 10 = 200 pixels, shared out by the largest value or by the sum. For 50,
// 100, 50 the sum is 200, so each value equals its length.
TEST(TVelmarChCalc, HorizontalLengths)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        bool ofSum;
        std::vector<int> lengths;
    } cases[] = {
        {"OfLargest", {50, 100, 25}, false, {100, 200, 50}},
        {"OfSum", {50, 100, 50}, true, {50, 100, 50}},
        {"AllZeroOfLargest", {0, 0}, false, {0, 0}},
        {"AllZeroOfSum", {0, 0}, true, {0, 0}},
        {"HalfToEvenDown", {1, 16}, false, {12, 200}}, // 12.5
        {"HalfToEvenUp", {3, 16}, false, {38, 200}},   // 37.5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVelmarCh chart;
        chart.HB_Line_left = 10;
        chart.HB_Line_Right = 210;
        chart.aMax = int(c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            chart.aData[i + 1] = c.values[i];
        chart.HBCalculate(c.ofSum);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(chart.aXData[i + 1], c.lengths[i]) << "bar " << i + 1;
    }
}

// A negative percentage scales the channels down: 255 * 0.65 = 165.75, rounded to 0xA6. A positive
// one moves them toward 255, so a channel at 0 with 40 percent becomes 102, 0x66, and full
// channels stay. System colours are resolved to a real colour first.
TEST(TVelmarChCalc, LighterDarker)
{
    struct Case
    {
        const char *name;
        TColor colour;
        int percent;
        TColor expected;
    } cases[] = {
        {"DefaultBarEnd", 0x00FF00, -35, 0x00A600},
        {"DefaultMarkerEnd", 0x00FFFF, 40, 0x66FFFF},
        {"ZeroKeeps", 0x123456, 0, 0x123456},
        {"SystemColourDarkened", StoredColor::clBtnFace, -10, 0xD8D8D8}, // $F0F0F0 on the default desktop
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TVelmarCh::Lighter_Darker(c.colour, c.percent), c.expected);
    }
}

TEST(TVelmarChCalc, DefaultsAndBarBookkeeping)
{
    TVelmarCh chart;
    EXPECT_EQ(chart.Bar.Colors[32], 0x00FF00u);
    EXPECT_EQ(chart.Bar.LD[1], -35);
    EXPECT_EQ(chart.Bar.VB_Style, gsVertical1);
    EXPECT_TRUE(chart.Bar.BarFrame);
    EXPECT_EQ(chart.markers.color, 0x00FFFFu);
    EXPECT_EQ(chart.Labels.fSize, 8);
    // Out-of-range bar numbers are ignored instead of writing past the arrays.
    chart.AddD(33, 5, kMagenta, u"x"_s);
    chart.AddD(-1, 5, kMagenta, u"x"_s);
    chart.AddD(2, 7.5, kMagenta, u"b"_s);
    EXPECT_EQ(chart.aData[2], 7.5);
    EXPECT_EQ(chart.Labels.names[2], u"b"_s);
    // The loops must be limited by the array size and not by aMax alone.
    chart.aMax = 40; // more bars than there are: the calculations stop at 32
    chart.VB_line_down = 10;
    chart.VBCalculate();
    // Bar 2 holds the largest value, so it takes the full height down to row 10.
    EXPECT_EQ(chart.aYData[2], 10);
    EXPECT_EQ(chart.GetIdxAtCursor(0), 0); // nothing drawn yet
}

TEST_F(TVelmarChPaint, VerticalBarsStandOnTheBaseLine)
{
    // As the machine view draws its hourly distribution.
    chart.Tlo(1);
    chart.VB_line_down = 80;
    chart.VB_line_up = 16;
    chart.V_width = 25;
    chart.V_space = 6;
    chart.VBAbMax = 3600;
    chart.Bar.VB_Style = gsVertical2;
    chart.SetAllBar(kMagenta, -35);
    setValues({3600, 1800, 10, 0});
    chart.VBCalculate();
    chart.vpos = 10;
    // DrawVBar paints at vpos and IncVBCPos moves on by width plus space, 25 + 6 = 31, so the bars
    // start at x = 10, 41, 72 and 103.
    for (int i = 1; i <= chart.aMax; ++i) {
        chart.DrawVBar(i);
        chart.IncVBCPos();
    }
    // gsVertical2 has the base colour in its middle column, x = left + 12.
    const QRgb magenta = qRgb(255, 0, 255);
    // The full bar covers rows 16 to 79; the base row 80 is not part of it.
    EXPECT_EQ(at(22, 16), kBlack) << "full bar reaches the top line, framed";
    EXPECT_EQ(at(22, 17), magenta);
    EXPECT_EQ(at(22, 79), kBlack) << "frame on the bottom row";
    EXPECT_EQ(at(22, 78), magenta);
    EXPECT_EQ(at(22, 15), kWhite);
    EXPECT_EQ(at(10, 50), kBlack) << "left frame";
    EXPECT_EQ(at(34, 50), kBlack) << "right frame";
    EXPECT_EQ(at(35, 50), kWhite) << "gap";
    EXPECT_NE(at(12, 50), magenta) << "edges darkened toward LD";
    // Bar 2: half height, top at 80 - 32.
    EXPECT_EQ(at(53, 48), kBlack);
    EXPECT_EQ(at(53, 49), magenta);
    EXPECT_EQ(at(53, 47), kWhite);
    // Bar 3 rounds to height 0 but is not 0: one pixel on the bottom row, in the bar's colour.
    EXPECT_EQ(at(72, 79), magenta);
    EXPECT_EQ(at(72, 78), kWhite);
    // Bar 4 is 0: nothing.
    EXPECT_EQ(at(103, 79), kWhite);

    // Drawing also records the middle column and top row of each bar, here 80 - 32 = 48.
    EXPECT_EQ(chart.vb_up_x[2], 41 + 12);
    EXPECT_EQ(chart.vb_up_y[2], 48);
    // A step ends where the next bar begins, so the gap from 35 to 40 still belongs to bar 1. Past
    // the last step the answer is 0, meaning no bar.
    EXPECT_EQ(chart.aYStep[1], 41);
    EXPECT_EQ(chart.GetIdxAtCursor(40), 1);
    EXPECT_EQ(chart.GetIdxAtCursor(41), 2);
    EXPECT_EQ(chart.GetIdxAtCursor(200), 0);

    // The line lies one row below the base row. 134 is where vpos stands after four bars, 10 + 4 *
    // 31.
    chart.LineDown(10, 134);
    EXPECT_EQ(at(10, 81), kBlack);
    EXPECT_EQ(at(133, 81), kBlack);
    EXPECT_EQ(at(134, 81), kWhite) << "end point left out";
}

TEST_F(TVelmarChPaint, AllZeroValuesDrawNothingAndDoNotDivideByZero)
{
    chart.Tlo(1);
    setValues({0, 0, 0});
    chart.VB_line_down = 80;
    chart.VB_line_up = 20;
    chart.V_width = 20;
    chart.HB_Line_left = 10;
    chart.HB_Line_Right = 110;
    chart.H_height = 10;
    chart.hpos = 90;
    chart.vpos = 10;
    chart.VBCalculate();
    for (int i = 1; i <= 3; ++i) {
        chart.DrawVBar(i);
        chart.IncVBCPos();
    }
    chart.HBCalculate(false);
    chart.DrawHBar(1);
    // This writes aXData as well, so the zeros checked below are those of the stacked bar,
    // calculated last.
    chart.HSBCalculate();
    // Moves the stacked bar down to rows 100 to 110, clear of the pixels checked for the other
    // bars.
    chart.VB_line_up = 100;
    chart.VB_line_down = 110;
    chart.DrawHSBar();
    chart.SB_width = 50;
    chart.SB_Height = 8;
    chart.SetAllBar(StoredColor::clWhite, 0);
    // Colour 1 is the background of the simple bar and colour 2 its filled part, so any wrongly
    // drawn length would show red on white.
    chart.Bar.Colors[2] = StoredColor::clRed;
    chart.DrawSimpleHBar(200, 10, 0, 0);
    chart.DrawSimpleHBar(200, 30, 5, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(chart.aYData[i], 0);
        EXPECT_EQ(chart.aXData[i], 0);
        EXPECT_EQ(chart.vDProcent[i], 0);
    }
    EXPECT_EQ(at(20, 79), kWhite) << "no vertical bar";
    EXPECT_EQ(at(12, 95), kWhite) << "no horizontal bar";
    EXPECT_EQ(at(210, 14), kWhite) << "empty simple bar";
    EXPECT_EQ(at(210, 34), kWhite) << "no maximum: empty simple bar";
    EXPECT_EQ(at(200, 34), kBlack) << "its frame is there";
}

TEST_F(TVelmarChPaint, MarkerBoxAndStem)
{
    chart.Tlo(1);
    chart.V_width = 30;
    // With no lightening the box has one flat colour, so its inside can be compared exactly.
    chart.markers.LD = 0;
    chart.DrawMarker2(100, 60, QString(), QString(), 40);
    const QRgb yellow = qRgb(255, 255, 0);
    EXPECT_EQ(at(85, 30), kBlack) << "left frame at x - V_width div 2";
    EXPECT_EQ(at(114, 30), kBlack) << "right frame";
    EXPECT_EQ(at(115, 30), kWhite);
    // The box spans rows 60 - 40 - 10 = 10 to 49, and the stem fills the 10 pixels between it and
    // the bar top.
    EXPECT_EQ(at(100, 10), kBlack) << "top frame at y - mw - 10";
    EXPECT_EQ(at(100, 49), kBlack) << "bottom frame";
    EXPECT_EQ(at(90, 30), yellow);
    EXPECT_EQ(at(100, 55), kBlack) << "stem";
    EXPECT_EQ(at(100, 60), kBlack) << "stem starts at the bar top";
    EXPECT_EQ(at(100, 61), kWhite);
}

TEST_F(TVelmarChPaint, StackedBarFillsExactlyToTheRightLimit)
{
    chart.Tlo(1);
    chart.HB_Line_left = 10;
    chart.HB_Line_Right = 110;
    chart.VB_line_up = 10;
    chart.VB_line_down = 30;
    chart.SetAllBar(kMagenta, 0);
    chart.Bar.Colors[2] = 0x00FF00;
    chart.Bar.Colors[3] = 0xFF0000;
    setValues({1, 1, 1});
    chart.HSBCalculate();
    // 100 pixels in three equal parts are 33.33 each, rounded to 33, so the segments start at x =
    // 10, 43 and 76. Three times 33 would end one pixel short, hence the last one runs on to the
    // limit.
    EXPECT_EQ(chart.aXData[1], 33);
    chart.DrawHSBar();
    EXPECT_EQ(at(30, 20), qRgb(255, 0, 255));
    EXPECT_EQ(at(43, 20), kBlack) << "left edge of segment 2";
    EXPECT_EQ(at(60, 20), qRgb(0, 255, 0));
    EXPECT_EQ(at(76, 20), kBlack) << "left edge of segment 3";
    EXPECT_EQ(at(107, 20), qRgb(0, 0, 255)) << "the last segment absorbs the rounding";
    EXPECT_EQ(at(108, 20), kWhite) << "inner white frame";
    EXPECT_EQ(at(109, 20), kBlack) << "outer frame";
    EXPECT_EQ(at(110, 20), kWhite);
}

TEST_F(TVelmarChPaint, SimpleBarLengthRoundsToEven)
{
    chart.Tlo(1);
    chart.SB_width = 100;
    chart.SB_Height = 10;
    chart.SetAllBar(StoredColor::clSilver, 0);
    chart.Bar.Colors[2] = StoredColor::clRed;
    const QRgb red = qRgb(255, 0, 0), silver = qRgb(192, 192, 192);
    // The filled part covers x = 10 to 21, its last column being the frame. Rounding 12.5 up would
    // put that frame on x = 22.
    chart.DrawSimpleHBar(10, 10, 1, 8); // 12.5 -> 12: overlay frame on x + 11
    EXPECT_EQ(at(15, 15), red);
    EXPECT_EQ(at(21, 15), kBlack);
    EXPECT_EQ(at(22, 15), silver);
    chart.DrawSimpleHBar(10, 30, 500, 8); // capped at the maximum
    EXPECT_EQ(at(105, 35), red);
}

TEST_F(TVelmarChPaint, Backgrounds)
{
    // Replaces the image and canvas from SetUp with a smaller one whose edges are easy to count
    // to.
    chart.PrepareImage(image, QSize(100, 50));
    // A pen colour set beforehand shows that Tlo leaves a black pen behind, whatever it found.
    chart.aCanvas->setPen(Qt::red);
    chart.Tlo(-1);
    const QRgb silver = qRgb(192, 192, 192);
    int vertical = 0, horizontal = 0;
    // Row 25 and, below, column 5 lie between the grid lines of the other direction, so each
    // crossing counts one line. At x = 0 the frame covers the grid line, so black is accepted
    // there.
    for (int x = 0; x < 100; ++x)
        vertical += at(x, 25) == silver || (x == 0 && at(x, 25) == kBlack);
    for (int y = 1; y < 49; ++y)
        horizontal += at(5, y) == silver;
    EXPECT_EQ(vertical, 10) << "x = 0 under the frame, then 10 .. 90";
    EXPECT_EQ(horizontal, 4) << "y = 10 .. 40; the fifth line at y = 50 lies below the canvas";
    EXPECT_EQ(at(5, 5), kWhite);
    EXPECT_EQ(at(99, 49), kBlack);
    EXPECT_EQ(chart.aCanvas->pen().color(), QColor(Qt::black));

    chart.Tlo(2);
    EXPECT_EQ(at(50, 0), kBlack);
    // The run from 255 to 192 over 50 rows is 63 / 50 = 1.26 a row: row 1 is 253.74, cut to 253,
    // and row 48 is 194.52, cut to 194.
    EXPECT_EQ(at(50, 1), qRgb(253, 253, 253)) << "white to silver, 1.26 a row, truncated";
    EXPECT_EQ(at(50, 48), qRgb(194, 194, 194));

    // Styles 0 and 1 both give a white ground; the black corner pixel tells the framed 0 from the
    // plain 1.
    chart.Tlo(0);
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(50, 25), kWhite);
    chart.Tlo(1);
    EXPECT_EQ(at(0, 0), kWhite);
    // Red is painted first so that any background drawn by the unknown style would be seen.
    chart.aCanvas->fillRect(0, 0, 100, 50, Qt::red);
    chart.Tlo(7);
    EXPECT_EQ(at(50, 25), qRgb(255, 0, 0)) << "unknown style draws nothing";
}

} // namespace
