// Locating from the current row and the local row filter of the fetched data set, over a small
// fixture select (no table: literal rows) with one calculated column.
#include "framework/sql/dataset.h"
#include "framework/widgets/datasetgridsource.h"

#include "tests/support/scopedtimezone.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Row numbers 0..7 hold ids 1..8.
const QString FixtureSql = uR"(select 1 as id, cast('Alfa' as varchar(20)) as nazwa from rdb$database
union all select 2, 'alfabet' from rdb$database
union all select 3, 'Beta' from rdb$database
union all select 4, 'Gamma alfa' from rdb$database
union all select 5, 'ALFA' from rdb$database
union all select 6, null from rdb$database
union all select 7, 'Żółw' from rdb$database
union all select 8, 'beta 50%' from rdb$database
order by 1)"_s;

// Gives each test its own database and an open data set over the eight fixture rows. Column 0 is
// ID, 1 is NAZWA and 2 the calculated OPIS; tests use both the names and these positions.
class DataSetRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        ds = std::make_unique<DataSet>(db->connectionName());
        ds->setSelectSql(FixtureSql);
        // Reads its own row through the data set, so a filter must not shift what it sees.
        ds->addCalculatedField(u"OPIS"_s, QMetaType(QMetaType::QString), [](const DataSet &d, int row) {
            // Id 3 gives "Beta#3"; the null name of id 6 turns into an empty text and gives "#6".
            return QVariant(d.value(row, 1).toString() + u"#"_s + d.value(row, 0).toString());
        });
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }

    // Reads the current row by field name. Without a current row the value is invalid and this
    // returns 0, which is no fixture id.
    int currentId() const { return ds->value(u"ID"_s).toInt(); }

    // The floor is captured by value, so the filter may outlive this call. A filter gets the row's
    // values in field order and uses the data set just to find the position of ID; idAbove(4)
    // passes ids 5 to 8.
    static DataSet::RowFilter idAbove(int floor)
    {
        return [floor](const DataSet &d, const QVariantList &values) {
            return values.at(d.fieldIndex(u"ID"_s)).toInt() > floor;
        };
    }

    // Declared before the data set so that it is destroyed after it: the data set works on this
    // database's connection.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSet> ds;
};

