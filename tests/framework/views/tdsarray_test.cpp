// The dataset-array controller without a database: its texts, the order checks, the scroll
// timer driven tick by tick, and what a slot not in use answers.
#include "framework/views/tdsarray.h"

#include "tests/support/scripteddialog.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The label always carries an icon index and the count, with a colour pair chosen by whether there
// are records. The digits get a blank before the last three and nowhere else, so 1234567 becomes
// "1234 567", while 0 and 1 are padded to two characters. A count of -1 shows a dash and shares
// its colours with 0.
TEST(TDSARRAYTexts, LabelCountShowsTheCountWithItsColours)
{
    const struct
    {
        const char *name;
        int idx;
        int count;
        QString html;
        // Start and end of the colour run, compared with color and colorTo. Red sits in the low
        // byte, so 0x8A8AFF is a light red and 0xB3FFB3 a light green.
        StoredColor::TColor from, to;
    } cases[] = {
        {"Empty", 30, 0, u"&nbsp;<IMG isrc=\"idx:30\"> <b> 0</b> rec."_s, 0x8A8AFF, 0x3535FF},
        {"One", 7, 1, u"&nbsp;<IMG isrc=\"idx:7\"> <b> 1</b> rec."_s, 0xB3FFB3, 0x00F200},
        {"Thousands", 30, 1234, u"&nbsp;<IMG isrc=\"idx:30\"> <b>1 234</b> rec."_s, 0xB3FFB3, 0x00F200},
        {"Millions", 0, 1234567, u"&nbsp;<IMG isrc=\"idx:0\"> <b>1234 567</b> rec."_s, 0xB3FFB3, 0x00F200},
        {"NotRead", 30, -1, u"&nbsp;<IMG isrc=\"idx:30\"> <b>-</b> rec."_s, 0x8A8AFF, 0x3535FF},
    };
    for (const auto &c : cases) {
        const TDSARRAY::LabelLook look = TDSARRAY::labelCountLook(c.idx, c.count);
        EXPECT_EQ(look.html, c.html) << c.name;
        EXPECT_EQ(look.color, c.from) << c.name;
        EXPECT_EQ(look.colorTo, c.to) << c.name;
    }
}

// The comparison is exact, so double blanks and leading blanks count as part of each statement.
// Only table, column and procedure names are put into the text; values stay named parameters that
// the caller has to bind.
TEST(TDSARRAYTexts, StatementsAreWordForWord)
{
    EXPECT_EQ(TDSARRAY::deleteSql(u"sv_comment"_s), u"delete from sv_comment where id = :id"_s);
    EXPECT_EQ(TDSARRAY::procedureSql(u"usun_wpis"_s), u"Execute Procedure usun_wpis(:p)"_s);
    EXPECT_EQ(TDSARRAY::markerResetSql(u"T"_s, u"f"_s), u" UPDATE T  SET f=0"_s);
    // The column names double as parameter names: columns ids and idm are bound as :ids and :idm,
    // here and in the delete below.
    EXPECT_EQ(TDSARRAY::linkInsertSql(u"lnk"_s, u"ids"_s, u"idm"_s), u"Insert into lnk (ids,idm) values(:ids,:idm)"_s);
    EXPECT_EQ(TDSARRAY::linkDeleteSql(u"lnk"_s, u"ids"_s, u"idm"_s),
              u"delete from lnk where ids = :ids and idm=:idm"_s);
    EXPECT_EQ(TDSARRAY::dictionarySql(TDSARRAY::DictionaryKind::Slownik),
              u"select * from slownik where typ = :typ order by upper(fraza)"_s);
    EXPECT_EQ(TDSARRAY::dictionarySql(TDSARRAY::DictionaryKind::Dict),
              u"select * from zr_dict where typ = :typ order by upper(fraza)"_s);
    // The dictionary is joined to itself: the row whose id equals the entry's id_o supplies
    // kategoria. Being a left join, it keeps entries without such a row, with a null category.
    EXPECT_EQ(TDSARRAY::dictionarySql(TDSARRAY::DictionaryKind::DictCategory),
              u"select s2.fraza as kategoria, S1.id,  s1.fraza as fraza from zr_dict S1 "
              u" left join zr_dict S2 on s2.id = s1.id_o "
              u" where s1.typ = :typ order  by upper (s2.fraza), upper( s1.fraza)"_s);
}

