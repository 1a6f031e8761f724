// The default dialog facade and the test fake built on it: what reaches the log, and which
// cancelled state a scripted answer must undo.
#include "framework/core/loggingdialog.h"
#include "tests/support/scripteddialog.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

// Takes over Qt's message handler from construction to destruction. The handler is a plain
// function pointer, so the lambda can capture nothing and the lines have to live in a static list.
// Two catchers alive at once would share that list, and the second would empty it for the first.
class LogCatcher
{
public:
    LogCatcher()
    {
        // The static list outlives each catcher; without this, a text logged by an earlier case
        // could satisfy or fail a later one.
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines.append(msg); });
    }
    ~LogCatcher() { qInstallMessageHandler(m_previous); }
    static QString text() { return s_lines.join(u'\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

struct LogCase
{
    const char *name;
    std::function<void(TZR_Dialog &)> call;
    QStringList logged;
    // Texts that must be absent from the log, here the preset password handed to the prompt; its
    // title is still expected there.
    QStringList notLogged;
};

TEST(LoggingDialog, LogsEachCallWithItsTextsButNoPassword)
{
    const LogCase cases[] = {
        {"message",
         [](TZR_Dialog &d) { d.OK_Stop(u"Brak połączenia"_s); },
         {u"OK_Stop"_s, u"Brak połączenia"_s},
         {}},
        {"text prompt",
         [](TZR_Dialog &d) { d.GetText(u"start"_s, u"Okno"_s, u"Etykieta"_s, 10, 0, false); },
         {u"GetText"_s, u"start"_s, u"Okno"_s, u"Etykieta"_s},
         {}},
        {"password prompt",
         [](TZR_Dialog &d) { d.GetPassword(u"tajne-hasło"_s, u"Podaj hasło"_s); },
         {u"GetPassword"_s, u"Podaj hasło"_s},
         {u"tajne-hasło"_s}},
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Built before the catcher, so what is collected begins after the dialog's construction.
        LoggingDialog dialog;
        LogCatcher log;
        c.call(dialog);
        for (const QString &text : c.logged)
            EXPECT_TRUE(log.text().contains(text)) << text.toStdString() << " missing in: " << log.text().toStdString();
        for (const QString &text : c.notLogged)
            EXPECT_FALSE(log.text().contains(text)) << text.toStdString() << " logged: " << log.text().toStdString();
    }
}

// The fake answers through the default first, which clears d_zero as a cancelled year does; a
// chosen day must leave the caller's d_zero as it was.
TEST(ScriptedDialog, ChosenYearKeepsTheCallersDZeroAndCancelClearsIt)
{
    const TDateTime day = TDateTime::encodeDate(2024, 3, 5);
    const TDateTime later = TDateTime::encodeDate(2024, 3, 9);
    struct Case
    {
        const char *name;
        std::optional<TZR_DTR> answer; // nullopt: cancelled
        bool select;
        bool chosen;
        TDateTime startdt;
        TDateTime stopdt;
        bool dZero;
    };
    // Both answers carry two dates. With select false the stop date must come back as a default
    // TDateTime, while select true keeps 9 March.
    const Case cases[] = {
        {"day", TZR_DTR{day, later}, false, true, day, TDateTime(), true},
        {"range", TZR_DTR{day, later}, true, true, day, later, true},
        {"cancelled", std::nullopt, true, false, TDateTime(), TDateTime(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialog dialog;
        if (c.answer)
            dialog.answer(u"GetFromYear"_s, *c.answer);
        else
            dialog.cancel(u"GetFromYear"_s);
        // The dates go in swapped, start 9 March and stop 5 March, so every row expects values
        // that differ from what stood there. A call that left DT_Return untouched could not pass.
        dialog.DT_Return = {later, day, false, true};
        EXPECT_EQ(dialog.GetFromYear(2024, c.select), c.chosen);
        EXPECT_EQ(dialog.DT_Return.startdt, c.startdt);
        EXPECT_EQ(dialog.DT_Return.stopdt, c.stopdt);
        EXPECT_EQ(dialog.DT_Return.d_zero, c.dZero);
        EXPECT_FALSE(dialog.DT_Return.abort);
        EXPECT_EQ(dialog.callCount(u"GetFromYear"_s), 1);
    }
}

} // namespace
