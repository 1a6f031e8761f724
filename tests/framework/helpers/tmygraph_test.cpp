/*
 * Checks the colour arithmetic, gradients, grey conversion and thumbnail placement of TmyGraph at
 * the level of single pixels. Most gradient tests go through paint(), which draws into a canvas
 * filled with magenta, so gaps and overruns stand out. Black to white gradients are then read
 * through grey() and compared with hand-computed steps, including where a value is cut off and
 * where it is rounded. The remaining tests cover the picture file check and the random colour.
 */
#include "framework/helpers/tmygraph.h"
#include "framework/sql/tvsys.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using StoredColor::TColor;

namespace {

constexpr TColor kHighlight = 0x8000000D; // system colour: RGB 0x0078D7 on the default desktop
constexpr QRgb kOutside = 0xFFFF00FF;     // what the canvas holds before the gradient

// TColor keeps blue in the high byte and red in the low one, so RGB 0x0078D7 is stored as
// 0xD77800. The conversion gives an opaque QRgb that can be compared directly with a pixel of an
// RGB32 image.
QRgb rgbOf(TColor c)
{
    return TmyGraph::toQColor(c).rgb();
}

// A gradient painted into `r` on a canvas that starts magenta.
QImage paint(QSize canvas, QRect r, TColor from, TColor to, TGradientStyle style)
{
    QImage img(canvas, QImage::Format_RGB32);
    img.fill(kOutside);
    QPainter p(&img);
    TmyGraph::Gradient(p, r, from, to, style);
    return img;
}

// Reading one channel is enough for gradients between black and white, where all three are equal.
int grey(const QImage &img, int x, int y)
{
    return qRed(img.pixel(x, y));
}

TEST(TmyGraph, LighterAndDarker)
{
    struct Case
    {
        const char *name;
        TColor (*op)(TColor, int);
        TColor colour;
        int percent;
        // It is the change that is rounded, not the result. Darkening 0xD7 = 215 by 50 takes off
        // 107.5, rounded to 108, and leaves 107 = 0x6B; rounding the result would give 0x6C. In
        // the same way lime by 35 loses 89.25, rounded to 89, and 255 - 89 = 166 = 0xA6.
        TColor expected;
    } cases[] = {
        {"DarkerLimeBy35", TmyGraph::Darker, 0x00FF00, 35, 0x00A600},
        {"LighterYellowBy40", TmyGraph::Lighter, 0x00FFFF, 40, 0x66FFFF},
        {"LighterZeroKeeps", TmyGraph::Lighter, 0x123456, 0, 0x123456},
        {"DarkerZeroKeeps", TmyGraph::Darker, 0x123456, 0, 0x123456},
        {"LighterBlackFullIsWhite", TmyGraph::Lighter, 0x000000, 100, 0xFFFFFF},
        {"DarkerWhiteFullIsBlack", TmyGraph::Darker, 0xFFFFFF, 100, 0x000000},
        {"LighterHalfRoundsUp", TmyGraph::Lighter, 0x000000, 10, 0x1A1A1A},    // 25.5 -> 26
        {"DarkerHalfRoundsUp", TmyGraph::Darker, 0x050505, 10, 0x040404},      // 0.5 -> 1
        {"ChannelsStayApart", TmyGraph::Darker, 0x804020, 50, 0x402010},
        {"SystemColourResolvedFirst", TmyGraph::Lighter, kHighlight, 0, 0xD77800},
        {"SystemColourDarkened", TmyGraph::Darker, kHighlight, 50, 0x6B3C00},
        {"PercentAbove100Clamped", TmyGraph::Lighter, 0x000000, 250, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(c.colour, c.percent), c.expected);
    }
    // Reached through the facade as everywhere else.
    EXPECT_EQ(Vsys.myGraph.Lighter(0x00FFFF, 40), 0x66FFFFu);
}

TEST(TmyGraph, EqualColoursFillTheRectangleInEveryStyleAndNothingElse)
{
    // Offsets and sides all differ, so mixing up x with y or width with height would show.
    const QRect r(3, 4, 17, 9);
    // The loop needs the styles to be numbered without gaps from gsHorizontal1 to gsTopRight. A
    // style added outside that range would not be tested.
    for (int s = gsHorizontal1; s <= gsTopRight; ++s) {
        SCOPED_TRACE(s);
        // With equal end colours the rectangle must come out in one colour whatever the style, so
        // a magenta pixel inside is a gap between bands and a coloured one outside is an overrun.
        const QImage img = paint({25, 16}, r, 0x3366CC, 0x3366CC, TGradientStyle(s));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(img.pixel(x, y), r.contains(x, y) ? rgbOf(0x3366CC) : kOutside) << x << "," << y;
    }
}

TEST(TmyGraph, EveryStyleStaysInsideItsRectangle)
{
    const QRect r(5, 6, 30, 20);
    for (int s = gsHorizontal1; s <= gsTopRight; ++s) {
        SCOPED_TRACE(s);
        // Different end colours make the styles draw their separate bands. Only the outside is
        // checked, because the inside differs from style to style.
        const QImage img = paint({40, 32}, r, 0x000000, 0xFFFFFF, TGradientStyle(s));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!r.contains(x, y)) {
                    ASSERT_EQ(img.pixel(x, y), kOutside) << x << "," << y;
                }
    }
}

