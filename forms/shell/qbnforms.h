// The forms library's binary interface: parameter blocks, result records and the 38 exports that
// the program binds by name. The program and the library compile this one header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(QBN_FORMS_BUILD)
#define QBN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define QBN_EXPORT extern "C"
#endif

class QWidget;

// A zero-terminated UTF-8 text; a null pointer reads as "". Texts handed in are copied at entry;
// a text handed out belongs to the library and stays valid until the next call of the same export.
using TDLL_Text = const char *;
// The caller's open database connection: its Qt connection name (UTF-8). A dialog uses that
// connection and never opens or closes it.
using TDLL_DBHandle = const char *;
// The two captions that travel as UTF-16 (the photo dialogs).
using TDLL_WideText = const char16_t *;

// Layouts: natural x86_64 alignment. TDLL_Params and TDLL_IDR have no padding at all; the others
// carry the padding noted at each, which neither side writes or reads. The asserts pin every
// offset, so a change to a block breaks the build of both sides, never the running program.

// The parameter block of most exports, passed by value. Each export gives the slots it reads
// their meaning; the others carry none.
struct TDLL_Params
{
    TDLL_Text s1 = nullptr, s2 = nullptr, s3 = nullptr, s4 = nullptr, s5 = nullptr, s6 = nullptr,
              s7 = nullptr, s8 = nullptr;
    std::int64_t i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0;
    bool b1 = false, b2 = false, b3 = false, b4 = false, b5 = false, b6 = false, b7 = false, b8 = false;
    // Colours: 0x00BBGGRR.
    std::int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    // Date-times: days since 1899-12-30, time of day as the fraction.
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
};

// The extended block of the user, log and SQL dialogs, passed by value.
// Padding: 3 bytes after b (c aligned to 4) and 4 bytes after c (v aligned to 8).
struct TDLL_ParamsEx
{
    TDLL_Text s[65] = {};
    std::int32_t i[65] = {};
    bool b[65] = {};
    std::int32_t c[65] = {};
    // Read by no export; all-zero bytes after the program's initialiser.
    double v[17] = {};
    double t[17] = {};
};

// Date dialogs' result. Padding: 6 bytes at the end.
struct TDLL_DTR
{
    double startdt = 0;
    double stopdt = 0;
    // true: the dialog was cancelled.
    bool abort = false;
    // The caller's own; the library never writes it.
    bool d_zero = false;
};

// The number dialog's result. Padding: 7 bytes at the end.
struct TDLL_NUMR
{
    std::int64_t vint = 0;
    double vfloat = 0;
    // true: confirmed with OK (the opposite sense of TDLL_DTR::abort).
    bool accept = false;
};

// Dictionary and address picks' result.
struct TDLL_IDR
{
    std::int64_t id = 0;
    std::uint8_t reserved[8] = {};
    TDLL_Text txt1 = nullptr, txt2 = nullptr, txt3 = nullptr, txt4 = nullptr;
};

// Person picks' result. Padding: 4 bytes after id.
struct TDLL_USRR
{
    std::int32_t id = 0;
    TDLL_Text txt1 = nullptr, txt2 = nullptr, txt3 = nullptr;
};

static_assert(std::is_standard_layout_v<TDLL_Params> && std::is_trivially_copyable_v<TDLL_Params>);
static_assert(sizeof(TDLL_Params) == 232 && alignof(TDLL_Params) == 8);
static_assert(offsetof(TDLL_Params, s1) == 0 && offsetof(TDLL_Params, s8) == 56);
static_assert(offsetof(TDLL_Params, i1) == 64 && offsetof(TDLL_Params, i8) == 120);
static_assert(offsetof(TDLL_Params, b1) == 128 && offsetof(TDLL_Params, b8) == 135);
static_assert(offsetof(TDLL_Params, c1) == 136 && offsetof(TDLL_Params, c8) == 164);
static_assert(offsetof(TDLL_Params, d1) == 168 && offsetof(TDLL_Params, d4) == 192);
static_assert(offsetof(TDLL_Params, t1) == 200 && offsetof(TDLL_Params, t4) == 224);

