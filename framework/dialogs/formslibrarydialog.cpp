/*
 * Answers the program's dialog requests, partly through the forms library and partly through forms
 * of its own. A library call packs its arguments into the numbered slots of TDLL_Params, whose
 * meaning differs from function to function, and unpacks the reply into Qt types. The message,
 * question and key-entry methods switch to touch forms when dialog_touch is set. The date methods
 * also leave their outcome in DT_Return, where the caller finds whether the operator gave up.
 * RegisterDialogForComponents lends the calculators and date pickers to the edit fields until this
 * object is destroyed.
 */
#include "framework/dialogs/formslibrarydialog.h"

#include "framework/core/installationtextfile.h"
#include "framework/core/quickhelp.h"
#include "framework/core/tzrconfig.h"
#include "framework/dialogs/advmemo.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/dialogs/tzr_d_ainfo.h"
#include "framework/dialogs/tzr_d_amemoe.h"
#include "framework/dialogs/tzr_d_checklistform.h"
#include "framework/dialogs/tzr_d_slview.h"
#include "framework/dialogs/tzr_d_touchdialogform.h"
#include "framework/dialogs/tzr_d_touchkey.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/tmultiedit.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The program binds the library's 34 exports as a whole, not only those the station happens to
// call (the users and photo objects it never uses included): the loader resolves each at start,
// so a library that lacks one stops the program before any of its code runs. Kept though
// nothing reads it; its addresses are what puts the names into the import table.
using AnyExport = void (*)();
[[gnu::used]] const AnyExport ImportedExports[] = {
    reinterpret_cast<AnyExport>(&DLL_Start),
    reinterpret_cast<AnyExport>(&ZDLLdialog1),
    reinterpret_cast<AnyExport>(&ZDLLd_infobox2),
    reinterpret_cast<AnyExport>(&ZDLLdialogGetPass),
    reinterpret_cast<AnyExport>(&ZDLLdialogGetText),
    reinterpret_cast<AnyExport>(&ZDLLdialogGetBarCode),
    reinterpret_cast<AnyExport>(&ZDLLtouchkey),
    reinterpret_cast<AnyExport>(&DLLpassset),
    reinterpret_cast<AnyExport>(&ZDLLdialogGetNum),
    reinterpret_cast<AnyExport>(&ZDLLdialogTC),
    reinterpret_cast<AnyExport>(&ZDLLdialog_get_mc),
    reinterpret_cast<AnyExport>(&ZDLLdialog_get_year),
    reinterpret_cast<AnyExport>(&ZDLLdialog_get_dt),
    reinterpret_cast<AnyExport>(&ZDLLdialog_get_dtz),
    reinterpret_cast<AnyExport>(&ZDLLVidaCalc),
    reinterpret_cast<AnyExport>(&ZDLLLCDCalc),
    reinterpret_cast<AnyExport>(&ZDLLLCDCalcInt),
    reinterpret_cast<AnyExport>(&ZDLLinieditor),
    reinterpret_cast<AnyExport>(&ZDLLDBError1),
    reinterpret_cast<AnyExport>(&ZDLLLOG_EUREKASET),
    reinterpret_cast<AnyExport>(&ZDLLLog1View),
    reinterpret_cast<AnyExport>(&ZDLLEdytorSQL),
    reinterpret_cast<AnyExport>(&SimpleSQLEditor),
    reinterpret_cast<AnyExport>(&ZDLLDGETIE),
    reinterpret_cast<AnyExport>(&ZDLLDICF1),
    reinterpret_cast<AnyExport>(&ZDLLDICF1_OLD),
    reinterpret_cast<AnyExport>(&ZDLLDICC1),
    reinterpret_cast<AnyExport>(&ZDLLSlMEMO),
    reinterpret_cast<AnyExport>(&ZDLLUSR_FL),
    reinterpret_cast<AnyExport>(&ZDLLUSR_GET),
    reinterpret_cast<AnyExport>(&ZDLLUSR_UINFO),
    reinterpret_cast<AnyExport>(&ZDLLUSER_AUTOLSET),
    reinterpret_cast<AnyExport>(&ZDLLUSER_F1),
    reinterpret_cast<AnyExport>(&ZDLLFOTOID_LI)};
// An entry added or dropped by mistake stops the build here.
static_assert(std::size(ImportedExports) == 34);

// Kinds of the library's message box.
constexpr qint32 KindQuestion = 0;
// These numbers are not those of the touch box below: a stop is 4 here and 2 there, so the two
// sets must not be mixed.
constexpr qint32 KindQuestionRed = 1;
constexpr qint32 KindNote = 2;
constexpr qint32 KindInfo = 3;
constexpr qint32 KindStop = 4;

