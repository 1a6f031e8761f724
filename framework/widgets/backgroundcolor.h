// Fills a widget's background with a Delphi colour, as a form's or panel's Color does.
#pragma once

#include "framework/helpers/delphicolor.h"
#include "framework/widgets/widgetsnamespace.h"

class QWidget;

TARVO_WIDGETS_BEGIN

// White where the colour has no painting value (clNone, clDefault).
void setBackgroundColor(QWidget &widget, DelphiColor::TColor colour);

TARVO_WIDGETS_END