TEST(TmyGraph, EmptyOrInvertedRectanglePaintsNothing)
{
    // The third rectangle has its corners swapped, which gives it a width of 2 - 9 + 1 = -6. Both
    // pixels checked below lie between those corners, so painting a normalised rectangle would be
    // noticed.
    for (const QRect &r : {QRect(5, 5, 0, 10), QRect(5, 5, 10, 0), QRect(QPoint(9, 9), QPoint(2, 2))}) {
        const QImage img = paint({16, 16}, r, 0x000000, 0xFFFFFF, gsHorizontal1);
        EXPECT_EQ(img.pixel(5, 5), kOutside);
        EXPECT_EQ(img.pixel(8, 8), kOutside);
    }
}

TEST(TmyGraph, Horizontal1TruncatesOneBandPerRow)
{
    // 255 over 100 rows is 2.55 a row, cut down to a whole number: row 2 has 5.1 and shows 5, row
    // 3 has 7.65 and shows 7. Row 99 reaches only 252.45, so the end colour does not appear.
    const QImage img = paint({10, 100}, {0, 0, 10, 100}, 0x000000, 0xFFFFFF, gsHorizontal1);
    struct Row
    {
        int y, value;
    } rows[] = {
        {0, 0}, {1, 2}, {2, 5}, {3, 7},
        // Single-precision step: 20 * 2.55f is just under 51.
        {20, 50}, {99, 252},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.y);
        EXPECT_EQ(grey(img, 0, r.y), r.value);
        // The right edge is read as well, to show that a band spans the full width.
        EXPECT_EQ(grey(img, 9, r.y), r.value);
    }
}

TEST(TmyGraph, Vertical1BandsRunLeftToRightAndNeverReachTheEndColour)
{
    // n = 255 > W = 60: q = 60 bands of one pixel, the last one (ColTo) lies outside.
    const QImage img = paint({60, 5}, {0, 0, 60, 5}, 0xFFFFFF, 0x000000, gsVertical1);
    EXPECT_EQ(grey(img, 0, 2), 255);
    EXPECT_EQ(grey(img, 1, 2), 250); // 255 - 4.25 truncated toward zero
    // 59 steps of 4.25 take off 250.75 and leave 4.25, shown as 4. Black would need a 60th step.
    EXPECT_EQ(grey(img, 59, 2), 4);
}

