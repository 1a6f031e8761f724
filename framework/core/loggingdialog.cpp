/*
 * Answers dialog requests without showing anything or waiting for a user, for a program with no
 * dialog facade installed. Each method hands its name and arguments to called(), which logs a
 * warning, and those with a result then return a fixed answer at once. Yes/no questions get false,
 * text prompts get an empty string or a cancel word, and number and date prompts get an answer
 * derived from what the caller passed in. The date methods also write DT_Return, and CheckList
 * writes check_list_set, so code that reads its result there finds this call's refusal.
 */
#include "framework/core/loggingdialog.h"

#include <QLoggingCategory>

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcDialog, "tarvo.dialog")

} // namespace

// The last list has no parameter name because it is not logged: numbers, flags and dates passed by
// the methods below leave no trace in the output, only the texts do.
void LoggingDialog::called(const char *operation, const QStringList &texts, const QVariantList &)
{
    // A password prompt's start value may be a password: it stays out of the log.
    const QStringList shown = std::strcmp(operation, "GetPassword") == 0 ? texts.mid(1) : texts;
    qCWarning(lcDialog).noquote() << "no dialog facade installed:" << QLatin1String(operation)
                                  << shown.join(QLatin1String(" | "));
}

void LoggingDialog::OK_Note(const QString &I)
{
    called("OK_Note", {I}, {});
}

void LoggingDialog::OK_Info(const QString &I)
{
    called("OK_Info", {I}, {});
}

void LoggingDialog::OK_Stop(const QString &I)
{
    called("OK_Stop", {I}, {});
}

bool LoggingDialog::YesNo(const QString &Q, bool Red)
{
    called("YesNo", {Q}, {Red});
    // The caller sees a plain "no", so whatever it does only after a yes is left undone.
    return false;
}

void LoggingDialog::InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor)
{
    called("InfoBox", {aInfo, aCaption}, {aColor});
}

QString LoggingDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    called("InfoBoxAnchor", {aInfo, aCaption}, {use_anuluj});
    // The cancel word comes back whatever use_anuluj says, so a caller must be ready for it even
    // when it passed false.
    return QStringLiteral("ANULUJ");
}

void LoggingDialog::Balon(const QString &aName, const QString &aBody, qint32 zTime)
{
    called("Balon", {aName, aBody}, {zTime});
}

QString LoggingDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len,
                               qint32 styl, bool symbol)
{
    called("GetText", {StartValue, wn, caption}, {len, styl, symbol});
    return {};
}

QString LoggingDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    // The start value has to stay first and the operation name has to stay spelled this way:
    // called() drops exactly the first text for this name, leaving only the caption in the log.
    called("GetPassword", {aValue, aHTMLCaption}, {});
    return {};
}

QString LoggingDialog::GetNewPass()
{
    called("GetNewPass", {}, {});
    return {};
}

QString LoggingDialog::GetBarCode(const QString &wn)
{
    called("GetBarCode", {wn}, {});
    return {};
}

QString LoggingDialog::LCDKey(const QString &wn, bool aPass)
{
    called("LCDKey", {wn}, {aPass});
    return {};
}

QString LoggingDialog::GetIEAdress(const QString &wNAme)
{
    called("GetIEAdress", {wNAme}, {});
    return {};
}

bool LoggingDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly)
{
    called("IniEdytor", {WN, aCaption, FileName}, {ReadOnly});
    return false;
}

void LoggingDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                            const QString &aIniFile)
{
    called("DBError", {WN, aBaseName, aError, aIniFile}, {});
}

QString LoggingDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    called("GetFolder", {aDirectory, aCaption, aTitle}, {});
    return {};
}

qint64 LoggingDialog::GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max)
{
    called("GetInteger", {wn, wlabel}, {aValue, min, max});
    // The limits are not applied to the answer: aValue 0 with min 1 and max 10 still returns 0.
    return aValue;
}

double LoggingDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max)
{
    called("GetFloat", {wn, wlabel}, {aValue, min, max});
    // The float is widened to double without rounding, so 0.1f comes back as about 0.1000000015,
    // which does not compare equal to 0.1.
    return aValue;
}

double LoggingDialog::VidaCalc(const QString &wn, double aStartValue)
{
    called("VidaCalc", {wn}, {aStartValue});
    return aStartValue;
}

double LoggingDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    called("LCDCalc", {wn}, {aStartValue, aMin, aMax});
    return aStartValue;
}

