// The exports of the ZR_USERS user dialogs: set up the form, run it, hand back the result.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"
#include "forms/shell/zr_dll_tools.h"
#include "forms/users/personpick.h"
#include "forms/users/refusedpasswordlog.h"
#include "forms/users/tz_dll_usr_get.h"
#include "forms/users/tz_dll_usr_list.h"
#include "forms/users/tzr_dll_usr_setautologin.h"
#include "forms/users/tzr_dll_usr_userinfo.h"
#include "forms/users/userlistsetup.h"

using namespace qbn;

namespace {

// The static is created at the first pick and lives until the program ends, so what it holds
// outlasts the call that filled it. The next ZDLLUSR_GET wipes it before its form opens.
ResultTexts3 &heldGet()
{
    static ResultTexts3 texts;
    return texts;
}

} // namespace

// The administrator scope is declared before the form and so is destroyed after it; the name stays
// in force for as long as the list exists.
QBN_EXPORT void ZDLLUSR_FL(std::int32_t *result, TDLL_DBHandle db, TDLL_ParamsEx p1, TDLL_ParamsEx p2) noexcept
{
    guardedVoid(
        "ZDLLUSR_FL",
        [&] {
            const UserListSetup setup = UserListSetup::fromSlots(p1, p2);
            const RefusedPasswordLog::AdministratorScope administrator(setup.administrator);
            TZ_DLL_USR_List form(PCharToStr(db), setup, dialogParent());
            form.run();
        },
        [] {});
    // Written whenever the list closes, whichever way.
    if (result)
        *result = 123456;
}

// The result is set to "cancelled" first, so leaving the form without OK needs no further step.
// The last handler sets it again, in case a failure interrupts the handover halfway. A null result
// ends the call before any form appears.
QBN_EXPORT void ZDLLUSR_GET(TDLL_USRR *result, TDLL_DBHandle db, TDLL_Params p) noexcept
{
    if (!result)
        return;
    cancelPick(result);
    guardedVoid(
        "ZDLLUSR_GET",
        [&] {
            ResultTexts3 &held = heldGet();
            held.wipe();
            TZ_DLL_USR_GET form(PCharToStr(db), dialogParent());
            form.setup(PCharToStr(p.s1), PCharToStr(p.s2), PCharToStr(p.s3), PCharToStr(p.s4), p.b1);
            if (form.run() != TagDialog::TagOk)
                return;
            handOverPick(result, held, form);
        },
        [result] { cancelPick(result); });
}

// The tag from run() is dropped: the caller is not told whether the password was changed.
QBN_EXPORT void ZDLLUSER_AUTOLSET(bool autoLoginOn, TDLL_Text settingsIni) noexcept
{
    guardedVoid(
        "ZDLLUSER_AUTOLSET",
        [&] {
            TZR_DLL_USR_SETAUTOLOGIN form(dialogParent());
            form.setup(autoLoginOn, PCharToStr(settingsIni));
            form.run();
        },
        [] {});
}

// The card is loaded before it is shown because showModalTag() returns only after it closes.
QBN_EXPORT void ZDLLUSR_UINFO(TDLL_DBHandle db, std::int32_t userId) noexcept
{
    guardedVoid(
        "ZDLLUSR_UINFO",
        [&] {
            TZR_DLL_USR_USERINFO form(dialogParent());
            form.load(PCharToStr(db), userId);
            form.showModalTag();
        },
        [] {});
}
