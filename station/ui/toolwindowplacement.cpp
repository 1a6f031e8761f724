#include "station/ui/toolwindowplacement.h"

#include <algorithm>

namespace ToolWindowPlacement {

namespace {

// The nearest start to `wanted` that keeps a span of `length` inside first..last; the first
// wins when the span is longer than the room.
int fit(int wanted, int length, int first, int last)
{
    return std::max(first, std::min(wanted, last - length + 1));
}

} // namespace

QPoint place(const QRect &mainFrame, const QRect &topBar, const QSize &tool, const QRect &screen)
{
    // Beside the main window the tool window can cover nothing of it; its title bar lines up
    // with the main window's.
    const int besideY = fit(mainFrame.top(), tool.height(), screen.top(), screen.bottom());
    const int right = mainFrame.right() + 1;
    if (right + tool.width() - 1 <= screen.right())
        return {right, besideY};
    const int left = mainFrame.left() - tool.width();
    if (left >= screen.left())
        return {left, besideY};

    // Over the main window: in the screen's lower right corner, where the window's fixed layout
    // shows its charts and, maximised, nothing at all; never higher than just under the top bar.
    // On a screen too short for it there, it runs off the screen's lower edge rather than hide
    // the commands.
    const int x = std::max(screen.left(), screen.right() - tool.width() + 1);
    const int below = std::max({topBar.bottom() + 1, screen.top(), screen.bottom() - tool.height() + 1});
    return {x, std::min(below, screen.bottom())};
}

} // namespace ToolWindowPlacement
