/*
 * Checks an in-memory table that is set up in two phases: fields are declared in slots, some as
 * grid columns and some hidden, and CreateDS then closes the list and lets rows be appended.
 * Values go in and out by field name on the current row, so a row has to be appended first. The
 * month fixture pairs shown texts with hidden integer fields, which sorting uses, and logs the
 * rows reported through ExtScroll. Parameterized suites run the setters, sorts and navigation over
 * lists of cases.
 */
#include "framework/views/memtable/memorytable.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The month report's columns: shown texts with hidden integer twins behind three of them.
void addMonthColumns(MemoryTable &t)
{
    // SetGridFieldParam acts on the field added last, so it has to follow its GAddStr directly,
    // before the hidden twin is added. A twin is named after its text field with _i appended and
    // takes the next slot. The ASSERT macros return from the function they stand in, which is why
    // this one is void.
    ASSERT_TRUE(t.GAddStr(u"nrw"_s, 100, u"Dzień"_s, 50));
    ASSERT_TRUE(t.GAddStr(u"zmiana"_s, 100, u"Zmiana"_s, 90));
    ASSERT_TRUE(t.GAddStr(u"count"_s, 100, u"Licznik"_s, 110));
    t.SetGridFieldParam(true, true, StoredColor::clBlack);
    ASSERT_TRUE(t.AddInt(u"count_i"_s));
    ASSERT_TRUE(t.GAddStr(u"t_p"_s, 100, u"Czas Pracy"_s, 110));
    t.SetGridFieldParam(true, true, StoredColor::clBlack);
    ASSERT_TRUE(t.AddInt(u"t_p_i"_s));
    ASSERT_TRUE(t.GAddStr(u"t_mp"_s, 100, u"Czas Mikropostojów"_s, 110));
    t.SetGridFieldParam(true, true, StoredColor::clBlack);
    ASSERT_TRUE(t.AddInt(u"t_mp_i"_s));
}

// tp and tpI give the same duration as text and in seconds: 1D 01:00:00 is 86400 + 3600 = 90000.
struct Row
{
    QString label;
    QString count;
    int countI;
    QString tp;
    int tpI;
};

// Texts whose text order differs from their numbers' order: "10" < "9", "1D ..." < "23:...".
const std::vector<Row> kRows = {
    {u"a"_s, u"9"_s, 9, u"23:00:00"_s, 82800},
    {u"b"_s, u"100"_s, 100, u"1D 01:00:00"_s, 90000},
    {u"c"_s, u"10"_s, 10, u"00:00:05"_s, 5},
};

class MonthTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addMonthColumns(table);
        table.CreateDS();
        // Records the row that is current when the table reports a move, so a test can check both
        // that it was told and where the move ended.
        table.ExtScroll = [this] { scrolls.push_back(table.currentRow()); };
    }
    // nrw, t_mp and t_mp_i are left unset, so those fields read as empty. Appending may report
    // moves as well, so the log is cleared at the end and a test starts from an empty one.
    void fill(const std::vector<Row> &rows)
    {
        for (const Row &r : rows) {
            ASSERT_TRUE(table.Append());
            table.SStr(u"zmiana"_s, r.label);
            table.SStr(u"count"_s, r.count);
            table.SInt(u"count_i"_s, r.countI);
            table.SStr(u"t_p"_s, r.tp);
            table.SInt(u"t_p_i"_s, r.tpI);
        }
        scrolls.clear();
    }
    QStringList labels() const
    {
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r)
            out << table.displayText(r, table.fieldIndex(u"zmiana"_s));
        return out;
    }

    MemoryTable table;
    std::vector<int> scrolls;
};

