/*
 * Checks a push button in three ways: by reading its properties, by painting it into an image and
 * comparing pixels, and by sending it events. The painting tests hand the wanted state straight to
 * paint(), so they need neither a visible window nor a pointer. The mouse tests share one button
 * and a click counter, while the dialog tests put two buttons and a line edit into a QDialog and
 * follow a key from the edit to a button and on to the dialog's result. Colours go in and out of
 * the button as blue-green-red numbers, so 0xC6ECFF is painted as red 255, green 236, blue 198. As
 * with other QWidget code, a QApplication must exist before a test makes a button.
 */
#include "framework/widgets/txibutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using fw::TXiButton;

namespace {

// Takes channels in red-green-blue order, the reverse of the button's own colour numbers. A button
// colour of 0x4080FF is therefore written here as rgb(0xFF, 0x80, 0x40).
QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// The state is an argument and not read from the button, so a pressed or hovered look can be
// painted without any events.
QImage render(const TXiButton &button, fw::TBtnState state)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents. After this fill, a pixel the button leaves unpainted
    // reads as #000000 in the comparisons.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    button.paint(painter, QRect(QPoint(0, 0), button.size()), state);
    return image;
}

// The mask drops the alpha byte, so comparisons ignore opacity: 0xFF805600 becomes "#805600". A
// string makes a failure message show the colour in hex instead of one large decimal number.
std::string rgbHex(QRgb c)
{
    return QString::asprintf("#%06x", c & 0xFFFFFF).toStdString();
}

// Being a macro, it makes a failure report the line of the calling test. Pass plain values for x
// and y, because both appear twice in the expansion.
#define EXPECT_PIXEL(image, x, y, expected) EXPECT_EQ(rgbHex((image).pixel(x, y)), rgbHex(expected)) << "at " << (x) << "," << (y)

TEST(TXiButton, NewButtonIsDesertWithWhiteStateGradients)
{
    TXiButton b;
    // The pixel positions in the painting tests rest on this size: the last pixel is 74,24 and an
    // 8 x 8 glyph without a caption starts at 33,8.
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_EQ(b.colorScheme(), fw::csNeoDesert);
    EXPECT_TRUE(b.gradient());
    EXPECT_EQ(b.color(TXiButton::ColorFace), 0xC6ECFFu);
    EXPECT_EQ(b.color(TXiButton::ColorGrad), 0x37BEFFu);
    EXPECT_EQ(b.color(TXiButton::OverColorGrad), 0xFFFFFFu);
    EXPECT_EQ(b.color(TXiButton::DownColorGrad), 0xFFFFFFu);
    EXPECT_EQ(b.color(TXiButton::DisabledColorGrad), 0xFFFFFFu);
    EXPECT_EQ(b.color(TXiButton::ColorFocusRect), 0x4080FFu);
    EXPECT_EQ(b.spacing(), 4);
    EXPECT_TRUE(b.transparentGlyph());
    EXPECT_TRUE(b.hotTrack());
    EXPECT_FALSE(b.ctl3D());
    EXPECT_EQ(b.imageIndex(), -1);
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(b.cancel());
    EXPECT_FALSE(b.isDefault());
}

