#include "forms/shell/qbnforms.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> &mainWindowRef()
{
    // Function-local, so no Qt object exists before the program starts the library.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QBN_EXPORT void DLL_Start(QWidget *mainWindow) noexcept
{
    mainWindowRef() = mainWindow;
}
