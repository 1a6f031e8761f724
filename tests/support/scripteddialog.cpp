/*
 * Plays scripted answers in place of dialogs on top of LoggingDialog's cancelled behaviour. An
 * override first calls its LoggingDialog counterpart, which records the call through called() and
 * yields the cancelled result, and then asks scripted() for the queued answer of the same name.
 * scripted() pulls from the queue through next() and checks the answer's type; without a usable
 * value the cancelled result stands. Date operations also write the shared DT_Return, and
 * CheckList writes check_list_set, because callers can read results there. Misuse of the script is
 * reported as a non-fatal test failure, so the code under test keeps running.
 */
#include "tests/support/scripteddialog.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Indexed by the variant's alternative number, so the table must keep the order of
// ScriptedDialog::Answer: a qint64 answer has index 2 and reads "integer". A new alternative needs
// an entry at its own position, or the lookup names the wrong kind or runs past the end.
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
    // next() leaves a drained queue in the map, and even creates an empty one for an operation
    // that was never scripted, so a key alone does not mean an answer is left over.
    for (auto it = m_script.cbegin(); it != m_script.cend(); ++it) {
        if (!it.value().isEmpty())
            ADD_FAILURE() << "ScriptedDialog: " << it.value().size() << " scripted answer(s) for "
                          << it.key().toStdString() << " never used: that dialog was not shown";
    }
}

// The name must match the string the override passes to scripted() exactly, since it is the map
// key. Returning the object lets answers be chained, and repeated calls for one operation queue up
// in the order given.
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

// Sums over the operations: two answers left for YesNo and one for GetText give 3. A queued Cancel
// counts as well.
qsizetype ScriptedDialog::pendingAnswers() const
{
    qsizetype count = 0;
    for (const QList<Answer> &answers : m_script)
        count += answers.size();
    return count;
}

// Dropped answers are no longer reported by the destructor. DT_Return and check_list_set keep what
// earlier calls left in them.
void ScriptedDialog::clear()
{
    m_script.clear();
    m_calls.clear();
}

void ScriptedDialog::called(const char *operation, const QStringList &texts, const QVariantList &values)
{
    m_calls.append(Call{QString::fromLatin1(operation), texts, values});
}

ScriptedDialog::Answer ScriptedDialog::next(const char *operation)
{
    // A reference, so that takeFirst() below shortens the stored queue and not a copy.
    QList<Answer> &queue = m_script[QString::fromLatin1(operation)];
    if (queue.isEmpty()) {
        // last() needs a non-empty list. It holds the current call only because the override ran
        // the LoggingDialog method, and with it called(), before asking for an answer.
        const Call &call = m_calls.last();
        ADD_FAILURE() << "ScriptedDialog: unscripted call of " << operation << " ("
                      << call.texts.join(QLatin1String(" | ")).toStdString() << "); it answers as cancelled";
        return Cancel{};
    }
    return queue.takeFirst();
}

template <typename T>
std::optional<T> ScriptedDialog::scripted(const char *operation)
{
    // The answer leaves the queue before its type is known, so one of the wrong kind is used up
    // too and the next call gets the one behind it.
    const Answer answer = next(operation);
    if (const T *value = std::get_if<T>(&answer))
        return *value;
    // Widening goes one way only: a queued integer 5 serves GetFloat as 5.0, while a queued double
    // for GetInteger is reported as a wrong answer.
    if constexpr (std::is_same_v<T, double>) {
        if (const qint64 *value = std::get_if<qint64>(&answer))
            return static_cast<double>(*value);
    }
    // A scripted Cancel is a legitimate choice and passes silently; other kinds that reach this
    // point are a mistake in the script.
    if (!std::holds_alternative<Cancel>(answer))
        wrongAnswer(QString::fromLatin1(operation), answer);
    return std::nullopt;
}

TDateTime ScriptedDialog::chosenDate(const std::optional<TDateTime> &chosen, TDateTime cancelled)
{
    if (!chosen)
        return cancelled;
    // Has to come after the LoggingDialog call, whose cancelled outcome sets abort; in the other
    // order the chosen date would look aborted. The stopdt in DT_Return is not touched.
    DT_Return.startdt = *chosen;
    DT_Return.abort = false;
    return *chosen;
}