// Only the wrapper around the given field goes; everything else stays, blanks included. That is
// why "upper(nazwa ) DESC" turns into "nazwa  DESC" with two blanks: one stood before the bracket,
// one after it. A text that does not wrap the field comes back unchanged.
TEST(TDSARRAYTexts, OrderStringRemoveUpper)
{
    const struct
    {
        const char *name;
        QString text, field, expected;
    } cases[] = {
        {"DescendingClause", u"order by upper(nazwa ) DESC"_s, u"nazwa"_s, u"order by nazwa  DESC"_s},
        {"AscendingClause", u"order by upper(nazwa)"_s, u"nazwa"_s, u"order by nazwa"_s},
        {"UpperInAnyCase", u"order by UPPER(nazwa)"_s, u"nazwa"_s, u"order by nazwa"_s},
        {"OtherField", u"order by upper(nazwa ) DESC"_s, u"czas"_s, u"order by upper(nazwa ) DESC"_s},
        // The field is looked for as written.
        {"FieldCaseMatters", u"order by upper(nazwa)"_s, u"NAZWA"_s, u"order by upper(nazwa)"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDSARRAY::OrderStringRemoveUpper(c.text, c.field), c.expected) << c.name;
}

TEST(TDSARRAYTexts, StoredOrdersMustNameColumns)
{
    // The columns are in upper case and the texts mostly in lower case, so names must match in any
    // case. OPIS_DESC is listed without a column OPIS: cutting its ending off as a direction would
    // make "opis_desc" fail.
    const QStringList columns{u"ID"_s, u"CZAS"_s, u"OPIS_DESC"_s, u"NAZWA"_s};
    const struct
    {
        const char *name;
        QString text;
        bool sortFits, orderFits;
    } cases[] = {
        {"Empty", u""_s, true, true},
        {"GridOrder", u"czas DESC,nazwa"_s, true, false},
        {"GridOrderAsc", u"czas ASC"_s, true, false},
        {"FieldEndingInDesc", u"opis_desc"_s, true, false},
        {"UnknownField", u"czas,haslo"_s, false, false},
        {"Injection", u"czas; drop table log_ev"_s, false, false},
        {"EmptyItem", u"czas,,nazwa"_s, false, false},
        {"OrderClause", u"order by upper(nazwa ) DESC"_s, false, true},
        {"OrderClausePlain", u"order by nazwa  DESC"_s, false, true},
        {"OrderClauseSeveral", u"order by czas desc, upper(nazwa)"_s, false, true},
        {"OrderClauseUnknown", u"order by upper(haslo)"_s, false, false},
        {"OrderClauseSubquery", u"order by (select 1 from rdb$database)"_s, false, false},
        {"OrderClauseTrailer", u"order by czas; delete from log_ev"_s, false, false},
    };
    // Each text goes through both checks, because the two forms exclude each other: a bare column
    // list is refused as an order clause and a clause is refused as a sort string. The empty text
    // alone passes both.
    for (const auto &c : cases) {
        EXPECT_EQ(TDSARRAY::sortStringFits(c.text, columns), c.sortFits) << c.name;
        EXPECT_EQ(TDSARRAY::orderStringFits(c.text, columns), c.orderFits) << c.name;
    }
    // Nothing fits a data set that has no columns yet, except nothing.
    EXPECT_FALSE(TDSARRAY::sortStringFits(u"czas"_s, {}));
    EXPECT_FALSE(TDSARRAY::orderStringFits(u"order by czas"_s, {}));
}

// Scroll handling and the scroll timer on slots whose data sets are never opened.
class TDSARRAYScroll : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctl.onScrollName = [this](const QString &t) { trace << t; };
        // The slot number is captured by value, since the handler is called long after the loop
        // variable is gone. Tests rely on slots 1, 9 and 10 being in use and the others not.
        for (int nr : {1, 9, 10})
            ctl.CreateDS(nr, [this, nr](DataSet &) { scrolls << nr; }, nullptr, u"t"_s);
    }

    TDSARRAY ctl;
    // Texts reported through onScrollName, while scrolls below collects the slot numbers that
    // reached the owners' handlers.
    QStringList trace;
    QList<int> scrolls;
};

