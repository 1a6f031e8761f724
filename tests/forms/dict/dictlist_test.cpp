// The flat dictionary lists over a fresh embedded database: the rows each mode and filter state
// reads; the pick, cancel and the list's commands driven through ZDLLDICF1 and ZDLLDICF1_OLD.
#include "forms/shell/qbnforms.h"

#include "dictfixture.h"
#include "forms/dict/dictstatements.h"
#include "forms/dict/tzr_dic_f1.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

using namespace dicttest;
using namespace formtest;
using qbn::DictMode;

namespace {

// Seeds the newer table zr_dict with dictionaries 5 and 6 and the older table slownik with 3 and
// 4, so each list has foreign rows that it must leave out. phrases() runs a statement without a
// form; block() prepares the parameters for the exported calls.
class DictLists : public DictDatabase
{
protected:
    void SetUp() override
    {
        // The order of insertion differs from the order by phrase, which is awaria prasy,
        // Czyszczenie, Zgrzewanie. Row numbers in the tests below follow the phrase order. The
        // lower-case awaria would come last if the sort looked at case.
        zgrzewanie = insertDict(5, u"A1"_s, u"Zgrzewanie"_s, u"uw1"_s);
        awaria = insertDict(5, u"B2"_s, u"awaria prasy"_s);
        czyszczenie = insertDict(5, u"AB"_s, u"Czyszczenie"_s);
        inna = insertDict(6, u"X"_s, u"Inna"_s);
        insertOld(3, u"Pierwsza"_s);
        insertOld(3, u"Druga"_s);
        insertOld(4, u"Obca"_s);
    }

