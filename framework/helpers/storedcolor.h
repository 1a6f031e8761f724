// Stored colour values (BGR: 00BBGGRR, $80xxxxxx system colours) and their texts.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

QT_BEGIN_NAMESPACE
class QColor;
QT_END_NAMESPACE

namespace StoredColor {

// Red in the low byte, blue in the third; $80000000 + n is system colour n.
using TColor = quint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The colour's text: the constant's name where one exists ("clRed", "clBtnFace"),
// otherwise "$" and eight upper-case hexadecimal digits ("$00AAFFFF").
QString toString(TColor colour);

// A colour from its text, also the HTML form: a cl… name in any letter case, "$" + hex
// (00BBGGRR), "#RRGGBB", or a decimal number. Nothing for anything else.
std::optional<TColor> fromString(QStringView text);

// 0xRRGGBB for painting. System colours take the values of a default Windows desktop
// (there is no system palette behind them here); clNone, clDefault and unknown system
// colours give nothing.
std::optional<quint32> toRgb(TColor colour);

// toRgb as an opaque QColor for palettes and painters; `fallback` (black unless given) where
// toRgb gives nothing.
QColor toQColor(TColor colour);
QColor toQColor(TColor colour, const QColor &fallback);

// "#rrggbb" for Qt rich text; empty when toRgb gives nothing.
QString toHtml(TColor colour);

} // namespace StoredColor