TEST_F(DataSetRowsTest, LocateMovesFromTheCurrentRowByDirectionModeAndCase)
{
    using O = DataSet::LocateOptions;
    // With no option set, the whole text must match with its case. The options combine: ci |
    // prefix finds "alfabet" for "ALFA".
    const O ci = DataSet::CaseInsensitive;
    const O prefix = DataSet::PartialKey;
    const O wild = DataSet::Wildcards;
    struct Case
    {
        const char *name;
        int startId;
        bool forward;
        QString field;
        QString text;
        O options;
        int foundId; // 0: not found, the current row stays
    };
    // Each search begins at the row next to startId. From id 5 backwards, the folded prefix "alfa"
    // passes "Gamma alfa" and "Beta" and stops at "alfabet", id 2. In "%50%" the outer signs are
    // wildcards, and the last one also covers the percent sign stored in "beta 50%". The null name
    // of id 6 lies in the path of several searches and must neither match nor stop them. Field
    // names are given in either case on purpose.
    const Case cases[] = {
        {"whole, case kept: the current row never counts", 1, true, u"NAZWA"_s, u"Alfa"_s, {}, 0},
        {"whole, case folded", 1, true, u"NAZWA"_s, u"alfa"_s, ci, 5},
        {"whole, case kept, exact one further on", 3, true, u"NAZWA"_s, u"ALFA"_s, {}, 5},
        {"prefix, case kept", 1, true, u"NAZWA"_s, u"alfa"_s, prefix, 2},
        {"prefix, case folded, backwards", 5, false, u"NAZWA"_s, u"alfa"_s, ci | prefix, 2},
        {"prefix never matches inside", 2, true, u"NAZWA"_s, u"gamma alfa x"_s, ci | prefix, 0},
        {"contains, case folded", 2, true, u"NAZWA"_s, u"%alfa%"_s, ci | wild, 4},
        {"contains, case kept skips ALFA", 4, true, u"NAZWA"_s, u"%alfa%"_s, wild, 0},
        {"contains backwards", 8, false, u"NAZWA"_s, u"%ET%"_s, ci | wild, 3},
        {"pattern with a middle run", 1, true, u"NAZWA"_s, u"G%a%a"_s, wild, 4},
        {"pattern anchored at the end", 1, true, u"NAZWA"_s, u"%bet"_s, wild, 2},
        {"percent sign sought as text inside a pattern", 1, true, u"NAZWA"_s, u"%50%"_s, wild, 8},
        {"no wrap past the last row", 8, true, u"NAZWA"_s, u"Alfa"_s, {}, 0},
        {"no wrap past the first row", 1, false, u"NAZWA"_s, u"beta"_s, ci, 0},
        {"diacritics fold with the case", 1, true, u"NAZWA"_s, u"żÓŁW"_s, ci, 7},
        {"diacritics kept without folding", 1, true, u"NAZWA"_s, u"żółw"_s, {}, 0},
        {"integer column by its text", 1, true, u"id"_s, u"5"_s, {}, 5},
        {"calculated column", 1, true, u"OPIS"_s, u"%#3"_s, wild, 3},
        {"calculated column, prefix", 1, true, u"opis"_s, u"beta 5"_s, prefix, 8},
        {"unknown column", 1, true, u"NOPE"_s, u"Alfa"_s, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one data set, so each sets its own start; with rows ordered by id, id n
        // is row n - 1.
        ASSERT_TRUE(ds->setRecNo(c.startId - 1));
        const bool found = c.forward ? ds->locateNext(c.field, c.text, c.options)
                                     : ds->locatePrior(c.field, c.text, c.options);
        EXPECT_EQ(found, c.foundId != 0);
        // A failed search must leave the current row where it was, not at the end it ran to.
        EXPECT_EQ(currentId(), c.foundId != 0 ? c.foundId : c.startId);
    }
}

TEST_F(DataSetRowsTest, RepeatedLocateWalksThroughEveryMatchAndStopsAtTheEnd)
{
    ds->first();
    QList<int> forward;
    while (ds->locateNext(u"NAZWA"_s, u"%a%"_s, DataSet::CaseInsensitive | DataSet::Wildcards))
        forward << currentId();
    EXPECT_EQ(forward, (QList<int>{2, 3, 4, 5, 8}));
    QList<int> back;
    // The failed forward search left id 8 current, so the way back starts there: 8 itself is not
    // counted, and id 1, the start of the first walk, now is.
    while (ds->locatePrior(u"NAZWA"_s, u"%a%"_s, DataSet::CaseInsensitive | DataSet::Wildcards))
        back << currentId();
    EXPECT_EQ(back, (QList<int>{5, 4, 3, 2, 1}));
}

TEST_F(DataSetRowsTest, FilterHidesRowsFromEveryReaderAndCurrentRowFollowsItsData)
{
    // Made before the filter is set, to show that the grid source follows later changes of the
    // data set without being told.
    const DataSetGridSource grid(*ds);
    ASSERT_TRUE(ds->setRecNo(6)); // id 7
    ds->setFilter(idAbove(4));
    EXPECT_EQ(ds->recordCount(), 8) << "a filter set but not switched on hides nothing";

    ds->setFiltered(true);
    EXPECT_TRUE(ds->isFiltered());
    // Ids 5 to 8 pass and become rows 0 to 3, so id 7 moves from row 6 to row 2.
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->unfilteredCount(), 8);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(ds->value(0, 0).toInt(), 5);
    EXPECT_EQ(grid.value(3, 0).toInt(), 8);
    EXPECT_EQ(ds->displayText(0, 2), u"ALFA#5"_s) << "calculated values stay with their rows";
    EXPECT_FALSE(ds->value(4, 0).isValid()) << "no row past the ones that pass";
    EXPECT_EQ(currentId(), 7) << "a current row that passes stays current";
    EXPECT_EQ(ds->recNo(), 2);

    ds->last();
    EXPECT_EQ(currentId(), 8);
    EXPECT_FALSE(ds->next());
    ds->first();
    EXPECT_EQ(currentId(), 5);
    EXPECT_FALSE(ds->locateNext(u"NAZWA"_s, u"Beta"_s, {})) << "hidden rows are never found";
    // Unlike locateNext, locate takes a typed value and looks through the visible rows; id 2 below
    // is hidden, so that call fails and id 6 stays current.
    EXPECT_TRUE(ds->locate(u"ID"_s, 6));
    EXPECT_FALSE(ds->locate(u"ID"_s, 2));
    EXPECT_EQ(currentId(), 6);

    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 8);
    EXPECT_EQ(currentId(), 6) << "switching off keeps the current row";
    // The row number goes back to counting the full set: id 6 is row 5 again.
    EXPECT_EQ(ds->recNo(), 5);

    ASSERT_TRUE(ds->setRecNo(0)); // id 1 does not pass
    ds->setFiltered(true);
    EXPECT_EQ(currentId(), 5) << "a hidden current row gives way to the first that passes";

    // Replacing the filter while filtering is on takes effect at once, with no second call to
    // setFiltered. With no row left there is no current row, which shows as row number -1 and an
    // invalid value.
    ds->setFilter([](const DataSet &, const QVariantList &) { return false; });
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->recNo(), -1);
    EXPECT_FALSE(ds->value(u"ID"_s).isValid());
}

