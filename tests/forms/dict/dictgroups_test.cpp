// The two-level dictionary driven through ZDLLDICC1 over a fresh embedded database: the group it
// opens on, the items that follow the group, the pick, and the group and item commands.
#include "forms/shell/qbnforms.h"

#include "dictfixture.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QLineEdit>

using namespace dicttest;
using namespace formtest;

namespace {

// The phrases a grid shows, top to bottom.
QStringList shown(qbn::TVQDBGrid *grid)
{
    QStringList out;
    const int column = grid->properties().columnIndex(u"fraza"_s);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, column).data().toString();
    return out;
}

// Reads the phrase from the current row, whichever column the current index is in.
QString current(qbn::TVQDBGrid *grid)
{
    const int column = grid->properties().columnIndex(u"fraza"_s);
    return grid->model()->index(grid->currentIndex().row(), column).data().toString();
}

// Groups are rows of typ 10 and items rows of typ 11, whose id_o holds the id of their group.
// run() opens the form on these rows.
class DictGroups : public DictDatabase
{
protected:
    void SetUp() override
    {
        alfa = insertDict(10, u"A"_s, u"Alfa"_s);
        beta = insertDict(10, u"B"_s, u"Beta"_s);
        // A typ outside the pair 10 and 11: it must not show among the groups.
        insertDict(12, u"C"_s, u"Obca grupa"_s);
        // a2 goes in before a1, so the expected order a1, a2 comes from sorting and not from the
        // order of insertion.
        insertDict(11, {}, u"a2"_s, {}, alfa);
        insertDict(11, {}, u"a1"_s, {}, alfa);
        b1 = insertDict(11, {}, u"b1"_s, {}, beta);
    }

    // Opens the two-level form once, scripted by the given handler, and returns what the form
    // filled in. Handlers in extra are registered after the main one and serve the forms opened
    // from it, such as the editor and the message box.
    TDLL_IDR run(qint64 findId, const Driver::Handler &form, bool editPanels = true)
    {
        Driver driver;
        driver.on(u"ZR_DIC_C1"_s, form);
        for (const auto &[name, h] : extra)
            driver.on(name, h);
        // Must stay a named local: the scripted forms are opened inside the ZDLLDICC1 call below,
        // and a temporary would be gone by then.
        auto running = driver.start();
        TDLL_Params p;
        p.s1 = "Grupy i pozycje";
        p.s2 = "Kod";
        p.s3 = "Grupa";
        p.s4 = "Pozycja";
        p.i1 = 10;
        p.i2 = 11;
        p.i3 = findId;
        p.b1 = editPanels;
        TDLL_IDR r;
        const QByteArray h = handle();
        ZDLLDICC1(&r, h.constData(), p);
        // Copied out because the driver ends with this call, while the tests check the messages
        // afterwards.
        messages = driver.messages;
        return r;
    }

    qint64 alfa = 0, beta = 0, b1 = 0;
    // Has to be filled before run(), which reads it once at its start.
    std::vector<std::pair<QString, Driver::Handler>> extra;
    QStringList messages;
};

