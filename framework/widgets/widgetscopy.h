// TARVO_WIDGETS_FORMS_COPY: 1 in the forms library's copy of the controls (qbn), 0 in the program's (fw).
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#define TARVO_WIDGETS_COPY_ID_fw 0
#define TARVO_WIDGETS_COPY_ID_qbn 1
#define TARVO_WIDGETS_COPY_CAT2(a, b) a##b
#define TARVO_WIDGETS_COPY_CAT(a, b) TARVO_WIDGETS_COPY_CAT2(a, b)
#define TARVO_WIDGETS_FORMS_COPY TARVO_WIDGETS_COPY_CAT(TARVO_WIDGETS_COPY_ID_, TARVO_WIDGETS_NS)
