// Exports whose dialogs are not built yet: each shows nothing and gives the result its dialog
// gives when cancelled or closed, so the program binds the whole interface.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"

QBN_EXPORT std::int32_t ZDLLFOTO_LI(TDLL_DBHandle, std::int32_t, std::int32_t, std::int32_t, TDLL_WideText) noexcept
{
    return 0;
}

QBN_EXPORT std::int32_t ZDLLFOTOID_LI(TDLL_DBHandle, std::int32_t, std::int32_t, TDLL_WideText) noexcept
{
    return 0;
}
