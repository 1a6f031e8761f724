// The exports of the personnel dialogs: set up the form, run it, hand back the pick.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"
#include "forms/shell/zr_dll_tools.h"
#include "forms/users/personpick.h"
#include "forms/users/refusedpasswordlog.h"
#include "forms/users/rightscatalogue.h"
#include "forms/users/tz_dll_user_form.h"
#include "forms/users/tz_dll_users_list.h"

#include <algorithm>

using namespace qbn;

namespace {

// The texts each export hands out, held until its next call.
using HeldTexts = ResultTexts3;

// Each export has its own holder, so a call to one leaves the texts handed out by the other
// intact.
HeldTexts &heldF1()
{
    static HeldTexts texts;
    return texts;
}

HeldTexts &heldList()
{
    static HeldTexts texts;
    return texts;
}

} // namespace

QBN_EXPORT void ZDLLUSER_LIST(TDLL_USRR *result, TDLL_DBHandle db, TDLL_Text caption, std::int32_t) noexcept
{
    if (!result)
        return;
    // Puts the result into its cancelled state first, so closing the form without OK needs no
    // further work. The last argument of guardedVoid does it again in case the body fails after
    // filling part of the result.
    cancelPick(result);
    guardedVoid(
        "ZDLLUSER_LIST",
        [&] {
            HeldTexts &held = heldList();
            // From here on, texts handed out by the previous call to this export are no longer
            // valid.
            held.wipe();
            TZ_DLL_Users_List form(PCharToStr(db), dialogParent());
            form.setWindowTitle(PCharToStr(caption));
            form.sort();
            if (form.run() != TagDialog::TagOk)
                return;
            handOverPick(result, held, form);
        },
        [result] { cancelPick(result); });
}

// Text slots of p: 0 is the window title, 1 to 30 the names, 31 to 34 the ccoma texts, 35 the
// UTF-16 text and 36 the administrator.
QBN_EXPORT void ZDLLUSER_F1(TDLL_USRR *result, TDLL_DBHandle db, TDLL_ParamsEx p) noexcept
{
    if (!result)
        return;
    cancelPick(result);
    guardedVoid(
        "ZDLLUSER_F1",
        [&] {
            HeldTexts &held = heldF1();
            held.wipe();
            // Lives until the end of the body, so it covers the whole run of the form.
            const RefusedPasswordLog::AdministratorScope administrator(PCharToStr(p.s[36]));
            TSet_uprawnienia &cat = set_upr();
            // Only the low byte counts, capped at the 30 name slots: 40 gives 30, while 256 gives
            // 0.
            cat.max = static_cast<quint8>(std::min<int>(static_cast<quint8>(p.i[0] & 0xFF), 30));
            cat.slownik = static_cast<quint8>(p.i[1] & 0xFF);
            // All 30 names are overwritten even when max is lower, so none remains from an earlier
            // call.
            for (int k = 0; k < 30; ++k)
                cat.name[k] = PCharToStr(p.s[k + 1]);
            for (int n = 0; n < 4; ++n)
                cat.ccoma[n] = PCharToStr(p.s[31 + n]);
            // The one text slot handed over as UTF-16.
            cat.htmlinfo = p.s[35] ? QString::fromUtf16(reinterpret_cast<const char16_t *>(p.s[35])) : QString();

            TZ_DLL_User_Form form(PCharToStr(db), dialogParent());
            form.setWindowTitle(PCharToStr(p.s[0]));
            form.setButtonPanel(p.b[0]);
            if (form.run() != TagDialog::TagOk)
                return;
            handOverPick(result, held, form);
        },
        [result] { cancelPick(result); });
}
