// The binary interface: every export's exact signature (result record first, blocks by value)
// and the neutral results of the exports: those whose dialogs are still to come, and those of
// the built dialogs closed by their border.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"
#include "framework/helpers/tdatetime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Compares the full type of the function's address, noexcept included, since that is part of the
// type from C++17 on. A mismatch stops the build and prints the export's name. The type is taken
// as variadic arguments because its parameter list may contain commas.
#define QBN_SIGNATURE(name, ...) static_assert(std::is_same_v<decltype(&name), __VA_ARGS__>, #name)

using I32 = std::int32_t;
QBN_SIGNATURE(DLL_Start, void (*)(QWidget *) noexcept);
QBN_SIGNATURE(ZDLLdialog1, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLd_infobox2, I32 (*)(TDLL_Params) noexcept);
// Text results come back as the return value, whereas record results are written through a pointer
// passed as the first parameter.
QBN_SIGNATURE(ZDLLdialogGetPass, TDLL_Text (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialogGetText, TDLL_Text (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialogGetBarCode, TDLL_Text (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLtouchkey, TDLL_Text (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(DLLpassset, TDLL_Text (*)() noexcept);
QBN_SIGNATURE(ZDLLdialogGetNum, void (*)(TDLL_NUMR *, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialogTC, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialog_get_mc, I32 (*)(I32) noexcept);
QBN_SIGNATURE(ZDLLdialog_get_year, void (*)(TDLL_DTR *, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialog_get_dt, void (*)(TDLL_DTR *, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLdialog_get_dtz, void (*)(TDLL_DTR *, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLLCDCalc, float (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLLCDCalcInt, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLVidaCalc, float (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLVidaCalcInt, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLinieditor, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLDBError1, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLLOG_EUREKASET, bool (*)(TDLL_Text) noexcept);
QBN_SIGNATURE(ZDLLMAILSETINI, I32 (*)(TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLLog1View, void (*)(TDLL_DBHandle, TDLL_ParamsEx, bool) noexcept);
QBN_SIGNATURE(ZDLLEdytorSQL, void (*)(TDLL_DBHandle) noexcept);
QBN_SIGNATURE(SimpleSQLEditor, I32 (*)(TDLL_DBHandle, TDLL_ParamsEx) noexcept);
QBN_SIGNATURE(ZDLLDGETIE, void (*)(TDLL_IDR *, TDLL_Text) noexcept);
QBN_SIGNATURE(ZDLLDICF1, void (*)(TDLL_IDR *, TDLL_DBHandle, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLDICF1_OLD, void (*)(TDLL_IDR *, TDLL_DBHandle, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLDICC1, void (*)(TDLL_IDR *, TDLL_DBHandle, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLSlMEMO, I32 (*)(TDLL_DBHandle, TDLL_Text, I32, bool, I32, I32) noexcept);
QBN_SIGNATURE(ZDLLUSR_FL, void (*)(I32 *, TDLL_DBHandle, TDLL_ParamsEx, TDLL_ParamsEx) noexcept);
QBN_SIGNATURE(ZDLLUSR_GET, void (*)(TDLL_USRR *, TDLL_DBHandle, TDLL_Params) noexcept);
QBN_SIGNATURE(ZDLLUSER_AUTOLSET, void (*)(bool, TDLL_Text) noexcept);
QBN_SIGNATURE(ZDLLUSR_UINFO, void (*)(TDLL_DBHandle, I32) noexcept);
QBN_SIGNATURE(ZDLLUSER_F1, void (*)(TDLL_USRR *, TDLL_DBHandle, TDLL_ParamsEx) noexcept);
QBN_SIGNATURE(ZDLLUSER_LIST, void (*)(TDLL_USRR *, TDLL_DBHandle, TDLL_Text, I32) noexcept);
// The photo exports take their caption as TDLL_WideText, not TDLL_Text, which is why the calls
// below pass u"" literals.
QBN_SIGNATURE(ZDLLFOTO_LI, I32 (*)(TDLL_DBHandle, I32, I32, I32, TDLL_WideText) noexcept);
QBN_SIGNATURE(ZDLLFOTOID_LI, I32 (*)(TDLL_DBHandle, I32, I32, TDLL_WideText) noexcept);

TEST(QbnFormsInterface, IntegerSlotsAreReadThroughTheirLow32Bits)
{
    // The export returns only after its dialog ends, so this driver closes each one as it appears.
    // It must stay alive for the whole loop.
    const formtest::FormDriver closing([](QDialog &d) { d.close(); });
    struct Case
    {
        const char *name;
        std::int64_t i1;
        std::int32_t durationSeconds;
    };
    // The result is whole minutes expressed in seconds: 90061 is 25 hours, 1 minute and 1 second,
    // and the odd second is dropped to give 90060. Setting bit 32 and above changes nothing. In
    // the last case the low word is 0xFFFFFFFF, which reads as -1 and gives 0 like any negative
    // value here.
    const Case cases[] = {
        {"plain", 90061, 90060},
        {"high bits ignored", (std::int64_t(5) << 32) | 90061, 90060},
        {"under a minute", 59, 0},
        {"negative", -120, 0},
        {"low word negative", 0x1FFFFFFFFLL, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDLL_Params p;
        p.i1 = c.i1;
        EXPECT_EQ(ZDLLdialogTC(p), c.durationSeconds);
    }
}

TEST(QbnFormsInterface, ExportsClosedUnansweredGiveTheirCancelResult)
{
    const formtest::FormDriver closing([](QDialog &d) { d.close(); });
    TDLL_Params p;
    // The month dialog's cancel result is one more than the month passed in: 11 gives 12, and
    // 0x7F03 is cut to 3 and gives 4.
    EXPECT_EQ(ZDLLdialog_get_mc(11), 12);
    EXPECT_EQ(ZDLLdialog_get_mc(0x7F03), 4) << "only the low byte is the month";
    EXPECT_EQ(ZDLLinieditor(p), 0);
    // This one answers 1 when closed, unlike the exports around it that answer 0, so the cancel
    // results cannot be treated as uniform.
    EXPECT_EQ(ZDLLDBError1(p), 1);
    EXPECT_FALSE(ZDLLLOG_EUREKASET("x.ini"));
    EXPECT_EQ(ZDLLMAILSETINI(p), 0);
    TDLL_ParamsEx ex;
    EXPECT_EQ(SimpleSQLEditor("main", ex), 0);
    EXPECT_EQ(ZDLLSlMEMO("main", "Notatki", 3, true, 0, 0), 0);
    EXPECT_EQ(ZDLLFOTO_LI("photos", 1, 2, 0, u"Zdjęcie"), 0);
    EXPECT_EQ(ZDLLFOTOID_LI("photos", 7, 0, u"Zdjęcie"), 0);

    // Starting from 0 shows that the call itself stored the closing code.
    std::int32_t closed = 0;
    ZDLLUSR_FL(&closed, "main", ex, ex);
    EXPECT_EQ(closed, 123456) << "the user list reports its closing, whichever way";
}

TEST(QbnFormsInterface, RecordExportsClosedUnansweredWriteOnlyTheirCancelFields)
{
    const formtest::FormDriver closing([](QDialog &d) { d.close(); });
    TDLL_NUMR num;
    // The fields are filled with values a cancel would not produce, so a field that was
    // overwritten can be told from one left alone. Only accept may change.
    num.vint = 77;
    num.vfloat = 1.5;
    num.accept = true;
    ZDLLdialogGetNum(&num, TDLL_Params());
    EXPECT_FALSE(num.accept);
    EXPECT_EQ(num.vint, 77);
    EXPECT_EQ(num.vfloat, 1.5);

    TDLL_Params p;
    p.t1 = 45000.25;
    p.t2 = 45001.75;
    // The record starts with abort false and d_zero true. The year dialog must set abort and keep
    // the caller's 1.0 and 2.0, even though the parameter block carries other dates.
    TDLL_DTR year{1.0, 2.0, false, true};
    ZDLLdialog_get_year(&year, p);
    EXPECT_TRUE(year.abort);
    EXPECT_EQ(year.startdt, 1.0);
    EXPECT_EQ(year.stopdt, 2.0);
    EXPECT_TRUE(year.d_zero) << "d_zero is the caller's own";

    // Here the cancel differs from the year dialog: abort is set too, but the dates are replaced
    // by t1 and t2 of the parameter block, 45000.25 and 45001.75.
    TDLL_DTR range{1.0, 2.0, false, false};
    ZDLLdialog_get_dtz(&range, p);
    EXPECT_TRUE(range.abort);
    EXPECT_EQ(range.startdt, 45000.25);
    EXPECT_EQ(range.stopdt, 45001.75);

    TDLL_DTR day{};
    // The time is read before and after the call, so the stored start must fall between the two
    // readings and no exact moment has to be guessed.
    const double before = TDateTime::now().days();
    ZDLLdialog_get_dt(&day, TDLL_Params());
    EXPECT_TRUE(day.abort);
    EXPECT_GE(day.startdt, before) << "a zero start value means now";
    EXPECT_LE(day.startdt, TDateTime::now().days());

    TDLL_IDR idr;
    // An id of 5 shows that closing the dialog clears it to 0, where the number record above keeps
    // its old values. The 0xAB fill makes a write to the reserved bytes visible.
    idr.id = 5;
    std::memset(idr.reserved, 0xAB, sizeof idr.reserved);
    ZDLLDICC1(&idr, "main", p);
    EXPECT_EQ(idr.id, 0);
    EXPECT_STREQ(idr.txt1, "");
    EXPECT_STREQ(idr.txt4, "");
    EXPECT_EQ(idr.reserved[0], 0xAB) << "neither side touches the reserved bytes";

    TDLL_USRR usr;
    usr.id = 9;
    ZDLLUSER_LIST(&usr, "main", "Osoby", 0);
    EXPECT_EQ(usr.id, 0);
    EXPECT_STREQ(usr.txt3, "");

    // A missing record is not written to.
    ZDLLdialogGetNum(nullptr, p);
    // These calls have no result to check: the rule is that a null record pointer is accepted and
    // the call returns without a crash. The driver above still closes any dialog they open.
    ZDLLdialog_get_dt(nullptr, p);
    ZDLLDGETIE(nullptr, "x");
    ZDLLUSR_FL(nullptr, "main", TDLL_ParamsEx(), TDLL_ParamsEx());
}

} // namespace
