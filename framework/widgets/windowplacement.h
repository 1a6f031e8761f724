// The window side of the system helpers: showing a popup at the cursor and placing, maximising and
// centring forms. The arithmetic is Tmysystem's; these take the widgets and the screens.
// Main thread only.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

class QMenu;
class QRect;
class QSize;
class QWidget;

TARVO_WIDGETS_BEGIN

// Shows pp at the mouse cursor.
void GoPopup(QMenu &pp);
// Moves f's top-left corner to the mouse cursor, to the cursor's left or above it where the form
// would pass the primary screen.
void PozycjaXY(QWidget &f);
// Centres p, a child of f, in f's client area.
void PanelCenterForm(QWidget &f, QWidget &p);
// Centres f on monitor nrMonitor (the order of QGuiApplication::screens()). A monitor that does
// not exist leaves f where it is.
void FormCenter(QWidget &f, int nrMonitor = 0);
// Gives f, frame included, the work area (screen without panels) of monitor nrMonitor; a monitor
// that does not exist leaves f as it is.
void FormMaxi(QWidget &f, int nrMonitor = 0);
// Keeps Frm above other windows at its current geometry and shows it; true when it is shown
// where it was.
bool ShowFormTop(QWidget &Frm);

// Where KeepOnScreen puts a window's frame: shrunk to the area and moved inside it, keeping its
// place and size where they fit; a minimum larger than the area wins over the area's right and
// bottom edges, never over its left and top ones.
QRect keptOnScreen(const QRect &frame, const QSize &minimum, const QRect &area);
// Shrinks the window f, frame included, to the work area of the screen it stands on (the
// primary one when it stands on none) and moves it inside, so no part of it, its title bar and
// buttons least of all, is out of reach. A window not yet framed by the window manager counts
// with the usual title bar and borders round its client area, which is where an X11 window
// manager puts the frame. Maximised, full-screen and minimised windows are left to the window
// system.
void KeepOnScreen(QWidget &f);
// Does KeepOnScreen whenever f is shown, before the first paint and before f's own showEvent
// (which may centre it at its new size), and again once the window manager has framed it, with
// the frame it really has: then the frame is brought inside and the window given back as much
// of the size it was shown at as that frame leaves room for. Every modal dialog run through
// runModal gets this.
void KeepOnScreenWhenShown(QWidget &f);
// True while a window KeepOnScreenWhenShown watches waits for its frame or for the window
// manager's answers to its placing with that frame; false for any other window.
bool StillBeingPlaced(const QWidget &f);
// The largest client area a window may take on the primary screen's work area, leaving room for
// a title bar and borders (known only once a window is shown); a large default without a screen.
QSize WorkAreaClientLimit();

TARVO_WIDGETS_END
