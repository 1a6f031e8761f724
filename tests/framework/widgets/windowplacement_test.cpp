// Forms placed by the window helpers, on two offscreen monitors side by side: the left one
// 800 x 600 (primary), the right one 1280 x 1024 at x 800.
#include "framework/widgets/windowplacement.h"

#include "framework/widgets/modalrunner.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Rectangles and points in failure messages as numbers, not bytes.
void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

// Must stay in the global namespace, where QPoint is declared: the test library finds it through
// the argument's type and would not see it in the unnamed namespace below.
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << "," << p.y();
}

namespace {

const QRect LeftMonitor(0, 0, 800, 600);
// Starts where the left monitor ends and covers x 800 to 2079, so positions there are in the same
// coordinates as on the left.
const QRect RightMonitor(800, 0, 1280, 1024);

class WindowPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // A failed assertion in SetUp() makes the test library skip the test body, so a wrong
        // screen setup gives this message instead of many misplaced windows.
        ASSERT_EQ(screens.size(), 2) << "run through ctest: the test needs its two offscreen monitors";
        ASSERT_EQ(screens[0]->geometry(), LeftMonitor);
        ASSERT_EQ(screens[1]->geometry(), RightMonitor);
        ASSERT_EQ(QGuiApplication::primaryScreen(), screens[0]);
    }

    // A shown top-level form whose outer frame is `outer` in size.
    std::unique_ptr<QWidget> shownForm(QSize outer)
    {
        auto f = std::make_unique<QWidget>();
        // setGeometry() takes the client area, so the form may at first be too large by its frame.
        f->setGeometry(100, 100, outer.width(), outer.height());
        f->show();
        // The frame's size is known only once the form is shown. With a frame adding 8 x 34, an
        // outer size of 200 x 100 would leave a client area of 192 x 66.
        const QSize frame = f->frameGeometry().size() - f->geometry().size();
        f->resize(outer - frame);
        // Not an ASSERT, which works only in functions that return void.
        EXPECT_EQ(f->frameGeometry().size(), outer);
        return f;
    }
};

// A form that would cross the right or bottom edge is moved back by its own width or height, each
// axis by itself. At x 601 it would end at 801, past 800, so it goes to 601 - 200 = 401; at 600 it
// ends exactly on the edge and stays.
TEST_F(WindowPlacement, PozycjaXYPutsTheFormAtTheCursorAndFlipsItWhereItWouldPassThePrimaryScreen)
{
    struct Case
    {
        const char *name;
        QPoint cursor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"fits", {100, 120}, {100, 120}},
        {"right edge exactly", {600, 120}, {600, 120}},
        {"too far right", {601, 120}, {401, 120}},
        {"too low", {100, 501}, {100, 401}},
        {"both", {790, 590}, {590, 490}},
        // The primary screen's width counts, even on the monitor beside it.
        {"on the right monitor", {900, 120}, {700, 120}},
    };
    auto f = shownForm({200, 100});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.cursor);
        // Confirms that the platform really moved the pointer, since the placement is computed
        // from it.
        ASSERT_EQ(QCursor::pos(), c.cursor);
        fw::PozycjaXY(*f);
        EXPECT_EQ(f->frameGeometry().topLeft(), c.topLeft);
        EXPECT_EQ(f->frameGeometry().size(), QSize(200, 100));
    }
}

// Halves are rounded down here: on the left (800 - 501) / 2 = 149.5 gives 149, and on the right
// (1280 - 501) / 2 = 389.5 gives 389, to which the monitor's start at 800 is added.
TEST_F(WindowPlacement, FormCenterAndFormMaxiUseTheMonitorTheyAreGiven)
{
    struct Case
    {
        int nrMonitor;
        QPoint centred;
        QRect maxi;
    };
    // Work area and screen are one here: the offscreen monitors have no panels.
    const Case cases[] = {
        {0, {149, 149}, LeftMonitor},
        {1, {800 + 389, 361}, RightMonitor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nrMonitor);
        // A new form for each monitor, because FormMaxi() changes the size that the centring is
        // computed from.
        auto f = shownForm({501, 301});
        fw::FormCenter(*f, c.nrMonitor);
        EXPECT_EQ(f->frameGeometry(), QRect(c.centred, QSize(501, 301)));
        fw::FormMaxi(*f, c.nrMonitor);
        EXPECT_EQ(f->frameGeometry(), c.maxi);
    }
}