TEST(TXiButton, SchemesLoadTheirColours)
{
    // Only four colours of each scheme are sampled. csNeoSky2 and csCustom are left out because
    // they load no colours, which a separate test covers.
    const struct
    {
        fw::TColorScheme scheme;
        bool gradient;
        // These are blue-green-red numbers, so the disabled border 0xFF0000 of csNeoSilver2 is
        // pure blue, not red.
        quint32 face, downText, disabledBorder, focus;
    } cases[] = {
        {fw::csNeoDesert, true, 0xC6ECFF, 0x000000, 0x808080, 0x4080FF},
        {fw::csNeoSky, true, 0xFFEEDD, 0x000000, 0x808080, 0xFFA953},
        {fw::csNeoGrass, true, 0xDDF9E8, 0x000000, 0x808080, 0x24B95C},
        {fw::csNeoSilver, true, 0xF3F3F3, 0x000000, 0x808080, 0xADADAD},
        {fw::csNeoSilver2, true, 0x808080, 0xE0E0E0, 0xFF0000, 0xADADAD},
        {fw::csNeoRose, true, 0xE8E8FF, 0x000000, 0x808080, 0x5E5EFF},
        {fw::csNeoSun, true, 0xF0FFFF, 0x000000, 0x808080, 0x00BBBB},
        {fw::csNeoRed, true, 0x82FF82, 0x000000, 0xC4C4C4, 0x5E5EFF},
        {fw::csDesert, false, 0x95DDFF, 0x000000, 0xC4C4C4, 0x4080FF},
        {fw::csGrass, false, 0x98EBB7, 0x000000, 0xC4C4C4, 0x00A421},
        {fw::csSky, false, 0xFFE0C1, 0x000000, 0xC4C4C4, 0xDC9B14},
        {fw::csSun, false, 0xA8FFFF, 0x000000, 0xC4C4C4, 0x008CF4},
        {fw::csRose, false, 0xC6C6FF, 0x000000, 0xC4C4C4, 0x5E5EFF},
        {fw::csSilver, false, 0xE0E0E0, 0x000000, 0xC4C4C4, 0x8A8A8A},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.scheme));
        // Each scheme gets a new button, so a colour that a scheme failed to load can't be hidden
        // by one left from the previous row.
        TXiButton b;
        b.setColorScheme(c.scheme);
        EXPECT_EQ(b.colorScheme(), c.scheme);
        EXPECT_EQ(b.gradient(), c.gradient);
        EXPECT_EQ(b.color(TXiButton::ColorFace), c.face);
        EXPECT_EQ(b.color(TXiButton::DownColorText), c.downText);
        EXPECT_EQ(b.color(TXiButton::DisabledColorBorder), c.disabledBorder);
        EXPECT_EQ(b.color(TXiButton::ColorFocusRect), c.focus);
    }
}

TEST(TXiButton, PlainSchemeKeepsGradientColoursAndTurnsGradientOff)
{
    TXiButton b;
    // The four gradient end colours, one for each look of the button. A scheme without a gradient
    // has none of its own to load into them.
    const TXiButton::ColorIndex grads[] = {TXiButton::ColorGrad, TXiButton::OverColorGrad,
                                           TXiButton::DownColorGrad, TXiButton::DisabledColorGrad};
    // Four different values, 0x010203 to 0x010206, so that a mix-up between two indexes would show
    // as well as an overwrite.
    for (int i = 0; i < 4; ++i)
        b.setColor(grads[i], 0x010203u + i);
    b.setColorScheme(fw::csSky);
    EXPECT_EQ(b.colorScheme(), fw::csSky);
    EXPECT_FALSE(b.gradient());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.color(grads[i]), 0x010203u + i);
}

TEST(TXiButton, SchemesThatLoadNothingKeepColoursAndGradient)
{
    // csSky goes first because it differs from a new button in both checked properties: gradient
    // off instead of on, and face 0xFFE0C1 instead of 0xC6ECFF. A scheme that fell back to the
    // constructor's values would fail here.
    for (const fw::TColorScheme scheme : {fw::csNeoSky2, fw::csCustom}) {
        TXiButton b;
        b.setColorScheme(fw::csSky);
        b.setColorScheme(scheme);
        EXPECT_EQ(b.colorScheme(), scheme);
        EXPECT_FALSE(b.gradient());
        EXPECT_EQ(b.color(TXiButton::ColorFace), 0xFFE0C1u);
    }
}

TEST(TXiButton, OneColourMakesTheSchemeCustomAndKeepsTheOthers)
{
    TXiButton b;
    b.setColorScheme(fw::csNeoSky);
    // A snapshot of the whole palette, taken after the scheme is loaded, so the loop below can
    // prove that exactly one entry changed.
    std::array<quint32, TXiButton::ColorCount> before{};
    for (int i = 0; i < TXiButton::ColorCount; ++i)
        before[i] = b.color(TXiButton::ColorIndex(i));
    // Setting a single colour changes the reported scheme to csCustom but must not reload
    // anything, or the other entries would lose their csNeoSky values.
    b.setColor(TXiButton::ColorDark, 0x123456);
    EXPECT_EQ(b.colorScheme(), fw::csCustom);
    for (int i = 0; i < TXiButton::ColorCount; ++i)
        EXPECT_EQ(b.color(TXiButton::ColorIndex(i)), i == TXiButton::ColorDark ? 0x123456u : before[i]) << i;
}