static_assert(std::is_standard_layout_v<TDLL_ParamsEx> && std::is_trivially_copyable_v<TDLL_ParamsEx>);
static_assert(sizeof(TDLL_ParamsEx) == 1384 && alignof(TDLL_ParamsEx) == 8);
static_assert(offsetof(TDLL_ParamsEx, s) == 0 && offsetof(TDLL_ParamsEx, i) == 520);
static_assert(offsetof(TDLL_ParamsEx, b) == 780 && offsetof(TDLL_ParamsEx, c) == 848);
static_assert(offsetof(TDLL_ParamsEx, v) == 1112 && offsetof(TDLL_ParamsEx, t) == 1248);

static_assert(std::is_standard_layout_v<TDLL_DTR> && std::is_trivially_copyable_v<TDLL_DTR>);
static_assert(sizeof(TDLL_DTR) == 24 && offsetof(TDLL_DTR, stopdt) == 8);
static_assert(offsetof(TDLL_DTR, abort) == 16 && offsetof(TDLL_DTR, d_zero) == 17);

static_assert(std::is_standard_layout_v<TDLL_NUMR> && std::is_trivially_copyable_v<TDLL_NUMR>);
static_assert(sizeof(TDLL_NUMR) == 24 && offsetof(TDLL_NUMR, vfloat) == 8 && offsetof(TDLL_NUMR, accept) == 16);

static_assert(std::is_standard_layout_v<TDLL_IDR> && std::is_trivially_copyable_v<TDLL_IDR>);
static_assert(sizeof(TDLL_IDR) == 48 && offsetof(TDLL_IDR, reserved) == 8);
static_assert(offsetof(TDLL_IDR, txt1) == 16 && offsetof(TDLL_IDR, txt4) == 40);

static_assert(std::is_standard_layout_v<TDLL_USRR> && std::is_trivially_copyable_v<TDLL_USRR>);
static_assert(sizeof(TDLL_USRR) == 32 && offsetof(TDLL_USRR, txt1) == 8 && offsetof(TDLL_USRR, txt3) == 24);

// Starts the library: every dialog shown after this is a modal child of mainWindow.
QBN_EXPORT void DLL_Start(QWidget *mainWindow) noexcept;

// Message and prompt dialogs.
QBN_EXPORT std::int32_t ZDLLdialog1(TDLL_Params p) noexcept;
QBN_EXPORT std::int32_t ZDLLd_infobox2(TDLL_Params p) noexcept;
QBN_EXPORT TDLL_Text ZDLLdialogGetPass(TDLL_Params p) noexcept;
QBN_EXPORT TDLL_Text ZDLLdialogGetText(TDLL_Params p) noexcept;
QBN_EXPORT TDLL_Text ZDLLdialogGetBarCode(TDLL_Params p) noexcept;
QBN_EXPORT TDLL_Text ZDLLtouchkey(TDLL_Params p) noexcept;
QBN_EXPORT TDLL_Text DLLpassset() noexcept;

// Number, time and date dialogs.
QBN_EXPORT void ZDLLdialogGetNum(TDLL_NUMR *result, TDLL_Params p) noexcept;
QBN_EXPORT std::int32_t ZDLLdialogTC(TDLL_Params p) noexcept;
// defaultMonth: 0-based, in the low byte.
QBN_EXPORT std::int32_t ZDLLdialog_get_mc(std::int32_t defaultMonth) noexcept;
QBN_EXPORT void ZDLLdialog_get_year(TDLL_DTR *result, TDLL_Params p) noexcept;
QBN_EXPORT void ZDLLdialog_get_dt(TDLL_DTR *result, TDLL_Params p) noexcept;
QBN_EXPORT void ZDLLdialog_get_dtz(TDLL_DTR *result, TDLL_Params p) noexcept;

