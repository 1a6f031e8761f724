// The exports of the number, duration and date dialogs and of the browser-address list: read the
// block, set up the form, run it, write the result record.
#include "forms/shell/qbnforms.h"

#include "forms/calc/calculatorhooks.h"

#include "forms/dialogs/browserwindowlist.h"
#include "forms/dialogs/tzr_dll_d_dtf1.h"
#include "forms/dialogs/tzr_dll_d_dtf2.h"
#include "forms/dialogs/tzr_dll_d_getie.h"
#include "forms/dialogs/tzr_dll_d_getnum.h"
#include "forms/dialogs/tzr_dll_d_mc.h"
#include "forms/dialogs/tzr_dll_d_timec1.h"
#include "forms/dialogs/tzr_dll_d_year.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"
#include "forms/shell/zr_dll_tools.h"

using namespace qbn;

namespace {
std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

ResultText &heldAddress()
{
    static ResultText held;
    return held;
}
ResultText &heldPageName()
{
    static ResultText held;
    return held;
}

} // namespace

QBN_EXPORT void ZDLLdialogGetNum(TDLL_NUMR *result, TDLL_Params p) noexcept
{
    if (!result)
        return;
    guardedVoid(
        "ZDLLdialogGetNum",
        [&] {
            // Called without DLL_Start too: the editor's calculator button must reach the library's own.
            useLibraryCalculators();
            TZR_DLL_D_GetNum form(dialogParent());
            form.setup(PCharToStr(p.s1), PCharToStr(p.s2), low32(p.i1), p.b1, p.d1, low32(p.i2), low32(p.i3));
            if (form.showModalTag() != TagDialog::TagOk) {
                result->accept = false;
                return;
            }
            result->vint = form.intValue();
            result->vfloat = form.floatValue();
            result->accept = true;
        },
        [&] { result->accept = false; });
}

QBN_EXPORT std::int32_t ZDLLdialogTC(TDLL_Params p) noexcept
{
    return guarded("ZDLLdialogTC", std::int32_t(0), [&] {
        TZR_DLL_D_TIMEC1 form(dialogParent());
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), low32(p.i1));
        form.showModalTag();
        return form.seconds();
    });
}

QBN_EXPORT std::int32_t ZDLLdialog_get_mc(std::int32_t defaultMonth) noexcept
{
    const quint16 month = quint16(defaultMonth & 0xFF);
    return guarded("ZDLLdialog_get_mc", std::int32_t(month + 1), [&] {
        TZR_DLL_D_MC form(dialogParent());
        form.setup(month);
        form.showModalTag();
        return std::int32_t(form.month()) + 1;
    });
}

QBN_EXPORT void ZDLLdialog_get_year(TDLL_DTR *result, TDLL_Params p) noexcept
{
    if (!result)
        return;
    guardedVoid(
        "ZDLLdialog_get_year",
        [&] {
            TZR_DLL_D_YEAR form(dialogParent());
            form.setup(int(quint16(p.i1)), p.b1, TDateTime::today());
            const bool ok = form.showModalTag() == TagDialog::TagOk;
            const auto picked = form.selection();
            if (!ok || !picked) {
                result->abort = true;
                return;
            }
            result->startdt = picked->start.days();
            if (p.b1)
                result->stopdt = picked->stop.days();
            result->abort = false;
        },
        [&] { result->abort = true; });
}

QBN_EXPORT void ZDLLdialog_get_dt(TDLL_DTR *result, TDLL_Params p) noexcept
{
    if (!result)
        return;
    guardedVoid(
        "ZDLLdialog_get_dt",
        [&] {
            const TDateTime start = p.t1 != 0 ? TDateTime(p.t1) : TDateTime::now();
            TZR_DLL_D_DTF1 form(dialogParent());
            form.setup(PCharToStr(p.s1), p.b1, start);
            result->startdt = start.days();
            if (form.showModalTag() != TagDialog::TagOk) {
                result->abort = true;
                return;
            }
            result->startdt = form.result().days();
            result->abort = false;
        },
        [&] { result->abort = true; });
}

QBN_EXPORT void ZDLLdialog_get_dtz(TDLL_DTR *result, TDLL_Params p) noexcept
{
    if (!result)
        return;
    guardedVoid(
        "ZDLLdialog_get_dtz",
        [&] {
            result->startdt = p.t1;
            result->stopdt = p.t2;
            TZR_DLL_D_DTF2 form(dialogParent());
            form.setup(PCharToStr(p.s1), p.b1, TDateTime(p.t1), TDateTime(p.t2));
            if (form.showModalTag() != TagDialog::TagOk) {
                result->abort = true;
                return;
            }
            result->startdt = form.start().days();
            result->stopdt = form.stop().days();
            result->abort = false;
        },
        [&] { result->abort = true; });
}

QBN_EXPORT void ZDLLDGETIE(TDLL_IDR *result, TDLL_Text caption) noexcept
{
    if (!result)
        return;
    const auto cancelled = [result] {
        result->id = 0;
        result->txt1 = result->txt2 = result->txt3 = result->txt4 = ResultText::empty();
    };
    cancelled();
    guardedVoid(
        "ZDLLDGETIE",
        [&] {
            heldAddress().wipe();
            heldPageName().wipe();
            TZR_DLL_D_GETIE form(dialogParent());
            form.setup(PCharToStr(caption), browserWindowSource().windows());
            if (form.showModalTag() != TagDialog::TagOk)
                return;
            result->txt1 = heldAddress().set(form.heldAddress());
            result->txt2 = heldPageName().set(form.heldPageName());
        },
        cancelled);
}