    // Runs a list statement with its bound values and returns the FRAZA column in the order the
    // database gave it. If the statement does not open, its SQL is printed with the error.
    QStringList phrases(const qbn::DictStatement &st)
    {
        DataSet ds(db.connectionName());
        ds.setSelectSql(st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        EXPECT_TRUE(ds.open()) << ds.lastError().toStdString() << "\n" << st.sql.toStdString();
        QStringList out;
        const int f = ds.fieldIndex(u"FRAZA"_s);
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.value(row, f).toString();
        return out;
    }

    // Parameters for one list: nr is the dictionary, mode chooses how rows are read, sk and su are
    // the titles of the code and remarks columns. An empty sk gives a list without codes, an empty
    // su one without remarks. Template mode also needs s5, which the caller sets.
    TDLL_Params block(int nr, int mode, bool editPanel, const char *sk = "Kod", const char *su = "")
    {
        TDLL_Params p;
        p.s1 = "Przyczyny postojów";
        p.s2 = sk;
        p.s3 = "Fraza";
        p.s4 = su;
        p.i1 = nr;
        p.i2 = mode;
        p.b1 = editPanel;
        return p;
    }

    qint64 zgrzewanie = 0, awaria = 0, czyszczenie = 0, inna = 0;
};

// In a template each # marks the place for the filter condition. With no filter the mark is
// removed, and a template without a mark is run as it stands. Template cases pass number 1
// although they read typ 5 or 6: there the select alone decides the rows.
TEST_F(DictLists, EachModeAndFilterReadsItsRows)
{
    // Two marks, to show that the filter reaches both. Phrase filter "a" drops Czyszczenie, the
    // one phrase without that letter; code filter "x" leaves only Inna.
    const QString both = u"select * from zr_dict where (typ = 5 #) or (typ = 6 #) order by id"_s;
    struct Case
    {
        const char *name;
        DictMode mode;
        int nr;
        QString templ;
        qbn::DictFilter filter;
        QStringList expected;
        // Set where the order of rows is not part of the check; the result is then sorted before
        // comparing.
        bool sortResult = false;
    };
    // Filters match anywhere in the value and ignore case: code "b" finds both B2 and AB, and
    // phrase "PRAS" finds awaria prasy. The older table gets the filter "zzz", which fits no
    // phrase, and still returns both its rows.
    const Case cases[] = {
        {"table, no filter: by phrase, any case", DictMode::Table, 5, {}, {}, {u"awaria prasy"_s, u"Czyszczenie"_s, u"Zgrzewanie"_s}},
        {"table, code filter, any case", DictMode::Table, 5, {}, {u"a"_s, {}}, {u"Czyszczenie"_s, u"Zgrzewanie"_s}},
        {"table, phrase filter", DictMode::Table, 5, {}, {{}, u"PRAS"_s}, {u"awaria prasy"_s}},
        {"table, phrase not found", DictMode::Table, 5, {}, {{}, u"zzz"_s}, {}},
        {"table, other dictionary", DictMode::Table, 6, {}, {}, {u"Inna"_s}},
        {"template, code filter", DictMode::Template, 1, u"select * from zr_dict where typ = 5 # order by id"_s,
         {u"b"_s, {}}, {u"awaria prasy"_s, u"Czyszczenie"_s}},
        {"template, no filter: the mark goes", DictMode::Template, 1, u"select * from zr_dict where typ = 5 # order by id"_s,
         {}, {u"Zgrzewanie"_s, u"awaria prasy"_s, u"Czyszczenie"_s}},
        {"template, phrase filter at both marks", DictMode::Template, 1, both, {{}, u"a"_s},
         {u"Zgrzewanie"_s, u"awaria prasy"_s, u"Inna"_s}},
        {"template, code filter at both marks", DictMode::Template, 1, both, {u"x"_s, {}}, {u"Inna"_s}},
        {"template without a mark ignores the filter", DictMode::Template, 1, u"select * from zr_dict where typ = 6"_s,
         {u"zz"_s, u"zz"_s}, {u"Inna"_s}},
        {"older table: no filter at all", DictMode::OldTable, 3, {}, {{}, u"zzz"_s}, {u"Druga"_s, u"Pierwsza"_s}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got = phrases(qbn::DictStatements::list(c.mode, c.nr, c.templ, c.filter));
        if (c.sortResult)
            got.sort();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(DictLists, FilterValuesAreBoundNeverSpliced)
{
    // A quote in a filter is a character to look for, not the end of a literal.
    const auto st = qbn::DictStatements::list(DictMode::Table, 5, {}, {{}, u"' or 1=1 --"_s});
    // The typed text may appear only among the parameters, not in the SQL.
    EXPECT_FALSE(st.sql.contains(u"1=1"_s));
    // Run as well, because no phrase contains this text: the correct answer is an empty list,
    // while a condition that took effect as SQL could let rows through.
    EXPECT_EQ(phrases(st), QStringList());
}

// Three runs of the list, each with its own driver: a pick, a cancel, and the pick button on an
// empty list. In the last two the result must keep id 0.
TEST_F(DictLists, PickReturnsTheRowAndCancelReturnsNothing)
{
    const QByteArray h = handle();
    {
        Driver driver;
        driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), u"Przyczyny postojów"_s);
            EXPECT_EQ(d.width(), 330) << "no remarks column";
            auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
            // An ASSERT inside a handler leaves only the handler, not the test, so the checks
            // after the exported call still run.
            ASSERT_TRUE(grid);
            ASSERT_EQ(grid->model()->rowCount(), 3);
            // Row 1 in phrase order is Czyszczenie, with code AB.
            grid->setCurrentIndex(grid->model()->index(1, 1));
            click(d, "XiButton1");
        });
        auto running = driver.start();
        TDLL_IDR r;
        ZDLLDICF1(&r, h.constData(), block(5, 0, false));
        EXPECT_EQ(r.id, czyszczenie);
        EXPECT_EQ(str(r.txt1), "Czyszczenie");
        EXPECT_EQ(str(r.txt2), "AB");
        EXPECT_EQ(str(r.txt3), "");
        EXPECT_EQ(str(r.txt4), "");
    }
    {
        Driver driver;
        driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) { click(d, "XiButton2"); });
        auto running = driver.start();
        TDLL_IDR r;
        ZDLLDICF1(&r, h.constData(), block(5, 0, false, "Kod", "Uwagi"));
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(str(r.txt1), "");
        EXPECT_EQ(str(r.txt2), "");
    }
    {
        // "OK" on an empty list picks nothing and keeps the list open.
        Driver driver;
        bool stillOpen = false;
        driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
            click(d, "XiButton1");
            stillOpen = d.isVisible();
        });
        auto running = driver.start();
        TDLL_IDR r;
        // No row has typ 17, so this list opens empty.
        ZDLLDICF1(&r, h.constData(), block(17, 0, false));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(r.id, 0);
    }
}