TEST(MemoryTableColumns, OnlyGridFieldsBecomeColumnsInSlotOrder)
{
    MemoryTable t;
    addMonthColumns(t);
    t.CreateDS();
    // Five shown columns and three hidden twins take eight slots.
    ASSERT_EQ(t.rf_idx(), 8);
    struct Expected
    {
        QString field, title;
        int width;
        bool bold;
    };
    const std::vector<Expected> expected = {
        {u"nrw"_s, u"Dzień"_s, 50, false},
        {u"zmiana"_s, u"Zmiana"_s, 90, false},
        {u"count"_s, u"Licznik"_s, 110, true},
        {u"t_p"_s, u"Czas Pracy"_s, 110, true},
        {u"t_mp"_s, u"Czas Mikropostojów"_s, 110, true},
    };
    ASSERT_EQ(t.columnCount(), int(expected.size()));
    // c counts shown columns, not slots: column 3 is t_p, which sits in slot 4 because count_i
    // lies between.
    for (int c = 0; c < t.columnCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t.column(c).aField, expected[size_t(c)].field);
        EXPECT_EQ(t.column(c).aName, expected[size_t(c)].title);
        EXPECT_EQ(t.column(c).GridWidth, expected[size_t(c)].width);
        EXPECT_EQ(t.column(c).GridBold, expected[size_t(c)].bold);
        // addMonthColumns sets both flags together, so the bold expectation serves for both.
        EXPECT_EQ(t.column(c).GridRightJustify, expected[size_t(c)].bold);
    }
}

TEST(MemoryTableColumns, GridFieldParamTouchesOnlyTheLastSlotAndNothingBeforeTheFirst)
{
    MemoryTable t;
    // No slot exists yet, so this call must be dropped: it neither fails nor waits for the first
    // field, which keeps its plain black look.
    t.SetGridFieldParam(true, true, StoredColor::clRed);
    ASSERT_TRUE(t.GAddFloat(u"v"_s, u"0.00"_s, u"V"_s, 40));
    EXPECT_FALSE(t.RF(0).GridBold);
    EXPECT_FALSE(t.RF(0).GridRightJustify);
    EXPECT_EQ(t.RF(0).GridFontColor, StoredColor::clBlack);

    t.SetGridFieldParam(true, true, StoredColor::clRed);
    ASSERT_TRUE(t.GAddInt(u"n"_s, u"N"_s, 30));
    EXPECT_TRUE(t.RF(0).GridBold);
    EXPECT_TRUE(t.RF(0).GridRightJustify);
    EXPECT_EQ(t.RF(0).GridFontColor, StoredColor::clRed);
    // The flags do not carry over to a field added after the call.
    EXPECT_FALSE(t.RF(1).GridBold);
}

TEST(MemoryTableColumns, FieldsAreRefusedBeyondTheSlotsForTakenNamesAndAfterCreation)
{
    MemoryTable t;
    // Fills the slots with f0, f1 and so on, so the next name is refused for lack of room and not
    // as a duplicate.
    for (int i = 0; i < MemoryTable::kSlots; ++i)
        ASSERT_TRUE(t.AddInt(u"f%1"_s.arg(i))) << i;
    EXPECT_FALSE(t.AddInt(u"f101"_s));
    EXPECT_FALSE(t.GAddStr(u"g"_s, 10, u"G"_s, 10));
    EXPECT_EQ(t.rf_idx(), MemoryTable::kSlots);
    EXPECT_EQ(t.fieldIndex(u"f101"_s), -1);
    EXPECT_EQ(t.columnCount(), 0);

    MemoryTable u;
    ASSERT_TRUE(u.AddStr(u"Name"_s, 10));
    // Names are compared without regard to case, so NAME is taken once Name exists. An empty name
    // is refused as well.
    EXPECT_FALSE(u.AddInt(u"NAME"_s));
    EXPECT_FALSE(u.AddInt(QString()));
    u.CreateDS();
    EXPECT_FALSE(u.AddInt(u"later"_s));
    EXPECT_EQ(u.rf_idx(), 1);
}