// Kinds of the touch box.
constexpr qint32 TouchInfo = 0;
constexpr qint32 TouchNote = 1;
constexpr qint32 TouchError = 2;
constexpr qint32 TouchQuestion = 3;
constexpr qint32 TouchQuestionRed = 4;

// The information box without its "Anuluj" button.
constexpr qint32 InfoBoxOkOnly = 2;

} // namespace

FormsLibraryDialog::FormsLibraryDialog(const TZRConfig &config) : m_config(config) {}

// The hooks are cleared only if this object installed them, so destroying an unregistered one
// leaves another's in place. The SQL window opener captures nothing of this object and may stay.
FormsLibraryDialog::~FormsLibraryDialog()
{
    // The hooks call into this object.
    if (m_hooksRegistered)
        fw::TMultiEdit::setHooks({});
}

// The fields are filled before BuildForm and the answer is read after the modal run. Plain
// messages ignore the result; YesNo returns it.
bool FormsLibraryDialog::touchBox(qint32 kind, const QString &html)
{
    TZR_D_TouchDialogForm form;
    form.typ = kind;
    form.txt1 = html;
    form.txt2.clear();
    form.BuildForm();
    form.showModalTag();
    return form.d_return;
}

// Takes both kind numbers, as the caller cannot know which box will be shown, and uses the one
// that fits dialog_touch.
void FormsLibraryDialog::message(qint32 kind, qint32 touchKind, const QString &html)
{
    if (dialog_touch) {
        touchBox(touchKind, html);
        return;
    }
    // Keep this a named local: the call's text parameters come from it, and so it lives until the
    // library has returned.
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(html);
    p.s2 = texts(QStringLiteral("!"));
    p.i1 = kind;
    ZDLLdialog1(p);
}

void FormsLibraryDialog::OK_Note(const QString &I)
{
    message(KindNote, TouchNote, I);
}

void FormsLibraryDialog::OK_Info(const QString &I)
{
    message(KindInfo, TouchInfo, I);
}

void FormsLibraryDialog::OK_Stop(const QString &I)
{
    message(KindStop, TouchError, I);
}

bool FormsLibraryDialog::YesNo(const QString &Q, bool Red)
{
    if (dialog_touch)
        return touchBox(Red ? TouchQuestionRed : TouchQuestion, Q);
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(Q);
    p.s2 = texts(QStringLiteral("?"));
    p.i1 = Red ? KindQuestionRed : KindQuestion;
    // Only a reply of 1 counts as yes; any other value is a no.
    return ZDLLdialog1(p) == 1;
}

// Goes to the library even when dialog_touch is set, unlike the plain messages.
void FormsLibraryDialog::InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(aInfo);
    p.s2 = texts(aCaption);
    p.i1 = InfoBoxOkOnly;
    p.c1 = aColor;
    ZDLLd_infobox2(p);
}

// The texts and the button choice are set before Build. What comes back is the form's resultStr,
// whichever way it was closed.
QString FormsLibraryDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    TZR_D_AINFO form;
    form.htmli = aInfo;
    form.use_button_anuluj = use_anuluj;
    form.setWindowTitle(aCaption);
    form.Build();
    form.showModalTag();
    return form.resultStr;
}

void FormsLibraryDialog::Balon(const QString &aName, const QString &aBody, qint32 zTime)
{
    // Without a tray icon the balloon is dropped silently.
    if (ApplicationTrayIcon *tray = m_config.Current_TrayIcon)
        tray->showBalloon(aName, aBody, zTime);
}

// The style travels in i1 and the maximum length argument in i2, the reverse of this method's own
// reading order only in name: len comes before styl here, so take care when touching either line.
QString FormsLibraryDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption,
                                    qint32 len, qint32 styl, bool symbol)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(StartValue);
    p.s2 = texts(wn);
    p.s6 = texts(caption);
    p.i1 = styl;
    p.i2 = len;
    p.b1 = symbol;
    return TDLL_ResultText(ZDLLdialogGetText(p));
}

QString FormsLibraryDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(aValue);
    p.s2 = texts(QStringLiteral("Hasło"));
    p.s6 = texts(aHTMLCaption);
    return TDLL_ResultText(ZDLLdialogGetPass(p));
}

QString FormsLibraryDialog::GetNewPass()
{
    return TDLL_ResultText(DLLpassset());
}

