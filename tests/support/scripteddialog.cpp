#include "tests/support/scripteddialog.h"

#include <gtest/gtest.h>

namespace {

const char *answerKind(const ScriptedDialog::Answer &answer)
{
    static const char *const kinds[] = {"Cancel", "bool", "integer", "double", "QString", "TDateTime", "TZR_DTR",
                                        "QList<bool>"};
    return kinds[answer.index()];
}

void wrongAnswer(const QString &operation, const ScriptedDialog::Answer &answer)
{
    ADD_FAILURE() << "ScriptedDialog: " << operation.toStdString() << " cannot take a scripted "
                  << answerKind(answer) << " answer; it answers as cancelled";
}

} // namespace

ScriptedDialog::~ScriptedDialog()
{
    for (auto it = m_script.cbegin(); it != m_script.cend(); ++it) {
        if (!it.value().isEmpty())
            ADD_FAILURE() << "ScriptedDialog: " << it.value().size() << " scripted answer(s) for "
                          << it.key().toStdString() << " never used: that dialog was not shown";
    }
}

ScriptedDialog &ScriptedDialog::answer(const QString &operation, Answer value)
{
    m_script[operation].append(std::move(value));
    return *this;
}

QList<ScriptedDialog::Call> ScriptedDialog::calls(const QString &operation) const
{
    QList<Call> result;
    for (const Call &call : m_calls) {
        if (call.operation == operation)
            result.append(call);
    }
    return result;
}

qsizetype ScriptedDialog::pendingAnswers() const
{
    qsizetype count = 0;
    for (const QList<Answer> &answers : m_script)
        count += answers.size();
    return count;
}

void ScriptedDialog::clear()
{
    m_script.clear();
    m_calls.clear();
}

void ScriptedDialog::record(const QString &operation, const QStringList &texts, const QVariantList &values)
{
    m_calls.append(Call{operation, texts, values});
}

ScriptedDialog::Answer ScriptedDialog::next(const QString &operation)
{
    QList<Answer> &queue = m_script[operation];
    if (queue.isEmpty()) {
        const Call &call = m_calls.last();
        ADD_FAILURE() << "ScriptedDialog: unscripted call of " << operation.toStdString() << " ("
                      << call.texts.join(QLatin1String(" | ")).toStdString() << "); it answers as cancelled";
        return Cancel{};
    }
    return queue.takeFirst();
}

QString ScriptedDialog::textAnswer(const QString &operation)
{
    const Answer answer = next(operation);
    if (const QString *text = std::get_if<QString>(&answer))
        return *text;
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return {};
}

qint64 ScriptedDialog::integerAnswer(const QString &operation, qint64 cancelValue)
{
    const Answer answer = next(operation);
    if (const qint64 *value = std::get_if<qint64>(&answer))
        return *value;
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return cancelValue;
}

double ScriptedDialog::floatAnswer(const QString &operation, double cancelValue)
{
    const Answer answer = next(operation);
    if (const double *value = std::get_if<double>(&answer))
        return *value;
    if (const qint64 *value = std::get_if<qint64>(&answer))
        return static_cast<double>(*value);
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return cancelValue;
}

TZR_DTR ScriptedDialog::rangeAnswer(const QString &operation, TDateTime sdate, TDateTime sdate2)
{
    const Answer answer = next(operation);
    if (const TZR_DTR *value = std::get_if<TZR_DTR>(&answer))
        return {value->startdt, value->stopdt, false, false};
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return {sdate, sdate2, true, false};
}

void ScriptedDialog::OK_Note(const QString &I)
{
    record(QStringLiteral("OK_Note"), {I});
}

void ScriptedDialog::OK_Info(const QString &I)
{
    record(QStringLiteral("OK_Info"), {I});
}

void ScriptedDialog::OK_Stop(const QString &I)
{
    record(QStringLiteral("OK_Stop"), {I});
}

bool ScriptedDialog::YesNo(const QString &Q, bool Red)
{
    const QString operation = QStringLiteral("YesNo");
    record(operation, {Q}, {Red});
    const Answer answer = next(operation);
    if (const bool *yes = std::get_if<bool>(&answer))
        return *yes;
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return false;
}

void ScriptedDialog::InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor)
{
    record(QStringLiteral("InfoBox"), {aInfo, aCaption}, {aColor});
}