// The second press alone must not close the list; the pick happens on the release that follows.
// The events are therefore sent one by one, with a look at the form in between.
TEST_F(DictLists, DoubleClickPicksTheRowWhenTheButtonIsReleased)
{
    Driver driver;
    bool openAfterDoubleClick = false;
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        ASSERT_TRUE(grid);
        const int phrase = grid->properties().columnIndex(u"fraza"_s);
        // visualRect gives viewport coordinates, so the point can be used directly for events sent
        // to the viewport. Row 2 in phrase order is Zgrzewanie.
        const QPoint cell = grid->visualRect(grid->model()->index(2, phrase)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell, grid->viewport()->mapToGlobal(cell),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the next line sees the state after the double click and
        // before the release.
        QApplication::sendEvent(grid->viewport(), &doubleClick);
        openAfterDoubleClick = d.isVisible();
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    });
    auto running = driver.start();
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1(&r, h.constData(), block(5, 0, false));
    EXPECT_TRUE(openAfterDoubleClick);
    EXPECT_EQ(r.id, zgrzewanie);
    EXPECT_EQ(str(r.txt1), "Zgrzewanie");
}

// Only one filter acts at a time. With "pras" one row is left, awaria prasy with code B2. Typing
// "a" in the code field then finds A1 and AB, two rows; if the phrase still counted, there would
// be none.
TEST_F(DictLists, TypingInOneFilterEmptiesTheOtherAndColoursBoth)
{
    Driver driver;
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        auto *code = child<QLineEdit>(d, "Edit1");
        auto *phrase = child<QLineEdit>(d, "Edit2");
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        ASSERT_TRUE(code && phrase && grid);
        // The colour is read from the palette's Base role, the background of a line edit.
        const auto base = [](QLineEdit *e) { return e->palette().color(QPalette::Base).name(); };
        typeText(phrase, u"pras"_s);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(base(phrase), u"#a4ffa4"_s) << "text and rows found: light green";
        typeText(code, u"a"_s);
        EXPECT_EQ(phrase->text(), u""_s);
        EXPECT_EQ(grid->model()->rowCount(), 2) << "by code only";
        EXPECT_EQ(base(phrase), u"#ffffff"_s);
        // None of the codes A1, B2 and AB contains a q, so the grid empties and the field turns
        // red.
        typeText(code, u"q"_s);
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_EQ(base(code), u"#ffa4a4"_s) << "text and nothing found: light red";
        click(d, "XiButton2");
    });
    auto running = driver.start();
    TDLL_IDR r;
    const QByteArray h = handle();
    // The result is not checked; what matters here is asserted while the form is open.
    ZDLLDICF1(&r, h.constData(), block(5, 0, false));
}

// Two separate effects in one list. The select has no mark, so the filter panel is hidden. The
// code title is empty, so the code field is hidden and the phrase field moves left to x = 32.
TEST_F(DictLists, TemplateWithoutMarkHidesTheFilterAndCodelessListMovesIt)
{
    Driver driver;
    bool panelVisible = true;
    int phraseLeft = 0;
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        // isVisibleTo asks whether the widget would show inside the dialog. Both values are read
        // before the click, while the form is still open.
        panelVisible = child<QWidget>(d, "Panel2")->isVisibleTo(&d);
        phraseLeft = child<QWidget>(d, "Edit2")->x();
        EXPECT_FALSE(child<QWidget>(d, "Edit1")->isVisibleTo(&d));
        EXPECT_EQ(child<qbn::TVQDBGrid>(d, "XDBGrid1")->model()->rowCount(), 1);
        click(d, "XiButton1");
    });
    auto running = driver.start();
    // Mode 1 reads the select from s5. It returns the single row of typ 6, so the pick needs no
    // move in the grid.
    TDLL_Params p = block(1, 1, false, "");
    p.s5 = "select * from zr_dict where typ = 6";
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1(&r, h.constData(), p);
    EXPECT_FALSE(panelVisible);
    EXPECT_EQ(phraseLeft, 32);
    EXPECT_EQ(r.id, inna);
    EXPECT_EQ(str(r.txt1), "Inna");
}