TEST_F(DataSetRowsTest, FilterSurvivesSortAndReopen)
{
    // Filters on the calculated column, so the values handed to a filter must include calculated
    // ones. "#6" and "Żółw#7" hold no letter a, which leaves six of the eight rows.
    ds->setFilter([](const DataSet &d, const QVariantList &values) {
        return values.at(d.fieldIndex(u"OPIS"_s)).toString().contains(u"a"_s, Qt::CaseInsensitive);
    });
    ds->setFiltered(true);
    ASSERT_EQ(ds->recordCount(), 6);
    ASSERT_TRUE(ds->locate(u"ID"_s, 4));

    // Sorting works on the filtered rows and keeps id 4 current although its position may change.
    ds->sort(0, Qt::DescendingOrder);
    QList<int> ids;
    for (int r = 0; r < ds->recordCount(); ++r)
        ids << ds->value(r, 0).toInt();
    EXPECT_EQ(ids, (QList<int>{8, 5, 4, 3, 2, 1}));
    EXPECT_EQ(currentId(), 4);

    // Reopening keeps the filter and its switch but drops the sort and the current row: rows are
    // back in the order of the select, with id 1 first and id 8 in the last visible row, 5.
    ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    EXPECT_TRUE(ds->isFiltered());
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_EQ(ds->unfilteredCount(), 8);
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(ds->value(5, 2).toString(), u"beta 50%#8"_s);
}

