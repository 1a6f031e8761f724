// The exports of the dictionary and text-snippet dialogs: read the block, set up the form, run
// it, hand back the pick.
#include "forms/shell/qbnforms.h"

#include "forms/dict/tzr_dic_c1.h"
#include "forms/dict/tzr_dic_f1.h"
#include "forms/dict/tzr_dll_slownikmemo.h"
#include "forms/shell/exportguard.h"
#include "forms/shell/resulttext.h"
#include "forms/shell/zr_dll_tools.h"

using namespace qbn;

namespace {

// The texts each export hands out, held until its next call.
using HeldTexts = ResultTexts3;

// Each export owns a separate set, so a call to one leaves the texts handed out by another in
// place. The set is static because the result's text fields must stay readable after the export
// has returned.
HeldTexts &heldF1()
{
    static HeldTexts texts;
    return texts;
}

HeldTexts &heldF1Old()
{
    static HeldTexts texts;
    return texts;
}

HeldTexts &heldC1()
{
    static HeldTexts texts;
    return texts;
}

// Only the low byte counts: 258 & 0xFF is 2, the old table. Values other than 1 and 2 fall back to
// Table.
DictMode modeOf(std::int64_t i2)
{
    switch (static_cast<quint8>(i2 & 0xFF)) {
    case 1:
        return DictMode::Template;
    case 2:
        return DictMode::OldTable;
    default:
        return DictMode::Table;
    }
}

// The shared body of the two flat-list exports. The result is set to cancelled before anything can
// fail, and is filled only after OK, so closing the form in another way needs no further step.
void runFlatList(const char *name, HeldTexts &held, TDLL_IDR *result, TDLL_DBHandle db, const DictListSetup &setup)
{
    if (!result)
        return;
    cancelPick(result);
    guardedVoid(
        name,
        [&] {
            held.wipe();
            TZR_DIC_F1 form(PCharToStr(db), dialogParent());
            form.setup(setup);
            form.loadList();
            if (form.run() != TagDialog::TagOk)
                return;
            // The form dies at the end of this block, so its texts are put into the held set and
            // the result gets what set() returns.
            result->id = form.id;
            result->txt1 = held.txt1.set(form.chosenPhrase);
            result->txt2 = held.txt2.set(form.chosenCode);
        },
        [result] { cancelPick(result); });
}

} // namespace

QBN_EXPORT void ZDLLDICF1(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept
{
    DictListSetup setup;
    setup.caption = PCharToStr(p.s1);
    setup.sk = PCharToStr(p.s2);
    setup.sx = PCharToStr(p.s3);
    setup.su = PCharToStr(p.s4);
    setup.templ = PCharToStr(p.s5);
    setup.nr = static_cast<int>(p.i1);
    setup.mode = modeOf(p.i2);
    setup.editPanel = p.b1;
    runFlatList("ZDLLDICF1", heldF1(), result, db, setup);
}

// The mode is fixed here, so p.i2 is not read, and neither are p.s2, p.s4 and p.s5; those setup
// fields keep their defaults.
QBN_EXPORT void ZDLLDICF1_OLD(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept
{
    DictListSetup setup;
    setup.caption = PCharToStr(p.s1);
    setup.sx = PCharToStr(p.s3);
    setup.nr = static_cast<int>(p.i1);
    setup.mode = DictMode::OldTable;
    setup.editPanel = p.b1;
    setup.hideEditButton = p.b2;
    runFlatList("ZDLLDICF1_OLD", heldF1Old(), result, db, setup);
}

QBN_EXPORT std::int32_t ZDLLSlMEMO(TDLL_DBHandle db, TDLL_Text caption, std::int32_t listNo, bool showEditPanel,
                                   std::int32_t, std::int32_t) noexcept
{
    // Returns the tag the form closed with, or 0 when the guarded body fails. The list number is
    // cut to its low byte, so 300 reads list 44. The two unnamed parameters are accepted and
    // ignored.
    return guarded("ZDLLSlMEMO", std::int32_t(0), [&] {
        TZR_DLL_SlownikMemo form(PCharToStr(db), dialogParent());
        form.setup(PCharToStr(caption), static_cast<quint8>(listNo & 0xFF), showEditPanel);
        form.loadList();
        return static_cast<std::int32_t>(form.run());
    });
}

QBN_EXPORT void ZDLLDICC1(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept
{
    if (!result)
        return;
    // As in runFlatList, the result starts as cancelled and is reset by the last lambda, so a
    // failure halfway leaves no partly filled pick.
    cancelPick(result);
    guardedVoid(
        "ZDLLDICC1",
        [&] {
            HeldTexts &held = heldC1();
            held.wipe();
            DictGroupsSetup setup;
            setup.caption = PCharToStr(p.s1);
            setup.sk = PCharToStr(p.s2);
            setup.sx = PCharToStr(p.s3);
            setup.sx2 = PCharToStr(p.s4);
            setup.nr = static_cast<int>(p.i1);
            setup.nr2 = static_cast<int>(p.i2);
            setup.find_id = p.i3;
            setup.editPanels = p.b1;
            TZR_DIC_C1 form(PCharToStr(db), dialogParent());
            form.setup(setup);
            if (form.run() != TagDialog::TagOk)
                return;
            // The ID is that of the chosen item, not of its group; txt1 and txt2 describe the
            // group and txt3 the item.
            result->id = form.id;
            result->txt1 = held.txt1.set(form.groupPhrase);
            result->txt2 = held.txt2.set(form.groupCode);
            result->txt3 = held.txt3.set(form.itemPhrase);
        },
        [result] { cancelPick(result); });
}