// Ticks are made by calling Timer1Timer directly, so the result does not depend on real time. With
// a delay of 3 the handler runs on the fourth tick after the last scroll.
TEST_F(TDSARRAYScroll, TimerHandlerFiresOncePerRunOnTheTickAfterTheDelay)
{
    int fired = 0;
    ctl.ScrollTimerSet(1, [&] { ++fired; }, 3);
    EXPECT_TRUE(ctl.Timer1().isActive());
    EXPECT_EQ(ctl.Timer1().interval(), 100);

    // Three scrolls half a tick apart: each restarts the count.
    ctl.ScrollEvent(1);
    ctl.ScrollEvent(1);
    // This tick is counted, but the scroll that follows sets the count back, so it must not
    // shorten the wait.
    ctl.Timer1Timer();
    ctl.ScrollEvent(1);
    EXPECT_EQ(scrolls, (QList<int>{1, 1, 1}));
    for (int tick = 1; tick <= 3; ++tick) {
        ctl.Timer1Timer();
        EXPECT_EQ(fired, 0) << "tick " << tick;
    }
    ctl.Timer1Timer();
    EXPECT_EQ(fired, 1);
    // Once fired, the slot stays quiet until another scroll arms it, however long the timer goes
    // on.
    for (int tick = 0; tick < 10; ++tick)
        ctl.Timer1Timer();
    EXPECT_EQ(fired, 1);

    ctl.ScrollTimersStop();
    EXPECT_FALSE(ctl.Timer1().isActive());
}

// Both slots share one timer but count separately: delay 0 fires on the first tick, delay 1 on the
// second.
TEST_F(TDSARRAYScroll, TimerServesTheLastSlotsToo)
{
    QList<int> fired;
    ctl.ScrollTimerSet(9, [&] { fired << 9; }, 0);
    ctl.ScrollTimerSet(10, [&] { fired << 10; }, 1);
    ctl.ScrollEvent(9);
    ctl.ScrollEvent(10);
    ctl.Timer1Timer();
    EXPECT_EQ(fired, (QList<int>{9}));
    ctl.Timer1Timer();
    EXPECT_EQ(fired, (QList<int>{9, 10}));
    // A slot without a handler is skipped, a scroll on a slot not in use is no scroll.
    ctl.ScrollEvent(1);
    ctl.ScrollEvent(5);
    ctl.Timer1Timer();
    ctl.Timer1Timer();
    EXPECT_EQ(fired, (QList<int>{9, 10}));
    // Slot 1 appears because its owner's scroll handler runs even without a timer handler; slot 5
    // was never created and leaves nothing.
    EXPECT_EQ(scrolls, (QList<int>{9, 10, 1}));
}

TEST_F(TDSARRAYScroll, ScrollHandlingTracesAndCounts)
{
    ctl.ScrollEvent(9);
    // The call with true adds no trace line and no count; the one with false goes through the
    // scroll handling once, giving lp:2. The ID is 0 because the data set is never opened.
    ctl.E_SEvent(9, true);
    ctl.E_SEvent(9, false);
    EXPECT_EQ(trace, (QStringList{u"master scroll:9"_s, u"scroll A:9 lp:1 ID0"_s, u"master scroll:9"_s,
                                  u"scroll A:9 lp:2 ID0"_s}));
    EXPECT_EQ(ctl.A[9].Scroll_Count, 2);
    EXPECT_TRUE(ctl.A[9].fl_beof);
    // The flag is raised although ScrollTimerSet was never called for this slot: scrolling arms
    // the count by itself.
    EXPECT_TRUE(ctl.A[9].ScrollTimerFlag);
    EXPECT_EQ(ctl.A[9].ScrollTimerCount, 0);

    // Without an owner's handler only the first trace line comes.
    ctl.sa[9] = nullptr;
    trace.clear();
    ctl.ScrollEvent(9);
    EXPECT_EQ(trace, (QStringList{u"master scroll:9"_s}));
}

