// Where a tool window (the input simulator) opens: beside the main window or below its top bar,
// never over the commands, and on the main window's screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ToolWindowPlacement {

// All in global coordinates: the main window with its frame, its top bar, the tool window's size
// with its frame, and the free area of the main window's screen. Gives the top-left of the tool
// window's frame: right of the main window when it fits there, else left of it, else in the
// screen's lower right corner but below the top bar (a maximised main window leaves no room
// beside it).
QPoint place(const QRect &mainFrame, const QRect &topBar, const QSize &tool, const QRect &screen);

} // namespace ToolWindowPlacement