QString ScriptedDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    const QString operation = QStringLiteral("InfoBoxAnchor");
    record(operation, {aInfo, aCaption}, {use_anuluj});
    const Answer answer = next(operation);
    if (const QString *text = std::get_if<QString>(&answer))
        return *text;
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return QStringLiteral("ANULUJ");
}

void ScriptedDialog::Balon(const QString &aName, const QString &aBody, qint32 zTime)
{
    record(QStringLiteral("Balon"), {aName, aBody}, {zTime});
}

QString ScriptedDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len,
                                qint32 styl, bool symbol)
{
    record(QStringLiteral("GetText"), {StartValue, wn, caption}, {len, styl, symbol});
    return textAnswer(QStringLiteral("GetText"));
}

QString ScriptedDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    record(QStringLiteral("GetPassword"), {aValue, aHTMLCaption});
    return textAnswer(QStringLiteral("GetPassword"));
}

QString ScriptedDialog::GetNewPass()
{
    record(QStringLiteral("GetNewPass"), {});
    return textAnswer(QStringLiteral("GetNewPass"));
}

QString ScriptedDialog::GetBarCode(const QString &wn)
{
    record(QStringLiteral("GetBarCode"), {wn});
    return textAnswer(QStringLiteral("GetBarCode"));
}

QString ScriptedDialog::LCDKey(const QString &wn, bool aPass)
{
    record(QStringLiteral("LCDKey"), {wn}, {aPass});
    return textAnswer(QStringLiteral("LCDKey"));
}

QString ScriptedDialog::GetIEAdress(const QString &wNAme)
{
    record(QStringLiteral("GetIEAdress"), {wNAme});
    return textAnswer(QStringLiteral("GetIEAdress"));
}

bool ScriptedDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly)
{
    const QString operation = QStringLiteral("IniEdytor");
    record(operation, {WN, aCaption, FileName}, {ReadOnly});
    const Answer answer = next(operation);
    if (const bool *saved = std::get_if<bool>(&answer))
        return *saved;
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    return false;
}

void ScriptedDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                             const QString &aIniFile)
{
    record(QStringLiteral("DBError"), {WN, aBaseName, aError, aIniFile});
}

QString ScriptedDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    record(QStringLiteral("GetFolder"), {aDirectory, aCaption, aTitle});
    return textAnswer(QStringLiteral("GetFolder"));
}

qint64 ScriptedDialog::GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max)
{
    record(QStringLiteral("GetInteger"), {wn, wlabel}, {aValue, min, max});
    return integerAnswer(QStringLiteral("GetInteger"), aValue);
}

double ScriptedDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max)
{
    record(QStringLiteral("GetFloat"), {wn, wlabel}, {aValue, min, max});
    return floatAnswer(QStringLiteral("GetFloat"), aValue);
}

double ScriptedDialog::VidaCalc(const QString &wn, double aStartValue)
{
    record(QStringLiteral("VidaCalc"), {wn}, {aStartValue});
    return floatAnswer(QStringLiteral("VidaCalc"), aStartValue);
}

double ScriptedDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    record(QStringLiteral("LCDCalc"), {wn}, {aStartValue, aMin, aMax});
    return floatAnswer(QStringLiteral("LCDCalc"), aStartValue);
}

qint32 ScriptedDialog::LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax)
{
    record(QStringLiteral("LCDCalcInt"), {wn}, {aStartValue, aMin, aMax});
    return static_cast<qint32>(integerAnswer(QStringLiteral("LCDCalcInt"), aStartValue));
}

qint32 ScriptedDialog::DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec)
{
    record(QStringLiteral("DGMToSec"), {wn, alabel}, {StartSec});
    return static_cast<qint32>(integerAnswer(QStringLiteral("DGMToSec"), StartSec));
}

TDateTime ScriptedDialog::GetDate(const QString &wn, TDateTime sdate)
{
    const QString operation = QStringLiteral("GetDate");
    record(operation, {wn}, {sdate.days()});
    const Answer answer = next(operation);
    const TDateTime *chosen = std::get_if<TDateTime>(&answer);
    if (!chosen && !std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    DT_Return.startdt = chosen ? *chosen : sdate;
    DT_Return.abort = !chosen;
    return DT_Return.startdt;
}

TDateTime ScriptedDialog::GetDateTime(const QString &wn, TDateTime sdate)
{
    const QString operation = QStringLiteral("GetDateTime");
    record(operation, {wn}, {sdate.days()});
    const Answer answer = next(operation);
    const TDateTime *chosen = std::get_if<TDateTime>(&answer);
    if (!chosen && !std::holds_alternative<Cancel>(answer))
        wrongAnswer(operation, answer);
    DT_Return.startdt = chosen ? *chosen : sdate;
    DT_Return.abort = !chosen;
    return DT_Return.startdt;
}

TZR_DTR ScriptedDialog::GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    record(QStringLiteral("GetDateZ"), {wn}, {sdate.days(), sdate2.days()});
    const TZR_DTR result = rangeAnswer(QStringLiteral("GetDateZ"), sdate, sdate2);
    DT_Return.startdt = result.startdt;
    DT_Return.stopdt = result.stopdt;
    DT_Return.abort = result.abort;
    return result;
}

