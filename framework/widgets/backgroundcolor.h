// Fills a widget's background with a stored BGR colour, as a form's or panel's Color does.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/widgets/widgetsnamespace.h"

class QWidget;

TARVO_WIDGETS_BEGIN

// White where the colour has no painting value (clNone, clDefault).
void setBackgroundColor(QWidget &widget, StoredColor::TColor colour);

TARVO_WIDGETS_END
