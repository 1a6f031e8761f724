/*
 * Checks the conversions between a stored colour number, its text and its RGB value. The number
 * keeps blue in the high byte and red in the low one, the reverse of RGB, while values from
 * 0x80000000 up stand for system colours. The tables cover writing and reading separately, then a
 * loop joins the two.
 */
#include "framework/helpers/storedcolor.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StoredColor, ToStringWritesNamesOrEightHexDigits)
{
    // A colour without a name falls back to a dollar sign and eight digits padded with zeros, so
    // 0x4080FF gives $004080FF. The same happens to a system number that has no name, such as
    // 0x80000019.
    const struct
    {
        StoredColor::TColor colour;
        QString text;
    } cases[] = {
        {0x000000, u"clBlack"_s},       {0x0000FF, u"clRed"_s},          {0x008000, u"clGreen"_s},
        {0xFF0000, u"clBlue"_s},        {0x800000, u"clNavy"_s},         {0xC0C0C0, u"clSilver"_s},
        {0x8000000F, u"clBtnFace"_s},   {0x80000008, u"clWindowText"_s}, {0x1FFFFFFF, u"clNone"_s},
        {0x00AAFFFF, u"$00AAFFFF"_s},   {0x4080FF, u"$004080FF"_s},      {0x80000019, u"$80000019"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredColor::toString(c.colour), c.text);
}

TEST(StoredColor, FromStringReadsNamesHexAndNumbers)
{
    // The prefix sets the byte order: digits after a dollar sign are taken as the number itself,
    // while those after # are red, green, blue and get swapped, so #00a0ff reads as 0xFFA000.
    const struct
    {
        QString text;
        std::optional<StoredColor::TColor> colour;
    } cases[] = {
        {u"clRed"_s, 0x0000FF},      {u"CLRED"_s, 0x0000FF},         {u" clgreen "_s, 0x008000},
        {u"clWindow"_s, 0x80000005}, {u"$00AAFFFF"_s, 0x00AAFFFF},   {u"$AAFFFF"_s, 0x00AAFFFF},
        {u"#FF0000"_s, 0x0000FF},    {u"#00a0ff"_s, 0xFFA000},       {u"255"_s, 0x0000FF},
        {u""_s, std::nullopt},       {u"clBlurple"_s, std::nullopt}, {u"$"_s, std::nullopt},
        {u"$GG"_s, std::nullopt},    {u"$123456789"_s, std::nullopt}, {u"#FFF"_s, std::nullopt},
        {u"-1"_s, std::nullopt},     {u"red"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredColor::fromString(c.text), c.colour) << c.text.toStdString();
}

TEST(StoredColor, EveryNameReadsBackToItsValue)
{
    // The range includes 0x80000019, which has no name, so the hexadecimal form has to read back
    // as well.
    for (StoredColor::TColor c = 0x80000000; c <= 0x8000001E; ++c) {
        const QString name = StoredColor::toString(c);
        EXPECT_EQ(StoredColor::fromString(name), c) << name.toStdString();
    }
}

TEST(StoredColor, RgbSwapsRedAndBlue)
{
    EXPECT_EQ(StoredColor::toRgb(0x0000FF), 0xFF0000u);
    EXPECT_EQ(StoredColor::toRgb(0x00AAFFFF), 0xFFFFAAu);
    EXPECT_EQ(StoredColor::toRgb(0x80000005), 0xFFFFFFu);
    EXPECT_EQ(StoredColor::toRgb(0x80000008), 0x000000u);
    // No colour and an unknown system number both have no RGB value, and must not pass for black.
    EXPECT_EQ(StoredColor::toRgb(StoredColor::clNone), std::nullopt);
    EXPECT_EQ(StoredColor::toRgb(0x800000FF), std::nullopt);
    EXPECT_EQ(StoredColor::toHtml(0x4080FF), u"#ff8040"_s);
}

} // namespace