TEST(TmyGraph, Horizontal2And3MirrorAroundTheirStartRow)
{
    {
        SCOPED_TRACE("OnePixelHighGetsTheEndColour");
        const QImage img = paint({8, 1}, {0, 0, 8, 1}, 0x000000, 0xFFFFFF, gsHorizontal2);
        EXPECT_EQ(grey(img, 4, 0), 255);
    }
    {
        SCOPED_TRACE("Horizontal2OddHeight");
        const QImage img = paint({8, 11}, {0, 0, 8, 11}, 0x000000, 0xFFFFFF, gsHorizontal2);
        EXPECT_EQ(grey(img, 4, 5), 0);
        EXPECT_EQ(grey(img, 4, 4), grey(img, 4, 6));
        // Row 5 is the middle of 11 rows, which leaves five steps to either edge, each of 255 / 5
        // = 51. Here the edges do reach the end colour.
        EXPECT_EQ(grey(img, 4, 4), 51);
        EXPECT_EQ(grey(img, 4, 0), 255);
        EXPECT_EQ(grey(img, 4, 10), 255);
    }
    {
        SCOPED_TRACE("Vertical2");
        const QImage img = paint({11, 3}, {0, 0, 11, 3}, 0x000000, 0xFFFFFF, gsVertical2);
        EXPECT_EQ(grey(img, 5, 1), 0);
        EXPECT_EQ(grey(img, 0, 1), 255);
        EXPECT_EQ(grey(img, 10, 1), 255);
    }
    {
        SCOPED_TRACE("Horizontal3");
        // H = 30: start row 10, q = round(20.1) = 20 steps of 12.75.
        const QImage img = paint({4, 30}, {0, 0, 4, 30}, 0x000000, 0xFFFFFF, gsHorizontal3);
        EXPECT_EQ(grey(img, 1, 10), 0);
        // Only ten rows lie above the start row, so the upper side stops half way through the
        // colours at 10 * 12.75 = 127.5, while the lower side goes on to step 19.
        EXPECT_EQ(grey(img, 1, 0), 128); // step 10 of 20: 127.5 to even
        EXPECT_EQ(grey(img, 1, 9), grey(img, 1, 11));
        EXPECT_EQ(grey(img, 1, 29), 242); // step 19 of 20: 242.25
    }
}

TEST(TmyGraph, CentredStylesPutTheStartColourInTheMiddle)
{
    // With red in the low byte this runs from red to blue, so the red channel alone tells how near
    // a pixel is to the start colour.
    const TColor from = 0x0000FF, to = 0xFF0000;
    struct Case
    {
        const char *name;
        TGradientStyle style;
        // False means that the corners are not checked for this style, not that they must differ
        // from the end colour. The same holds for the centre flag.
        bool cornersEndColour;
        bool centreStartColour;
    } cases[] = {
        {"Elliptic1", gsElliptic1, true, false},
        {"Elliptic2", gsElliptic2, false, false},
        {"Rectangle", gsRectangle, false, true},
        {"Diamond1", gsDiamond1, true, true},
        {"Diamond2", gsDiamond2, false, true},
    };
    // Odd sides give the image one exact middle pixel, (20, 15).
    const QSize size(41, 31);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = paint(size, QRect(QPoint(0, 0), size), from, to, c.style);
        if (c.cornersEndColour) {
            for (const QPoint &p : {QPoint(0, 0), QPoint(40, 0), QPoint(0, 30), QPoint(40, 30)})
                EXPECT_EQ(img.pixel(p), rgbOf(to)) << p.x() << "," << p.y();
        }
        if (c.centreStartColour) {
            EXPECT_EQ(img.pixel(20, 15), rgbOf(from));
        }
        // Whatever the style, the middle is nearer the start colour than the corner.
        EXPECT_GT(qRed(img.pixel(20, 15)), qRed(img.pixel(0, 0)));
    }
}