TEST(TXiButton, StyleNumbersChooseSchemes)
{
    // The index is the style number. Styles 3 and 5 both give csNeoDesert, so a style can't be
    // worked back from a scheme.
    const fw::TColorScheme expected[] = {fw::csNeoSilver, fw::csNeoSilver2, fw::csNeoSky, fw::csNeoDesert,
                                         fw::csNeoSun,    fw::csNeoDesert,  fw::csNeoGrass, fw::csNeoRose};
    for (int styl = 0; styl < 8; ++styl) {
        TXiButton b;
        // csSilver is not among the expected schemes. Without this step, styles 3 and 5 would pass
        // even if setstyl() did nothing, since a new button is already csNeoDesert.
        b.setColorScheme(fw::csSilver);
        b.setstyl(styl);
        EXPECT_EQ(b.colorScheme(), expected[styl]) << styl;
    }
    // Numbers just past the end, far past it and below zero are ignored: both the scheme and its
    // loaded colours stay.
    for (int styl : {8, 255, -1}) {
        TXiButton b;
        b.setColorScheme(fw::csSun);
        b.setstyl(styl);
        EXPECT_EQ(b.colorScheme(), fw::csSun) << styl;
        EXPECT_EQ(b.color(TXiButton::ColorFace), 0xA8FFFFu);
    }
}

TEST(TXiButton, GetColorSchemeListsTwentyFiveLinesLightBeforeDark)
{
    TXiButton b;
    const QStringList lines = b.GetColorScheme();
    // An assertion that stops the test, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 25);
    // A colour is written as eight hex digits after a dollar sign, still in blue-green-red order.
    // Black, white and grey appear below by name instead, as clBlack, clWhite and clGray.
    EXPECT_EQ(lines[0], u"ColorFace:= $00C6ECFF;"_s);
    EXPECT_EQ(lines[1], u"ColorGrad:= $0037BEFF;"_s);
    EXPECT_EQ(lines[2], u"ColorLight:= $00B9E7FF;"_s);
    EXPECT_EQ(lines[3], u"ColorDark:= $00009CE8;"_s);
    EXPECT_EQ(lines[5], u"ColorText:= clBlack;"_s);
    EXPECT_EQ(lines[7], u"OverColorGrad:= clWhite;"_s);
    EXPECT_EQ(lines[23], u"DisabledColorText:= clGray;"_s);
    // The last line has two spaces after the assignment sign where the others checked have one.
    // The comparison is exact, so the text must keep both.
    EXPECT_EQ(lines[24], u"ColorFocusRect:=  $004080FF;"_s);
}

