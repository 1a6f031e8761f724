// The phrase dictionaries' picks with the forms library's dialogs replaced by scripted answers:
// the parameter block each pick sends, the result it keeps, what a cancelled pick leaves alone,
// dictionary numbers out of range, the menu of dictionaries and a snippet read back from a
// fresh embedded database.
#include "framework/views/tzr_dictionary.h"

#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/tmultifiltr.h"
#include "tests/support/testdatabase.h"

#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What one export received, its texts copied.
struct Call
{
    QString exportName;
    QString handle;
    // For the dictionary picks this holds s1 to s8 in order; for the memo export only the caption.
    QStringList s;
    qint64 i1 = 0, i2 = 0, i3 = 0;
    bool b1 = false, b2 = false;
};

// What the scripted dialog will return. The byte arrays own the texts, because answer() hands out
// bare pointers into them.
struct Answer
{
    qint64 id = 0;
    QByteArray txt1, txt2, txt3;
};

// Builds a scripted answer. An id of 0 stands for a cancelled pick; item matters only to the pick
// that returns a group and an item.
Answer pick(qint64 id, const char *phrase, const char *code, const char *item = "")
{
    return Answer{id, phrase, code, item};
}

class Dictionaries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The titles are given as phrase, remarks, code, but the block sends them as code, phrase,
        // remarks after the name, as the expected lists below show.
        dic.SetDict(4, u"Przyczyny"_s, u"Przyczyna"_s, u"Uwagi"_s, u"Kod"_s);
        // Only a name is given, so that the fallback for a missing phrase title can be seen.
        dic.SetDict(9, u"Działy"_s, QString(), QString(), QString());
        // The name the old_ picks send in place of the current one; the two flags below let their
        // b1 and b2 be expected as true.
        dic.S.D[4].old_c_name = u"Stare przyczyny"_s;
        dic.S.master_edit = true;
        dic.S.old_no_edit_button = true;
        TZR_DICTIONARY::Library lib;
        // The three dictionary exports share one body and differ only in the name they record,
        // which is how a test tells which one was called.
        lib.dicF1 = [this](TDLL_IDR *r, TDLL_DBHandle h, TDLL_Params p) { answer(u"ZDLLDICF1"_s, r, h, p); };
        lib.dicF1Old = [this](TDLL_IDR *r, TDLL_DBHandle h, TDLL_Params p) { answer(u"ZDLLDICF1_OLD"_s, r, h, p); };
        lib.dicC1 = [this](TDLL_IDR *r, TDLL_DBHandle h, TDLL_Params p) { answer(u"ZDLLDICC1"_s, r, h, p); };
        // The memo export has a different shape: it returns the id directly and fills no result
        // block, so its arguments are put into the Call fields by hand.
        lib.slMemo = [this](TDLL_DBHandle h, TDLL_Text caption, std::int32_t nr, bool ed, std::int32_t a,
                            std::int32_t b) {
            Call c;
            c.exportName = u"ZDLLSlMEMO"_s;
            c.handle = QString::fromUtf8(h);
            c.s = {QString::fromUtf8(caption)};
            c.i1 = nr;
            c.i2 = a;
            c.i3 = b;
            c.b1 = ed;
            calls.append(c);
            return static_cast<std::int32_t>(next.id);
        };
        dic.setLibrary(lib);
    }

    // Plays the dialog: records the block it was sent, then fills the result from next.
    void answer(const QString &name, TDLL_IDR *r, TDLL_DBHandle h, const TDLL_Params &p)
    {
        Call c;
        c.exportName = name;
        c.handle = QString::fromUtf8(h);
        // A null pointer is recorded as a visible mark, so a pick that sends null where an empty
        // text is expected fails the comparison.
        for (TDLL_Text t : {p.s1, p.s2, p.s3, p.s4, p.s5, p.s6, p.s7, p.s8})
            c.s << (t ? QString::fromUtf8(t) : u"<null>"_s);
        c.i1 = p.i1;
        c.i2 = p.i2;
        c.i3 = p.i3;
        c.b1 = p.b1;
        c.b2 = p.b2;
        calls.append(c);
        r->id = next.id;
        // These pointers live only until the test assigns next again, so a pick has to copy the
        // texts before it returns.
        r->txt1 = next.txt1.constData();
        r->txt2 = next.txt2.constData();
        r->txt3 = next.txt3.constData();
        r->txt4 = "";
    }

    QString connection = u"stacja"_s;
    // The lambda reads connection at the time of the call, so a test can change the connection
    // after the dictionary has been built.
    TZR_DICTIONARY dic{[this] { return connection; }};
    QList<Call> calls;
    Answer next;
};

