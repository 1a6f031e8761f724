// The text-snippet list driven through ZDLLSlMEMO over a fresh embedded database: the pick, the
// empty list, the cuts of a stored snippet, a failed write and the delete.
#include "forms/shell/qbnforms.h"

#include "dictfixture.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace dicttest;
using namespace formtest;

namespace {

// Snippets live in sspec, where typ is the number of the list they belong to. A test starts its
// driver first and then calls run(), which returns when the list closes.
class Snippets : public DictDatabase
{
protected:
    // Returns the new id, or 0 when the insert gave no row. useto is always written as 1 here.
    qint64 insertSnippet(int typ, const QString &name, const QString &sx)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into sspec (typ, useto, name, sx) values (?, 1, ?, ?) returning id"_s));
        q.addBindValue(typ);
        q.addBindValue(name);
        q.addBindValue(sx);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    // Returns the id of the picked snippet, or 0 when nothing was picked.
    std::int32_t run(int listNo, bool editPanel = true)
    {
        const QByteArray h = handle();
        return ZDLLSlMEMO(h.constData(), "Teksty", listNo, editPanel, 1, 0);
    }
};

// The list sorts by name, so Awaria comes first although it was inserted second, and it is current
// on opening: its text shows and it is picked without a move. Of the number 0x7F02 only 0x02
// counts, so list 2 opens and the snippet of list 3 stays out.
TEST_F(Snippets, PickShowsTheTextAndReturnsTheId)
{
    insertSnippet(2, u"Zmiana"_s, u"Tekst zmiany"_s);
    const qint64 awaria = insertSnippet(2, u"Awaria"_s, u"Maszyna stoi.\nWezwać serwis."_s);
    insertSnippet(3, u"Obca lista"_s, u"x"_s);
    Driver driver;
    QStringList names;
    QString shown;
    driver.on(u"ZR_DLL_SlownikMemo"_s, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Teksty"_s);
        EXPECT_EQ(d.size(), QSize(711, 483));
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        const int nameColumn = grid->properties().columnIndex(u"name"_s);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, nameColumn).data().toString();
        shown = child<QPlainTextEdit>(d, "Memo1")->toPlainText();
        click(d, "XiButton1");
    });
    auto running = driver.start();
    // The list number is the low byte.
    EXPECT_EQ(run(0x7F02), awaria);
    EXPECT_EQ(names, QStringList({u"Awaria"_s, u"Zmiana"_s}));
    EXPECT_EQ(shown, u"Maszyna stoi.\nWezwać serwis."_s);
}

// Two ways to the same 0: list 9 has no snippets to pick, while list 2 has one but is cancelled.
TEST_F(Snippets, EmptyListOrCancelReturnsZero)
{
    insertSnippet(2, u"Zmiana"_s, u"Tekst"_s);
    struct Case
    {
        const char *name;
        int listNo;
        const char *button;
    };
    for (const Case c : {Case{"OK on an empty list", 9, "XiButton1"}, Case{"cancel", 2, "XiButton2"}}) {
        SCOPED_TRACE(c.name);
        Driver driver;
        driver.on(u"ZR_DLL_SlownikMemo"_s, [&](QDialog &d) { click(d, c.button); });
        auto running = driver.start();
        EXPECT_EQ(run(c.listNo), 0);
    }
}

// Name and text are each one character too long. They are cut on saving instead of being refused,
// and the list moves to the new snippet, which is then picked.
TEST_F(Snippets, AddedSnippetIsCutStoredAndPicked)
{
    // 199 + 2 = 201 characters. The cut at 200 keeps Ż and drops Ź, so it has to count characters:
    // both letters take two bytes in UTF-8, and a count in bytes would end elsewhere.
    const QString longName = QString(199, u'n') + u"ŻŹ"_s;
    // 2 + 29999 = 30001 characters, of which the last t is lost. The two accented letters at the
    // front would shift a cut made in bytes.
    const QString longText = u"ąę"_s + QString(29999, u't');
    Driver driver;
    QString current;
    driver.on(u"ZR_DLL_SlownikMemo_Edit"_s, [&](QDialog &e) {
        EXPECT_EQ(e.windowTitle(), u"Dodaj"_s);
        child<QLineEdit>(e, "Edit1")->setText(longName);
        child<QPlainTextEdit>(e, "Memo1")->setPlainText(longText);
        click(e, "XiButton1");
    });
    driver.on(u"ZR_DLL_SlownikMemo"_s, [&](QDialog &d) {
        click(d, "XiButton3");
        current = child<QPlainTextEdit>(d, "Memo1")->toPlainText();
        click(d, "XiButton1");
    });
    auto running = driver.start();
    const std::int32_t id = run(4);
    // Stops the test here on failure, since the queries below are built from this id.
    ASSERT_GT(id, 0);
    EXPECT_EQ(current, longText.left(30000)) << "the list moved to the new snippet";
    const QString where = u" from sspec where id = "_s + QString::number(id);
    EXPECT_EQ(column(u"select name"_s + where), QStringList{longName.left(200)});
    EXPECT_EQ(column(u"select sx"_s + where), QStringList{longText.left(30000)});
    EXPECT_EQ(column(u"select typ || '/' || useto"_s + where), QStringList{u"4/1"_s});
}