// The id asked for decides the opening group. 0 and an id without a row both fall back to the
// first group, Alfa, and the items must match the group in each case.
TEST_F(DictGroups, OpensOnTheGroupAskedForOrTheFirst)
{
    struct Case
    {
        const char *name;
        qint64 findId;
        QString group;
        QStringList items;
    };
    const Case cases[] = {
        {"none asked", 0, u"Alfa"_s, {u"a1"_s, u"a2"_s}},
        {"the second group", -1, u"Beta"_s, {u"b1"_s}},
        {"a group that does not exist", 9999, u"Alfa"_s, {u"a1"_s, u"a2"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A findId of -1 in the table is only a mark for Beta; it is replaced by the real id here
        // and never reaches the form.
        run(c.findId < 0 ? beta : c.findId, [&](QDialog &d) {
            EXPECT_EQ(d.size(), QSize(612, 519));
            auto *groups = child<qbn::TVQDBGrid>(d, "XDBGrid1");
            auto *items = child<qbn::TVQDBGrid>(d, "XDBGrid2");
            EXPECT_EQ(shown(groups), QStringList({u"Alfa"_s, u"Beta"_s}));
            EXPECT_EQ(current(groups), c.group);
            EXPECT_EQ(shown(items), c.items);
            click(d, "XiButton2");
        });
    }
}

// The result combines two rows: id and txt3 come from the picked item, txt1 and txt2 are the
// phrase and the code of its group.
TEST_F(DictGroups, PickReturnsTheItemWithItsGroup)
{
    const TDLL_IDR r = run(0, [&](QDialog &d) {
        auto *groups = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        auto *items = child<qbn::TVQDBGrid>(d, "XDBGrid2");
        // Groups are sorted by phrase, so row 1 is Beta. The item grid has to be refilled before
        // this call returns, since the next line already reads it.
        groups->setCurrentIndex(groups->model()->index(1, 1));
        EXPECT_EQ(shown(items), QStringList{u"b1"_s}) << "the items follow the group";
        click(d, "XiButton1");
    });
    EXPECT_EQ(r.id, b1);
    EXPECT_EQ(str(r.txt1), "Beta");
    EXPECT_EQ(str(r.txt2), "B");
    EXPECT_EQ(str(r.txt3), "b1");
    EXPECT_EQ(str(r.txt4), "");
}

// A group without items gives nothing to pick: the button leaves the form open and, after cancel,
// the result holds no trace of the group either.
TEST_F(DictGroups, NoItemsNoPick)
{
    const qint64 empty = insertDict(10, u"P"_s, u"Pusta"_s);
    bool stillOpen = false;
    const TDLL_IDR r = run(empty, [&](QDialog &d) {
        click(d, "XiButton1");
        // Must be read between the two clicks, because the second one closes the form.
        stillOpen = d.isVisible();
        click(d, "XiButton2");
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(str(r.txt1), "");
    EXPECT_EQ(str(r.txt3), "");
}

// Two deletes with different ends. Alfa, current on opening, has a1 and a2, so after the question
// it is refused with a second message. Pusta has no items and goes after the question alone. That
// makes three messages in all.
TEST_F(DictGroups, GroupWithItemsIsNotDeleted)
{
    const qint64 empty = insertDict(10, u"P"_s, u"Pusta"_s);
    extra.push_back({u"ZR_DLL_D_D1"_s, [](QDialog &q) {
                         // The question and the refusal come in the same form, so the button is
                         // pressed only where it exists and is visible.
                         if (auto *yes = q.findChild<QWidget *>(u"XiButton1"_s); yes && yes->isVisible())
                             QTest::mouseClick(yes, Qt::LeftButton);
                     }});
    run(0, [&](QDialog &d) {
        auto *groups = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        click(d, "XiButton5");
        EXPECT_EQ(shown(groups), QStringList({u"Alfa"_s, u"Beta"_s, u"Pusta"_s}));
        // Pusta sorts after Alfa and Beta, which puts it in row 2.
        groups->setCurrentIndex(groups->model()->index(2, 1));
        click(d, "XiButton5");
        EXPECT_EQ(shown(groups), QStringList({u"Alfa"_s, u"Beta"_s}));
        click(d, "XiButton2");
    });
    EXPECT_EQ(messages, QStringList({u"Usunąć Alfa"_s, u"Nie można usunąć rekordu \n Do rekordu są przypisane inne rekordy"_s,
                                     u"Usunąć Pusta"_s}));
    // The grids could hide a row that is still stored, so the table itself is counted: 1 for Alfa,
    // 0 for Pusta.
    EXPECT_EQ(column(u"select count(*) from zr_dict where id = "_s + QString::number(alfa)), QStringList{u"1"_s});
    EXPECT_EQ(column(u"select count(*) from zr_dict where id = "_s + QString::number(empty)), QStringList{u"0"_s});
}

// Adds a group, then an item in it, and picks the item. The pick works without moving in either
// grid only because each new row becomes the current one.
TEST_F(DictGroups, AddedGroupAndItemBecomeCurrent)
{
    int editors = 0;
    extra.push_back({u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
                         // Group and item use the same editor form, so the count tells them apart:
                         // the first is the group, the second the item.
                         ++editors;
                         if (editors == 1) {
                             EXPECT_TRUE(child<QWidget>(e, "Edit1")->isVisibleTo(&e)) << "groups have a code";
                             typeText(child<QLineEdit>(e, "Edit1"), u"G"_s);
                             typeText(child<QLineEdit>(e, "Edit2"), u"Gamma"_s);
                         } else {
                             EXPECT_FALSE(child<QWidget>(e, "Edit1")->isVisibleTo(&e)) << "items have none";
                             typeText(child<QLineEdit>(e, "Edit2"), u"g1"_s);
                         }
                         click(e, "XiButton1");
                     }});
    const TDLL_IDR r = run(0, [&](QDialog &d) {
        auto *groups = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        auto *items = child<qbn::TVQDBGrid>(d, "XDBGrid2");
        click(d, "XiButton3");
        EXPECT_EQ(current(groups), u"Gamma"_s);
        // The item grid has already moved to the new group, which is still empty.
        EXPECT_EQ(shown(items), QStringList());
        click(d, "XiButton7");
        EXPECT_EQ(current(items), u"g1"_s);
        click(d, "XiButton1");
    });
    EXPECT_EQ(str(r.txt1), "Gamma");
    EXPECT_EQ(str(r.txt2), "G");
    EXPECT_EQ(str(r.txt3), "g1");
    // For the new item this gives '11', an empty code and 'Gamma', joined as 11::Gamma. A null
    // code would show as 11:-:Gamma, so the test also fixes that an item's code is stored as an
    // empty string.
    EXPECT_EQ(column(u"select typ || ':' || coalesce(kod, '-') || ':' || (select fraza from zr_dict g where g.id = i.id_o) "
                     u"from zr_dict i where id = "_s + QString::number(r.id)),
              QStringList{u"11::Gamma"_s});
}

// Two edit commands open three editors. The first is confirmed unchanged. The second gets a phrase
// that cannot be saved, so a message follows and a third editor opens with the refused text, which
// is then replaced and saved.
TEST_F(DictGroups, ItemEditWritesOnlyAChangedPhraseAndAFailureIsOfferedAgain)
{
    int editors = 0;
    QString offeredAgain;
    extra.push_back({u"ZR_DIC_F1_EDIT"_s, [&](QDialog &e) {
                         ++editors;
                         auto *phrase = child<QLineEdit>(e, "Edit2");
                         if (editors == 1) {
                             EXPECT_EQ(phrase->text(), u"b1"_s);
                         } else if (editors == 2) {
                             // The test depends on 201 characters being too long to store; if the
                             // save succeeded, the third editor would never open.
                             phrase->setText(QString(201, u'y'));
                         } else {
                             offeredAgain = phrase->text();
                             phrase->setText(u"b1 nowa"_s);
                         }
                         click(e, "XiButton1");
                     }});
    run(beta, [&](QDialog &d) {
        auto *items = child<qbn::TVQDBGrid>(d, "XDBGrid2");
        click(d, "XiButton8");
        EXPECT_EQ(column(u"select fraza from zr_dict where id = "_s + QString::number(b1)), QStringList{u"b1"_s});
        // One click covers the refused save, the message and the next editor; it returns only when
        // the edit is over.
        click(d, "XiButton8");
        EXPECT_EQ(current(items), u"b1 nowa"_s);
        click(d, "XiButton2");
    });
    EXPECT_EQ(editors, 3);
    EXPECT_EQ(offeredAgain, QString(201, u'y'));
    // ASSERT, not EXPECT, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Nie udało się zapisać"_s));
    EXPECT_EQ(column(u"select fraza from zr_dict where id = "_s + QString::number(b1)), QStringList{u"b1 nowa"_s});
}

} // namespace
