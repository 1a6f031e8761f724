// Windows kept on a screen whose window manager frames a window only after it is shown, as X11
// window managers do: when it is placed, the window has no frame the platform knows of. Run on
// one offscreen screen of 800 x 600 whose windows get no frame.
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/windowplacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

TEST(UnframedPlacement, WindowsLeaveRoomForTheFrameStillToCome)
{
    struct Case
    {
        const char *name;
        QRect asked;   // client geometry before showing
        bool frameless;
        QRect shown;   // client geometry once shown
    };
    // Room for borders of 4 pixels and a title bar of 30 (what a window manager usually adds).
    // Until the window is framed, its position is its client area's: an X11 window manager keeps
    // the client there and puts the frame round it, above and left of it.
    const Case cases[] = {
        {"fits with a frame, stays", QRect(100, 80, 400, 300), false, QRect(100, 80, 400, 300)},
        {"the main window, centred off the screen", QRect(-100, -62, 1000, 725), false, QRect(4, 30, 792, 566)},
        {"taller than the screen", QRect(150, 50, 500, 700), false, QRect(150, 30, 500, 566)},
        {"wider than the screen", QRect(-75, 40, 949, 515), false, QRect(4, 40, 792, 515)},
        {"would lose its bottom edge under a title bar", QRect(100, 40, 400, 560), false, QRect(100, 36, 400, 560)},
        {"its title bar would be above the screen", QRect(200, 10, 300, 200), false, QRect(200, 30, 300, 200)},
        {"frameless: the whole screen", QRect(-10, -10, 820, 620), true, QRect(0, 0, 800, 600)},
    };
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 800, 600)) << "run through ctest: the test needs its own screen";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        if (c.frameless)
            dialog.setWindowFlag(Qt::FramelessWindowHint);
        dialog.setGeometry(c.asked);
        QRect shown;
        QRect frame;
        fw::ScopedModalRunner runner([&](QDialog &d) {
            d.show();
            shown = d.geometry();
            frame = d.frameGeometry();
            d.hide();
            return 0;
        });
        fw::runModal(dialog);
        ASSERT_EQ(frame, shown) << "the platform framed the window";
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
