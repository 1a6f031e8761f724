// Delphi colour values (0x00BBGGRR) as QColor, for the forms' palettes and painters.
#pragma once

#include "framework/helpers/delphicolor.h"

#include <QColor>

inline QColor toQColor(DelphiColor::TColor colour, QColor fallback = QColor(Qt::black))
{
    const auto rgb = DelphiColor::toRgb(colour);
    return rgb ? QColor(QRgb(*rgb)) : fallback;
}

// Fills the widget's background with the colour.
class QWidget;
void setBackgroundColor(QWidget &widget, DelphiColor::TColor colour);
