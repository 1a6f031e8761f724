// The filter box's conditions judged on the rows of a fetched data set, as a database would
// judge the expression they read as (empty values included).
#include "framework/views/filtrexpression.h"

#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Row 4 has no name and row 3 no amount, so each of these columns has one null to judge. The
// amounts 0.126 and 0.13 in rows 4 and 6 tell a comparison on the raw number from one on two
// decimal places. The order by keeps the ids ascending, which the expected lists rely on.
const QString FixtureSql = uR"(select 1 as id, cast('Prasa' as varchar(20)) as nazwa, cast(2.5 as double precision) as ile from rdb$database
union all select 2, 'prasa duża', 2.0 from rdb$database
union all select 3, 'Tokarka', null from rdb$database
union all select 4, null, 0.126 from rdb$database
union all select 5, 'O''Neil', 7.25 from rdb$database
union all select 6, 'Frezarka', 0.13 from rdb$database
order by 1)"_s;

// The column name serves as the caption too. A text condition can leave i and f at zero; a numeric
// one has to give its number there, because some cases below pass an empty textValue and are still
// judged on i or f.
FiltrCondition cond(const QString &field, const QString &kind, int op, const QString &textValue, qint64 i = 0,
                    double f = 0.0)
{
    return {field, field, kind, op, textValue, i, f};
}

TEST(FiltrExpressionRows, RowsPassAsTheExpressionSays)
{
    TestDatabase db;
    DataSet ds(db.connectionName());
    ds.setSelectSql(FixtureSql);
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();

    struct Case
    {
        const char *name;
        bool negate;
        FiltrCondition first;
        // 0 skips the second condition, 1 is and, 2 and not, 3 or, 4 or not.
        int joiner;
        FiltrCondition second;
        QList<int> ids;
    };
    const FiltrCondition none = cond(u"ID"_s, u"I"_s, 0, {});
    // A null makes a condition neither true nor false, and negation does not change that: not (ILE
    // > 1) gives rows 4 and 6, while row 3 stays out. Under or, the other side can still carry the
    // row, so ILE > 7 or NAZWA equal to tokarka passes row 3. The typed 0.126 is compared as 0.13
    // and so finds row 6, not row 4.
    const Case cases[] = {
        {"text equal folds the case", false, cond(u"NAZWA"_s, u"S"_s, 0, u"PRASA"_s), 0, none, {1}},
        {"text different leaves empty values out", false, cond(u"NAZWA"_s, u"S"_s, 1, u"prasa"_s), 0, none,
         {2, 3, 5, 6}},
        {"text contains", false, cond(u"NAZWA"_s, u"s"_s, 2, u"ARKA"_s), 0, none, {3, 6}},
        {"contains takes a quote as itself", false, cond(u"NAZWA"_s, u"S"_s, 2, u"o'n"_s), 0, none, {5}},
        {"diacritics fold", false, cond(u"NAZWA"_s, u"S"_s, 2, u"DUŻA"_s), 0, none, {2}},
        {"integer greater", false, cond(u"ID"_s, u"I"_s, 1, u"4"_s, 4), 0, none, {5, 6}},
        {"integer in lower case", false, cond(u"ID"_s, u"i"_s, 2, u"3"_s, 3), 0, none, {1, 2}},
        {"integer different", false, cond(u"ID"_s, u"I"_s, 3, u"3"_s, 3), 0, none, {1, 2, 4, 5, 6}},
        {"float equal to a whole number", false, cond(u"ILE"_s, u"F"_s, 0, u"2"_s, 0, 2.0), 0, none, {2}},
        {"float compares with the value as written, two places", false,
         cond(u"ILE"_s, u"F"_s, 0, u"0.126"_s, 0, 0.126), 0, none, {6}},
        {"float greater leaves empty values out", false, cond(u"ILE"_s, u"F"_s, 1, u"1"_s, 0, 1.0), 0, none,
         {1, 2, 5}},
        {"negation of a condition on an empty value stays out", true, cond(u"ILE"_s, u"F"_s, 1, u"1"_s, 0, 1.0),
         0, none, {4, 6}},
        {"and", false, cond(u"NAZWA"_s, u"S"_s, 2, u"A"_s), 1, cond(u"ID"_s, u"I"_s, 1, {}, 2), {3, 6}},
        {"and not", false, cond(u"NAZWA"_s, u"S"_s, 2, u"A"_s), 2, cond(u"ILE"_s, u"F"_s, 2, {}, 0, 1.0),
         {1, 2}},
        {"or lets a row with an empty value in when the other holds", false,
         cond(u"ILE"_s, u"F"_s, 1, {}, 0, 7.0), 3, cond(u"NAZWA"_s, u"S"_s, 0, u"tokarka"_s), {3, 5}},
        {"or not", true, cond(u"ID"_s, u"I"_s, 2, {}, 5), 4, cond(u"NAZWA"_s, u"S"_s, 2, u"ARKA"_s), {1, 2, 5, 6}},
        {"skip ignores the second row", false, cond(u"ID"_s, u"I"_s, 0, {}, 3), 0,
         cond(u"NOSUCH"_s, u"S"_s, 0, u"x"_s), {3}},
        {"unknown column passes nothing", false, cond(u"NOSUCH"_s, u"S"_s, 1, u"x"_s), 0, none, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FiltrExpression e;
        e.negate = c.negate;
        e.first = c.first;
        e.joiner = c.joiner;
        e.second = c.second;
        QList<int> direct;
        // The previous case left its filter on, and recordCount would then count only the rows it
        // passed.
        ds.setFiltered(false);
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantList values;
            for (int col = 0; col < ds.fieldCount(); ++col)
                values << ds.value(r, col);
            if (e.matches(ds, values))
                direct << ds.value(r, 0).toInt();
        }
        EXPECT_EQ(direct, c.ids);
        // The same expression now goes through the data set's own filtering and must leave the
        // same rows as the direct calls.
        ds.setFilter(e.rowFilter());
        ds.setFiltered(true);
        QList<int> filtered;
        for (int r = 0; r < ds.recordCount(); ++r)
            filtered << ds.value(r, 0).toInt();
        EXPECT_EQ(filtered, c.ids);
    }
}

} // namespace
