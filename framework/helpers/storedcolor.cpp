/*
 * Converts stored colours to and from text and to the forms used for painting. Two constant tables
 * drive it: one pairs values with names and is searched in both directions, the other gives system
 * colours their RGB values. The painting and HTML conversions go through toRgb, so what counts as
 * a colour without RGB is decided there alone. Stored values have red in the low byte while RGB
 * has it in the third, so crossing between them swaps those two bytes.
 */
#include "framework/helpers/storedcolor.h"

#include <QColor>

#include <array>

using namespace Qt::StringLiterals;

namespace StoredColor {

namespace {

struct Named
{
    TColor value;
    QLatin1StringView name;
};

// In the order of the stored colour names' table, so a value with two names writes the first.
constexpr std::array<Named, 52> kNames{{
    {0x000000, "clBlack"_L1},     {0x000080, "clMaroon"_L1},   {0x008000, "clGreen"_L1},
    {0x008080, "clOlive"_L1},     {0x800000, "clNavy"_L1},     {0x800080, "clPurple"_L1},
    {0x808000, "clTeal"_L1},      {0x808080, "clGray"_L1},     {0xC0C0C0, "clSilver"_L1},
    {0x0000FF, "clRed"_L1},       {0x00FF00, "clLime"_L1},     {0x00FFFF, "clYellow"_L1},
    {0xFF0000, "clBlue"_L1},      {0xFF00FF, "clFuchsia"_L1},  {0xFFFF00, "clAqua"_L1},
    {0xFFFFFF, "clWhite"_L1},     {0xC0DCC0, "clMoneyGreen"_L1}, {0xF0CAA6, "clSkyBlue"_L1},
    {0xF0FBFF, "clCream"_L1},     {0xA4A0A0, "clMedGray"_L1},
    {0x8000000A, "clActiveBorder"_L1},      {0x80000002, "clActiveCaption"_L1},
    {0x8000000C, "clAppWorkSpace"_L1},      {0x80000001, "clBackground"_L1},
    {0x8000000F, "clBtnFace"_L1},           {0x80000014, "clBtnHighlight"_L1},
    {0x80000010, "clBtnShadow"_L1},         {0x80000012, "clBtnText"_L1},
    {0x80000009, "clCaptionText"_L1},       {0x20000000, "clDefault"_L1},
    {0x8000001B, "clGradientActiveCaption"_L1}, {0x8000001C, "clGradientInactiveCaption"_L1},
    {0x80000011, "clGrayText"_L1},          {0x8000000D, "clHighlight"_L1},
    {0x8000000E, "clHighlightText"_L1},     {0x8000001A, "clHotLight"_L1},
    {0x8000000B, "clInactiveBorder"_L1},    {0x80000003, "clInactiveCaption"_L1},
    {0x80000013, "clInactiveCaptionText"_L1}, {0x80000018, "clInfoBk"_L1},
    {0x80000017, "clInfoText"_L1},          {0x80000004, "clMenu"_L1},
    {0x8000001E, "clMenuBar"_L1},           {0x8000001D, "clMenuHighlight"_L1},
    {0x80000007, "clMenuText"_L1},          {0x1FFFFFFF, "clNone"_L1},
    {0x80000000, "clScrollBar"_L1},         {0x80000015, "cl3DDkShadow"_L1},
    {0x80000016, "cl3DLight"_L1},           {0x80000005, "clWindow"_L1},
    {0x80000006, "clWindowFrame"_L1},       {0x80000008, "clWindowText"_L1},
}};

// 0xRRGGBB of system colours 0..30 on a default Windows desktop; -1 where none is defined.
constexpr std::array<qint64, 31> kSystemRgb{{
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, -1,       0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
}};

} // namespace

QString toString(TColor colour)
{
    for (const Named &n : kNames) {
        if (n.value == colour)
            return n.name;
    }
    // Padding to eight digits keeps the top byte visible, and fromString reads the result back to
    // the same value.
    return u'$' + QString::number(colour, 16).toUpper().rightJustified(8, u'0');
}

std::optional<TColor> fromString(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const Named &n : kNames) {
        if (t.compare(n.name, Qt::CaseInsensitive) == 0)
            return n.value;
    }
    // ok stays false when no branch below applies, so a text such as "red" or "-5" is refused by
    // the common check at the end.
    bool ok = false;
    if (t.front() == u'#') {
        const QStringView hex = t.mid(1);
        if (hex.size() != 6)
            return std::nullopt;
        const uint rgb = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // Swaps red and blue: "#FF8000" is read as 0xFF8000 and becomes 0x0080FF.
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    uint value = 0;
    if (t.front() == u'$') {
        const QStringView hex = t.mid(1);
        // Eight digits fill the 32 bits of a TColor. The sign is tested here because toUInt would
        // accept a leading "+".
        if (hex.isEmpty() || hex.size() > 8 || hex.front() == u'+' || hex.front() == u'-')
            return std::nullopt;
        value = hex.toUInt(&ok, 16);
    } else if (t.front().isDigit()) {
        // Decimal text is the stored value, not RGB: "255" gives 0x0000FF, which is clRed. A
        // number above 4294967295 leaves ok false.
        value = t.toUInt(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<quint32> toRgb(TColor colour)
{
    // The whole top byte must be 0x80; the low 24 bits are then the index. clBtnFace, 0x8000000F,
    // has index 15 and gives 0xF0F0F0.
    if ((colour & 0xFF000000) == 0x80000000) {
        const quint32 index = colour & 0x00FFFFFF;
        // The range is tested before the lookup, as the index can be far beyond the table. Index
        // 25 is inside it but holds -1.
        if (index >= kSystemRgb.size() || kSystemRgb[index] < 0)
            return std::nullopt;
        return quint32(kSystemRgb[index]);
    }
    // Any other non-zero top byte marks a value that is no plain colour, such as clNone or
    // clDefault.
    if (colour & 0xFF000000)
        return std::nullopt;
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

QColor toQColor(TColor colour)
{
    return toQColor(colour, QColor(Qt::black));
}

QColor toQColor(TColor colour, const QColor &fallback)
{
    const std::optional<quint32> rgb = toRgb(colour);
    // The QColor constructor for QRgb ignores the alpha byte, which is 0 here, and makes the
    // colour opaque.
    return rgb ? QColor(QRgb(*rgb)) : fallback;
}

QString toHtml(TColor colour)
{
    const std::optional<quint32> rgb = toRgb(colour);
    if (!rgb)
        return {};
    // Without the padding clGreen would give "#8000" instead of "#008000". A system colour is
    // written as its RGB value, so reading that text back gives a plain colour.
    return u'#' + QString::number(*rgb, 16).rightJustified(6, u'0');
}

} // namespace StoredColor
