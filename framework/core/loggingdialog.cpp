#include "framework/core/loggingdialog.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDialog, "tarvo.dialog")

void logCall(const char *operation, const QStringList &texts)
{
    qCWarning(lcDialog).noquote() << "no dialog facade installed:" << QLatin1String(operation)
                                  << texts.join(QLatin1String(" | "));
}

} // namespace

void LoggingDialog::OK_Note(const QString &I)
{
    logCall("OK_Note", {I});
}

void LoggingDialog::OK_Info(const QString &I)
{
    logCall("OK_Info", {I});
}

void LoggingDialog::OK_Stop(const QString &I)
{
    logCall("OK_Stop", {I});
}

bool LoggingDialog::YesNo(const QString &Q, bool)
{
    logCall("YesNo", {Q});
    return false;
}

void LoggingDialog::InfoBox(const QString &aInfo, const QString &aCaption, qint32)
{
    logCall("InfoBox", {aCaption, aInfo});
}

QString LoggingDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool)
{
    logCall("InfoBoxAnchor", {aCaption, aInfo});
    return QStringLiteral("ANULUJ");
}

void LoggingDialog::Balon(const QString &aName, const QString &aBody, qint32)
{
    logCall("Balon", {aName, aBody});
}

QString LoggingDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32, qint32,
                               bool)
{
    logCall("GetText", {wn, caption, StartValue});
    return {};
}

QString LoggingDialog::GetPassword(const QString &, const QString &aHTMLCaption)
{
    logCall("GetPassword", {aHTMLCaption});
    return {};
}

QString LoggingDialog::GetNewPass()
{
    logCall("GetNewPass", {});
    return {};
}

QString LoggingDialog::GetBarCode(const QString &wn)
{
    logCall("GetBarCode", {wn});
    return {};
}

QString LoggingDialog::LCDKey(const QString &wn, bool)
{
    logCall("LCDKey", {wn});
    return {};
}

QString LoggingDialog::GetIEAdress(const QString &wNAme)
{
    logCall("GetIEAdress", {wNAme});
    return {};
}

bool LoggingDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool)
{
    logCall("IniEdytor", {aCaption, WN, FileName});
    return false;
}

void LoggingDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                            const QString &aIniFile)
{
    logCall("DBError", {WN, aBaseName, aError, aIniFile});
}

QString LoggingDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    logCall("GetFolder", {aCaption, aTitle, aDirectory});
    return {};
}

qint64 LoggingDialog::GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32, qint32)
{
    logCall("GetInteger", {wn, wlabel});
    return aValue;
}

double LoggingDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32, qint32)
{
    logCall("GetFloat", {wn, wlabel});
    return aValue;
}

double LoggingDialog::VidaCalc(const QString &wn, double aStartValue)
{
    logCall("VidaCalc", {wn});
    return aStartValue;
}

double LoggingDialog::LCDCalc(const QString &wn, double aStartValue, double, double)
{
    logCall("LCDCalc", {wn});
    return aStartValue;
}

qint32 LoggingDialog::LCDCalcInt(const QString &wn, qint32 aStartValue, qint32, qint32)
{
    logCall("LCDCalcInt", {wn});
    return aStartValue;
}

qint32 LoggingDialog::DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec)
{
    logCall("DGMToSec", {wn, alabel});
    return StartSec;
}

TDateTime LoggingDialog::GetDate(const QString &wn, TDateTime sdate)
{
    logCall("GetDate", {wn});
    DT_Return.startdt = sdate;
    DT_Return.abort = true;
    return sdate;
}

TDateTime LoggingDialog::GetDateTime(const QString &wn, TDateTime sdate)
{
    logCall("GetDateTime", {wn});
    DT_Return.startdt = sdate;
    DT_Return.abort = true;
    return sdate;
}

TZR_DTR LoggingDialog::GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    logCall("GetDateZ", {wn});
    DT_Return.startdt = sdate;
    DT_Return.stopdt = sdate2;
    DT_Return.abort = true;
    return {sdate, sdate2, true, false};
}

TZR_DTR LoggingDialog::GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    logCall("GetDateTimeZ", {wn});
    DT_Return.startdt = sdate;
    DT_Return.stopdt = sdate2;
    DT_Return.abort = true;
    return {sdate, sdate2, true, false};
}

bool LoggingDialog::GetFromYear(qint32 aYear, bool)
{
    logCall("GetFromYear", {QString::number(aYear)});
    DT_Return.startdt = TDateTime();
    DT_Return.stopdt = TDateTime();
    DT_Return.d_zero = false;
    return false;
}

quint8 LoggingDialog::GetMc(quint8 aM)
{
    logCall("GetMc", {});
    return static_cast<quint8>(aM + 1);
}

void LoggingDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    logCall("StringListView", QStringList{nazwa} + s);
}

void LoggingDialog::TxtFileView(const QString &filename, const QString &wname)
{
    logCall("TxtFileView", {wname, filename});
}

QString LoggingDialog::ADVMemoEdit(const QString &s)
{
    logCall("ADVMemoEdit", {s});
    return {};
}

QString LoggingDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, qint32, qint32, bool)
{
    logCall("ADVMemoEditEx", {aCaption, s});
    return {};
}

void LoggingDialog::ADVMemoView(const QString &s, const QString &aCaption, qint32, qint32)
{
    logCall("ADVMemoView", {aCaption, s});
}

bool LoggingDialog::CheckList(qint32, qint32)
{
    logCall("CheckList", {check_list_set.windowname});
    check_list_set.accept = false;
    return false;
}

qint32 LoggingDialog::TapPopUp(const QStringList &names)
{
    logCall("TapPopUp", names);
    return -1;
}

void LoggingDialog::FastHelp(qint32 nr, const QString &aCaption)
{
    logCall("FastHelp", {QString::number(nr), aCaption});
}

void LoggingDialog::OdpalPodrecznik()
{
    logCall("OdpalPodrecznik", {});
}

void LoggingDialog::RegisterDialogForComponents()
{
    logCall("RegisterDialogForComponents", {});
}