QString FormsLibraryDialog::GetBarCode(const QString &wn)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    return TDLL_ResultText(ZDLLdialogGetBarCode(p));
}

QString FormsLibraryDialog::LCDKey(const QString &wn, bool aPass)
{
    if (dialog_touch) {
        TZR_D_TouchKey form;
        form.setWindowTitle(wn);
        form.setPasswordMode(aPass);
        form.showModalTag();
        // The form's closing result is not looked at, so the text entered is returned however the
        // form ends.
        return form.text();
    }
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.b1 = aPass;
    return TDLL_ResultText(ZDLLtouchkey(p));
}

QString FormsLibraryDialog::GetIEAdress(const QString &wNAme)
{
    TDLL_CallTexts texts;
    TDLL_IDR result;
    // This function takes its text directly instead of through TDLL_Params, and writes the answer
    // into result.
    ZDLLDGETIE(&result, texts(wNAme));
    return TDLL_ResultText(result.txt1);
}

bool FormsLibraryDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(WN);
    p.s2 = texts(aCaption);
    p.s3 = texts(FileName);
    p.b1 = ReadOnly;
    return ZDLLinieditor(p) == 1;
}

void FormsLibraryDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                                 const QString &aIniFile)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(WN);
    p.s2 = texts(aBaseName);
    p.s3 = texts(aError);
    p.s4 = texts(aIniFile);
    ZDLLDBError1(p);
}

QString FormsLibraryDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    fw::FileDialog dialog(nullptr, aCaption);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setUpFolder(aDirectory);
    // An empty title keeps the label the dialog already has.
    if (!aTitle.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, aTitle);
    return dialog.choose();
}

// Shares one library dialog with GetFloat: b1 false selects whole numbers, with the start value in
// i1 and d1 left at zero. If the operator does not accept, aValue comes back, so the caller cannot
// tell that from an unchanged number.
qint64 FormsLibraryDialog::GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min,
                                      qint32 max)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.s2 = texts(wlabel);
    p.b1 = false;
    p.i1 = aValue;
    p.d1 = 0;
    p.i2 = min;
    p.i3 = max;
    TDLL_NUMR result;
    ZDLLdialogGetNum(&result, p);
    return result.accept ? result.vint : aValue;
}

// The counterpart of GetInteger with b1 true and the start value in d1; the limits remain whole
// numbers in i2 and i3. The start value is a float, so 0.1 reaches the dialog as about
// 0.1000000015, and that is also what a refusal returns.
double FormsLibraryDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.s2 = texts(wlabel);
    p.b1 = true;
    p.i1 = 0;
    p.d1 = aValue;
    p.i2 = min;
    p.i3 = max;
    TDLL_NUMR result;
    ZDLLdialogGetNum(&result, p);
    return result.accept ? result.vfloat : aValue;
}

// The library gives back just a number, with no sign of whether the operator accepted it. The edit
// fields' calculator hooks come through here too.
double FormsLibraryDialog::VidaCalc(const QString &wn, double aStartValue)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.d1 = aStartValue;
    return ZDLLVidaCalc(p);
}

double FormsLibraryDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.d1 = aStartValue;
    p.d2 = aMin;
    p.d3 = aMax;
    return ZDLLLCDCalc(p);
}

// The whole-number variant uses i1 to i3 for start, minimum and maximum, where LCDCalc uses d1 to
// d3.
qint32 FormsLibraryDialog::LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.i1 = aStartValue;
    p.i2 = aMin;
    p.i3 = aMax;
    return ZDLLLCDCalcInt(p);
}

qint32 FormsLibraryDialog::DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.s2 = texts(alabel);
    p.i1 = StartSec;
    return ZDLLdialogTC(p);
}

// Common to GetDate and GetDateTime, which differ in b1. The date is returned even when the
// operator gave up, so a caller that cares has to read DT_Return.abort afterwards. The stop date
// in DT_Return keeps its earlier value.
TDateTime FormsLibraryDialog::askDate(const QString &wn, TDateTime sdate, bool withTime)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.b1 = withTime;
    p.t1 = sdate.days();
    TDLL_DTR result;
    // The reply starts out holding the given date, so that date stands if the library leaves the
    // field untouched.
    result.startdt = sdate.days();
    ZDLLdialog_get_dt(&result, p);
    DT_Return.startdt = TDateTime(result.startdt);
    DT_Return.abort = result.abort;
    return DT_Return.startdt;
}

TDateTime FormsLibraryDialog::GetDate(const QString &wn, TDateTime sdate)
{
    return askDate(wn, sdate, false);
}