TZR_DTR ScriptedDialog::chosenRange(const std::optional<TZR_DTR> &chosen, const TZR_DTR &cancelled)
{
    if (!chosen)
        return cancelled;
    DT_Return.startdt = chosen->startdt;
    DT_Return.stopdt = chosen->stopdt;
    DT_Return.abort = false;
    // Only the two dates are taken from the scripted range; its remaining fields are replaced by
    // false, whatever the test put there.
    return {chosen->startdt, chosen->stopdt, false, false};
}

// Each operation lets the default record the call and give the cancelled answer first; a scripted
// answer then replaces it.

bool ScriptedDialog::YesNo(const QString &Q, bool Red)
{
    const bool cancelled = LoggingDialog::YesNo(Q, Red);
    return scripted<bool>("YesNo").value_or(cancelled);
}

QString ScriptedDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    const QString cancelled = LoggingDialog::InfoBoxAnchor(aInfo, aCaption, use_anuluj);
    return scripted<QString>("InfoBoxAnchor").value_or(cancelled);
}

QString ScriptedDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len,
                                qint32 styl, bool symbol)
{
    const QString cancelled = LoggingDialog::GetText(StartValue, wn, caption, len, styl, symbol);
    // The scripted text is returned as it stands: len, styl and symbol do not shorten or check it.
    return scripted<QString>("GetText").value_or(cancelled);
}

QString ScriptedDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    const QString cancelled = LoggingDialog::GetPassword(aValue, aHTMLCaption);
    return scripted<QString>("GetPassword").value_or(cancelled);
}

QString ScriptedDialog::GetNewPass()
{
    const QString cancelled = LoggingDialog::GetNewPass();
    return scripted<QString>("GetNewPass").value_or(cancelled);
}

QString ScriptedDialog::GetBarCode(const QString &wn)
{
    const QString cancelled = LoggingDialog::GetBarCode(wn);
    return scripted<QString>("GetBarCode").value_or(cancelled);
}

QString ScriptedDialog::LCDKey(const QString &wn, bool aPass)
{
    const QString cancelled = LoggingDialog::LCDKey(wn, aPass);
    return scripted<QString>("LCDKey").value_or(cancelled);
}

QString ScriptedDialog::GetIEAdress(const QString &wNAme)
{
    const QString cancelled = LoggingDialog::GetIEAdress(wNAme);
    return scripted<QString>("GetIEAdress").value_or(cancelled);
}

bool ScriptedDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly)
{
    const bool cancelled = LoggingDialog::IniEdytor(WN, aCaption, FileName, ReadOnly);
    return scripted<bool>("IniEdytor").value_or(cancelled);
}

QString ScriptedDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    const QString cancelled = LoggingDialog::GetFolder(aDirectory, aCaption, aTitle);
    return scripted<QString>("GetFolder").value_or(cancelled);
}

qint64 ScriptedDialog::GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max)
{
    const qint64 cancelled = LoggingDialog::GetInteger(wn, wlabel, aValue, min, max);
    // min and max are not applied to a scripted value: with a range of 1 to 10, a queued 50 comes
    // back as 50.
    return scripted<qint64>("GetInteger").value_or(cancelled);
}

double ScriptedDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max)
{
    const double cancelled = LoggingDialog::GetFloat(wn, wlabel, aValue, min, max);
    return scripted<double>("GetFloat").value_or(cancelled);
}

double ScriptedDialog::VidaCalc(const QString &wn, double aStartValue)
{
    const double cancelled = LoggingDialog::VidaCalc(wn, aStartValue);
    return scripted<double>("VidaCalc").value_or(cancelled);
}

double ScriptedDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    const double cancelled = LoggingDialog::LCDCalc(wn, aStartValue, aMin, aMax);
    return scripted<double>("LCDCalc").value_or(cancelled);
}

qint32 ScriptedDialog::LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax)
{
    const qint32 cancelled = LoggingDialog::LCDCalcInt(wn, aStartValue, aMin, aMax);
    // Integers are queued as qint64 and narrowed here, so a scripted value should fit in 32 bits.
    return static_cast<qint32>(scripted<qint64>("LCDCalcInt").value_or(cancelled));
}