TEST(MemoryTableRows, AppendStoresEachRowAtOnce)
{
    MemoryTable t;
    ASSERT_TRUE(t.AddInt(u"n"_s));
    EXPECT_FALSE(t.Append()) << "no rows before the table is created";
    t.CreateDS();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(t.Append());
        ASSERT_TRUE(t.SInt(u"n"_s, i * 10));
    }
    // The last row is there with its values, with no further append or post.
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.currentRow(), 2);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.displayText(r, 0), QString::number((r + 1) * 10));
}

TEST(MemoryTableRows, ResetEmptiesKeepsFormatsAndRunsNoPendingEvents)
{
    MemoryTable t;
    ASSERT_TRUE(t.GAddFloat(u"v"_s, u"0.00"_s, u"V"_s, 40));
    t.CreateDS();
    t.Append();
    t.Sfloat(u"v"_s, 1.5);

    bool ran = false;
    // The timer needs the event loop to run. If ResetDS let it run, ran would be true at the first
    // check; processEvents afterwards shows that the timer was really waiting.
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    t.ResetDS();
    EXPECT_FALSE(ran) << "a reset must not run the window's pending events";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);

    EXPECT_TRUE(t.NoRecord());
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_EQ(t.FBN(u"v"_s), QString());
    ASSERT_TRUE(t.Append());
    t.Sfloat(u"v"_s, 2);
    // The column's 0.00 format was given before the reset and still turns 2 into 2.00.
    EXPECT_EQ(t.cellText(0, 0), u"2.00"_s);
}

// Each setter into each kind of field, read back as text, as integer and as the grid shows it.
struct FieldCase
{
    const char *name;
    QString field;
    enum Setter { Str, Int, Float } setter;
    QString text;
    double number;
    bool accepted;
    // fbn is the field as plain text, fbni as a whole number, shown as the grid prints it: 2.5 in
    // a 0.00 field reads 2.5, 2 and 2.50.
    QString fbn;
    int fbni;
    QString shown;
};

// GoogleTest finds this function by its name and prints the case name on failure instead of the
// raw bytes of the struct.
void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class MemoryTableFields : public ::testing::TestWithParam<FieldCase>
{};