TDateTime FormsLibraryDialog::GetDateTime(const QString &wn, TDateTime sdate)
{
    return askDate(wn, sdate, true);
}

// Common to GetDateZ and GetDateTimeZ. Both ends are loaded into the reply beforehand, as in
// askDate. The outcome goes to DT_Return and to the returned value, but d_zero travels only in the
// latter.
TZR_DTR FormsLibraryDialog::askRange(const QString &wn, TDateTime sdate, TDateTime sdate2, bool withTime)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(wn);
    p.b1 = withTime;
    p.t1 = sdate.days();
    p.t2 = sdate2.days();
    TDLL_DTR result;
    result.startdt = sdate.days();
    result.stopdt = sdate2.days();
    ZDLLdialog_get_dtz(&result, p);
    DT_Return.startdt = TDateTime(result.startdt);
    DT_Return.stopdt = TDateTime(result.stopdt);
    DT_Return.abort = result.abort;
    return {TDateTime(result.startdt), TDateTime(result.stopdt), result.abort, result.d_zero};
}

TZR_DTR FormsLibraryDialog::GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    return askRange(wn, sdate, sdate2, false);
}

TZR_DTR FormsLibraryDialog::GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    return askRange(wn, sdate, sdate2, true);
}

// Whether the operator gave up is told by the return value; DT_Return.abort is not touched here.
// Giving up clears both dates, so an old range cannot be taken for a new choice.
bool FormsLibraryDialog::GetFromYear(qint32 aYear, bool aSelect)
{
    TDLL_Params p;
    p.i1 = aYear;
    p.b1 = aSelect;
    TDLL_DTR result;
    ZDLLdialog_get_year(&result, p);
    if (result.abort) {
        DT_Return.startdt = TDateTime();
        DT_Return.stopdt = TDateTime();
        DT_Return.d_zero = false;
        return false;
    }
    DT_Return.startdt = TDateTime(result.startdt);
    // Without aSelect only the start date is meaningful, and the stop date is cleared.
    DT_Return.stopdt = aSelect ? TDateTime(result.stopdt) : TDateTime();
    return true;
}

quint8 FormsLibraryDialog::GetMc(quint8 aM)
{
    // The cast keeps the low eight bits, so the reply must lie within 0 to 255 to come through
    // unchanged.
    return static_cast<quint8>(ZDLLdialog_get_mc(aM));
}

void FormsLibraryDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    TZR_D_SLView form;
    form.setWindowTitle(nazwa);
    form.setLines(s);
    form.showModalTag();
}

void FormsLibraryDialog::TxtFileView(const QString &filename, const QString &wname)
{
    QStringList lines;
    // A file that is missing or cannot be read shows nothing and says nothing, unlike FastHelp,
    // which reports both.
    if (InstallationTextFile::readLines(filename, &lines) == InstallationTextFile::Status::Ok)
        StringListView(wname, lines);
}

// The one path behind the memo editors and the viewer; use picks the styling and whether the text
// can be changed. An empty caption leaves the form's own title.
QString FormsLibraryDialog::memo(const QString &s, const QString &caption, qint32 width, qint32 height, MemoUse use)
{
    TZR_D_AMEMOE form;
    if (use == MemoUse::View)
        TZR_VCL::ADVMemoSetOnlyStyle(form.memo());
    else
        TZR_VCL::ADVMemoSet(form.memo());
    // Must follow ADVMemoSet, so that any colouring set up there is taken off again.
    if (use == MemoUse::EditPlain)
        form.memo()->setSyntaxStyles(nullptr);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    // Both sizes have to be positive: 800 by 0 keeps the form's own size, as does the 0 by 0 from
    // ADVMemoEdit.
    if (width > 0 && height > 0)
        form.setClientSize(width, height);
    form.setText(s);
    form.setReadOnly(use == MemoUse::View);
    // Closing in any way but OK gives an empty string. An operator who empties the text and
    // presses OK gives one too, so the editors' callers cannot tell the two apart by isEmpty.
    return form.showModalTag() == fw::TagDialog::TagOk ? form.text() : QString();
}

QString FormsLibraryDialog::ADVMemoEdit(const QString &s)
{
    return memo(s, QString(), 0, 0, MemoUse::Edit);
}

QString FormsLibraryDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                                          bool DisableSyntax)
{
    return memo(s, aCaption, aWidth, aHeight, DisableSyntax ? MemoUse::EditPlain : MemoUse::Edit);
}

void FormsLibraryDialog::ADVMemoView(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight)
{
    memo(s, aCaption, aWidth, aHeight, MemoUse::View);
}