qint32 ScriptedDialog::DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec)
{
    const qint32 cancelled = LoggingDialog::DGMToSec(wn, alabel, StartSec);
    return static_cast<qint32>(scripted<qint64>("DGMToSec").value_or(cancelled));
}

TDateTime ScriptedDialog::GetDate(const QString &wn, TDateTime sdate)
{
    const TDateTime cancelled = LoggingDialog::GetDate(wn, sdate);
    return chosenDate(scripted<TDateTime>("GetDate"), cancelled);
}

TDateTime ScriptedDialog::GetDateTime(const QString &wn, TDateTime sdate)
{
    const TDateTime cancelled = LoggingDialog::GetDateTime(wn, sdate);
    return chosenDate(scripted<TDateTime>("GetDateTime"), cancelled);
}

TZR_DTR ScriptedDialog::GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    const TZR_DTR cancelled = LoggingDialog::GetDateZ(wn, sdate, sdate2);
    return chosenRange(scripted<TZR_DTR>("GetDateZ"), cancelled);
}

TZR_DTR ScriptedDialog::GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2)
{
    const TZR_DTR cancelled = LoggingDialog::GetDateTimeZ(wn, sdate, sdate2);
    return chosenRange(scripted<TZR_DTR>("GetDateTimeZ"), cancelled);
}

bool ScriptedDialog::GetFromYear(qint32 aYear, bool aSelect)
{
    // d_zero is the caller's; only a cancel clears it, so a chosen day gives it back.
    const bool dZero = DT_Return.d_zero;
    const bool cancelled = LoggingDialog::GetFromYear(aYear, aSelect);
    const std::optional<TZR_DTR> chosen = scripted<TZR_DTR>("GetFromYear");
    if (!chosen)
        return cancelled;
    DT_Return.startdt = chosen->startdt;
    // The end date counts only when aSelect is set; otherwise a scripted stopdt is ignored and a
    // default TDateTime stored.
    DT_Return.stopdt = aSelect ? chosen->stopdt : TDateTime();
    DT_Return.d_zero = dZero;
    return true;
}

quint8 ScriptedDialog::GetMc(quint8 aM)
{
    const quint8 cancelled = LoggingDialog::GetMc(aM);
    // Narrowed to eight bits: 12 stays 12, but 300 would come back as 44.
    return static_cast<quint8>(scripted<qint64>("GetMc").value_or(cancelled));
}

QString ScriptedDialog::ADVMemoEdit(const QString &s)
{
    const QString cancelled = LoggingDialog::ADVMemoEdit(s);
    return scripted<QString>("ADVMemoEdit").value_or(cancelled);
}

QString ScriptedDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                                      bool DisableSyntax)
{
    const QString cancelled = LoggingDialog::ADVMemoEditEx(s, aCaption, aWidth, aHeight, DisableSyntax);
    return scripted<QString>("ADVMemoEditEx").value_or(cancelled);
}

bool ScriptedDialog::CheckList(qint32 sz, qint32 w)
{
    const bool cancelled = LoggingDialog::CheckList(sz, w);
    const std::optional<QList<bool>> ticks = scripted<QList<bool>>("CheckList");
    if (!ticks)
        return cancelled;
    // count is the last item's index, not a number of items, hence the <=. With count 2, five
    // ticks set items 0, 1 and 2 and the rest are ignored; with count 4, two ticks set items 0 and
    // 1 and leave the others as they were. MaxIndex keeps the writes inside the array.
    for (int i = 0; i < ticks->size() && i <= check_list_set.count && i <= Tcheck_list_set::MaxIndex; ++i)
        check_list_set.ch[i] = ticks->at(i);
    check_list_set.accept = true;
    return true;
}

qint32 ScriptedDialog::TapPopUp(const QStringList &names)
{
    const qint32 cancelled = LoggingDialog::TapPopUp(names);
    // The scripted index is not compared with the size of names, so the test must pick one that
    // exists.
    return static_cast<qint32>(scripted<qint64>("TapPopUp").value_or(cancelled));
}