TEST_F(Dictionaries, EachPickSendsItsBlock)
{
    struct Case
    {
        const char *name;
        std::function<void(TZR_DICTIONARY &)> pick;
        QString exportName;
        QString handle;
        QStringList s;
        qint64 i1, i2, i3;
        bool b1, b2;
    };
    // Holds four empty texts. After four named ones it completes the eight recorded slots; the old
    // block has one name, so it needs this list plus mid(1), 1 + 4 + 3.
    const QStringList blank3{u""_s, u""_s, u""_s, u""_s};
    // A dictionary pick sends its number in i1. GetSql sends 1 in i1 and i2 with the statement in
    // s5, and CD_GetFraza puts the items' dictionary in s4 and i2 and its third argument in i3.
    const Case cases[] = {
        {"GetFraza: the standard block", [](TZR_DICTIONARY &d) { d.GetFraza(4); }, u"ZDLLDICF1"_s, u"stacja"_s,
         QStringList{u"Przyczyny"_s, u"Kod"_s, u"Przyczyna"_s, u"Uwagi"_s} + blank3, 4, 0, 0, true, false},
        {"no phrase title: the name", [](TZR_DICTIONARY &d) { d.GetFraza(9); }, u"ZDLLDICF1"_s, u"stacja"_s,
         QStringList{u"Działy"_s, u""_s, u"Działy"_s, u""_s} + blank3, 9, 0, 0, true, false},
        {"GetSql: the template mode",
         [](TZR_DICTIONARY &d) { d.GetSql(u"select * from zr_dict where typ = 3 #"_s, u"Okno"_s, u"fk"_s, u"ff"_s,
                                          u"K"_s, u"F"_s, u"U"_s); },
         u"ZDLLDICF1"_s, u"stacja"_s,
         {u"Okno"_s, u"K"_s, u"F"_s, u"U"_s, u"select * from zr_dict where typ = 3 #"_s, u"fk"_s, u"ff"_s, u""_s}, 1, 1,
         0, false, false},
        {"old_GetFraza", [](TZR_DICTIONARY &d) { d.old_GetFraza(4); }, u"ZDLLDICF1_OLD"_s, u"stacja"_s,
         QStringList{u"Stare przyczyny"_s} + blank3 + blank3.mid(1), 4, 0, 0, true, true},
        {"old_GetFrazaEDB: the other connection", [](TZR_DICTIONARY &d) { d.old_GetFrazaEDB(u"inna"_s, 4); },
         u"ZDLLDICF1_OLD"_s, u"inna"_s, QStringList{u"Stare przyczyny"_s} + blank3 + blank3.mid(1), 4, 0, 0, true,
         true},
        {"CD_GetFraza: groups 4, items 9", [](TZR_DICTIONARY &d) { d.CD_GetFraza(4, 9, 77); }, u"ZDLLDICC1"_s,
         u"stacja"_s, QStringList{u"Przyczyny"_s, u"Kod"_s, u"Przyczyna"_s, u"Działy"_s} + blank3, 4, 9, 77, true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.pick(dic);
        // Stops the test here if nothing was recorded, because first() must not be called on an
        // empty list.
        ASSERT_EQ(calls.size(), 1);
        const Call &got = calls.first();
        EXPECT_EQ(got.exportName, c.exportName);
        EXPECT_EQ(got.handle, c.handle);
        EXPECT_EQ(got.s, c.s);
        EXPECT_EQ(got.i1, c.i1);
        EXPECT_EQ(got.i2, c.i2);
        EXPECT_EQ(got.i3, c.i3);
        EXPECT_EQ(got.b1, c.b1);
        EXPECT_EQ(got.b2, c.b2);
    }
}

TEST_F(Dictionaries, PickKeepsTheOutcomeAndCancelClearsIt)
{
    next = pick(12, "Brak materiału", "BM");
    EXPECT_EQ(dic.GetFraza(4), u"Brak materiału"_s);
    EXPECT_EQ(dic.Return_id, 12);
    EXPECT_EQ(dic.Return_kod, u"BM"_s);
    // The markup is the code in bold, a space, then the phrase.
    EXPECT_EQ(dic.Return_Field_HTML, u"<b>BM</b> Brak materiału"_s);

    // An id of 0 must wipe what the pick of 12 left behind, or a caller reading the Return_ fields
    // would take the old phrase for a new choice.
    next = pick(0, "", "");
    EXPECT_EQ(dic.GetFraza(4), u""_s);
    EXPECT_EQ(dic.Return_id, 0);
    EXPECT_EQ(dic.Return_Field, u""_s);
    EXPECT_EQ(dic.Return_kod, u""_s);
    EXPECT_EQ(dic.Return_Field_HTML, u""_s);

    next = pick(5, "Grupa A", "GA", "Pozycja 1");
    // Returns the item, the third text of the answer, while the group stays in Return_Field and
    // its code in Return_kod.
    EXPECT_EQ(dic.CD_GetFraza(4, 9, 0), u"Pozycja 1"_s);
    EXPECT_EQ(dic.Return_id, 5);
    EXPECT_EQ(dic.Return_Field, u"Grupa A"_s);
    EXPECT_EQ(dic.Return_kod, u"GA"_s);
    EXPECT_EQ(dic.Return_Field2, u"Pozycja 1"_s);
    next = pick(0, "", "", "");
    EXPECT_EQ(dic.CD_GetFraza(4, 9, 0), u""_s);
    EXPECT_EQ(dic.Return_Field2, u""_s);
    EXPECT_EQ(dic.Return_kod, u""_s);

    next = pick(31, "Zmiana <A&B>", "Z&");
    // Unlike GetFraza this returns the id, not the phrase. The phrase holds markup characters on
    // purpose: < must come out as &lt; and & as &amp;.
    EXPECT_EQ(dic.GetSql(u"select * from zr_dict #"_s, {}, {}, {}, {}, {}, {}), 31);
    EXPECT_EQ(dic.Return_Field_HTML, u"<b>Z&amp;</b> Zmiana &lt;A&amp;B&gt;"_s) << "markup keeps the texts as text";
}

TEST_F(Dictionaries, MultiEditTakesThePickAndACancelLeavesItAlone)
{
    fw::TMultiEdit edit;
    edit.Fedit()->setText(u"było"_s);
    // A tag other than 0, so that a cancelled pick writing its id into the box would be noticed.
    edit.setTag(3);
    next = pick(0, "", "");
    EXPECT_EQ(dic.ToMultiEdit(4, edit), 0);
    EXPECT_EQ(edit.Fedit()->text(), u"było"_s);
    EXPECT_EQ(edit.Tag(), 3);

    next = pick(12, "Brak materiału", "BM");
    EXPECT_EQ(dic.ToMultiEdit(4, edit), 12);
    EXPECT_EQ(edit.Fedit()->text(), u"Brak materiału"_s);
    EXPECT_EQ(edit.Tag(), 12);

    next = pick(13, "Awaria", "AW");
    // The K_ variant writes the code in brackets, two spaces and the phrase, where ToMultiEdit
    // writes the phrase alone.
    EXPECT_EQ(dic.K_ToMultiEdit(4, edit), 13);
    EXPECT_EQ(edit.Fedit()->text(), u"[AW]  Awaria"_s);
    EXPECT_EQ(edit.Tag(), 13);
}

TEST_F(Dictionaries, FilterPanelKeepsItsChoiceAfterACancelledPick)
{
    fw::TMultiFiltr filter;
    next = pick(12, "Brak materiału", "BM");
    EXPECT_EQ(dic.K_ToMultiFiltr(4, filter), 12);
    EXPECT_EQ(filter.filterMarkup(), u"<b>BM</b> Brak materiału"_s);
    EXPECT_EQ(filter.idd(), 12);

    next = pick(0, "", "");
    // Both variants are cancelled on the same panel, one after the other, and the choice of 12 has
    // to outlive both.
    for (const bool withCode : {true, false}) {
        SCOPED_TRACE(withCode ? "K_ToMultiFiltr" : "ToMultiFiltr");
        EXPECT_EQ(withCode ? dic.K_ToMultiFiltr(4, filter) : dic.ToMultiFiltr(4, filter), 0);
        EXPECT_EQ(filter.filterMarkup(), u"<b>BM</b> Brak materiału"_s);
        EXPECT_EQ(filter.idd(), 12);
    }

    next = pick(14, "Przezbrajanie", "PR");
    EXPECT_EQ(dic.ToMultiFiltr(4, filter), 14);
    EXPECT_EQ(filter.filtr_txt(), u"Przezbrajanie"_s);
    EXPECT_EQ(filter.idd(), 14);
}

TEST_F(Dictionaries, NumbersOutsideTheTableOpenNothing)
{
    // The scripted answer is a successful one, so a pick that opened the dialog by mistake would
    // return 12 or its texts instead of nothing.
    next = pick(12, "Brak materiału", "BM");
    fw::TMultiEdit edit;
    fw::TMultiFiltr filter;
    for (const int nr : {0, -1, 51, 300}) {
        SCOPED_TRACE(nr);
        EXPECT_EQ(dic.GetFraza(nr), u""_s);
        EXPECT_EQ(dic.ToMultiEdit(nr, edit), 0);
        EXPECT_EQ(dic.K_ToMultiEdit(nr, edit), 0);
        EXPECT_EQ(dic.ToMultiFiltr(nr, filter), 0);
        EXPECT_EQ(dic.K_ToMultiFiltr(nr, filter), 0);
        EXPECT_EQ(dic.old_GetFraza(nr), u""_s);
        // CD_GetFraza takes two dictionary numbers, and one bad number in either place is enough
        // to stop it.
        EXPECT_EQ(dic.CD_GetFraza(nr, 4, 0), u""_s);
        EXPECT_EQ(dic.CD_GetFraza(4, nr, 0), u""_s);
        EXPECT_EQ(dic.Return_id, 0);
        dic.SetDict(nr, u"x"_s, {}, {}, {});
    }
    // Checked once after the loop: none of the picks, for any of the four numbers, reached the
    // library.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(edit.Fedit()->text(), u""_s);
}

TEST_F(Dictionaries, MenuListsTheNamedDictionariesInNumberOrder)
{
    // A separate dictionary object, because the fixture's already has numbers 4 and 9, which would
    // add to the two items counted below.
    TZR_DICTIONARY only{[] { return QString(); }};
    TZR_DICTIONARY::Library lib;
    QList<qint64> opened;
    lib.dicF1 = [&](TDLL_IDR *r, TDLL_DBHandle, TDLL_Params p) {
        opened << p.i1;
        r->id = 0;
        // All four texts point to an empty string rather than being left unset, and the id of 0
        // makes the triggered pick a cancelled one.
        r->txt1 = r->txt2 = r->txt3 = r->txt4 = "";
    };
    only.setLibrary(lib);
    // Registered 7 before 3, so the order of the menu can only come from the numbers.
    only.SetDict(7, u"Maszyny & linie"_s, {}, {}, {});
    only.SetDict(3, u"Operatorzy"_s, {}, {}, {});
    only.BuildDictMenu();
    const QList<QAction *> items = only.DpopMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), u"Operatorzy"_s);
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so a real one has
    // to be doubled.
    EXPECT_EQ(items[1]->text(), u"Maszyny && linie"_s) << "no hot key";
    items[1]->trigger();
    EXPECT_EQ(opened, QList<qint64>{7});
    only.BuildDictMenu();
    EXPECT_EQ(only.DpopMenu()->actions().size(), 2) << "built again, not added to";
}

