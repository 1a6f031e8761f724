/*
 * Checks the rules that turn a tab style number into margins, fonts, colours and a Qt style sheet,
 * and the choice of page and height for a set of tabs. tabLook settles the style first, falling
 * back to 0 where the number cannot be used, and tabStyleSheet then writes the resulting look as
 * text. pageToSelect and heightFor work on plain lists, so these tests create no widget.
 */
#include "framework/core/tzr_vclstyle.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Look = TZR_VCLStyle::TabLook;
using G = TZR_VCLStyle::Gradient;

struct LookCase
{
    const char *name;
    int styl;
    bool cbacgr;
    bool resourceForm;
    int effective;
    int left, right, overlap, fontSize;
    bool pictures, colours, sheet;
};

class TabLookTest : public ::testing::TestWithParam<LookCase>
{
};

TEST_P(TabLookTest, FollowsTheStyleTable)
{
    const LookCase &c = GetParam();
    const Look look = TZR_VCLStyle::tabLook(c.styl, c.cbacgr, c.resourceForm);
    EXPECT_EQ(look.styl, c.effective);
    EXPECT_EQ(look.marginLeft, c.left);
    EXPECT_EQ(look.marginRight, c.right);
    EXPECT_EQ(look.overlap, c.overlap);
    EXPECT_EQ(look.activeFontSize, c.fontSize);
    // Colours are held as blue, green, red from the high byte down, so 0x800000 is navy and
    // appears as #000080 in the style sheet.
    EXPECT_EQ(look.activeFontColor, 0x800000u);
    EXPECT_EQ(look.picture.has_value(), c.pictures);
    EXPECT_EQ(look.active.has_value(), c.colours);
    EXPECT_EQ(look.sheet.has_value(), c.sheet);
    if (c.colours) {
        EXPECT_EQ(*look.active, (G{0xFFFFFF, 0xDADFE2}));
        EXPECT_EQ(*look.inactive, (G{0xCCD4D8, 0xB9C5CA}));
        EXPECT_EQ(*look.hover, (G{0xA2CAC9, 0x9CACB4}));
        EXPECT_EQ(*look.background, 0xEBEDF0u);
        EXPECT_EQ(*look.border, 0u);
    }
    if (c.sheet) {
        EXPECT_EQ(*look.sheet, (G{0xF0F2F4, 0xBEC8CD}));
    }
}

// Styles 1 and 2 need the resource form: 1 without it becomes 0, as does the unknown 6. Styles 3
// to 5 bring colours instead of pictures and have no overlap. For 3 the sheet follows cbacgr; 5
// has one even with cbacgr off.
INSTANTIATE_TEST_SUITE_P(
    TZR_VCLStyle, TabLookTest,
    ::testing::Values(
        LookCase{"Common", 0, true, true, 0, 6, 6, 3, 9, false, false, false},
        LookCase{"AboveFiveIsCommon", 6, true, true, 0, 6, 6, 3, 9, false, false, false},
        LookCase{"PicturesOne", 1, false, true, 1, 20, 35, 3, 9, true, false, false},
        LookCase{"PicturesTwo", 2, false, true, 2, 6, 6, 3, 9, true, false, false},
        LookCase{"PicturesWithoutResourceFormIsCommonOnly", 1, true, false, 0, 6, 6, 3, 9, false, false, false},
        LookCase{"ColoursThreeSheetsOn", 3, true, false, 3, 20, 25, 0, 9, false, true, true},
        LookCase{"ColoursThreeSheetsOff", 3, false, true, 3, 20, 25, 0, 9, false, true, false},
        LookCase{"ColoursFour", 4, true, true, 4, 5, 10, 0, 9, false, true, true},
        LookCase{"ColoursFiveAlwaysSheets", 5, false, true, 5, 5, 45, 0, 10, false, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TZR_VCLStyle, StyleSheetCarriesTheLook)
{
    const QString sheet = TZR_VCLStyle::tabStyleSheet(TZR_VCLStyle::tabLook(5, false, true));
    EXPECT_TRUE(sheet.contains(u"padding-left: 5px"_s));
    EXPECT_TRUE(sheet.contains(u"padding-right: 45px"_s));
    EXPECT_TRUE(sheet.contains(u"#000080"_s, Qt::CaseInsensitive)) << "navy active font";
    EXPECT_TRUE(sheet.contains(u"font-size: 10pt"_s));
    EXPECT_TRUE(sheet.contains(u"#f0edeb"_s, Qt::CaseInsensitive)) << "background behind the tabs";
    EXPECT_FALSE(sheet.contains(u"margin-left: -"_s)) << "no overlap in the coloured styles";

    const QString common = TZR_VCLStyle::tabStyleSheet(TZR_VCLStyle::tabLook(0, false, true));
    // The overlap of 3 is written as a negative left margin, which draws neighbouring tabs over
    // each other.
    EXPECT_TRUE(common.contains(u"margin-left: -3px"_s));
    EXPECT_FALSE(common.contains(u"background"_s));
}

TEST(TZR_VCLStyle, PageToSelect)
{
    struct Case
    {
        const char *name;
        int nr;
        QList<bool> visible;
        std::optional<int> page;
    };
    // A number outside a filled list gives page 0 without a look at visibility: 9 with {false,
    // true} gives 0 although that tab is hidden. Inside the list, a hidden page gives way to the
    // first visible one, and with none visible there is no page to select. An empty list gives no
    // page either, although 0 equals its count.
    const Case cases[] = {
        {"VisiblePage", 2, {true, true, true}, 2},
        {"HiddenTabTakesFirstVisible", 1, {false, false, true, true}, 2},
        {"AtThePageCountIsPageZero", 3, {true, true, true}, 0},
        {"BeyondThePageCountIsPageZero", 9, {false, true}, 0},
        {"NegativeIsPageZero", -1, {true, true}, 0},
        {"NoVisibleTabLeavesThePage", 0, {false, false}, std::nullopt},
        {"NoPages", 0, {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TZR_VCLStyle::pageToSelect(c.nr, c.visible), c.page) << c.name;
}

TEST(TZR_VCLStyle, HeightForTheActivePage)
{
    const QList<int> heights{120, 300};
    EXPECT_EQ(TZR_VCLStyle::heightFor(1, heights), 300);
    // Two heights make 0 and 1 the valid indexes; beyond either end the answer is no height, which
    // differs from a height of 0.
    EXPECT_EQ(TZR_VCLStyle::heightFor(2, heights), std::nullopt);
    EXPECT_EQ(TZR_VCLStyle::heightFor(-1, heights), std::nullopt);
}

} // namespace
