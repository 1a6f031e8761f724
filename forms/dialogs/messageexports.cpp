// The exports of the message and prompt dialogs: read the block, set up the form, run it, write
// the result.
#include "forms/shell/qbnforms.h"

#include "forms/dialogs/tzr_dll_d_bar.h"
#include "forms/dialogs/tzr_dll_d_d1.h"
#include "forms/dialogs/tzr_dll_d_gpass.h"
#include "forms/dialogs/tzr_dll_d_gt.h"
#include "forms/dialogs/tzr_dll_d_infobox.h"
#include "forms/dialogs/tzr_dll_d_pass_set.h"
#include "forms/dialogs/tzr_dll_d_touchan.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"
#include "forms/shell/zr_dll_tools.h"

using namespace qbn;

namespace {
// Keeps the low 32 bits: -1 becomes 0xFFFFFFFF, and 0x100000005 becomes 5.
quint32 low32(std::int64_t value)
{
    return static_cast<quint32>(value);
}

// Each text export's held result, created on its first call.
ResultText &heldGetPass()
{
    // A static object outlives the call that fills it. Each text export has its own, so running
    // one dialog leaves another's result alone.
    static ResultText held;
    return held;
}
ResultText &heldGetText()
{
    static ResultText held;
    return held;
}
ResultText &heldBarCode()
{
    static ResultText held;
    return held;
}
ResultText &heldTouchKey()
{
    static ResultText held;
    return held;
}
ResultText &heldPassSet()
{
    static ResultText held;
    return held;
}
} // namespace

QBN_EXPORT std::int32_t ZDLLdialog1(TDLL_Params p) noexcept
{
    // The export is noexcept, so an exception leaving it would end the process; the form is
    // therefore built, shown and read entirely inside the guarded call.
    return guarded("ZDLLdialog1", std::int32_t(0), [&] {
        TZR_DLL_D_D1 form(dialogParent());
        form.setup(low32(p.i1), PCharToStr(p.s1), PCharToStr(p.s2));
        form.showModalTag();
        // The answer is read before the lambda returns, because the form is a local object and is
        // destroyed then.
        return std::int32_t(form.answer());
    });
}

QBN_EXPORT std::int32_t ZDLLd_infobox2(TDLL_Params p) noexcept
{
    return guarded("ZDLLd_infobox2", std::int32_t(0), [&] {
        TZR_DLL_D_InfoBox form(dialogParent());
        // Only the exact value 1 turns the third argument on; any other number counts as false.
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), p.i1 == 1, StoredColor::TColor(p.c1));
        form.showModalTag();
        return std::int32_t(form.answer());
    });
}

QBN_EXPORT TDLL_Text ZDLLdialogGetPass(TDLL_Params p) noexcept
{
    // The previous result is wiped before the form is even built, so a call that fails does not
    // leave an old password behind. A caller must be done with the earlier text before calling
    // again.
    heldGetPass().wipe();
    return guarded("ZDLLdialogGetPass", ResultText::empty(), [&] {
        TZR_DLL_D_GPASS form(dialogParent());
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), PCharToStr(p.s6));
        form.showModalTag();
        // The password moves into the held result while the form still exists; the held object,
        // not the form, backs what is returned.
        return heldGetPass().set(form.password());
    });
}

QBN_EXPORT TDLL_Text ZDLLdialogGetText(TDLL_Params p) noexcept
{
    heldGetText().wipe();
    return guarded("ZDLLdialogGetText", ResultText::empty(), [&] {
        TZR_DLL_D_GT form(dialogParent());
        // i1 and i2 are cut to 32 bits on the way in, so higher bits set by the caller have no
        // effect.
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), PCharToStr(p.s6), low32(p.i1), low32(p.i2), p.b1);
        form.showModalTag();
        return heldGetText().set(form.text());
    });
}

QBN_EXPORT TDLL_Text ZDLLdialogGetBarCode(TDLL_Params p) noexcept
{
    // Wiped outside the guarded call, as in the other text exports, so the old code is gone
    // whatever happens to the form.
    heldBarCode().wipe();
    return guarded("ZDLLdialogGetBarCode", ResultText::empty(), [&] {
        TZR_DLL_D_BAR form(dialogParent());
        form.setup(PCharToStr(p.s1));
        form.showModalTag();
        return heldBarCode().set(form.code());
    });
}

QBN_EXPORT TDLL_Text ZDLLtouchkey(TDLL_Params p) noexcept
{
    heldTouchKey().wipe();
    return guarded("ZDLLtouchkey", ResultText::empty(), [&] {
        TZR_DLL_D_TOUCHAN form(dialogParent());
        form.setup(PCharToStr(p.s1), p.b1);
        form.showModalTag();
        // The text is taken once showModalTag has returned, so it is what the form holds at
        // closing.
        return heldTouchKey().set(form.text());
    });
}

QBN_EXPORT TDLL_Text DLLpassset() noexcept
{
    heldPassSet().wipe();
    // No parameter block here: setup() takes nothing, and the result is the only thing exchanged
    // with the caller.
    return guarded("DLLpassset", ResultText::empty(), [&] {
        TZR_DLL_D_PASS_SET form(dialogParent());
        form.setup();
        form.showModalTag();
        return heldPassSet().set(form.password());
    });
}