TEST_F(Dictionaries, SnippetTextIsReadForTheChosenId)
{
    TestDatabase db;
    // From here on the dictionary works on the test database, so the snippet can really be read
    // back.
    connection = db.connectionName();
    {
        // The statement commits when it is let go.
        QSqlQuery q(db.db());
        // The row has typ 2, the number later passed to GetMemoSlStr, and the generated id comes
        // back as a result row, which is why next() follows exec().
        ASSERT_TRUE(q.prepare(u"insert into sspec (typ, useto, name, sx) values (2, 1, 'Awaria', ?) returning id"_s));
        q.addBindValue(u"Maszyna stoi.\nWezwać serwis."_s);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        // The scripted memo dialog will return the id of this very row.
        next.id = q.value(0).toLongLong();
    }

    // The three flags arrive in the export as b1, i2 and i3, so true, false, true is recorded as
    // true, 0, 1.
    EXPECT_EQ(dic.GetMemoSlStr(2, u"Teksty"_s, true, false, true), u"Maszyna stoi.\nWezwać serwis."_s);
    EXPECT_EQ(dic.Return_id, next.id);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].handle, db.connectionName());
    EXPECT_EQ(calls[0].s, QStringList{u"Teksty"_s});
    EXPECT_EQ(calls[0].i1, 2);
    EXPECT_TRUE(calls[0].b1);
    EXPECT_EQ(calls[0].i2, 0);
    EXPECT_EQ(calls[0].i3, 1);

    // The row is still in the table; with an id of 0 no text is read and the kept id is cleared.
    next.id = 0;
    EXPECT_EQ(dic.GetMemoSlStr(2, u"Teksty"_s, true, false, false), u""_s);
    EXPECT_EQ(dic.Return_id, 0);
}

} // namespace
