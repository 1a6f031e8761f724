// The whole clock second a date-time falls in, shared by the engine pass and the ticker.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QtGlobal>

#include <cmath>

// Rounded to the millisecond first, as TDateTime::decode does, so a step falls where the displayed
// second changes; seconds before the epoch round down. No allocation: the engine pass calls it.
inline qint64 wholeSecond(TDateTime t)
{
    const qint64 ms = std::llround(t.days() * TDateTime::MSecsPerDay);
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
