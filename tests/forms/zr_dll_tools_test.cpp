// The tools unit: placement arithmetic, gradient styles, month rows and texts across the interface.
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"

#include <QImage>
#include <QListWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The two axes are decided separately. A form stays at the cursor while cursor plus size is at
// most the limit, 1920 across and 1080 - 40 = 1040 down, and otherwise moves to cursor minus size.
// So 840 + 200 = 1040 still fits, while 841 + 200 = 1041 gives 841 - 200 = 641. A negative top
// becomes 0, but a negative left is kept.
TEST(ZrDllTools, FormAtCursorFlipsAtTheEdgesAndNeverGoesAboveTheTop)
{
    struct Case
    {
        const char *name;
        QPoint cursor;
        QSize form;
        QPoint expected;
    };
    // Screen 1920 x 1080 with a 40-pixel task bar.
    const Case cases[] = {
        {"room everywhere", {100, 100}, {300, 200}, {100, 100}},
        {"exactly fits right and bottom", {1620, 840}, {300, 200}, {1620, 840}},
        {"near the right edge: left of the cursor", {1700, 100}, {300, 200}, {1400, 100}},
        {"near the bottom: above the cursor", {100, 950}, {300, 200}, {100, 750}},
        {"behind the task bar: above the cursor", {100, 841}, {300, 200}, {100, 641}},
        {"taller than the room above: top 0", {100, 900}, {300, 1000}, {100, 0}},
        {"left is never clamped", {100, 100}, {1950, 200}, {-1850, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qbn::formAtCursorPosition(c.cursor, c.form, QSize(1920, 1080), 40), c.expected);
    }
}

// Screen and form are halved separately and then subtracted, which differs from halving the
// difference when one size is odd: 1080 / 2 - 95 / 2 = 540 - 47 = 493, while (1080 - 95) / 2 would
// give 492.
TEST(ZrDllTools, CentringUsesIntegerHalvesOfScreenAndForm)
{
    EXPECT_EQ(qbn::centredOnScreenPosition(QSize(1920, 1080), QSize(288, 95)), QPoint(816, 493));
    EXPECT_EQ(qbn::centredOnScreenPosition(QSize(1025, 769), QSize(301, 101)), QPoint(362, 334));
}

TEST(ZrDllTools, GradientStylesSetColoursAndStyleOnlyFromTheirTable)
{
    struct Case
    {
        int style;
        StoredColor::TColor from, to;
        qbn::TGradientStyle gradient;
    };
    const Case cases[] = {
        {0, 0xFFEEDD, 0xFFB66C, qbn::gsTopLeft},     {1, 0xA6A6FF, 0x3333FF, qbn::gsHorizontal1},
        {2, 0x00D2D2, 0x80FFFF, qbn::gsHorizontal1}, {3, 0xFFFFC4, 0xEB945F, qbn::gsVertical2},
        {4, 0x00CEFF, 0x88E8FF, qbn::gsTopLeft},     {5, 0xCEFFFF, 0x00CEFF, qbn::gsVertical2},
        {6, 0x00FF00, 0x008000, qbn::gsVertical2},   {7, 0x80FF80, 0x008000, qbn::gsVertical1},
        {8, 0xE8EFF0, 0xD2DFDF, qbn::gsTopLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        qbn::GradientPanel panel;
        qbn::SetGradientStyle(panel, c.style);
        EXPECT_EQ(panel.colorFrom(), c.from);
        EXPECT_EQ(panel.colorTo(), c.to);
        EXPECT_EQ(panel.gradientStyle(), c.gradient);
    }
    // Style 3 is set first, so that a number outside 0 to 8 can be seen to leave the panel as it
    // was rather than reset it.
    for (int outside : {9, 255, -1}) {
        SCOPED_TRACE(outside);
        qbn::GradientPanel panel;
        qbn::SetGradientStyle(panel, 3);
        qbn::SetGradientStyle(panel, outside);
        EXPECT_EQ(panel.colorFrom(), 0xFFFFC4u);
        EXPECT_EQ(panel.gradientStyle(), qbn::gsVertical2);
    }
}

TEST(ZrDllTools, GradientPaintsFromItsFirstColourToItsSecond)
{
    // Style 0 runs from the top-left corner (0xFFEEDD: red DD, green EE, blue FF) to the
    // bottom-right one (0xFFB66C).
    qbn::GradientPanel panel;
    // The image takes its size from the panel, so the resize has to come first; the far corner is
    // then pixel (199, 99).
    panel.resize(200, 100);
    qbn::SetGradientStyle(panel, 0);
    QImage image(panel.size(), QImage::Format_RGB32);
    panel.render(&image);
    // A corner pixel may miss the exact end colour by a gradient step, so each channel may differ
    // by up to 8.
    auto near = [](QRgb actual, QRgb expected) {
        return std::abs(qRed(actual) - qRed(expected)) <= 8 && std::abs(qGreen(actual) - qGreen(expected)) <= 8
            && std::abs(qBlue(actual) - qBlue(expected)) <= 8;
    };
    EXPECT_TRUE(near(image.pixel(0, 0), qRgb(0xDD, 0xEE, 0xFF)));
    EXPECT_TRUE(near(image.pixel(199, 99), qRgb(0x6C, 0xB6, 0xFF)));
}

TEST(ZrDllTools, GradientPanelKeepsItsFrameThroughResizes)
{
    QWidget form;
    form.resize(288, 95);
    auto *panel = new qbn::GradientPanel(&form);
    // The argument is the margin on every side: 288 - 2 * 2 = 284 wide and 95 - 2 * 2 = 91 high.
    panel->followParent(2);
    EXPECT_EQ(panel->geometry(), QRect(2, 2, 284, 91));
    // A form sized before it is shown (as the dialogs are) hands the size over when it shows.
    form.resize(490, 160);
    form.show();
    EXPECT_EQ(panel->geometry(), QRect(2, 2, 486, 156));
    form.resize(300, 100);
    EXPECT_EQ(panel->geometry(), QRect(2, 2, 296, 96));
}

TEST(ZrDllTools, FillMonthListLeavesExactlyTheTwelveMonthRows)
{
    QListWidget list;
    // Two rows are there beforehand, so a fill that only appended would end with 14.
    list.addItems({QStringLiteral("stary"), QStringLiteral("wiersz")});
    qbn::FillMonthList(list);
    // This has to stop the test on failure, because item() returns null for a row that does not
    // exist.
    ASSERT_EQ(list.count(), 12);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral(u"<b>01</b><IND x=\"25\">Styczeń<br>"));
    EXPECT_EQ(list.item(9)->text(), QStringLiteral(u"<b>10</b><IND x=\"25\">Październik<br>"));
    EXPECT_EQ(list.item(11)->text(), QStringLiteral(u"<b>12</b><IND x=\"25\">Grudzień<br>"));
}

TEST(ZrDllTools, TextsHandedInAreUtf8AndNullReadsEmpty)
{
    // QString compares a null and an empty string as equal, so these two checks do not tell them
    // apart.
    EXPECT_EQ(qbn::PCharToStr(nullptr), QString());
    EXPECT_EQ(qbn::PCharToStr(""), QString());
    EXPECT_EQ(qbn::PCharToStr("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87"), QStringLiteral(u"Zażółć"));
}

} // namespace
