// The one door through which the program tells or asks the user something; the forms-library
// implementation lives with the windows, tests answer through a scripted fake.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>
#include <QStringList>

#include <array>

// A date dialog's result on the program's side: the library's date record in program types.
struct TZR_DTR
{
    TDateTime startdt;
    TDateTime stopdt;
    // true: the dialog was cancelled.
    bool abort = false;
    // The caller's own; no dialog writes it except GetFromYear's cancel, which clears it.
    bool d_zero = false;
};

// The check-list dialog's exchange record: the caller fills it, the dialog reads and writes it.
struct Tcheck_list_set
{
    static constexpr int MaxIndex = 500;

    // Index of the last item in use: items 0..count.
    qint32 count = 0;
    QString windowname;
    // HTML shown above the list; empty hides the top panel.
    QString htmltxt;
    std::array<QString, MaxIndex + 1> names{};
    std::array<bool, MaxIndex + 1> ch{};
    bool accept = false;
};

class TZR_Dialog
{
public:
    // Colours are Windows colour values 0x00BBGGRR.
    static constexpr qint32 FastHelpColor = 0xB7FFFF;
    static constexpr int TapPopUpMaxNames = 32;

    virtual ~TZR_Dialog() = default;

    // The last date result of the date operations.
    TZR_DTR DT_Return;
    Tcheck_list_set check_list_set;
    // Messages, questions and the on-screen keyboard use the local touch forms.
    bool dialog_touch = false;

    // Messages and questions; I, Q and aInfo are HTML.
    virtual void OK_Note(const QString &I) = 0;
    virtual void OK_Info(const QString &I) = 0;
    virtual void OK_Stop(const QString &I) = 0;
    // true only for a "yes".
    virtual bool YesNo(const QString &Q, bool Red = false) = 0;
    // The note for a yes/no state: StrTrue or StrFalse through OK_Note.
    void BoolState_Note(bool state, const QString &StrFalse, const QString &StrTrue)
    {
        OK_Note(state ? StrTrue : StrFalse);
    }
    virtual void InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor) = 0;
    // "OK", "ANULUJ" or the upper-cased name of the link clicked.
    virtual QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) = 0;
    // Tray balloon; zTime in milliseconds. Nothing without a tray icon.
    virtual void Balon(const QString &aName, const QString &aBody, qint32 zTime) = 0;

    // Prompts. A cancelled text prompt returns what its dialog gives for a cancel.
    virtual QString GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len,
                            qint32 styl, bool symbol) = 0;
    virtual QString GetPassword(const QString &aValue, const QString &aHTMLCaption) = 0;
    virtual QString GetNewPass() = 0;
    virtual QString GetBarCode(const QString &wn) = 0;
    virtual QString LCDKey(const QString &wn, bool aPass) = 0;
    // "" after cancel.
    virtual QString GetIEAdress(const QString &wNAme) = 0;
    virtual bool IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly) = 0;
    virtual void DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                         const QString &aIniFile) = 0;
    // "" when cancelled.
    virtual QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) = 0;

    // Numbers, times and dates. Cancelled number prompts return the start value.
    virtual qint64 GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max) = 0;
    virtual double GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max) = 0;
    virtual double VidaCalc(const QString &wn, double aStartValue) = 0;
    virtual double LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax) = 0;
    virtual qint32 LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax) = 0;
    virtual qint32 DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec) = 0;
    // The date operations also record their result in DT_Return.
    virtual TDateTime GetDate(const QString &wn, TDateTime sdate) = 0;
    virtual TDateTime GetDateTime(const QString &wn, TDateTime sdate) = 0;
    virtual TZR_DTR GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2) = 0;
    virtual TZR_DTR GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2) = 0;
    // true when not cancelled; the chosen day or range is in DT_Return.
    virtual bool GetFromYear(qint32 aYear, bool aSelect) = 0;
    // aM: the default month, 0-based; the result is the chosen month 1..12.
    virtual quint8 GetMc(quint8 aM) = 0;

    // Text views and lists.
    virtual void StringListView(const QString &nazwa, const QStringList &s) = 0;
    virtual void TxtFileView(const QString &filename, const QString &wname) = 0;
    // The edited text after OK, "" after cancel.
    virtual QString ADVMemoEdit(const QString &s) = 0;
    virtual QString ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                                  bool DisableSyntax) = 0;
    virtual void ADVMemoView(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight) = 0;
    // Over check_list_set; sz is the window's width, w its height. true after OK.
    virtual bool CheckList(qint32 sz, qint32 w) = 0;
    // The chosen index, -1 for none. Empty names are not offered; at most 32 names are.
    virtual qint32 TapPopUp(const QStringList &names) = 0;

    // Help and guide.
    virtual void FastHelp(qint32 nr, const QString &aCaption) = 0;
    virtual void OdpalPodrecznik() = 0;

    // Plugs the calculators and date dialogs into the multi-edit control's button.
    virtual void RegisterDialogForComponents() = 0;
};
