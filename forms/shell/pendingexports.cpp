// Exports whose dialogs are not built yet: each shows nothing and gives the result its dialog
// gives when cancelled or closed, so the program binds the whole interface.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"

namespace {

std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void cancelIdr(TDLL_IDR *result)
{
    if (!result)
        return;
    result->id = 0;
    result->txt1 = result->txt2 = result->txt3 = result->txt4 = qbn::ResultText::empty();
}

void cancelUsrr(TDLL_USRR *result)
{
    if (!result)
        return;
    result->id = 0;
    result->txt1 = result->txt2 = result->txt3 = qbn::ResultText::empty();
}

} // namespace

QBN_EXPORT float ZDLLLCDCalc(TDLL_Params p) noexcept
{
    return static_cast<float>(p.d1);
}

QBN_EXPORT std::int32_t ZDLLLCDCalcInt(TDLL_Params p) noexcept
{
    return low32(p.i1);
}

QBN_EXPORT float ZDLLVidaCalc(TDLL_Params p) noexcept
{
    return static_cast<float>(p.d1);
}

QBN_EXPORT std::int32_t ZDLLVidaCalcInt(TDLL_Params p) noexcept
{
    return low32(p.i1);
}

QBN_EXPORT void ZDLLEdytorSQL(TDLL_DBHandle) noexcept
{
}

QBN_EXPORT std::int32_t SimpleSQLEditor(TDLL_DBHandle, TDLL_ParamsEx) noexcept
{
    return 0;
}

QBN_EXPORT void ZDLLDICF1(TDLL_IDR *result, TDLL_DBHandle, TDLL_Params) noexcept
{
    cancelIdr(result);
}

QBN_EXPORT void ZDLLDICF1_OLD(TDLL_IDR *result, TDLL_DBHandle, TDLL_Params) noexcept
{
    cancelIdr(result);
}

QBN_EXPORT void ZDLLDICC1(TDLL_IDR *result, TDLL_DBHandle, TDLL_Params) noexcept
{
    cancelIdr(result);
}

QBN_EXPORT std::int32_t ZDLLSlMEMO(TDLL_DBHandle, TDLL_Text, std::int32_t, bool, std::int32_t, std::int32_t) noexcept
{
    return 0;
}

QBN_EXPORT void ZDLLUSR_FL(std::int32_t *result, TDLL_DBHandle, TDLL_ParamsEx, TDLL_ParamsEx) noexcept
{
    // The user list writes this whenever it closes, whichever way.
    if (result)
        *result = 123456;
}

QBN_EXPORT void ZDLLUSR_GET(TDLL_USRR *result, TDLL_DBHandle, TDLL_Params) noexcept
{
    cancelUsrr(result);
}

QBN_EXPORT void ZDLLUSER_AUTOLSET(bool, TDLL_Text) noexcept
{
}

QBN_EXPORT void ZDLLUSR_UINFO(TDLL_DBHandle, std::int32_t) noexcept
{
}

QBN_EXPORT void ZDLLUSER_F1(TDLL_USRR *result, TDLL_DBHandle, TDLL_ParamsEx) noexcept
{
    cancelUsrr(result);
}

QBN_EXPORT void ZDLLUSER_LIST(TDLL_USRR *result, TDLL_DBHandle, TDLL_Text, std::int32_t) noexcept
{
    cancelUsrr(result);
}

QBN_EXPORT std::int32_t ZDLLFOTO_LI(TDLL_DBHandle, std::int32_t, std::int32_t, std::int32_t, TDLL_WideText) noexcept
{
    return 0;
}

QBN_EXPORT std::int32_t ZDLLFOTOID_LI(TDLL_DBHandle, std::int32_t, std::int32_t, TDLL_WideText) noexcept
{
    return 0;
}
