// The update-script window over a real embedded database, opened through the database tools as
// the program opens it, and driven by its buttons.
#include "framework/dialogs/tzr_dbtools_updater.h"

#include "framework/dbtools/tfupdatescript.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/testdatabase.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class UpdaterWindow : public ::testing::Test
{
protected:
    // Each test gets its own database and its own query on that connection. The window installed
    // here is static state of TZR_DBTools, not part of `tools`, so TearDown has to clear it or it
    // would carry over into the next test.
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        q = std::make_unique<DbQuery>(db->connectionName());
        installSQLUpdaterWindow();
    }
    void TearDown() override { TZR_DBTools::setSQLUpdaterWindow(nullptr); }

    // Opens the window through the tools with `script` acting on it while it is shown.
    bool open(const QStringList &lines, const std::function<void(QDialog &)> &operatorActs)
    {
        // The callback plays the operator synchronously: the window is shown, acted on and hidden
        // before SQLUpdater returns, and the dialog's own result is handed back as the modal
        // result. References to the dialog are good only inside it, so tests copy what they need
        // into locals.
        fw::ScopedModalRunner runner([&](QDialog &d) {
            d.show();
            operatorActs(d);
            const int result = d.result();
            d.hide();
            return result;
        });
        return tools.SQLUpdater(*q, lines, u"Aktualizacja 12"_s);
    }

    // An empty list means either no rows or no table, since a failed select is not reported. Tests
    // that need to tell the two apart ask Is_Table instead.
    QList<int> ids()
    {
        QList<int> out;
        QSqlQuery s(db->db());
        if (s.exec(u"select id from upd_t order by id"_s))
            while (s.next())
                out.append(s.value(0).toInt());
        return out;
    }

    static void click(QDialog &d, const QString &name)
    {
        QWidget *b = d.findChild<QWidget *>(name);
        // ASSERT_NE leaves only this helper, not the calling test, and it needs a function
        // returning void. A wrong button name is therefore recorded as a failure while the test
        // body carries on.
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The query is declared after the database, so it is destroyed first, while its connection
    // still exists.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DbQuery> q;
    TZR_DBTools tools;
};

// Four numbered blocks, of which the third fails because NULL breaks the NOT NULL column. Block
// 004 behind it shows whether the run goes on after a failure: three successes, one failure and
// rows 1 and 4.
const QStringList goodFailingGood{
    u"// tabela próbna"_s, u"##001 001"_s, u"CREATE TABLE UPD_T (ID INTEGER NOT NULL)"_s, u"##002 001"_s,
    u"INSERT INTO UPD_T (ID) VALUES (1)"_s, u"##003 001"_s, u"INSERT INTO UPD_T (ID) VALUES (NULL)"_s,
    u"##004 001"_s, u"INSERT INTO UPD_T (ID) VALUES (4)"_s,
};

TEST_F(UpdaterWindow, ShowsTheScriptAndRunsItOncePerOpeningWithTheLog)
{
    QString shownScript, shownTitle, log;
    int tag = -1;
    bool runEnabledAfter = true;
    const bool ok = open(goodFailingGood, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Aktualizator bazy danych SQL"_s);
        shownScript = d.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
        shownTitle = d.findChild<QLabel *>(u"Label1"_s)->text();
        EXPECT_TRUE(d.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText().isEmpty());
        click(d, u"XiButton1"_s);
        click(d, u"XiButton1"_s);
        // Calling the slot directly bypasses the button, which is disabled by now, so the handler
        // itself must also refuse a second run.
        static_cast<TZR_DBTools_Updater &>(d).WykonajClick();
        runEnabledAfter = d.findChild<QWidget *>(u"XiButton1"_s)->isEnabled();
        log = d.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText();
        tag = static_cast<TZR_DBTools_Updater &>(d).Tag;
        click(d, u"XiButton2"_s);
    });

    EXPECT_FALSE(ok) << "a block failed";
    EXPECT_EQ(shownScript, goodFailingGood.join(u'\n'));
    EXPECT_EQ(shownTitle, u"Aktualizacja 12"_s);
    EXPECT_FALSE(runEnabledAfter);
    EXPECT_EQ(tag, 10);
    EXPECT_EQ(log.count(u">Ok"_s), 3);
    EXPECT_EQ(log.count(u">Nie wykonano"_s), 1);
    // Looks for the first Ok after the failing statement's text and requires it to come after the
    // failure mark, which proves that block 004 ran later. If there is no such Ok, indexOf gives
    // -1 and the check fails.
    EXPECT_TRUE(log.indexOf(u">Ok"_s, log.indexOf(u"(NULL)"_s)) > log.indexOf(u">Nie wykonano"_s));
    // Repeated clicks ran nothing twice: the inserts of the good blocks are there once.
    EXPECT_EQ(ids(), (QList<int>{1, 4}));
}

TEST_F(UpdaterWindow, ReportsSuccessOnlyWhenEveryBlockRan)
{
    // The operator never presses the closing button here, so the true result has to come from the
    // run itself.
    const bool ok = open({u"##001 001"_s, u"CREATE TABLE UPD_T (ID INTEGER)"_s, u"##002 001"_s,
                          u"INSERT INTO UPD_T (ID) VALUES (5)"_s},
                         [](QDialog &d) { click(d, u"XiButton1"_s); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids(), (QList<int>{5}));
}

TEST_F(UpdaterWindow, NothingRunsUnlessTheOperatorPressesWykonaj)
{
    int tag = -1;
    EXPECT_FALSE(open(goodFailingGood, [&](QDialog &d) {
        click(d, u"XiButton2"_s);
        tag = static_cast<TZR_DBTools_Updater &>(d).Tag;
    }));
    EXPECT_EQ(tag, 0);
    EXPECT_FALSE(TFUpdateScript::Is_Table(db->db(), u"UPD_T"_s));

    // Without an installed window the tools run nothing either.
    TZR_DBTools::setSQLUpdaterWindow(nullptr);
    EXPECT_FALSE(tools.SQLUpdater(*q, goodFailingGood, u"x"_s));
    EXPECT_FALSE(TFUpdateScript::Is_Table(db->db(), u"UPD_T"_s));
}

TEST_F(UpdaterWindow, AScriptOverTheBlockLimitIsRefusedInTheLog)
{
    QStringList lines;
    // Builds 201 blocks, one more than the limit of 200, with numbers padded to three digits, so 7
    // becomes "##007 001". Only the first block creates the table, so a missing table afterwards
    // proves that not even block 1 ran before the refusal.
    for (int i = 1; i <= 201; ++i)
        lines << u"##%1 001"_s.arg(i, 3, 10, QLatin1Char('0'))
              << (i == 1 ? u"CREATE TABLE UPD_T (ID INTEGER)"_s : u"INSERT INTO UPD_T (ID) VALUES (%1)"_s.arg(i));
    QString log;
    EXPECT_FALSE(open(lines, [&](QDialog &d) {
        click(d, u"XiButton1"_s);
        log = d.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText();
    }));
    EXPECT_TRUE(log.contains(u"200"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u">Ok"_s));
    EXPECT_FALSE(TFUpdateScript::Is_Table(db->db(), u"UPD_T"_s));
}

} // namespace
