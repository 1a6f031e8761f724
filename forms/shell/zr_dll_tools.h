// The tools every dialog of the library uses: its owner window, texts across the interface,
// placement, the gradient styles and the library's own questions and messages.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

namespace qbn {

class GradientPanel;

// The program's window named by DLL_Start (nullptr before it, or once that window is gone).
QWidget *libraryOwner();
void setLibraryOwner(QWidget *window);
// The parent of every dialog of the library: the window the user is working in, so the dialog
// shows above it and keeps it in view. The active modal window (a configuration window, or a
// dialog of the library asking something of its own), else the active window, else the owner.
QWidget *dialogParent();

// A text handed in, copied; nullptr reads as "".
QString PCharToStr(TDLL_Text text);

// Asks through ZDLLdialog1 with kind 0 and caption "?"; true for "Tak" or Enter.
bool ZDLLYesNo(const QString &question);
// Shows a message through ZDLLdialog1 with that kind and caption "?".
void ZDLLInfo(quint8 kind, const QString &message);

// The twelve rows of a month list: "<b>01</b><IND x=\"25\">Styczeń<br>" and so on.
QStringList monthListRows();
// Replaces the list's rows with the twelve month rows (markup its delegate draws).
void FillMonthList(QListWidget &list);

// Where FormAtCursor puts a form: at the cursor, flipped left when it would pass the screen's
// right edge, flipped up when it would pass the bottom less the task bar, and never above 0
// (left is not clamped).
QPoint formAtCursorPosition(QPoint cursor, QSize form, QSize screen, int taskBarHeight);
// Integer halves: screen / 2 - form / 2 in each direction.
QPoint centredOnScreenPosition(QSize screen, QSize form);

void FormAtCursor(QWidget &form);
void CentreOnScreen(QWidget &form);
// Moves the mouse cursor to (form's left + x, form's top + y).
void CursorToForm(QWidget &form, int x, int y);

// Styles 0..8 of the library's gradient panels; other numbers leave the panel as it is.
void SetGradientStyle(GradientPanel &panel, int style);

} // namespace qbn