// The sizes go to setClientSize in the order that memo uses for width and height, so sz is the
// width and w the height.
bool FormsLibraryDialog::CheckList(qint32 sz, qint32 w)
{
    // Cleared first, so a true left from an earlier run cannot pass for this one's answer. The
    // other fields stay as they are and must be set before the call.
    check_list_set.accept = false;
    TZR_D_CheckListForm form(check_list_set);
    form.setClientSize(sz, w);
    form.showModalTag();
    return check_list_set.accept;
}

qint32 FormsLibraryDialog::TapPopUp(const QStringList &names)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("DPopMenu"));
    // The chooser holds 32 names; later ones are not offered.
    for (int i = 0; i < names.size() && i < TapPopUpMaxNames; ++i) {
        // Empty names get no entry but keep their place in the count. With "A", "" and "C" the
        // menu has two entries, and choosing "C" returns 2, the index in the caller's list.
        if (names[i].isEmpty())
            continue;
        QAction *item = menu.addAction(names[i]);
        item->setData(i);
    }
    const QAction *chosen = menu.exec(QCursor::pos());
    // A menu closed without a choice returns a null action, reported as -1.
    return chosen ? chosen->data().toInt() : -1;
}

// Reads the whole help file at each call, so edits to it show at once. A number for which no text
// is found opens no window.
void FormsLibraryDialog::FastHelp(qint32 nr, const QString &aCaption)
{
    const QString path = m_config.S.FastHelpFile;
    QStringList lines;
    switch (InstallationTextFile::readLines(path, &lines)) {
    case InstallationTextFile::Status::Missing:
        // The path is escaped because the message is markup, where characters such as < or & in a
        // file name would be misread.
        OK_Stop(QStringLiteral("Brak pliku ") + HouseMarkup::escapeOperatorText(path));
        return;
    case InstallationTextFile::Status::Unreadable:
        OK_Stop(QStringLiteral("Nie można odczytać pliku ") + HouseMarkup::escapeOperatorText(path));
        return;
    case InstallationTextFile::Status::Ok:
        break;
    }
    const QString text = QuickHelp::topic(lines, nr);
    if (!text.isEmpty())
        InfoBox(text, aCaption, FastHelpColor);
}

// The folder and the file name are joined without a separator, so MojKatalog has to end in one.
void FormsLibraryDialog::OdpalPodrecznik()
{
    const QString path = Tmysystem::MojKatalog() + m_config.S.GuideFileName;
    // Without a guide the shell would open the program folder itself, or nothing at all.
    if (m_config.S.GuideFileName.isEmpty() || !QFileInfo(path).isFile()) {
        OK_Stop(QStringLiteral("Brak pliku ") + HouseMarkup::escapeOperatorText(path));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FormsLibraryDialog::RegisterDialogForComponents()
{
    fw::TMultiEditHooks hooks;
    // The field's limits are ignored, as VidaCalc has no place for them. Rounding follows the
    // usual default mode: 2.5 gives 2 and 3.5 gives 4.
    hooks.intCalc = [this](const QString &caption, int, int, int value) {
        // Halves go to the even neighbour; a value beyond the integer range stops at its end
        // rather than overflowing.
        const double rounded = std::nearbyint(VidaCalc(caption, value));
        // Tested before the clamp, which lets a NaN through; converting that to int would be
        // undefined. The field keeps its old value.
        if (std::isnan(rounded))
            return value;
        // A result of 3000000000 becomes 2147483647.
        return static_cast<int>(std::clamp(rounded, double(std::numeric_limits<int>::min()),
                                           double(std::numeric_limits<int>::max())));
    };
    hooks.floatCalc = [this](const QString &caption, double, double, double value) {
        return VidaCalc(caption, value);
    };
    // The field receives just the date; whether the operator gave up remains in DT_Return.
    hooks.date = [this](const QString &caption, TDateTime start) { return GetDate(caption, start); };
    hooks.dateTime = [this](const QString &caption, TDateTime start) { return GetDateTime(caption, start); };
    fw::TMultiEdit::setHooks(hooks);
    // Tells the destructor that there are hooks holding this object to take down.
    m_hooksRegistered = true;
    // The database tools link no widgets; their SQL window opener reaches the library here.
    TZR_DBTools::setSQLWindowOpener([](const QString &connectionName) {
        // A named local keeps the bytes alive while the library reads the pointer.
        const QByteArray name = connectionName.toUtf8();
        ZDLLEdytorSQL(name.constData());
    });
}
