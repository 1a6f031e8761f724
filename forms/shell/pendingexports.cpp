// Exports whose dialogs are not built yet: each shows nothing and gives the result its dialog
// gives when cancelled or closed, so the program binds the whole interface.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"

QBN_EXPORT void ZDLLUSR_FL(std::int32_t *result, TDLL_DBHandle, TDLL_ParamsEx, TDLL_ParamsEx) noexcept
{
    // The user list writes this whenever it closes, whichever way.
    if (result)
        *result = 123456;
}

QBN_EXPORT void ZDLLUSR_GET(TDLL_USRR *result, TDLL_DBHandle, TDLL_Params) noexcept
{
    qbn::cancelPick(result);
}

QBN_EXPORT void ZDLLUSER_AUTOLSET(bool, TDLL_Text) noexcept
{
}

QBN_EXPORT void ZDLLUSR_UINFO(TDLL_DBHandle, std::int32_t) noexcept
{
}