// Glyph and caption are centred as one block. In LeftEvenSizes the block is 16 + 4 + 40 = 60 wide,
// so the glyph starts at (100 - 60) / 2 = 20 and the caption at 20 + 16 + 4 = 40. Pressing adds 1
// to both coordinates.
TEST(TXiButton, FaceLayoutPlacesGlyphAndCaption)
{
    struct Case
    {
        const char *name;
        QSize control, text, glyph;
        // In the Top row the block is 16 + 4 + 14 = 34 high in a control of 30, so it starts at -2
        // and the caption at -2 + 16 + 4 = 18. Positions may be negative; they are not clamped to
        // the control.
        fw::TButtonLayout layout;
        // Used only when there is a caption: LeftNoCaptionIgnoresSpacing puts the glyph at 50 - 8
        // = 42 and the text position right behind it at 58, with no gap of 4.
        int spacing;
        // leftA overrides the layout: the LeftAligned row asks for the glyph on the right, yet
        // gets it at x 5 with the caption at 26.
        bool caption, pressed, leftA;
        // Each position is rounded by itself. In LeftOddSizes the caption lies 38 - 19 = 19 to the
        // right of the glyph's start, although glyph and spacing add up to 15 + 5 = 20.
        int gx, gy, tx, ty;
    };
    const Case cases[] = {
        {"LeftEvenSizes", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphLeft, 4, true, false, false, 20, 7, 40, 8},
        {"LeftPressed", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphLeft, 4, true, true, false, 21, 8, 41, 9},
        {"LeftOddSizes", {100, 30}, {41, 13}, {15, 15}, fw::blGlyphLeft, 5, true, false, false, 19, 7, 38, 8},
        {"LeftNoCaptionIgnoresSpacing", {100, 30}, {0, 14}, {16, 16}, fw::blGlyphLeft, 4, false, false, false, 42, 7, 58, 8},
        {"Right", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphRight, 4, true, false, false, 64, 7, 20, 8},
        {"RightOddRoundsTowardZero", {100, 30}, {41, 13}, {15, 15}, fw::blGlyphRight, 5, true, false, false, 66, 7, 20, 8},
        {"Top", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphTop, 4, true, false, false, 42, -2, 30, 18},
        {"Bottom", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphBottom, 4, true, false, false, 42, 16, 30, -2},
        {"LeftAligned", {100, 30}, {40, 14}, {16, 16}, fw::blGlyphRight, 4, true, false, true, 5, 7, 26, 8},
        {"NoGlyphPressedMovesCaptionOnly", {100, 30}, {40, 14}, {0, 0}, fw::blGlyphLeft, 4, true, true, false, 0, 0, 31, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TXiButton::FaceLayout f = TXiButton::faceLayout(c.control, c.text, c.glyph, c.layout, c.spacing,
                                                              c.caption, c.pressed, c.leftA);
        // With no glyph its position means nothing, so the zeros in that row are placeholders and
        // are not compared.
        if (!c.glyph.isEmpty()) {
            EXPECT_EQ(f.gx, c.gx);
            EXPECT_EQ(f.gy, c.gy);
        }
        EXPECT_EQ(f.tx, c.tx);
        EXPECT_EQ(f.ty, c.ty);
    }
}

// Face (255,236,198) to grad (255,190,55) over 25 rows, each channel rounded.
TEST(TXiButton, PaintsVerticalGradientAndBorder)
{
    TXiButton b;
    const QImage normal = render(b, fw::bsNormal);
    // The border is drawn over the gradient, so rows 0 and 24 never show the gradient's end
    // colours. The samples below stay inside it.
    EXPECT_PIXEL(normal, 0, 0, rgb(0x80, 0x56, 0x00));
    EXPECT_PIXEL(normal, 74, 24, rgb(0x80, 0x56, 0x00));
    EXPECT_PIXEL(normal, 10, 1, rgb(255, 234, 192));
    // Row 12 is 12/25 of the way down: green 236 - 46 * 12 / 25 = 213.92, rounded to 214, and blue
    // 198 - 143 * 12 / 25 = 129.36, rounded to 129. Dividing by 24, the number of steps between
    // rows, would give 213 for green.
    EXPECT_PIXEL(normal, 10, 12, rgb(255, 214, 129));
    EXPECT_PIXEL(normal, 10, 23, rgb(255, 194, 66));

    // Over: (255,231,179) to the constructor's white.
    const QImage over = render(b, fw::bsOver);
    // At 12/25 of the way, green is 231 + 24 * 12 / 25 = 242.52, rounded to 243, and blue is 179 +
    // 76 * 12 / 25 = 215.48, rounded to 215.
    EXPECT_PIXEL(over, 10, 12, rgb(255, 243, 215));
}

TEST(TXiButton, DisabledButtonPaintsDisabledColoursWhateverTheState)
{
    TXiButton b;
    b.setEnabled(false);
    for (const fw::TBtnState state : {fw::bsNormal, fw::bsOver, fw::bsDown}) {
        // The state passed in must lose against the widget's disabled flag, so the three images
        // have the same border and the same middle row.
        const QImage image = render(b, state);
        EXPECT_PIXEL(image, 0, 0, rgb(128, 128, 128));
        EXPECT_PIXEL(image, 10, 12, rgb(246, 246, 246));
    }
}

TEST(TXiButton, PlainSchemePaintsFlatFace)
{
    TXiButton b;
    b.setColorScheme(fw::csSky);
    const QImage image = render(b, fw::bsNormal);
    // One row near the top and one near the bottom have the same colour, which rules out a
    // gradient. The face number 0xFFE0C1 is read backwards to get these channels.
    EXPECT_PIXEL(image, 10, 2, rgb(0xC1, 0xE0, 0xFF));
    EXPECT_PIXEL(image, 10, 22, rgb(0xC1, 0xE0, 0xFF));
    EXPECT_PIXEL(image, 0, 10, rgb(0x00, 0x59, 0xB3));
}

TEST(TXiButton, BevelAndFocusRectangle)
{
    TXiButton b;
    b.setCtl3D(true);
    b.setDrrect(true);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent directly because a button that is not shown can't take real keyboard
    // focus.
    QApplication::sendEvent(&b, &focusIn);
    const QImage image = render(b, fw::bsNormal);
    const QRgb light = rgb(0xFF, 0xE7, 0xB9), dark = rgb(0xE8, 0x9C, 0x00), focus = rgb(0xFF, 0x80, 0x40);
    // From the outside in come the border at column 0, the bevel at 1 and the focus rectangle at
    // 3, mirrored on the right at 74, 73 and 71. Samples are taken in mid-edge, away from the
    // corners where light and dark sides meet.
    EXPECT_PIXEL(image, 1, 12, light);
    EXPECT_PIXEL(image, 40, 1, light);
    EXPECT_PIXEL(image, 73, 12, dark);
    EXPECT_PIXEL(image, 40, 23, dark);
    EXPECT_PIXEL(image, 3, 12, focus);
    EXPECT_PIXEL(image, 71, 12, focus);
    EXPECT_PIXEL(image, 40, 3, focus);
    EXPECT_PIXEL(image, 40, 21, focus);

    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&b, &focusOut);
    // The focus rectangle option is still on here, so only the lost focus can have removed the
    // line.
    EXPECT_NE(rgbHex(render(b, fw::bsNormal).pixel(3, 12)), rgbHex(focus));
}

