// The exports of the settings dialogs: read the block, set up the form, run it, give its answer.
#include "forms/shell/qbnforms.h"

#include "forms/settings/tzr_dll_d_dberror1.h"
#include "forms/settings/tzr_dll_d_iniedit.h"
#include "forms/settings/tzr_dll_log_eurekaset.h"
#include "forms/settings/tzr_mail_setform.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/zr_dll_tools.h"

using namespace qbn;

// The function is noexcept, so an exception leaving it would end the process; the form is
// therefore built and run wholly inside the lambda given to guarded.
QBN_EXPORT std::int32_t ZDLLinieditor(TDLL_Params p) noexcept
{
    return guarded("ZDLLinieditor", std::int32_t(0), [&] {
        TZR_DLL_D_IniEdit form(dialogParent());
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), PCharToStr(p.s3), p.b1);
        form.showModalTag();
        // The answer is read after the modal run has ended, while the form still exists on the
        // stack.
        return std::int32_t(form.answer());
    });
}

// The body returns 1 and guarded is also given 1, so the number tells the caller nothing about
// what the user did.
QBN_EXPORT std::int32_t ZDLLDBError1(TDLL_Params p) noexcept
{
    return guarded("ZDLLDBError1", std::int32_t(1), [&] {
        TZR_DLL_D_DBERROR1 form(dialogParent());
        form.setup(PCharToStr(p.s1), PCharToStr(p.s2), PCharToStr(p.s3), PCharToStr(p.s4));
        form.showModalTag();
        return std::int32_t(1);
    });
}

QBN_EXPORT bool ZDLLLOG_EUREKASET(TDLL_Text settingsIni) noexcept
{
    return guarded("ZDLLLOG_EUREKASET", false, [&] {
        TZR_DLL_LOG_EurekaSet form(dialogParent());
        form.setup(PCharToStr(settingsIni));
        form.showModalTag();
        return form.saved();
    });
}

// The ini path is taken from s2, and the form's saved flag becomes 1 or 0.
QBN_EXPORT std::int32_t ZDLLMAILSETINI(TDLL_Params p) noexcept
{
    return guarded("ZDLLMAILSETINI", std::int32_t(0), [&] {
        TZR_Mail_SetForm form(dialogParent());
        form.setup(PCharToStr(p.s2));
        form.showModalTag();
        return std::int32_t(form.saved() ? 1 : 0);
    });
}