// Timestamps sort in wall-clock order, ties in the order fetched, whether or not a null is among
// them, and the current row follows its data.
TEST(DataSetSort, TimestampsSortByTimeKeepTiesInOrderAndTheCurrentRow)
{
    TestDatabase db;
    struct Case
    {
        const char *name;
        // Pasted into the select as it stands, so a stamp brings its own quotes and null comes
        // without them.
        QString lastStamp; // of id 6
        Qt::SortOrder order;
        QList<int> ids;
    };
    // Ids 2 and 6 differ by one millisecond, so comparing whole seconds would not do. Ids 1 and 5
    // are equal and stay 1, 5 in both directions, so a descending sort is not the ascending one
    // reversed. A null comes first ascending and last descending.
    const Case cases[] = {
        {"Ascending", u"'2026-11-30 23:59:59.999'"_s, Qt::AscendingOrder, {4, 2, 6, 1, 5, 3}},
        {"Descending", u"'2026-11-30 23:59:59.999'"_s, Qt::DescendingOrder, {3, 1, 5, 6, 2, 4}},
        {"AscendingWithANull", u"null"_s, Qt::AscendingOrder, {6, 4, 2, 1, 5, 3}},
        {"DescendingWithANull", u"null"_s, Qt::DescendingOrder, {3, 1, 5, 2, 4, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet ds(db.connectionName());
        ds.setSelectSql(uR"(select 1 as id, cast('2026-12-01 00:00:00.000' as timestamp) as czas from rdb$database
union all select 2, cast('2026-11-30 23:59:59.998' as timestamp) from rdb$database
union all select 3, cast('2026-12-02 08:00:00.000' as timestamp) from rdb$database
union all select 4, cast('2025-12-31 12:00:00.000' as timestamp) from rdb$database
union all select 5, cast('2026-12-01 00:00:00.000' as timestamp) from rdb$database
union all select 6, cast()"_s + c.lastStamp + uR"( as timestamp) from rdb$database
order by 1)"_s);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        // Id 3 has the latest stamp, so sorting moves it from row 2 to the last or the first row,
        // and the check below shows that the current row moved with it.
        ASSERT_TRUE(ds.setRecNo(2)); // id 3
        ds.sort(1, c.order);
        QList<int> ids;
        for (int r = 0; r < ds.recordCount(); ++r)
            ids << ds.value(r, 0).toInt();
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(ds.value(u"ID"_s).toInt(), 3);
    }
}

// A row stamped inside the hour summer time skips (another program wrote it, or the clock was set
// by hand) reads back as a date and time Qt holds no valid moment for; it sorts where its reading
// lies, among the others, on the fast path and on the one a null forces.
TEST(DataSetSort, AStampInsideTheSkippedHourSortsWhereItReads)
{
    // Set before the rows are read, since the local zone decides which times exist. In Warsaw the
    // clocks go from 02:00 to 03:00 on 2026-03-29, so the 02:30 of id 2 never occurs.
    const ScopedTimeZone warsaw("Europe/Warsaw");
    TestDatabase db;
    struct Case
    {
        const char *name;
        QString otherStamp; // of id 5
        Qt::SortOrder order;
        QList<int> ids;
    };
    // Id 2 belongs between 01:59:59.999 and 03:00. Turned into a moment and moved forward an hour,
    // it would count as 03:30 and land after id 3.
    const Case cases[] = {
        {"Ascending", u"'2026-03-29 04:00:00.000'"_s, Qt::AscendingOrder, {4, 1, 2, 3, 5}},
        {"Descending", u"'2026-03-29 04:00:00.000'"_s, Qt::DescendingOrder, {5, 3, 2, 1, 4}},
        {"AscendingWithANull", u"null"_s, Qt::AscendingOrder, {5, 4, 1, 2, 3}},
        {"DescendingWithANull", u"null"_s, Qt::DescendingOrder, {3, 2, 1, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet ds(db.connectionName());
        ds.setSelectSql(uR"(select 1 as id, cast('2026-03-29 01:59:59.999' as timestamp) as czas from rdb$database
union all select 2, cast('2026-03-29 02:30:00.000' as timestamp) from rdb$database
union all select 3, cast('2026-03-29 03:00:00.000' as timestamp) from rdb$database
union all select 4, cast('2026-03-28 12:00:00.000' as timestamp) from rdb$database
union all select 5, cast()"_s + c.otherStamp + uR"( as timestamp) from rdb$database
order by 1)"_s);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        ds.sort(1, c.order);
        QList<int> ids;
        for (int r = 0; r < ds.recordCount(); ++r)
            ids << ds.value(r, 0).toInt();
        EXPECT_EQ(ids, c.ids);
    }
}

} // namespace
