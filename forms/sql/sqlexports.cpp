// The exports of the SQL window and of the one-record editor.
#include "forms/shell/qbnforms.h"

#include "forms/shell/exportguard.h"
#include "forms/shell/zr_dll_tools.h"
#include "forms/sql/simplesqlrequest.h"
#include "forms/sql/tzr_dll_edytorsql.h"
#include "forms/sql/tzr_dll_simplesqleditor.h"
#include "framework/widgets/tmultiedit.h"

namespace {

TDateTime askDate(const QString &caption, TDateTime start, bool withTime)
{
    // Keeps the caption's bytes alive while p.s1 points at them, until the dialog has returned.
    const QByteArray text = caption.toUtf8();
    TDLL_Params p;
    p.s1 = text.constData();
    p.b1 = withTime;
    p.t1 = start.days();
    TDLL_DTR result;
    ZDLLdialog_get_dt(&result, p);
    return TDateTime(result.startdt);
}

// The date buttons of the library's value editors open the library's date dialog; after a
// cancel the field keeps the start it was offered.
void hookLibraryDateDialogs()
{
    // Starts from the hooks in force and replaces just the two date entries, so the others
    // survive. The lambdas capture nothing and stay valid after this function returns.
    qbn::TMultiEditHooks hooks = qbn::TMultiEdit::hooks();
    hooks.date = [](const QString &caption, TDateTime start) { return askDate(caption, start, false); };
    hooks.dateTime = [](const QString &caption, TDateTime start) { return askDate(caption, start, true); };
    qbn::TMultiEdit::setHooks(hooks);
}

} // namespace

QBN_EXPORT void ZDLLEdytorSQL(TDLL_DBHandle db) noexcept
{
    // The whole body runs inside the guard, because an exception leaving a noexcept function ends
    // the process.
    qbn::guardedVoid(
        "ZDLLEdytorSQL",
        [&] {
            hookLibraryDateDialogs();
            qbn::TZR_DLL_EdytorSQL form(qbn::PCharToStr(db), qbn::dialogParent());
            form.showModalTag();
        },
        [] {});
}

QBN_EXPORT std::int32_t SimpleSQLEditor(TDLL_DBHandle db, TDLL_ParamsEx p) noexcept
{
    return qbn::guarded("SimpleSQLEditor", std::int32_t(0), [&]() -> std::int32_t {
        const QString connection = qbn::PCharToStr(db);
        const qbn::SimpleSQLRequest request = qbn::SimpleSQLRequest::fromParams(p);
        // The check comes before the form is built, since the form's statements join these names
        // into SQL. The message can quote them, so it is escaped before the dialog gets it.
        if (const QString refused = qbn::SimpleSQLData::checkNames(connection, request); !refused.isEmpty()) {
            qbn::ZDLLInfo(3, refused.toHtmlEscaped());
            return 0;
        }
        hookLibraryDateDialogs();
        qbn::TZR_DLL_SimpleSQLEditor form(connection, request, qbn::dialogParent());
        if (!form.setup())
            return 0;
        // Gives the row's id after OK. A refused request, a failed setup and any other closing all
        // give 0.
        return form.showModalTag() == qbn::TagDialog::TagOk ? form.idd_Out : 0;
    });
}