TEST(TmyGraph, DiagonalStylesRunCornerToCorner)
{
    const QSize size(20, 20);
    const QImage tl = paint(size, QRect(QPoint(0, 0), size), 0x000000, 0xFFFFFF, gsTopLeft);
    EXPECT_EQ(grey(tl, 0, 0), 0);
    EXPECT_EQ(grey(tl, 19, 19), 242); // step 19 of 20: the far corner line lies outside
    // Neighbours may be equal, because a band can cover more than one pixel of the diagonal; the
    // value must only never fall.
    for (int d = 1; d < 20; ++d)
        EXPECT_LE(grey(tl, d - 1, d - 1), grey(tl, d, d)) << d;
    // These points lie on or next to the other diagonal, half way between the colours. The bounds
    // 115 and 140 leave about one step of 12.75 on either side of 127.5.
    for (const QPoint &mid : {QPoint(19, 0), QPoint(0, 19), QPoint(10, 9)}) {
        EXPECT_GE(grey(tl, mid.x(), mid.y()), 115) << mid.x() << "," << mid.y();
        EXPECT_LE(grey(tl, mid.x(), mid.y()), 140) << mid.x() << "," << mid.y();
    }

    const QImage tr = paint(size, QRect(QPoint(0, 0), size), 0x000000, 0xFFFFFF, gsTopRight);
    EXPECT_LE(grey(tr, 19, 0), 13);  // step 1/2 or 1 of 20: the corner line itself lies outside
    EXPECT_EQ(grey(tr, 0, 19), 249); // step 19.5 of 20
    EXPECT_LT(grey(tr, 15, 4), grey(tr, 4, 15));
}

TEST(TmyGraph, GradientXYFramesInBlackAndLeavesAWhiteBrush)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(kOutside);
    QPainter p(&img);
    // A colour other than the expected white, so the brush found afterwards must have been set by
    // the call.
    p.setBrush(Qt::red);
    // The numbers are edges, not a width and height, and the right and lower ones are excluded: 2,
    // 3, 12, 15 covers x from 2 to 11 and y from 3 to 14. Hence the last two checks find column 12
    // and row 15 untouched.
    TmyGraph::GradientXY(p, 2, 3, 12, 15, 0x00FF00, 0x00FF00, gsVertical1, true);
    EXPECT_EQ(p.brush().color(), QColor(Qt::white));
    EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
    p.end();
    for (const QPoint &edge : {QPoint(2, 3), QPoint(11, 3), QPoint(2, 14), QPoint(11, 14), QPoint(6, 3), QPoint(2, 9)})
        EXPECT_EQ(img.pixel(edge), qRgb(0, 0, 0)) << edge.x() << "," << edge.y();
    EXPECT_EQ(img.pixel(6, 9), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(12, 9), kOutside);
    EXPECT_EQ(img.pixel(6, 15), kOutside);
}

TEST(TmyGraph, GrayScaleWeighsTheChannels)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(100, 150, 200));
    img.setPixel(1, 0, qRgb(255, 255, 255));
    TmyGraph::GrayScale(img);
    // The image passed in is itself changed to three bytes per pixel without alpha, so a caller
    // cannot go on assuming the format it had before.
    EXPECT_EQ(img.format(), QImage::Format_RGB888);
    // 36000 / 256 is 140.6, cut to 140. The weights add up to 256, since 65280 is 255 * 256, and
    // so white stays exactly white.
    EXPECT_EQ(img.pixel(0, 0), qRgb(140, 140, 140)); // 36000 div 256
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255)); // 65280 div 256
}