TEST(TXiButton, PressedGlyphMovesOnePixelRightAndDown)
{
    TXiButton b;
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(qRgb(0, 0, 255));
    // The glyph has a single colour. With transparency on, which is the default, that colour would
    // also be the one dropped and nothing would be left to look for.
    b.setTransparentGlyph(false);
    b.setGlyph(QPixmap::fromImage(glyph));
    const QRgb blue = rgb(0, 0, 255);
    // No caption: gx = 75 div 2 - 4 = 33, gy = (25 - 8) div 2 = 8.
    const QImage normal = render(b, fw::bsNormal);
    EXPECT_PIXEL(normal, 33, 8, blue);
    // The pixel just outside the glyph must differ, otherwise a glyph drawn too far left or too
    // large would pass as well.
    EXPECT_NE(rgbHex(normal.pixel(32, 8)), rgbHex(blue));
    const QImage down = render(b, fw::bsDown);
    EXPECT_PIXEL(down, 34, 9, blue);
    EXPECT_NE(rgbHex(down.pixel(33, 8)), rgbHex(blue));
}

TEST(TXiButton, TransparentGlyphDropsTheColourOfItsCorner)
{
    TXiButton b;
    // A flat face gives the see-through pixels one known colour, whichever row they are in.
    b.setColorScheme(fw::csSky);
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 255));
    // The one pixel that differs from the corners. With the glyph drawn at 33,8 it lands on 33 +
    // 4, 8 + 4 = 37,12.
    glyph.setPixel(4, 4, qRgb(0, 0, 255));
    b.setGlyph(QPixmap::fromImage(glyph));
    const QImage image = render(b, fw::bsNormal);
    EXPECT_PIXEL(image, 33, 8, rgb(0xC1, 0xE0, 0xFF));
    EXPECT_PIXEL(image, 37, 12, rgb(0, 0, 255));
}

TEST(TXiButton, ImageIndexCopiesFromTheImageList)
{
    QPixmap red(8, 8), green(8, 8);
    red.fill(Qt::red);
    green.fill(Qt::green);
    TXiButton b;
    b.setImages({red, green});
    b.setImageIndex(1);
    EXPECT_EQ(b.glyph().toImage().pixel(0, 0), QColor(Qt::green).rgb());
    // An index past the end of the two-image list leaves the glyph as it was rather than clearing
    // it.
    b.setImageIndex(7);
    EXPECT_EQ(b.glyph().toImage().pixel(0, 0), QColor(Qt::green).rgb());

    // The index may also come before the list. It is kept until setImages() supplies a picture for
    // it, so the order of the two calls doesn't matter.
    TXiButton early;
    early.setImageIndex(0);
    early.setImages({red});
    EXPECT_EQ(early.glyph().toImage().pixel(0, 0), QColor(Qt::red).rgb());
}