qint32 LoggingDialog::LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax)
{
    called("LCDCalcInt", {wn}, {aStartValue, aMin, aMax});
    return aStartValue;
}

qint32 LoggingDialog::DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec)
{
    called("DGMToSec", {wn, alabel}, {StartSec});
    return StartSec;
}

TDateTime LoggingDialog::GetDate(const QString &wn, TDateTime sdate)
{
    called("GetDate", {wn}, {sdate.days()});
    // The returned date is the one passed in, so it cannot show that nothing was picked; abort
    // does. stopdt is not written here and keeps its earlier value.
    DT_Return.startdt = sdate;
    DT_Return.abort = true;
    return sdate;
}

TDateTime LoggingDialog::GetDateTime(const QString &wn, TDateTime sdate)
{
    called("GetDateTime", {wn}, {sdate.days()});
    DT_Return.startdt = sdate;
    DT_Return.abort = true;
    return sdate;
}

TZR_DTR LoggingDialog::GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    called("GetDateZ", {wn}, {sdate.days(), sdate2.days()});
    // A range has two ends, so both are stored, and the same pair goes out again in the returned
    // record.
    DT_Return.startdt = sdate;
    DT_Return.stopdt = sdate2;
    DT_Return.abort = true;
    return {sdate, sdate2, true, false};
}

TZR_DTR LoggingDialog::GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    called("GetDateTimeZ", {wn}, {sdate.days(), sdate2.days()});
    DT_Return.startdt = sdate;
    DT_Return.stopdt = sdate2;
    DT_Return.abort = true;
    return {sdate, sdate2, true, false};
}

bool LoggingDialog::GetFromYear(qint32 aYear, bool aSelect)
{
    called("GetFromYear", {}, {aYear, aSelect});
    // Both dates are reset so that no range from an earlier call remains. abort is not touched
    // here; the refusal is told by the false result.
    DT_Return.startdt = TDateTime();
    DT_Return.stopdt = TDateTime();
    DT_Return.d_zero = false;
    return false;
}

quint8 LoggingDialog::GetMc(quint8 aM)
{
    called("GetMc", {}, {aM});
    // The answer is one above the argument, so 4 gives 5. The sum is made as an int and cut back
    // to eight bits, so 255 gives 0.
    return static_cast<quint8>(aM + 1);
}

void LoggingDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    // The name and all lines end up in a single log entry, parted by " | ".
    called("StringListView", QStringList{nazwa} + s, {});
}

void LoggingDialog::TxtFileView(const QString &filename, const QString &wname)
{
    called("TxtFileView", {filename, wname}, {});
}

QString LoggingDialog::ADVMemoEdit(const QString &s)
{
    called("ADVMemoEdit", {s}, {});
    return {};
}

QString LoggingDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                                     bool DisableSyntax)
{
    called("ADVMemoEditEx", {s, aCaption}, {aWidth, aHeight, DisableSyntax});
    return {};
}

void LoggingDialog::ADVMemoView(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight)
{
    called("ADVMemoView", {s, aCaption}, {aWidth, aHeight});
}

bool LoggingDialog::CheckList(qint32 sz, qint32 w)
{
    QStringList texts{check_list_set.windowname, check_list_set.htmltxt};
    // count is taken as the last used index, not as a number of entries: count 2 logs names 0, 1
    // and 2, and -1 logs none. The second test stops the loop at the end of the array when count
    // is larger.
    for (int i = 0; i <= check_list_set.count && i <= Tcheck_list_set::MaxIndex; ++i)
        texts.append(check_list_set.names[i]);
    called("CheckList", texts, {sz, w});
    // Cleared because the record outlives the call, and an accept left true earlier would read as
    // consent to this list.
    check_list_set.accept = false;
    return false;
}

qint32 LoggingDialog::TapPopUp(const QStringList &names)
{
    called("TapPopUp", names, {});
    // 0 could be taken for the first entry of names; -1 is no position in the list.
    return -1;
}

void LoggingDialog::FastHelp(qint32 nr, const QString &aCaption)
{
    called("FastHelp", {aCaption}, {nr});
}

void LoggingDialog::OdpalPodrecznik()
{
    called("OdpalPodrecznik", {}, {});
}

void LoggingDialog::RegisterDialogForComponents()
{
    called("RegisterDialogForComponents", {}, {});
}
