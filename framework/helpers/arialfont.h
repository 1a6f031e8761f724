// The font the windows were laid out for: Arial, with Liberation Sans (the same letter widths)
// standing in where Arial itself is not installed.
#pragma once

#include <QFont>

namespace ArialFont {

// The forms' own text size; their fixed widths were measured in it.
inline constexpr int FormPoints = 9;

// Arial at points. Registers Liberation Sans as Arial's stand-in first, so the widths hold even
// where fontconfig has no alias for Arial (the offscreen and minimal platforms read it too, but
// a bare font folder does not).
QFont make(qreal points = FormPoints);

// Arial at FormPoints as the application's font; called once at start, before any window opens.
void installAsApplicationFont();

} // namespace ArialFont