// Fixture for pointer and keyboard tests. The counter is not reset between steps of a test, so a
// test that loops over cases must clear it.
class TXiButtonMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&button, &TXiButton::clicked, [this] { ++clicks; });
    }
    // Enter and leave are sent by hand, as QTest's press and release are aimed at the widget and
    // don't depend on where the real pointer is.
    void enter()
    {
        QEnterEvent e(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&button, &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&button, &e);
    }
    TXiButton button;
    int clicks = 0;
};

TEST_F(TXiButtonMouse, HotTrackingFollowsThePointer)
{
    enter();
    EXPECT_EQ(button.btnState(), fw::bsOver);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.btnState(), fw::bsDown);
    EXPECT_TRUE(button.isClicked());
    // Leaving with the mouse button held shows the normal look but doesn't forget the press, so
    // coming back shows the pressed look again.
    leave();
    EXPECT_EQ(button.btnState(), fw::bsNormal);
    enter();
    EXPECT_EQ(button.btnState(), fw::bsDown);

    // Hot tracking is switched off in the middle of a press, so the release and the pointer
    // movement after it must work without the hover state.
    button.setHotTrack(false);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    leave();
    enter();
    EXPECT_EQ(button.btnState(), fw::bsNormal);
}

TEST_F(TXiButtonMouse, ReleaseClicksInsideAndSetsStateAwayFromTheEdges)
{
    const struct
    {
        const char *name;
        // The button is 75 wide, so x 80 and x -1 are outside and give no click. Column 0 and row
        // 0 still click, but the hover state starts only at 1,1.
        QPoint at;
        int clicks;
        fw::TBtnState state;
    } cases[] = {
        {"Inside", {10, 10}, 1, fw::bsOver},
        {"LeftEdgeClicksButKeepsTheClicksState", {0, 10}, 1, fw::bsNormal},
        {"TopEdge", {10, 0}, 1, fw::bsNormal},
        {"FirstInnerColumn", {1, 1}, 1, fw::bsOver},
        {"OutsideRightStaysPressed", {80, 10}, 0, fw::bsDown},
        {"OutsideLeftStaysPressed", {-1, 10}, 0, fw::bsDown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        // Rows share one button, and the outside releases leave it looking pressed. This puts it
        // back to normal before the next press.
        leave();
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(button.btnState(), c.state);
        // Holds in the outside cases too: the press is over even where the state is still bsDown,
        // so the two must not be taken for the same thing.
        EXPECT_FALSE(button.isClicked());
    }
}

TEST_F(TXiButtonMouse, SpaceClicksOnceOnReleaseEvenWhenTheKeyRepeats)
{
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_EQ(button.btnState(), fw::bsDown);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as auto-repeat. A held key sends such release and
        // press pairs, and counting their releases would click three times before the key is let
        // go.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
        QApplication::sendEvent(&button, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
        QApplication::sendEvent(&button, &press);
    }
    EXPECT_EQ(clicks, 0);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.btnState(), fw::bsNormal);
}

TEST_F(TXiButtonMouse, FocusLossReturnsToNormal)
{
    // Space is never released here. Losing the focus has to end the pressed state by itself,
    // because the release would go to another widget.
    QTest::keyPress(&button, Qt::Key_Space);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&button, &out);
    EXPECT_EQ(button.btnState(), fw::bsNormal);
    EXPECT_FALSE(button.focused());
}

TEST_F(TXiButtonMouse, PopupOnLeftPressDoesNotLeaveTheButtonPressed)
{
    QMenu menu;
    menu.addAction(u"a"_s);
    button.setPopupMenu(&menu);
    button.setPopUpGo(true);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // Reached with the menu still open, so the press handler must not wait for the menu to close.
    // A blocking menu would hang the test inside mousePress().
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // No release is sent, as an open popup grabs the mouse and the button may never see one. The
    // press must already be cleared.
    EXPECT_FALSE(button.isClicked());
    EXPECT_EQ(button.btnState(), fw::bsNormal);
}