// The new row must be found by the id its own insert returned. Looking for the highest id in the
// table would give 1000, a row of dictionary 4 that this list does not show.
TEST_F(DictLists, AddingToTheOlderTableMovesToTheNewRowByItsReturnedId)
{
    // Another dictionary's row holds the table's highest ID; the list must still go to ours.
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"insert into slownik (id, typ, fraza) values (1000, 4, 'Wysoka')"_s))
            << q.lastError().text().toStdString();
    }
    Driver driver;
    QString current;
    driver.on(u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
        EXPECT_FALSE(child<QWidget>(e, "Edit1")->isVisibleTo(&e)) << "the older table has no code";
        typeText(child<QLineEdit>(e, "Edit2"), u"Trzecia ąę"_s);
        click(e, "XiButton1");
    });
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        // The editor's handler runs inside this click. When the click returns, the row is written
        // and the list has moved, so the current row can be read at once.
        click(d, "XiButton3");
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        current = grid->model()->index(grid->currentIndex().row(), grid->properties().columnIndex(u"fraza"_s)).data().toString();
        click(d, "XiButton1");
    });
    auto running = driver.start();
    TDLL_Params p = block(3, 0, true);
    p.s1 = "Stary słownik";
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1_OLD(&r, h.constData(), p);
    EXPECT_EQ(current, u"Trzecia ąę"_s);
    EXPECT_EQ(str(r.txt1), "Trzecia ąę");
    // Guards against the foreign row; the next check ties the returned id to the row with the
    // typed phrase.
    EXPECT_NE(r.id, 1000);
    EXPECT_EQ(column(u"select id from slownik where fraza = 'Trzecia ąę'"_s), QStringList{QString::number(r.id)});
    // Two seeded rows and the new one make 3, so the row went into dictionary 3.
    EXPECT_EQ(column(u"select count(*) from slownik where typ = 3"_s), QStringList{u"3"_s});
}

// A refused insert must lose nothing the user typed. The first editor sends code K9 with a phrase
// that is too long; after the message a second one opens with both values, and only the phrase is
// corrected.
TEST_F(DictLists, FailedInsertSaysWhyAndOffersTheTypedTextAgain)
{
    Driver driver;
    // As in the group test, 201 characters must be more than the phrase column takes; otherwise no
    // second editor opens.
    const QString tooLong(201, u'x');
    int editors = 0;
    QString offeredAgain;
    driver.on(u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
        ++editors;
        auto *code = child<QLineEdit>(e, "Edit1");
        auto *phrase = child<QLineEdit>(e, "Edit2");
        if (editors == 1) {
            typeText(code, u"K9"_s);
            phrase->setText(tooLong);
        } else {
            offeredAgain = phrase->text();
            EXPECT_EQ(code->text(), u"K9"_s);
            phrase->setText(u"Krótka"_s);
        }
        click(e, "XiButton1");
    });
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        click(d, "XiButton3");
        // The list stands on the new row, so this picks it without choosing it first.
        click(d, "XiButton1");
    });
    auto running = driver.start();
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1(&r, h.constData(), block(5, 0, true));
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(offeredAgain, tooLong);
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_TRUE(driver.messages[0].startsWith(u"Nie udało się zapisać"_s)) << driver.messages[0].toStdString();
    EXPECT_EQ(str(r.txt1), "Krótka");
    EXPECT_EQ(str(r.txt2), "K9");
    EXPECT_EQ(column(u"select fraza from zr_dict where id = "_s + QString::number(r.id)), QStringList{u"Krótka"_s});
}

// Return on empty fields brings a message and keeps the editor open; Escape then leaves without
// writing. Which fields are required, and so the wording of the message, depends on whether the
// list has a code title.
TEST_F(DictLists, EditorRequiresItsFieldsAndEscapeCancels)
{
    struct Case
    {
        const char *name;
        const char *sk;
        QString code;
        QString expectedMessage;
    };
    const Case cases[] = {
        {"with a code title", "Kod", u""_s, u"Pola KOD i Nawza są wymagane"_s},
        {"without one", "", u""_s, u"Pole NAzwa jest wymagane"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        bool stayedOpen = false;
        driver.on(u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
            child<QLineEdit>(e, "Edit2")->setFocus();
            key(e, Qt::Key_Return);
            stayedOpen = e.isVisible();
            key(e, Qt::Key_Escape);
        });
        driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
            click(d, "XiButton3");
            click(d, "XiButton2");
        });
        auto running = driver.start();
        TDLL_IDR r;
        const QByteArray h = handle();
        ZDLLDICF1(&r, h.constData(), block(5, 0, true, c.sk));
        EXPECT_TRUE(stayedOpen);
        // Exactly one message: Escape with nothing entered asks no question.
        EXPECT_EQ(driver.messages, QStringList{c.expectedMessage});
        // The 4 rows are the seeded ones, three of typ 5 and one of typ 6.
        EXPECT_EQ(column(u"select count(*) from zr_dict"_s), QStringList{u"4"_s}) << "nothing written";
    }
}

