#include "forms/shell/qbnforms.h"

#include "forms/calc/calculatorhooks.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/qttranslation.h"

QBN_EXPORT void DLL_Start(QWidget *mainWindow) noexcept
{
    qbn::setLibraryOwner(mainWindow);
    // A caller that left the default locale as the environment's still gets Polish dialogs.
    QtTranslation::usePolishLocale();
    try {
        qbn::useLibraryCalculators();
    } catch (...) {
        // Without the hooks the value editor's button gives 0, which is all it can do then.
    }
}
