// The export of the event-log viewer: read the block, set up the form, run it.
#include "forms/shell/qbnforms.h"

#include "forms/dialogs/log1kinds.h"
#include "forms/dialogs/tzr_dll_log1view.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/zr_dll_tools.h"

QBN_EXPORT void ZDLLLog1View(TDLL_DBHandle db, TDLL_ParamsEx p, bool showDelete) noexcept
{
    qbn::guardedVoid(
        "ZDLLLog1View",
        [&] {
            qbn::TZR_DLL_Log1View form(qbn::PCharToStr(db), Clock::system(), qbn::dialogParent());
            form.setup(qbn::PCharToStr(p.s[0]), qbn::Log1Kinds::fromParams(p), showDelete);
            form.showModalTag();
        },
        [] {});
}