// Keypad calculators; the float ones carry single precision.
QBN_EXPORT float ZDLLLCDCalc(TDLL_Params p) noexcept;
QBN_EXPORT std::int32_t ZDLLLCDCalcInt(TDLL_Params p) noexcept;
QBN_EXPORT float ZDLLVidaCalc(TDLL_Params p) noexcept;
QBN_EXPORT std::int32_t ZDLLVidaCalcInt(TDLL_Params p) noexcept;

// Settings dialogs.
QBN_EXPORT std::int32_t ZDLLinieditor(TDLL_Params p) noexcept;
QBN_EXPORT std::int32_t ZDLLDBError1(TDLL_Params p) noexcept;
QBN_EXPORT bool ZDLLLOG_EUREKASET(TDLL_Text settingsIni) noexcept;
QBN_EXPORT std::int32_t ZDLLMAILSETINI(TDLL_Params p) noexcept;

// Event-log viewer, SQL window and one-record editor.
QBN_EXPORT void ZDLLLog1View(TDLL_DBHandle db, TDLL_ParamsEx p, bool showDelete) noexcept;
QBN_EXPORT void ZDLLEdytorSQL(TDLL_DBHandle db) noexcept;
QBN_EXPORT std::int32_t SimpleSQLEditor(TDLL_DBHandle db, TDLL_ParamsEx p) noexcept;

// Browser-window list.
QBN_EXPORT void ZDLLDGETIE(TDLL_IDR *result, TDLL_Text caption) noexcept;

// Dictionary and text-snippet dialogs.
QBN_EXPORT void ZDLLDICF1(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept;
QBN_EXPORT void ZDLLDICF1_OLD(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept;
QBN_EXPORT void ZDLLDICC1(TDLL_IDR *result, TDLL_DBHandle db, TDLL_Params p) noexcept;
// listNo: in the low byte; the last two arguments are not read.
QBN_EXPORT std::int32_t ZDLLSlMEMO(TDLL_DBHandle db, TDLL_Text caption, std::int32_t listNo, bool showEditPanel,
                                   std::int32_t unused1, std::int32_t unused2) noexcept;

// User dialogs over ZR_USERS. ZDLLUSR_GET's s2 and s3 are SQL conditions appended to its select as
// they are: application constants, never text an operator typed or an ini file holds.
QBN_EXPORT void ZDLLUSR_FL(std::int32_t *result, TDLL_DBHandle db, TDLL_ParamsEx p1, TDLL_ParamsEx p2) noexcept;
QBN_EXPORT void ZDLLUSR_GET(TDLL_USRR *result, TDLL_DBHandle db, TDLL_Params p) noexcept;
QBN_EXPORT void ZDLLUSER_AUTOLSET(bool autoLoginOn, TDLL_Text settingsIni) noexcept;
QBN_EXPORT void ZDLLUSR_UINFO(TDLL_DBHandle db, std::int32_t userId) noexcept;

// Personnel dialogs. ZDLLUSER_F1's s[35] carries a TDLL_WideText.
QBN_EXPORT void ZDLLUSER_F1(TDLL_USRR *result, TDLL_DBHandle db, TDLL_ParamsEx p) noexcept;
QBN_EXPORT void ZDLLUSER_LIST(TDLL_USRR *result, TDLL_DBHandle db, TDLL_Text caption, std::int32_t unused) noexcept;

// Photo load dialogs.
QBN_EXPORT std::int32_t ZDLLFOTO_LI(TDLL_DBHandle db, std::int32_t idp, std::int32_t id1, std::int32_t maxSizeMB,
                                    TDLL_WideText caption) noexcept;
QBN_EXPORT std::int32_t ZDLLFOTOID_LI(TDLL_DBHandle db, std::int32_t photoId, std::int32_t maxSizeMB,
                                      TDLL_WideText caption) noexcept;