TEST_P(MemoryTableFields, ConvertsToTheFieldsType)
{
    const FieldCase &c = GetParam();
    MemoryTable t;
    ASSERT_TRUE(t.GAddInt(u"i"_s, u"I"_s, 10));
    ASSERT_TRUE(t.GAddStr(u"s"_s, 5, u"S"_s, 10));
    ASSERT_TRUE(t.GAddFloat(u"f"_s, u"0.00"_s, u"F"_s, 10));
    t.CreateDS();
    ASSERT_TRUE(t.Append());
    bool ok = false;
    switch (c.setter) {
    case FieldCase::Str:
        ok = t.SStr(c.field, c.text);
        break;
    case FieldCase::Int:
        ok = t.SInt(c.field, int(c.number));
        break;
    case FieldCase::Float:
        ok = t.Sfloat(c.field, c.number);
        break;
    }
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(t.FBN(c.field), c.fbn);
    EXPECT_EQ(t.FBNI(c.field), c.fbni);
    // An unknown name gives slot -1, which must not reach displayText, so the expected text is
    // empty.
    const int slot = t.fieldIndex(c.field);
    EXPECT_EQ(slot < 0 ? QString() : t.displayText(0, slot), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryTableFields,
    ::testing::Values(
        FieldCase{"IntInInt", u"i"_s, FieldCase::Int, {}, 42, true, u"42"_s, 42, u"42"_s},
        FieldCase{"NumberTextInInt", u"I"_s, FieldCase::Str, u" 17 "_s, 0, true, u"17"_s, 17, u"17"_s},
        FieldCase{"WordInIntRefused", u"i"_s, FieldCase::Str, u"abc"_s, 0, false, {}, 0, {}},
        FieldCase{"FloatInIntHalfToEven", u"i"_s, FieldCase::Float, {}, 2.5, true, u"2"_s, 2, u"2"_s},
        FieldCase{"TextCutToItsSize", u"s"_s, FieldCase::Str, u"Zażółć"_s, 0, true, u"Zażół"_s, 0, u"Zażół"_s},
        FieldCase{"IntInText", u"s"_s, FieldCase::Int, {}, 123, true, u"123"_s, 123, u"123"_s},
        FieldCase{"FloatShownInItsFormat", u"f"_s, FieldCase::Float, {}, 2.5, true, u"2.5"_s, 2, u"2.50"_s},
        FieldCase{"FloatRoundsHalfToEven", u"f"_s, FieldCase::Float, {}, 3.5, true, u"3.5"_s, 4, u"3.50"_s},
        FieldCase{"NumberTextInFloat", u"f"_s, FieldCase::Str, u"1.25"_s, 0, true, u"1.25"_s, 1, u"1.25"_s},
        FieldCase{"UnknownField", u"x"_s, FieldCase::Int, {}, 5, false, {}, 0, {}}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

TEST(MemoryTableFieldsNoRow, SettersNeedACurrentRow)
{
    MemoryTable t;
    ASSERT_TRUE(t.AddInt(u"i"_s));
    t.CreateDS();
    // A created table still has no row, so the setter is refused and reads give the empty text or
    // 0.
    EXPECT_FALSE(t.SInt(u"i"_s, 1));
    EXPECT_EQ(t.FBN(u"i"_s), QString());
    EXPECT_EQ(t.FBNI(u"i"_s), 0);
}

struct SortCase
{
    const char *name;
    // Keys apply in order, a later one deciding where the earlier are equal. The flag of a key is
    // true for descending.
    QList<MemoryTable::SortKey> keys;
    QStringList order;
};

void PrintTo(const SortCase &c, std::ostream *os) { *os << c.name; }

class MemoryTableSort : public MonthTable, public ::testing::WithParamInterface<SortCase>
{};

TEST_P(MemoryTableSort, ShownTextsSortByTheirHiddenTwins)
{
    fill(kRows);
    table.MoveTo(1); // "b"
    // MoveTo has just been reported, so the log is cleared to hold only what Sort might report.
    scrolls.clear();
    table.Sort(GetParam().keys);
    EXPECT_EQ(labels(), GetParam().order);
    EXPECT_EQ(table.displayText(table.currentRow(), table.fieldIndex(u"zmiana"_s)), u"b"_s)
        << "the current row follows its data";
    EXPECT_TRUE(scrolls.empty()) << "a sort is no move to another row";
}

// As texts the counts would order 10, 100, 9; by the twin they order 9, 10, 100, hence a, c, b.
// zmiana has no twin and sorts by its own text. An unknown field leaves the rows as they were, and
// T_P finds t_p.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryTableSort,
    ::testing::Values(
        SortCase{"CountAscending", {{u"count"_s, false}}, {u"a"_s, u"c"_s, u"b"_s}},
        SortCase{"CountDescending", {{u"count"_s, true}}, {u"b"_s, u"c"_s, u"a"_s}},
        SortCase{"DurationAscending", {{u"t_p"_s, false}}, {u"c"_s, u"a"_s, u"b"_s}},
        SortCase{"DurationDescending", {{u"T_P"_s, true}}, {u"b"_s, u"a"_s, u"c"_s}},
        SortCase{"TextWithoutTwinByText", {{u"zmiana"_s, true}}, {u"c"_s, u"b"_s, u"a"_s}},
        SortCase{"UnknownFieldKeepsOrder", {{u"nope"_s, false}}, {u"a"_s, u"b"_s, u"c"_s}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(MonthTable, SortIsStableAndTakesKeysInTurn)
{
    fill({{u"x"_s, u"1"_s, 1, u"5"_s, 5},
          {u"y"_s, u"2"_s, 2, u"5"_s, 5},
          {u"z"_s, u"1"_s, 1, u"4"_s, 4},
          {u"w"_s, u"1"_s, 1, u"5"_s, 5}});
    // x, y and w share the time 5. Sorting by it moves z to the front and keeps the three in their
    // order. With count first and descending, y leads with 2 and the rest order by time, x still
    // before w.
    table.Sort({{u"t_p"_s, false}});
    EXPECT_EQ(labels(), (QStringList{u"z"_s, u"x"_s, u"y"_s, u"w"_s}));
    table.Sort({{u"count"_s, true}, {u"t_p"_s, false}});
    EXPECT_EQ(labels(), (QStringList{u"y"_s, u"z"_s, u"x"_s, u"w"_s}));
}

// DSNawigate from a start row: where it ends and whether the owner hears of it.
struct NavCase
{
    const char *name;
    int start;
    // 1 goes to the first row, 2 back by one, 3 on by one, 4 to the last; 0 and 5 do nothing.
    quint8 nrc;
    int end;
    bool scrolled;
};

void PrintTo(const NavCase &c, std::ostream *os) { *os << c.name; }

class MemoryTableNavigate : public MonthTable, public ::testing::WithParamInterface<NavCase>
{};

TEST_P(MemoryTableNavigate, MovesAndCallsTheOwnerOnlyOnAMove)
{
    fill(kRows);
    ASSERT_TRUE(table.MoveTo(GetParam().start));
    scrolls.clear();
    table.DSNawigate(GetParam().nrc);
    EXPECT_EQ(table.currentRow(), GetParam().end);
    EXPECT_EQ(scrolls, GetParam().scrolled ? std::vector<int>{GetParam().end} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryTableNavigate,
    ::testing::Values(NavCase{"First", 2, 1, 0, true}, NavCase{"Prior", 2, 2, 1, true},
                      NavCase{"Next", 0, 3, 1, true}, NavCase{"Last", 0, 4, 2, true},
                      NavCase{"PriorAtFirst", 0, 2, 0, false}, NavCase{"NextAtLast", 2, 3, 2, false},
                      NavCase{"FirstAtFirst", 0, 1, 0, false}, NavCase{"Zero", 1, 0, 1, false},
                      NavCase{"Five", 1, 5, 1, false}),
    [](const ::testing::TestParamInfo<NavCase> &info) { return std::string(info.param.name); });

TEST_F(MonthTable, NoAfterScrollWhileDisabledNorWithoutAHandler)
{
    fill(kRows);
    table.disable_scroll = true;
    table.DSNawigate(4);
    // Adds a fourth row, which becomes the current one without a report. The move to the last row
    // at the end therefore stops at 3.
    table.Append();
    EXPECT_TRUE(scrolls.empty());
    table.disable_scroll = false;
    table.DSNawigate(1);
    EXPECT_EQ(scrolls, std::vector<int>{0});
    table.ExtScroll = nullptr;
    table.DSNawigate(4);
    EXPECT_EQ(table.currentRow(), 3);
}

TEST_F(MonthTable, NavigatingAnEmptyTableDoesNothing)
{
    // Covers the four moves and the values just outside them on a table whose current row is -1.
    for (quint8 nrc = 0; nrc <= 5; ++nrc)
        table.DSNawigate(nrc);
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_TRUE(table.NoRecord());
}

TEST_F(MonthTable, ReportsReadTitlesAndCellTextsOfTheShownColumns)
{
    fill(kRows);
    QStringList titles;
    for (int c = 0; c < table.columnCount(); ++c)
        titles << table.column(c).aName;
    EXPECT_EQ(titles, (QStringList{u"Dzień"_s, u"Zmiana"_s, u"Licznik"_s, u"Czas Pracy"_s,
                                   u"Czas Mikropostojów"_s}));
    QStringList second;
    // cellText counts shown columns, where displayText takes a slot. The empty first and last
    // cells are nrw and t_mp, which fill leaves unset.
    for (int c = 0; c < table.columnCount(); ++c)
        second << table.cellText(1, c);
    EXPECT_EQ(second, (QStringList{QString(), u"b"_s, u"100"_s, u"1D 01:00:00"_s, QString()}));
}

} // namespace