// Edits the last row, then deletes the first, in one session of the list, with the remarks column
// on.
TEST_F(DictLists, EditAndDeleteWorkOnTheCurrentRow)
{
    Driver driver;
    int questions = 0;
    driver.on(u"ZR_DLL_D_D1"_s, [&](QDialog &q) {
        ++questions;
        click(q, "XiButton1");
    });
    driver.on(u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
        auto *phrase = child<QLineEdit>(e, "Edit2");
        auto *remarks = child<QLineEdit>(e, "Edit3");
        EXPECT_EQ(phrase->text(), u"Zgrzewanie"_s);
        EXPECT_EQ(remarks->text(), u"uw1"_s);
        phrase->setText(u"Zgrzewanie punktowe"_s);
        click(e, "XiButton1");
    });
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        // Row 2 is Zgrzewanie. Its new phrase, Zgrzewanie punktowe, still sorts last, so the row
        // number holds after the edit.
        grid->setCurrentIndex(grid->model()->index(2, 1));
        click(d, "XiButton4");
        EXPECT_EQ(grid->currentIndex().row(), 2) << "the list stays on the edited row";
        // Row 0 is awaria prasy, the name expected in the question.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        click(d, "XiButton5");
        EXPECT_EQ(grid->model()->rowCount(), 2);
        click(d, "XiButton2");
    });
    auto running = driver.start();
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1(&r, h.constData(), block(5, 0, true, "Kod", "Uwagi"));
    EXPECT_EQ(questions, 1);
    // The only message is the delete question, so the edit was saved without one.
    EXPECT_EQ(driver.messages, QStringList{u"usunąć awaria prasy"_s});
    // Ordered by id, so the edited row comes first although its phrase sorts last.
    EXPECT_EQ(column(u"select fraza from zr_dict where typ = 5 order by id"_s),
              QStringList({u"Zgrzewanie punktowe"_s, u"Czyszczenie"_s}));
}

// The delete is confirmed but the database refuses it. The user must see the database's own
// reason, and the grid and the table must both keep three rows.
TEST_F(DictLists, FailedDeleteSaysWhyAndKeepsTheRow)
{
    // The exception comes first because the trigger refers to it by name. The trigger has no
    // condition, so it stops each delete from zr_dict.
    for (const QString &ddl : {u"create exception e_kept 'Wpis jest w użyciu'"_s,
                               u"create trigger zr_dict_keep for zr_dict before delete as begin "
                               u"exception e_kept; end"_s}) {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(ddl)) << q.lastError().text().toStdString();
    }
    Driver driver;
    driver.on(u"ZR_DLL_D_D1"_s, [&](QDialog &q) {
        // This handler also gets the failure message, which comes in the same form as the
        // question, hence the check that the button is there to press.
        if (auto *yes = q.findChild<QWidget *>(u"XiButton1"_s); yes && yes->isVisible())
            QTest::mouseClick(yes, Qt::LeftButton);
    });
    // Starts at -1, so a list handler that never ran cannot pass for the expected 3.
    int rowsAfter = -1;
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        click(d, "XiButton5");
        rowsAfter = child<qbn::TVQDBGrid>(d, "XDBGrid1")->model()->rowCount();
        click(d, "XiButton2");
    });
    auto running = driver.start();
    TDLL_IDR r;
    const QByteArray h = handle();
    ZDLLDICF1(&r, h.constData(), block(5, 0, true));
    EXPECT_EQ(rowsAfter, 3);
    ASSERT_EQ(driver.messages.size(), 2);
    // No row was chosen, so the question names the first one in phrase order.
    EXPECT_EQ(driver.messages[0], u"usunąć awaria prasy"_s);
    EXPECT_TRUE(driver.messages[1].startsWith(u"Nie udało się zapisać"_s));
    EXPECT_TRUE(driver.messages[1].contains(u"Wpis jest w użyciu"_s)) << driver.messages[1].toStdString();
    EXPECT_EQ(column(u"select count(*) from zr_dict where typ = 5"_s), QStringList{u"3"_s});
}

} // namespace
