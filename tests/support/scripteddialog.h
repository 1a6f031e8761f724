// A dialog facade for tests: answers come from a script queued per operation, and every call is
// recorded with its arguments, so window and logic tests run without a screen.
#pragma once

#include "framework/core/loggingdialog.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <variant>

// Answers queue per operation name ("YesNo", "GetText", ...) and are used in order. A call of an
// operation that returns an answer with nothing queued for it fails the running test (ADD_FAILURE)
// and then answers as its cancelled dialog would, so the code under test goes on safely. Messages
// and views (OK_Stop, InfoBox, StringListView, FastHelp, ...) need no answer; they are recorded.
// Answers left unused when the fake is destroyed fail the test too: the dialog they were meant
// for never came.
class ScriptedDialog : public LoggingDialog
{
public:
    // The answer of a cancelled dialog, which is LoggingDialog's: "" for texts, the start value
    // for numbers and dates, abort set for the date operations, -1 for TapPopUp, false for YesNo,
    // IniEdytor, CheckList.
    struct Cancel
    {
    };
    // bool: YesNo, IniEdytor. Integers: GetInteger, LCDCalcInt, DGMToSec, GetMc, TapPopUp.
    // Doubles (an integer is taken too): GetFloat, VidaCalc, LCDCalc. QString: the text prompts,
    // InfoBoxAnchor, GetFolder, the memo editors. TDateTime: GetDate, GetDateTime. TZR_DTR
    // (its startdt and stopdt): GetDateZ, GetDateTimeZ, GetFromYear. QList<bool>: CheckList's
    // ticks for items 0..count, accepted.
    using Answer = std::variant<Cancel, bool, qint64, double, QString, TDateTime, TZR_DTR, QList<bool>>;

    struct Call
    {
        QString operation;
        // The text arguments in order.
        QStringList texts;
        // The other arguments in order: bool, qint64, double; dates as their days.
        QVariantList values;
    };

    ScriptedDialog() = default;
    ~ScriptedDialog() override;
    ScriptedDialog(const ScriptedDialog &) = delete;
    ScriptedDialog &operator=(const ScriptedDialog &) = delete;

    ScriptedDialog &answer(const QString &operation, Answer value);
    ScriptedDialog &cancel(const QString &operation) { return answer(operation, Cancel{}); }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> calls(const QString &operation) const;
    qsizetype callCount(const QString &operation) const { return calls(operation).size(); }
    // The last recorded call; an empty Call when there is none.
    Call lastCall() const { return m_calls.isEmpty() ? Call{} : m_calls.last(); }
    qsizetype pendingAnswers() const;
    void clear();

    // The operations that take an answer. The messages and views are the default's; like every
    // call, they are recorded through called().
    bool YesNo(const QString &Q, bool Red = false) override;
    QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) override;

    QString GetText(const QString &StartValue, const QString &wn, const QString &caption, qint32 len, qint32 styl,
                    bool symbol) override;
    QString GetPassword(const QString &aValue, const QString &aHTMLCaption) override;
    QString GetNewPass() override;
    QString GetBarCode(const QString &wn) override;
    QString LCDKey(const QString &wn, bool aPass) override;
    QString GetIEAdress(const QString &wNAme) override;
    bool IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly) override;
    QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) override;

    qint64 GetInteger(const QString &wn, const QString &wlabel, qint32 aValue, qint32 min, qint32 max) override;
    double GetFloat(const QString &wn, const QString &wlabel, float aValue, qint32 min, qint32 max) override;
    double VidaCalc(const QString &wn, double aStartValue) override;
    double LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax) override;
    qint32 LCDCalcInt(const QString &wn, qint32 aStartValue, qint32 aMin, qint32 aMax) override;
    qint32 DGMToSec(const QString &wn, const QString &alabel, qint32 StartSec) override;
    TDateTime GetDate(const QString &wn, TDateTime sdate) override;
    TDateTime GetDateTime(const QString &wn, TDateTime sdate) override;
    TZR_DTR GetDateZ(const QString &wn, TDateTime sdate, TDateTime sdate2) override;
    TZR_DTR GetDateTimeZ(const QString &wn, TDateTime sdate, TDateTime sdate2) override;
    bool GetFromYear(qint32 aYear, bool aSelect) override;
    quint8 GetMc(quint8 aM) override;

    QString ADVMemoEdit(const QString &s) override;
    QString ADVMemoEditEx(const QString &s, const QString &aCaption, qint32 aWidth, qint32 aHeight,
                          bool DisableSyntax) override;
    bool CheckList(qint32 sz, qint32 w) override;
    qint32 TapPopUp(const QStringList &names) override;

protected:
    void called(const char *operation, const QStringList &texts, const QVariantList &values) override;

private:
    // The next queued answer of the operation just recorded; Cancel (after a test failure) when
    // none is queued.
    Answer next(const char *operation);
    // The scripted answer of the operation just recorded when it is a T (a double takes an integer
    // too); nullopt for a cancel, and after a test failure for an answer of another kind, so the
    // caller keeps the default's cancelled answer.
    template <typename T>
    std::optional<T> scripted(const char *operation);
    TDateTime chosenDate(const std::optional<TDateTime> &chosen, TDateTime cancelled);
    TZR_DTR chosenRange(const std::optional<TZR_DTR> &chosen, const TZR_DTR &cancelled);

    QMap<QString, QList<Answer>> m_script;
    QList<Call> m_calls;
};
