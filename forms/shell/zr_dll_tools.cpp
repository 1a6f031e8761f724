/*
 * Gives the library's dialogs their parent window, their texts, their questions and messages, and
 * their place on the screen. The placement arithmetic takes plain points and sizes, and thin
 * wrappers feed it the live cursor, screen and window frame. Questions and messages share one
 * helper that fills a parameter block for ZDLLdialog1. The owner window is the only state kept
 * between calls, and it is the last choice when a dialog needs a parent.
 */
#include "forms/shell/zr_dll_tools.h"

#include "forms/shell/gradientpanel.h"
#include "framework/helpers/tmysystem.h"
#include "framework/helpers/tmytime.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace qbn {

namespace {
// QPointer turns null when the widget is destroyed, so a closed owner reads as nullptr instead of
// a dangling pointer.
QPointer<QWidget> &ownerRef()
{
    // Function-local, so no Qt object exists before the program starts the library.
    static QPointer<QWidget> owner;
    return owner;
}

QScreen *screenOf(QPoint point)
{
    // screenAt gives null for a point outside the screens. The primary screen can be null as well,
    // which is why FormAtCursor tests the result.
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

std::int32_t askDialog1(quint8 kind, const QString &message)
{
    // The block holds bare pointers into these two arrays, so both must stay alive until
    // ZDLLdialog1 returns.
    const QByteArray text = message.toUtf8();
    const QByteArray caption = QByteArrayLiteral("?");
    TDLL_Params p;
    p.s1 = text.constData();
    p.s2 = caption.constData();
    p.i1 = kind;
    return ZDLLdialog1(p);
}
} // namespace

QWidget *libraryOwner()
{
    return ownerRef().data();
}

void setLibraryOwner(QWidget *window)
{
    ownerRef() = window;
}

QWidget *dialogParent()
{
    // A window manager keeps a dialog above its parent and raises the parent with it: a fixed
    // owner would come up over the window that asked and hide it while the dialog is shown.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return libraryOwner();
}

QString PCharToStr(TDLL_Text text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool ZDLLYesNo(const QString &question)
{
    return askDialog1(0, question) == 1;
}

void ZDLLInfo(quint8 kind, const QString &message)
{
    askDialog1(kind, message);
}

QStringList monthListRows()
{
    QStringList rows;
    for (int n = 1; n <= 12; ++n)
        rows << QStringLiteral("<b>%1</b><IND x=\"25\">%2<br>")
                    .arg(n, 2, 10, QLatin1Char('0'))
                    .arg(Tmytime::MiesiacAsString(n));
    return rows;
}

void FillMonthList(QListWidget &list)
{
    list.clear();
    list.addItems(monthListRows());
}

QPoint formAtCursorPosition(QPoint cursor, QSize form, QSize screen, int taskBarHeight)
{
    int left = cursor.x();
    int top = cursor.y();
    // Each direction flips on its own. With x 1800, a form 300 wide and a screen 1920 wide, 2100
    // passes the edge and left becomes 1500.
    if (screen.width() < left + form.width())
        left = cursor.x() - form.width();
    if (screen.height() - taskBarHeight < top + form.height())
        top = cursor.y() - form.height();
    // A tall form can flip past the top: y 300 less height 800 gives -500, which becomes 0 so the
    // title bar stays reachable.
    if (top < 0)
        top = 0;
    return QPoint(left, top);
}

QPoint centredOnScreenPosition(QSize screen, QSize form)
{
    return QPoint(screen.width() / 2 - form.width() / 2, screen.height() / 2 - form.height() / 2);
}

void FormAtCursor(QWidget &form)
{
    const QPoint cursor = QCursor::pos();
    const QScreen *screen = screenOf(cursor);
    if (!screen)
        return;
    const int taskBar = Tmysystem::GetTaskBarHeight(screen->geometry(), screen->availableGeometry());
    form.move(formAtCursorPosition(cursor, form.frameGeometry().size(), screen->size(), taskBar));
}

void CentreOnScreen(QWidget &form)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    form.move(centredOnScreenPosition(screen->size(), form.frameGeometry().size()));
}

void CursorToForm(QWidget &form, int x, int y)
{
    // For a top-level window x() and y() include the frame, so the offset counts from the outer
    // corner, not from the client area.
    QCursor::setPos(form.x() + x, form.y() + y);
}

void SetGradientStyle(GradientPanel &panel, int style)
{
    struct Style
    {
        StoredColor::TColor from, to;
        TGradientStyle gradient;
    };
    // The position in this table is the style number callers pass, so new styles belong at the
    // end.
    static constexpr Style styles[] = {
        {0xFFEEDD, 0xFFB66C, gsTopLeft},     {0xA6A6FF, 0x3333FF, gsHorizontal1},
        {0x00D2D2, 0x80FFFF, gsHorizontal1}, {0xFFFFC4, 0xEB945F, gsVertical2},
        {0x00CEFF, 0x88E8FF, gsTopLeft},     {0xCEFFFF, 0x00CEFF, gsVertical2},
        {0x00FF00, 0x008000, gsVertical2},   {0x80FF80, 0x008000, gsVertical1},
        {0xE8EFF0, 0xD2DFDF, gsTopLeft},
    };
    if (style < 0 || style >= int(std::size(styles)))
        return;
    panel.setColors(styles[style].from, styles[style].to);
    panel.setGradientStyle(styles[style].gradient);
}

} // namespace qbn