// A dialog whose OK button (default) was made before its cancel button, so it is the first
// to see a dialog key.
class TXiButtonDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog is the parent and deletes both buttons and the edit, so the plain pointers
        // here own nothing.
        ok = new TXiButton(&dialog);
        ok->setObjectName(u"XiButton1"_s);
        ok->setCaption(u"OK"_s);
        ok->setDefault(true);
        ok->setModalResult(TXiButton::mrOk);
        cancel = new TXiButton(&dialog);
        cancel->setObjectName(u"XiButton2"_s);
        cancel->setCaption(u"Anuluj"_s);
        cancel->setCancel(true);
        cancel->setModalResult(TXiButton::mrCancel);
        // Just right of the first button, which is 75 wide, so that the two don't overlap.
        cancel->move(80, 0);
        edit = new QLineEdit(&dialog);
        edit->move(0, 40);
        QObject::connect(ok, &TXiButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &TXiButton::clicked, [this] { ++cancelClicks; });
        dialog.show();
        // Replaces the default result of 0, so a test doesn't start from the value QDialog uses
        // for a rejected dialog.
        dialog.setResult(-1);
    }
    QDialog dialog;
    TXiButton *ok = nullptr;
    TXiButton *cancel = nullptr;
    QLineEdit *edit = nullptr;
    int okClicks = 0;
    int cancelClicks = 0;
};

TEST_F(TXiButtonDialog, EscPressesCancelNeverTheDefaultButton)
{
    // The key goes to the line edit, so the cancel button must react to a key that was not sent to
    // it, and the default button must let it pass.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(dialog.result(), TXiButton::mrCancel);
}

TEST_F(TXiButtonDialog, EscWithCancelDisabledStillLeavesOkAlone)
{
    cancel->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(cancelClicks, 0);
    // Only mrOk is ruled out, because QDialog itself rejects on Esc and may set a result without
    // any button.
    EXPECT_NE(dialog.result(), TXiButton::mrOk);
}

TEST_F(TXiButtonDialog, EnterPressesTheDefaultButton)
{
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_EQ(dialog.result(), TXiButton::mrOk);
}

TEST_F(TXiButtonDialog, EnterOnTheFocusedCancelButtonPressesIt)
{
    // Focus outranks the default mark: Enter belongs to the focused button even though the other
    // one is the default.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(dialog.result(), TXiButton::mrCancel);
}

TEST_F(TXiButtonDialog, KeysThatMustNotPressAnything)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool disableOk;
    } cases[] = {
        {"ShiftEnter", Qt::Key_Return, Qt::ShiftModifier, false},
        {"CtrlEsc", Qt::Key_Escape, Qt::ControlModifier, false},
        {"EnterWithDefaultDisabled", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each row, which also enables the button again should a row follow the one that
        // disables it.
        ok->setEnabled(!c.disableOk);
        okClicks = cancelClicks = 0;
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(okClicks, 0);
        EXPECT_EQ(cancelClicks, 0);
    }
}

TEST_F(TXiButtonDialog, ModalResultEndsTheModalLoop)
{
    // SetUp() has already shown the dialog, and Qt applies modality only when a window is shown.
    // It must be hidden before exec() shows it again as modal.
    dialog.hide();
    // exec() blocks, so the key is queued beforehand and delivered once the modal loop runs. If
    // the button didn't end the loop, exec() would not return.
    QTimer::singleShot(0, edit, [this] { QTest::keyClick(edit, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), TXiButton::mrCancel);
    QTimer::singleShot(0, ok, [this] { QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10)); });
    EXPECT_EQ(dialog.exec(), TXiButton::mrOk);
}

TEST_F(TXiButtonDialog, ButtonWithoutModalResultLeavesTheDialogOpen)
{
    // With mrNone the click signal still fires, but the dialog is neither closed nor given a
    // result by the button.
    ok->setModalResult(TXiButton::mrNone);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(TXiButtonDialog, AcceleratorClicksTheButton)
{
    ok->setCaption(u"&Zapisz"_s);
    dialog.activateWindow();
    // Qt matches shortcuts only in the active window, so Alt+Z sent earlier could be lost. The
    // letter comes from the ampersand in the caption.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(okClicks, 1);
}

} // namespace