TZR_DTR ScriptedDialog::GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    record(QStringLiteral("GetDateTimeZ"), {wn}, {sdate.days(), sdate2.days()});
    const TZR_DTR result = rangeAnswer(QStringLiteral("GetDateTimeZ"), sdate, sdate2);
    DT_Return.startdt = result.startdt;
    DT_Return.stopdt = result.stopdt;
    DT_Return.abort = result.abort;
    return result;
}

bool ScriptedDialog::GetFromYear(qint32 aYear, bool aSelect)
{
    record(QStringLiteral("GetFromYear"), {}, {aYear, aSelect});
    const TZR_DTR result = rangeAnswer(QStringLiteral("GetFromYear"), TDateTime(), TDateTime());
    if (result.abort) {
        DT_Return.startdt = TDateTime();
        DT_Return.stopdt = TDateTime();
        DT_Return.d_zero = false;
        return false;
    }
    DT_Return.startdt = result.startdt;
    DT_Return.stopdt = aSelect ? result.stopdt : TDateTime();
    return true;
}

quint8 ScriptedDialog::GetMc(quint8 aM)
{
    record(QStringLiteral("GetMc"), {}, {aM});
    return static_cast<quint8>(integerAnswer(QStringLiteral("GetMc"), aM + 1));
}

void ScriptedDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    record(QStringLiteral("StringListView"), QStringList{nazwa} + s);
}

void ScriptedDialog::TxtFileView(const QString &filename, const QString &wname)
{
    record(QStringLiteral("TxtFileView"), {filename, wname});
}

QString ScriptedDialog::ADVMemoEdit(const QString &s)
{
    record(QStringLiteral("ADVMemoEdit"), {s});
    return textAnswer(QStringLiteral("ADVMemoEdit"));
}

QString ScriptedDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                                      bool DisableSyntax)
{
    record(QStringLiteral("ADVMemoEditEx"), {s, aCaption}, {aWidth, aHeight, DisableSyntax});
    return textAnswer(QStringLiteral("ADVMemoEditEx"));
}

void ScriptedDialog::ADVMemoView(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight)
{
    record(QStringLiteral("ADVMemoView"), {s, aCaption}, {aWidth, aHeight});
}

bool ScriptedDialog::CheckList(qint32 sz, qint32 w)
{
    const QString operation = QStringLiteral("CheckList");
    QStringList texts{check_list_set.windowname, check_list_set.htmltxt};
    for (int i = 0; i <= check_list_set.count && i <= Tcheck_list_set::MaxIndex; ++i)
        texts.append(check_list_set.names[i]);
    record(operation, texts, {sz, w});
    check_list_set.accept = false;
    const Answer answer = next(operation);
    if (const QList<bool> *ticks = std::get_if<QList<bool>>(&answer)) {
        for (int i = 0; i < ticks->size() && i <= check_list_set.count && i <= Tcheck_list_set::MaxIndex; ++i)
            check_list_set.ch[i] = ticks->at(i);
        check_list_set.accept = true;
    } else if (!std::holds_alternative<Cancel>(answer)) {
        wrongAnswer(operation, answer);
    }
    return check_list_set.accept;
}

qint32 ScriptedDialog::TapPopUp(const QStringList &names)
{
    record(QStringLiteral("TapPopUp"), names);
    return static_cast<qint32>(integerAnswer(QStringLiteral("TapPopUp"), -1));
}

void ScriptedDialog::FastHelp(qint32 nr, const QString &aCaption)
{
    record(QStringLiteral("FastHelp"), {aCaption}, {nr});
}

void ScriptedDialog::OdpalPodrecznik()
{
    record(QStringLiteral("OdpalPodrecznik"), {});
}

void ScriptedDialog::RegisterDialogForComponents()
{
    record(QStringLiteral("RegisterDialogForComponents"), {});
}
