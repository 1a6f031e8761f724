#include "forms/shell/qbnforms.h"

#include "forms/shell/zr_dll_tools.h"

QBN_EXPORT void DLL_Start(QWidget *mainWindow) noexcept
{
    qbn::setLibraryOwner(mainWindow);
}