// One edit command opens two editors. In the first, an empty name is stopped by the form, which
// stays open, and then a name refused by the database closes it with a message. The second offers
// the refused name and text again and saves under another name.
TEST_F(Snippets, NameIsRequiredAndAFailedWriteOffersTheTextAgain)
{
    const qint64 id = insertSnippet(2, u"Zmiana"_s, u"Tekst"_s);
    // The database refuses one name, as it may refuse any write.
    for (const QString &ddl : {u"create exception e_refused 'Nazwa odrzucona'"_s,
                               u"create trigger sspec_refuse for sspec before update as begin "
                               u"if (new.name = 'Zakazana') then exception e_refused; end"_s}) {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(ddl)) << q.lastError().text().toStdString();
    }
    Driver driver;
    int editors = 0;
    QString offeredAgain;
    driver.on(u"ZR_DLL_SlownikMemo_Edit"_s, [&](QDialog &e) {
        ++editors;
        auto *name = child<QLineEdit>(e, "Edit1");
        auto *text = child<QPlainTextEdit>(e, "Memo1");
        if (editors == 1) {
            EXPECT_EQ(e.windowTitle(), u"Edytuj"_s);
            EXPECT_EQ(text->toPlainText(), u"Tekst"_s);
            // The field was filled from the stored row, so it has to be cleared to reach the check
            // for a missing name.
            name->clear();
            click(e, "XiButton1");
            EXPECT_TRUE(e.isVisible()) << "no name: the editor stays";
            text->setPlainText(u"Nowy tekst"_s);
            name->setText(u"Zakazana"_s);
            click(e, "XiButton1");
        } else {
            offeredAgain = text->toPlainText();
            EXPECT_EQ(name->text(), u"Zakazana"_s);
            name->setText(u"Zmiana 2"_s);
            click(e, "XiButton1");
        }
    });
    driver.on(u"ZR_DLL_SlownikMemo"_s, [&](QDialog &d) {
        click(d, "XiButton4");
        click(d, "XiButton2");
    });
    auto running = driver.start();
    // The list itself is cancelled, so nothing is picked, yet the edit stays saved, as the last
    // check shows.
    EXPECT_EQ(run(2), 0);
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(offeredAgain, u"Nowy tekst"_s);
    // One message for the missing name and one for the refused write; the size is asserted first
    // because both are read by index.
    ASSERT_EQ(driver.messages.size(), 2);
    EXPECT_EQ(driver.messages[0], u"Pole nazwa jest wymagane "_s);
    EXPECT_TRUE(driver.messages[1].startsWith(u"Nie udało się zapisać"_s));
    EXPECT_EQ(column(u"select name || ':' || sx from sspec where id = "_s + QString::number(id)),
              QStringList{u"Zmiana 2:Nowy tekst"_s});
}

// The question must name the snippet, and only the yes button may remove it.
TEST_F(Snippets, DeleteAsksByName)
{
    insertSnippet(2, u"Zmiana"_s, u"Tekst"_s);
    // The order matters: both passes share one database, so "no" has to come first and leave the
    // row for "yes" to delete.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Driver driver;
        driver.on(u"ZR_DLL_D_D1"_s, [&](QDialog &q) { click(q, yes ? "XiButton1" : "XiButton2"); });
        driver.on(u"ZR_DLL_SlownikMemo"_s, [&](QDialog &d) {
            click(d, "XiButton5");
            click(d, "XiButton2");
        });
        auto running = driver.start();
        run(2);
        // The same question in both passes also shows that the snippet was still listed in the
        // second.
        EXPECT_EQ(driver.messages, QStringList{u"usunąć Zmiana"_s});
        EXPECT_EQ(column(u"select count(*) from sspec"_s), QStringList{yes ? u"0"_s : u"1"_s});
    }
}

} // namespace
