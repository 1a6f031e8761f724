/*
 * Paints the TTMG drawings into small off-screen images and checks chosen pixels, and checks the
 * values and markup its helper methods return. Each test fills a TSVStan, and a TPPNadzorca where
 * settings matter, passes them to one or two methods and compares the result with coordinates
 * worked out from the layout. Text in the images is judged only by whether ink appears in a strip,
 * so the checks don't rest on exact glyph shapes. The trend, lamp and tile tests take their cases
 * as gtest parameters; most of the others loop over a local table.
 */
#include "station/ui/ttmg.h"

#include "framework/helpers/housemarkup.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <limits>

namespace {

// The fill (1,2,3) is almost black but differs from the pure black of frames and title bars, so a
// pixel the drawing never touched can be told from one painted black. Format_RGB32 reads back with
// full alpha, which lets pixel() results be compared directly with qRgb() values.
QImage render(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    QPainter p(&img);
    draw(p);
    return img;
}

QString rgb(QRgb c)
{
    // Text instead of the raw number makes a failed comparison print its red, green and blue
    // parts.
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A macro rather than a function, so that a failure is reported at the line of the calling check.
// The coordinates are evaluated twice, once for the pixel and once for the message, so pass
// nothing with side effects.
#define EXPECT_PIXEL(img, x, y, colour) \
    EXPECT_EQ(rgb((img).pixel((x), (y))).toStdString(), rgb(colour).toStdString()) << "at " << (x) << "," << (y)

int countPixels(const QImage &img, const QRect &r, const std::function<bool(QRgb)> &match)
{
    // QRect's right() and bottom() are the last column and row inside it, hence the inclusive
    // loops. The rectangle must lie within the image, because pixel() has no defined result
    // outside it.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += match(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// ---- trend ----

struct TrendCase
{
    // Becomes the suffix of the gtest case name, so it must be unique within the suite and free of
    // spaces and punctuation.
    const char *name;
    bool tile;
};

class TrendTest : public ::testing::TestWithParam<TrendCase>
{
protected:
    // gtest builds a new fixture for each case, so nothing the object keeps from one drawing
    // reaches the next.
    TTMG tmg;
};

TEST_P(TrendTest, SampleCodesAndResetMarksLandOnTheirPixel)
{
    TSVStan stan;
    // Code 5 draws as plain grey, so each coloured pixel checked below must come from one of the
    // samples set next.
    stan.trend.fill(5);
    // Samples are numbered from 1 here while the array starts at 0. Adding 128 to a code asks for
    // a reset mark on top of whatever the code draws itself, so 7 + 128 gives a working bar and a
    // mark, and 0 + 128 a mark alone.
    auto set = [&](int n, quint8 code) { stan.trend[n - 1] = code; };
    set(300, 7);
    set(400, 6);
    set(500, 0);
    set(600, 5);
    set(700, 7 + 128);
    set(250, 0 + 128);
    set(720, 7); // the newest sample sits at the right edge

    const bool tile = GetParam().tile;
    // Panel: the trend image itself. Tile: the wide grid tile, whose bitmap lands at (1, 1).
    QImage img;
    // ox and oy are where the bitmap lands in the image, x0 and y0 where the trend starts inside
    // it. Keeping them apart lets one set of checks serve both layouts.
    int ox = 0, oy = 0, x0 = 0, y0 = 0;
    if (tile) {
        img = render(760, 120, [&](QPainter &p) { tmg.VidaRysujC2(p, QRect(0, 0, 760, 120), 3, TPPNadzorca{}, stan); });
        ox = oy = 1;
        x0 = 6;
        y0 = 30;
    } else {
        img = render(766, 58, [&](QPainter &p) { tmg.DrawTrend(p, QRect(0, 0, 766, 58), stan, false); });
        x0 = 20;
        y0 = 5;
    }
    // In the panel these give rows 17, 29 and 48; in the tile 43, 55 and 74.
    const int markY = oy + y0 + 12, barY = oy + y0 + 24, baseY = oy + y0 + 43;
    // Sample 300 falls on column 320 in the panel and 307 in the tile.
    auto sx = [&](int n) { return ox + x0 + n; };

    EXPECT_PIXEL(img, sx(300), barY + 9, TTMG::TrendWorkingColor);
    // The newest sample is probed at the first row of the bar and again 17 rows lower, which pins
    // the bar's height as well as its column.
    EXPECT_PIXEL(img, sx(720), barY, TTMG::TrendWorkingColor);
    EXPECT_PIXEL(img, sx(720), barY + 17, TTMG::TrendWorkingColor);
    EXPECT_PIXEL(img, sx(700), barY + 9, TTMG::TrendWorkingColor);
    EXPECT_PIXEL(img, sx(299), barY + 9, TTMG::TrendGrey); // one pixel per sample
    // Codes 0 and 5 leave the bar row grey, and so does sample 250, whose code is 0 once the mark
    // bit is taken away.
    EXPECT_PIXEL(img, sx(500), barY + 9, TTMG::TrendGrey);
    EXPECT_PIXEL(img, sx(600), barY + 9, TTMG::TrendGrey);
    EXPECT_PIXEL(img, sx(250), barY + 9, TTMG::TrendGrey);
    // The start-up mark crosses the mark row and the bar row.
    EXPECT_PIXEL(img, sx(400), barY + 9, TTMG::TrendStartColor);
    // Only the start-up code reaches up into the mark row by itself; the working bar of sample 300
    // must leave that row grey.
    EXPECT_PIXEL(img, sx(400), markY + 3, TTMG::TrendStartColor);
    // Reset marks: 9 pixels wide, starting 5 pixels left of their sample.
    EXPECT_PIXEL(img, sx(700) - 1, markY + 3, TTMG::TrendResetColor);
    // The mark of sample 250 covers columns sx(250) - 5 to sx(250) + 3, so one pixel to the left
    // of the sample is well inside it.
    EXPECT_PIXEL(img, sx(250) - 1, markY + 3, TTMG::TrendResetColor);
    EXPECT_PIXEL(img, sx(300) - 1, markY + 3, TTMG::TrendGrey);
    EXPECT_PIXEL(img, sx(300), baseY, qRgb(255, 255, 255));
    if (tile) {
        EXPECT_PIXEL(img, 1 + 742, 1 + 77, TTMG::TrendGrey); // the panel (4,4)..(743,78)
        EXPECT_PIXEL(img, 1 + 743, 1 + 77, qRgb(255, 255, 255));
    } else {
        // Column 765 is the last of the 766, so the frame must touch both side edges.
        EXPECT_PIXEL(img, 0, 30, TTMG::TrendPanelFrame);
        EXPECT_PIXEL(img, 765, 30, TTMG::TrendPanelFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TrendTest, ::testing::Values(TrendCase{"Panel", false}, TrendCase{"Tile", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- lamps ----

struct LampCase
{
    const char *name;
    bool stopped, working, micro;
};

class LampTest : public ::testing::TestWithParam<LampCase>
{
};

TEST_P(LampTest, LitSegmentsOverTheBody)
{
    const LampCase c = GetParam();
    TTMG tmg;
    // Both lamp sizes share one image, the large one at x 10 and the small one at x 60, far enough
    // apart not to overlap.
    const QImage img = render(100, 120, [&](QPainter &p) {
        tmg.rysujlampe(p, 10, 10, c.stopped, c.working, c.micro);
        tmg.rysujMlampe(p, 60, 10, c.stopped, c.working, c.micro);
    });
    // An unlit segment must show the slot colour, not the body or the background.
    auto expect = [](bool lit, QRgb colour) { return lit ? colour : TTMG::LampSlotColor; };
    // Segments run stopped, micro-pause, working from top to bottom, whereas the drawing calls
    // take stopped, working, micro-pause. The large lamp's segments begin 28 rows apart (6, 34,
    // 62) and the small one's 15 apart (5, 20, 35); the added 12 or 6 moves the probe inside the
    // segment.
    EXPECT_PIXEL(img, 10 + 16, 10 + 6 + 12, expect(c.stopped, TTMG::LampStoppedColor));
    EXPECT_PIXEL(img, 10 + 16, 10 + 34 + 12, expect(c.micro, TTMG::LampMicroPauseColor));
    EXPECT_PIXEL(img, 10 + 16, 10 + 62 + 12, expect(c.working, TTMG::LampWorkingColor));
    EXPECT_PIXEL(img, 10 + 16, 10 + 2, TTMG::LampBodyColor);
    EXPECT_PIXEL(img, 60 + 12, 10 + 5 + 6, expect(c.stopped, TTMG::LampStoppedColor));
    EXPECT_PIXEL(img, 60 + 12, 10 + 20 + 6, expect(c.micro, TTMG::LampMicroPauseColor));
    EXPECT_PIXEL(img, 60 + 12, 10 + 35 + 6, expect(c.working, TTMG::LampWorkingColor));
    EXPECT_PIXEL(img, 60 + 12, 10 + 50, TTMG::LampBodyColor);
    EXPECT_PIXEL(img, 60 + 12, 10 + 53, qRgb(1, 2, 3)); // 24 x 53, nothing below
}

// The Dark and AllLit cases show that the three flags act independently: no segment, or all of
// them, may be lit at once.
INSTANTIATE_TEST_SUITE_P(States, LampTest,
                         ::testing::Values(LampCase{"Dark", false, false, false}, LampCase{"Stopped", true, false, false},
                                           LampCase{"Working", false, true, false},
                                           LampCase{"MicroPause", false, false, true},
                                           LampCase{"AllLit", true, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- machine tile ----

struct TileCase
{
    const char *name;
    // Values 1, 2 and 3 choose grey, red and green, but only in the matching machine state;
    // otherwise, and for an unknown value such as 9, the tile stays white.
    quint8 panelKolor;
    bool b1, stPostoj, selected, lampOff;
    // Sets how many text lines follow the first: 0 shows two more, 1 shows one, 2 shows none.
    quint8 mode;
    QRgb background;
};

class TileTest : public ::testing::TestWithParam<TileCase>
{
};

TEST_P(TileTest, BackgroundFrameLampAndTextLines)
{
    const TileCase c = GetParam();
    TPPNadzorca cfg;
    cfg.nazwa = QStringLiteral("<b>Prasa & 1</b>");
    cfg.panel_kolor = c.panelKolor;
    cfg.lampa_off = c.lampOff;
    cfg.MODE = c.mode;
    TSVStan stan;
    stan.b1 = c.b1;
    stan.st_postoj = c.stPostoj;
    stan.sztuki_pr = 1234;
    stan.praca_pr = 3600;
    // The current time is passed in, one hour after t_zbocze, so the result doesn't depend on the
    // clock of the machine running the test.
    const TDateTime now = TDateTime::encode(2024, 3, 5, 12, 0, 0, 0);
    stan.t_zbocze = TDateTime::encode(2024, 3, 5, 11, 0, 0, 0);

    TTMG tmg;
    const QRect cell(10, 20, 200, 80);
    const QImage img = render(220, 110, [&](QPainter &p) { tmg.VidaRysuj(p, cell, c.selected, cfg, stan, now); });
    // Bitmap coordinates (bx, by) land at (11 + bx, 21 + by); the bitmap is 198 x 78.
    auto at = [&](int bx, int by) { return img.pixel(11 + bx, 21 + by); };
    // The bitmap is the 200 x 80 cell less one pixel on each side.
    const int w = 198, h = 78;

    EXPECT_EQ(rgb(at(w - 10, h - 10)), rgb(c.background));
    EXPECT_EQ(rgb(at(w - 10, 10)), rgb(qRgb(0, 0, 0))) << "title bar";
    EXPECT_EQ(rgb(at(2, h / 2)), rgb(c.selected ? qRgb(255, 0, 0) : qRgb(0, 0, 0))) << "frame";
    EXPECT_EQ(rgb(img.pixel(10, 20)), rgb(qRgb(1, 2, 3))) << "the cell's own border is left alone";
    // The small lamp sits at (5, 22) in the bitmap, and its row 50 is bare body below the last
    // segment, so this probe doesn't depend on which segments are lit. With the lamp off the
    // background must show through.
    EXPECT_EQ(rgb(at(5 + 12, 22 + 50)), rgb(c.lampOff ? c.background : TTMG::LampBodyColor)) << "small lamp";

    // With the lamp hidden the text moves left into its place; otherwise it starts at 33, clear of
    // the 24-pixel lamp that begins at 5.
    const int textX = c.lampOff ? 5 : 33;
    // Counts the pixels that differ from the background in a strip 120 wide. Both row bounds are
    // included, hence the + 1 in the height.
    auto inkInRow = [&](int top, int bottom) {
        return countPixels(img, QRect(11 + textX, 21 + top, 120, bottom - top + 1),
                           [&](QRgb px) { return px != c.background; });
    };
    EXPECT_GT(inkInRow(21, 34), 0) << "OC: line";
    EXPECT_EQ(inkInRow(38, 50) > 0, c.mode <= 1) << "second line";
    EXPECT_EQ(inkInRow(53, 65) > 0, c.mode == 0) << "third line";
}

// Colour 1 takes effect in the case with b1 off and st_postoj on, colours 2 and 3 in cases with b1
// on. Each also appears in this table or the next rows beside a white tile where its condition can
// matter.
INSTANTIATE_TEST_SUITE_P(
    Tiles, TileTest,
    ::testing::Values(TileCase{"WhitePanel", 0, true, true, false, false, 0, qRgb(255, 255, 255)},
                      TileCase{"GreyWhileStopped", 1, false, true, false, false, 0, qRgb(226, 226, 226)},
                      TileCase{"GreyPanelRunning", 1, true, false, false, false, 1, qRgb(255, 255, 255)},
                      TileCase{"RedWhileOn", 2, true, false, true, false, 0, qRgb(255, 129, 125)},
                      TileCase{"RedPanelOff", 2, false, true, false, false, 0, qRgb(255, 255, 255)},
                      TileCase{"GreenWhileOn", 3, true, false, false, false, 1, qRgb(170, 255, 170)},
                      TileCase{"UnknownColourIsWhite", 9, true, true, false, false, 0, qRgb(255, 255, 255)},
                      TileCase{"EventsOnlyLampHidden", 0, false, false, false, true, 2, qRgb(255, 255, 255)}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- distributions ----

// Bar n (1..24) spans x 10 + (n - 1) * 31 .. + 25 between y 16 and 80; its middle column shows the
// bar's own colour.
int barCentre(int n)
{
    // Bar 3, for example, has its middle at 10 + 62 + 12 = 84.
    return 10 + (n - 1) * 31 + 12;
}

TEST(DistributionTest, BarsHeightsAndNoDataHours)
{
    TSVStan stan;
    for (int i = 0; i < 24; ++i)
        stan.lista24h[i] = TLista24hItem{true, quint8(i), 0, 0};
    // entry, praca, cykle
    const int rows[][3] = {{1, 3600, 10}, {2, 1800, 5}, {3, -1, -1}, {4, 0, 0}, {5, 7200, 0}};
    // The first number of a row is the hour's position counted from 1. Minus one in both values
    // stands for an hour without data, unlike the true zeros of row 4; hours not listed keep their
    // zeros.
    for (const auto &r : rows) {
        stan.lista24h[r[0] - 1].praca = r[1];
        stan.lista24h[r[0] - 1].cykle = r[2];
    }
    const QRgb magenta = qRgb(255, 0, 255), green = qRgb(0, 255, 0);

    struct Case
    {
        const char *name;
        bool cycles;
        QRgb colour;
        // A full bar is 64 rows, so 1,800 of 3,600 seconds, or 5 of 10 cycles, gives 32 rows and a
        // top at 80 - 32 = 48. Bar 5 is full in one chart and empty in the other because it has
        // time but no cycles.
        int top[5]; // top frame row of bars 1..5, 80 for an empty bar
    } cases[] = {
        {"EffectiveTime", false, magenta, {16, 48, 80, 80, 16}}, // absolute maximum 3,600, 7,200 capped
        {"Cycles", true, green, {16, 48, 80, 80, 80}},           // automatic maximum 10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(766, 105, [&](QPainter &p) {
            if (c.cycles)
                TTMG::RozkladCM(p, QRect(0, 0, 766, 105), stan);
            else
                TTMG::RozkladCP(p, QRect(0, 0, 766, 105), stan);
        });
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            const int x = barCentre(n), top = c.top[n - 1];
            // The next bar starts 19 columns right of this bar's middle, so 16 columns is still in
            // the gap.
            const QRgb background = img.pixel(x + 16, 70); // the gap after the bar
            if (top < 80) {
                EXPECT_PIXEL(img, x, top, qRgb(0, 0, 0));
                EXPECT_PIXEL(img, x, top + 1, c.colour);
                EXPECT_PIXEL(img, x, 78, c.colour);
                EXPECT_NE(img.pixel(x, top - 1), c.colour);
            } else {
                // Not even the one-pixel sliver the chart draws for a small non-zero value.
                for (int y : {30, 50, 60, 79})
                    EXPECT_PIXEL(img, x, y, img.pixel(x + 16, y));
                EXPECT_NE(background, c.colour);
            }
            // The loose limits also accept the softened edges of red letters. Magenta fails on
            // blue and green fails on red, so neither bar colour is counted.
            const int red = countPixels(img, QRect(x - 12, 63, 25, 15), [](QRgb px) {
                return qRed(px) > 200 && qGreen(px) < 90 && qBlue(px) < 90;
            });
            EXPECT_EQ(red > 0, n == 3) << "\"b.d.\" only over the hour without data";
        }
    }
}

// ---- split of time ----

TEST(StatusCPTest, BarsFollowTheChosenPeriod)
{
    TSVStan stan;
    // Each period gets its own proportions, so reading another period's fields would move the
    // tops.
    stan.praca_mc = 0, stan.mp_mc = 3600, stan.postoj_mc = 3600;
    stan.praca_zm = 3600, stan.mp_zm = 1800, stan.postoj_zm = 0;
    stan.praca_pr = 100, stan.mp_pr = 0, stan.postoj_pr = 400;
    const QRgb colours[3] = {qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(255, 255, 255)};

    struct Case
    {
        const char *name;
        int period;
        // The largest value is taken within the period: for the reset period 100 of 400 gives
        // 34.75, rounded to 35, and a top at 175.
        int top[3]; // 210 - round(139 * value / largest); 210 = empty
    } cases[] = {
        {"Month", TTMG::Month, {210, 71, 71}},
        {"Shift", TTMG::Shift, {71, 140, 210}}, // 69.5 rounds to 70
        {"Reset", TTMG::Reset, {175, 210, 71}}, // 34.75 rounds to 35
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = render(345, 243, [&](QPainter &p) { TTMG::StatusCP(p, QRect(0, 0, 345, 243), stan, c.period); });
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const int left = 10 + i * 110, centre = left + 45, top = c.top[i];
            if (top < 210) {
                EXPECT_PIXEL(img, centre, top, qRgb(0, 0, 0));
                EXPECT_PIXEL(img, centre, top + 1, colours[i]);
                EXPECT_PIXEL(img, centre, 208, colours[i]);
                EXPECT_NE(img.pixel(left + 5, top - 1), colours[i]);
            } else {
                // Column 335 lies right of the third bar, so it supplies the background colour of
                // the same row.
                EXPECT_PIXEL(img, left + 5, 205, img.pixel(335, 205));
            }
        }
        EXPECT_PIXEL(img, 150, 211, qRgb(0, 0, 0)); // base line
    }
}

TEST(StatusCPTest, NoCountedSecondsGiveThreeEmptyBars)
{
    // With all three values at zero the largest is zero as well, so there is no scale to divide by
    // and the bars must simply stay empty.
    const QImage img = render(345, 243, [](QPainter &p) { TTMG::StatusCP(p, QRect(0, 0, 345, 243), TSVStan{}, 2); });
    for (int i = 0; i < 3; ++i)
        for (int y : {100, 150, 205, 209})
            EXPECT_PIXEL(img, 10 + i * 110 + 5, y, img.pixel(335, y));
}

// ---- efficiency ----

TEST(EfficiencyTest, PointsAxisAndDrawing)
{
    struct Case
    {
        const char *name;
        std::function<void(TSVStan &)> fill;
        int first, last;
        // The axis ends ten percent above the greatest point: 100 gives 110 and 50 gives 55, while
        // all zeros give 0.
        double axisMax;
    } cases[] = {
        {"AllZero", [](TSVStan &) {}, 0, 0, 0.0},
        {"RoundedOldestFirst",
         [](TSVStan &s) {
             s.wyd_probki[0] = 2.5f; // half to even
             s.wyd_probki[239] = 100.4f;
         },
         2, 100, 110.0},
        {"DamagedSamples",
         [](TSVStan &s) {
             // NaN and infinity must both turn into 0. The sample of 50 proves that the axis still
             // follows the good values.
             s.wyd_probki[0] = std::numeric_limits<float>::quiet_NaN();
             s.wyd_probki[239] = std::numeric_limits<float>::infinity();
             s.wyd_probki[5] = 50.0f;
         },
         0, 0, 55.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSVStan stan;
        c.fill(stan);
        const QList<int> points = TTMG::efficiencyPoints(stan);
        // An assertion rather than an expectation, because first() and last() need a list that
        // isn't empty.
        ASSERT_EQ(points.size(), 240);
        EXPECT_EQ(points.first(), c.first);
        EXPECT_EQ(points.last(), c.last);
        EXPECT_DOUBLE_EQ(TTMG::efficiencyAxisMax(points), c.axisMax);
        // Drawn for every case, so the damaged and all-zero samples have to pass through the
        // painting code too.
        const QImage img = render(400, 150, [&](QPainter &p) { TTMG::WydajnoscVida(p, QRect(0, 0, 400, 150), stan); });
        if (c.axisMax == 0.0) {
            EXPECT_PIXEL(img, 2, 147, TTMG::EfficiencyPointColor); // on the base line
        }
    }
}

// ---- counters line ----

TEST(CHtmlTest, Lines)
{
    TPPNadzorca cfg;
    // Angle brackets in the unit must come out as entities, or the unit would be read as markup.
    cfg.jednostka = QStringLiteral("<szt>");
    TSVStan stan;
    stan.sztuki_mc = 1234, stan.praca_mc = 90061; // 1 day 01:01:01
    stan.sztuki_zm = 5, stan.praca_zm = 3600;
    stan.sztuki_pr = 0, stan.praca_pr = 0;
    const QString nbsp(QChar(0x00A0));
    struct Case
    {
        const char *name;
        int period;
        // Leaves only the time, without the quantity, the unit and the ind step.
        bool timeOnly;
        QString expected;
    } cases[] = {
        {"MonthTimeOnly", 0, true, QStringLiteral("<b><font size=\"9\">1D 01:01:01</font></b>")},
        {"ShiftFull", 1, false,
         QStringLiteral("<b><font size=\"9\">5</font></b><font size=\"8\"> &lt;szt&gt;</font><ind=\"210\"><b><font size=\"9\">01:00:00</font></b>")},
        {"ResetFull", 2, false,
         QStringLiteral("<b><font size=\"9\">0</font></b><font size=\"8\"> &lt;szt&gt;</font><ind=\"210\"><b><font size=\"9\">00:00:00</font></b>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTMG::CHtml(cfg, stan, c.period, c.timeOnly, 210, 9).toStdString(), c.expected.toStdString()) << c.name;
    // The unit can never open a tag of its own.
    EXPECT_FALSE(HouseMarkup::toQtRichText(TTMG::CHtml(cfg, stan, 0, false, 210, 9)).contains(QStringLiteral("<szt>")));
    // The thousands separator may be a no-break space or a plain one, so either beginning is
    // accepted.
    const QString month = TTMG::CHtml(cfg, stan, 0, false, 210, 9);
    EXPECT_TRUE(month.startsWith(QStringLiteral("<b><font size=\"9\">1") + nbsp + QStringLiteral("234</font></b>")) ||
                month.startsWith(QStringLiteral("<b><font size=\"9\">1 234</font></b>")))
        << month.toStdString();
}

} // namespace