TEST(TmyGraph, ThumbnailShrinksKeepsProportionsAndCentres)
{
    struct Case
    {
        const char *name;
        QSize picture, control;
        // The picture is scaled by the tighter side and centred, with halves cut off. 100 x 400
        // shrinks to 25 x 100, and (100 - 25) / 2 = 37.5 gives a left edge of 37. A side that
        // would shrink below one pixel is held at one: 100000 x 10 would be 0.01 rows high and
        // gets 1. A picture with an empty side gives an empty rectangle.
        QRect expected;
    } cases[] = {
        {"WideIntoSquare", {400, 200}, {100, 100}, {0, 25, 100, 50}},
        {"TallIntoSquare", {100, 400}, {100, 100}, {37, 0, 25, 100}},
        {"TallerThanWideControl", {300, 300}, {200, 100}, {50, 0, 100, 100}},
        {"SmallerIsNeverEnlarged", {50, 20}, {100, 100}, {25, 40, 50, 20}},
        {"ThinKeepsItsRow", {1000, 10}, {100, 100}, {0, 49, 100, 1}},
        {"VeryWideKeepsAPixelRow", {100000, 10}, {100, 100}, {0, 49, 100, 1}},
        {"VeryTallKeepsAPixelColumn", {10, 100000}, {100, 100}, {49, 0, 1, 100}},
        {"NoHeight", {50, 0}, {100, 100}, {}},
        {"NoWidth", {0, 50}, {100, 100}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TmyGraph::miniaturkaRect(c.picture, c.control), c.expected);
    }

    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QImage control(100, 100, QImage::Format_RGB32);
    TmyGraph::miniaturka(picture, control, StoredColor::clMaroon);
    // The picture becomes 100 x 50 and fills rows 25 to 74, so rows 10 and 90 must show the
    // background colour. The control was not filled beforehand, so that colour can only come from
    // the call.
    EXPECT_EQ(control.pixel(50, 10), qRgb(128, 0, 0));
    EXPECT_EQ(control.pixel(50, 50), qRgb(0, 255, 0));
    EXPECT_EQ(control.pixel(50, 90), qRgb(128, 0, 0));

    QImage thin(2000, 4, QImage::Format_RGB32);
    thin.fill(Qt::green);
    TmyGraph::miniaturka(thin, control, StoredColor::clMaroon);
    EXPECT_EQ(control.pixel(50, 49), qRgb(0, 255, 0)) << "a very thin picture still shows";
    // This row was green from the first picture. Maroon here shows that the control is cleared
    // before each drawing.
    EXPECT_EQ(control.pixel(50, 48), qRgb(128, 0, 0));
}

TEST(TmyGraph, FileExistAndGraphWantsAnExistingPictureFile)
{
    TempFolder dir;
    // None of these files holds a real picture, so the answer rests on the name and on the file
    // being there, not on its contents.
    for (const QString &name : {u"a.jpg"_s, u"b.JPEG"_s, u"c.Bmp"_s, u"d.png"_s, u"e"_s})
        dir.write(name, "x");
    // A folder may carry a picture's name too, so existence alone is not enough for a yes.
    QDir(dir.path()).mkdir(u"folder.jpg"_s);
    struct Case
    {
        QString name;
        bool expected;
    } cases[] = {
        {u"a.jpg"_s, true},
        {u"b.JPEG"_s, true},
        {u"c.Bmp"_s, true},
        {u"d.png"_s, false},
        {u"e"_s, false},
        {u"missing.jpg"_s, false},
        {u"folder.jpg"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TmyGraph::FileExistAndGraph(dir.filePath(c.name)), c.expected);
    }
}

TEST(TmyGraph, RandomColourIsOneOfFive)
{
    const QSet<TColor> allowed{0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x808000};
    QSet<TColor> seen;
    // If the five colours are about equally likely, the chance that one of them stays away for
    // 1000 draws is practically nil, so the test does not fail by accident.
    for (int i = 0; i < 1000; ++i) {
        const TColor c = TmyGraph::randomcolor();
        ASSERT_TRUE(allowed.contains(c)) << c;
        seen.insert(c);
    }
    // The loop has shown that no other colour turns up; this shows that each of the five does.
    EXPECT_EQ(seen, allowed);
}

} // namespace