TEST_F(WindowPlacement, AMonitorThatDoesNotExistLeavesTheFormAlone)
{
    auto f = shownForm({300, 200});
    // A place that neither call would choose: centred on the left monitor, a form of 300 x 200
    // would stand at 250,200.
    f->move(40, 50);
    const QRect before = f->frameGeometry();
    // The numbers just outside the valid range of 0 and 1.
    for (int nr : {-1, 2}) {
        SCOPED_TRACE(nr);
        fw::FormCenter(*f, nr);
        fw::FormMaxi(*f, nr);
        EXPECT_EQ(f->frameGeometry(), before);
    }
}

TEST_F(WindowPlacement, PanelCenterFormCentresThePanelInTheClientArea)
{
    struct Case
    {
        QSize client;
        QSize panel;
        // Division rounds toward zero: (401 - 100) / 2 = 150.5 gives 150, and (100 - 105) / 2 =
        // -2.5 gives -2, where rounding down would give -3.
        QPoint topLeft;
    };
    const Case cases[] = {
        {{401, 301}, {100, 50}, {150, 125}},
        // A panel larger than the client area sticks out on both sides alike.
        {{100, 100}, {105, 103}, {-2, -1}},
    };
    for (const Case &c : cases) {
        auto f = shownForm({600, 500});
        f->resize(c.client);
        // Lives on the stack although it has a parent. It is declared after the form, so it is
        // destroyed first and detaches itself; the other way round the form would try to delete
        // it.
        QWidget panel(f.get());
        panel.setGeometry(QRect({7, 9}, c.panel));
        fw::PanelCenterForm(*f, panel);
        EXPECT_EQ(panel.geometry(), QRect(c.topLeft, c.panel));
    }
}

TEST_F(WindowPlacement, GoPopupShowsTheMenuAtTheCursor)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Kopiuj"));
    // On the right monitor, so a menu forced back onto the primary screen would be noticed.
    QCursor::setPos(900, 300);
    fw::GoPopup(menu);
    // GoPopup() has returned while the menu is open, so it must not wait for a choice.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), QPoint(900, 300));
    menu.close();
}

TEST_F(WindowPlacement, ShowFormTopShowsTheFormAboveOthersWhereItStood)
{
    struct Case
    {
        const char *name;
        // Changing the flags of a visible window in Qt hides it, so a form that was already shown
        // must be checked for ending up visible and in its old place.
        bool shownBefore;
    };
    for (const Case &c : {Case{"hidden", false}, Case{"shown", true}}) {
        SCOPED_TRACE(c.name);
        QWidget f;
        f.setGeometry(830, 40, 320, 240);
        if (c.shownBefore)
            f.show();
        EXPECT_TRUE(fw::ShowFormTop(f));
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(f.geometry(), QRect(830, 40, 320, 240));
    }
}

TEST_F(WindowPlacement, ModalDialogsAreKeptWithinTheWorkAreaOfTheirScreen)
{
    struct Case
    {
        const char *name;
        // The second row is 2141 wide on a screen of 800, so moving it isn't enough and it has to
        // shrink. The fourth ends at 1800 + 500 = 2300, past the right monitor's end at 2080.
        QRect asked;   // client geometry before showing
        QRect monitor; // where the whole window must end up
        bool untouched;
    };
    const Case cases[] = {
        {"fits, stays where it is", QRect(100, 80, 300, 200), LeftMonitor, true},
        {"a help line wider than the screen", QRect(-670, 100, 2141, 300), LeftMonitor, false},
        {"taller than the screen", QRect(50, 50, 400, 900), LeftMonitor, false},
        {"past the right monitor's right edge", QRect(1800, 500, 500, 300), RightMonitor, false},
        {"above the top", QRect(200, -150, 300, 200), LeftMonitor, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        dialog.setGeometry(c.asked);
        // Stays null if the runner is never called, and contains() is false for a null rectangle,
        // so the check below can't pass by accident.
        QRect shown;
        // Stands in for the blocking modal loop while it is in scope: it shows the dialog, reads
        // its frame while visible and returns at once.
        fw::ScopedModalRunner runner([&](QDialog &d) {
            d.show();
            shown = d.frameGeometry();
            d.hide();
            return 0;
        });
        fw::runModal(dialog);
        const QScreen *screen = QGuiApplication::screenAt(c.monitor.center());
        ASSERT_NE(screen, nullptr);
        // Only containment is required, not an exact place. The frame is compared and not the
        // client area, so borders and title bar must fit too.
        EXPECT_TRUE(screen->availableGeometry().contains(shown)) << shown.x() << "," << shown.y() << " "
                                                                   << shown.width() << "x" << shown.height();
        if (c.untouched) {
            EXPECT_EQ(dialog.geometry(), c.asked);
        }
    }
}

} // namespace