TEST_F(TDSARRAYScroll, CloseAllFreesEverySlot)
{
    ctl.CloseAll();
    // Slots are numbered from 1, so the last one is SlotCount itself.
    for (int nr = 1; nr <= TDSARRAY::SlotCount; ++nr) {
        EXPECT_FALSE(ctl.A[nr].use) << nr;
        EXPECT_EQ(ctl.DS(nr), nullptr) << nr;
    }
    ctl.ScrollEvent(1);
    EXPECT_TRUE(scrolls.isEmpty());
}

// Views may ask without checking the slot first: text getters give an empty string, numeric ones
// 0, and dates, times and formatted floats six dashes, whatever format was passed.
TEST(TDSARRAYUnused, GettersGiveTheirFixedTexts)
{
    TDSARRAY ctl;
    const QString f = u"czas"_s;
    for (int nr : {0, 1, 10, 11}) {
        EXPECT_EQ(ctl.FBN(nr, f), QString()) << nr;
        EXPECT_EQ(ctl.FBNI(nr, f), 0) << nr;
        EXPECT_EQ(ctl.FBNIasS(nr, f), QString()) << nr;
        EXPECT_FALSE(ctl.FBNL(nr, f)) << nr;
        EXPECT_EQ(ctl.FBNDate(nr, f), u"------"_s) << nr;
        EXPECT_EQ(ctl.FBNDateD(nr, f).days(), 0.0) << nr;
        EXPECT_EQ(ctl.FBNDateTime(nr, f), u"------"_s) << nr;
        EXPECT_EQ(ctl.FBNFloat(nr, f, u"0.00"_s), u"------"_s) << nr;
        EXPECT_EQ(ctl.FBNFloatS(nr, f), 0.0f) << nr;
        EXPECT_EQ(ctl.ID(nr), 0) << nr;
        EXPECT_TRUE(ctl.NoRecord(nr)) << nr;
    }
}

// Both ways of deleting must stop before the confirmation question. Slot 1 was never created, slot
// 2 has no table name, and slot 3 holds more than a plain name, which matters because deleteSql
// puts the name straight into the statement.
TEST(TDSARRAYUnused, DeleteRefusesWithoutSlotOrTable)
{
    // Declared before the controller, which is handed its address, so that it is destroyed after
    // it.
    ScriptedDialog dialog;
    TDSARRAY ctl;
    ctl.setDialog(&dialog);
    ctl.CreateDS(2, nullptr, nullptr, QString());
    ctl.CreateDS(3, nullptr, nullptr, u"log_ev; drop table x"_s);
    const struct
    {
        int nr;
        QString message;
    } cases[] = {{1, u"DS nieaktywny"_s}, {2, u"nie zdefiniowana tabela"_s}, {3, u"nie zdefiniowana tabela"_s}};
    for (const auto &c : cases) {
        dialog.clear();
        EXPECT_FALSE(ctl.RecordDelete(c.nr, u"id"_s)) << c.nr;
        EXPECT_FALSE(ctl.RecordDeleteProcedure(c.nr, u"p"_s, u"id"_s, u"?"_s)) << c.nr;
        // One stop message for each of the two calls above. The check is fatal because the next
        // line takes the first entry of the list.
        ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 2) << c.nr;
        EXPECT_EQ(dialog.calls(u"OK_Stop"_s).at(0).texts.value(0), c.message) << c.nr;
        EXPECT_EQ(dialog.callCount(u"YesNo"_s), 0) << c.nr;
    }
}

} // namespace
