// The data set's bound parameters, server count and one-statement writes against a fresh
// station database, and the placeholder rewriting on plain texts.
#include "framework/sql/dataset.h"

#include "tests/support/testdatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks how named parameters become question marks for positional binding. The text is rewritten
// and the names are collected in the same pass order, so the n-th name belongs to the n-th mark.
TEST(DataSetPlaceholders, OnlyNamesOutsideTextsAndCommentsBecomeMarks)
{
    struct Case
    {
        const char *name;
        QString sql;
        QString positional;
        // Lower-cased, one entry per mark: a name used twice appears twice, because each mark
        // needs its own value.
        QStringList names;
    };
    // A name runs over letters, digits, underscore and dollar, so :DAY2 is not :day followed by a
    // 2. A double colon and a colon with no name after it stay as they are. An execute block is
    // left whole, since its colons refer to its own variables, and an unclosed literal reaches to
    // the end of the text.
    const Case cases[] = {
        {"plain", u"select * from log_ev where sv = :sv and czas >= :day"_s,
         u"select * from log_ev where sv = ? and czas >= ?"_s, {u"sv"_s, u"day"_s}},
        {"name used twice, any case", u"where a = :Day or b = :DAY2 or c = :day"_s, u"where a = ? or b = ? or c = ?"_s,
         {u"day"_s, u"day2"_s, u"day"_s}},
        {"colon in a literal", u"where ev = 'a :sv b' and sv = :sv"_s, u"where ev = 'a :sv b' and sv = ?"_s,
         {u"sv"_s}},
        {"doubled quote in a literal", u"where ev = 'it''s :x' and sv=:sv"_s, u"where ev = 'it''s :x' and sv=?"_s,
         {u"sv"_s}},
        {"quoted name", u"select \":q\" from t where a=:a"_s, u"select \":q\" from t where a=?"_s, {u"a"_s}},
        {"line comment", u"select 1 -- at :x\nfrom t where a=:a"_s, u"select 1 -- at :x\nfrom t where a=?"_s,
         {u"a"_s}},
        {"block comment", u"select /* :x */ a from t where a=:a_1$"_s, u"select /* :x */ a from t where a=?"_s,
         {u"a_1$"_s}},
        {"time in a literal, cast, no name", u"where c = '12:30' and x::int = 1 and y = :"_s,
         u"where c = '12:30' and x::int = 1 and y = :"_s, {}},
        {"block variables", u"execute block returns (n integer) as begin n = 1; suspend; n = :n; end"_s,
         u"execute block returns (n integer) as begin n = 1; suspend; n = :n; end"_s, {}},
        {"unclosed literal", u"where a = :a and b = 'x :b"_s, u"where a = ? and b = 'x :b"_s, {u"a"_s}},
    };
    for (const Case &c : cases) {
        QStringList names;
        EXPECT_EQ(DataSet::positionalSql(c.sql, &names), c.positional) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
    }
}

// Starts each test with six log rows in a new database: four for sv 1, one for sv 2 and one for sv
// 0. The counts expected below (6, 5, 4 and 3) rest on these rows.
class DataSetParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        QSqlQuery q(db->db());
        // For sv 1 the stamps sit on both ends of a one-day range and one second past it, so a
        // bound that is off by the smallest step shows. Two texts hold a quote or a semicolon, to
        // be matched later as plain values.
        const char *rows[] = {
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-01 00:00:00', 1, 1, 'start')",
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-01 12:00:00', 1, 2, 'it''s here')",
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-02 00:00:00', 1, 3, 'end of range')",
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-02 00:00:01', 1, 1, 'past the range')",
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-01 10:00:00', 2, 1, 'other machine')",
            "insert into log_ev (czas, sv, mode, ev) values ('2026-03-01 11:00:00', 0, 10, '; drop table log_ev')",
        };
        for (const char *sql : rows)
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql)));
    }

    // Returns -1 when the query fails, so a table that is gone cannot be taken for an empty one.
    // The table name goes into the statement as text; pass fixed names.
    qint64 rowsIn(const QString &table)
    {
        QSqlQuery q(db->db());
        return q.exec(u"select count(*) from "_s + table) && q.next() ? q.value(0).toLongLong() : -1;
    }

    std::unique_ptr<TestDatabase> db;
};

// Both ends are inclusive, and the order by time makes the expected event lists comparable one to
// one.
const QString RangeSelect = u"select * from log_ev L where L.czas >= :day and L.czas <= :day2 and L.sv = :sv "
                            "order by L.czas"_s;

TEST_F(DataSetParams, RangeAndMachineAreBoundAndTheCountAgrees)
{
    struct Case
    {
        const char *name;
        int sv;
        TDateTime from;
        TDateTime to;
        QStringList events;
    };
    const TDateTime day = TDateTime::encodeDate(2026, 3, 1);
    // A TDateTime counts in days, so day + 1.0 is midnight of March 2. The row stamped exactly
    // then is included and the one at 00:00:01 is not.
    const Case cases[] = {
        {"both ends included", 1, day, day + 1.0, {u"start"_s, u"it's here"_s, u"end of range"_s}},
        {"other machine", 2, day, day + 1.0, {u"other machine"_s}},
        {"program events", 0, day, day + 1.0, {u"; drop table log_ev"_s}},
        {"nothing before", 1, day - 10.0, day - 1.0, {}},
        {"machine outside the configuration", 99, day, day + 5.0, {}},
    };
    for (const Case &c : cases) {
        DataSet ds(db->connectionName());
        ds.setSelectSql(RangeSelect);
        ds.setParam(u"day"_s, c.from);
        // A parameter may be named with or without its colon and in either case; this sets the
        // :day2 of the select.
        ds.setParam(u":DAY2"_s, c.to);
        ds.setParam(u"sv"_s, c.sv);
        ASSERT_TRUE(ds.open()) << c.name << ": " << ds.lastError().toStdString();
        QStringList events;
        for (int r = 0; r < ds.recordCount(); ++r)
            events << ds.value(r, ds.fieldIndex(u"ev"_s)).toString();
        EXPECT_EQ(events, c.events) << c.name;
        // The server counts with the same bound values, so it must agree with the rows fetched.
        EXPECT_EQ(ds.serverCount(), ds.recordCount()) << c.name;
    }
}

// Compares texts that would change the statement if pasted into it. Put between quotes, x' or
// '1'='1 would match all six rows; as a bound value it matches none.
TEST_F(DataSetParams, HostileValuesAreComparedNeverRun)
{
    for (const QString &hostile : {u"it's here"_s, u"; drop table log_ev"_s, u"x' or '1'='1"_s,
                                   u"'; delete from log_ev; --"_s}) {
        DataSet ds(db->connectionName());
        ds.setSelectSql(u"select id, ev from log_ev where ev = :ev"_s);
        ds.setParam(u"ev"_s, hostile);
        ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
        // Two of the four texts are stored by the fixture, one row each; the other two must find
        // nothing.
        const bool stored = hostile == u"it's here"_s || hostile == u"; drop table log_ev"_s;
        EXPECT_EQ(ds.recordCount(), stored ? 1 : 0) << hostile.toStdString();
        if (stored) {
            EXPECT_EQ(ds.value(0, 1).toString(), hostile);
        }
        EXPECT_EQ(ds.serverCount(), ds.recordCount()) << hostile.toStdString();
    }
    EXPECT_EQ(rowsIn(u"log_ev"_s), 6) << "no value ever became a statement";
}

TEST_F(DataSetParams, AMissingValueOrABadSelectFailsAndSaysWhy)
{
    DataSet ds(db->connectionName());
    ds.setSelectSql(RangeSelect);
    ds.setParam(u"day"_s, TDateTime::encodeDate(2026, 3, 1));
    ds.setParam(u"sv"_s, 1);
    // The value for :day2 has not been set, so opening fails and the message names the parameter.
    // The count needs the same values and reports -1.
    EXPECT_FALSE(ds.open());
    EXPECT_FALSE(ds.isOpen());
    EXPECT_TRUE(ds.lastError().contains(u":day2"_s)) << ds.lastError().toStdString();
    EXPECT_EQ(ds.serverCount(), -1);

    // A null is a value: it compares as SQL does, equal to nothing.
    ds.setParam(u"day2"_s, QVariant());
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    // A comparison with null is unknown in SQL, so no row satisfies the upper bound.
    EXPECT_EQ(ds.recordCount(), 0);

    // A parameter the text does not use is left alone.
    ds.setParam(u"unused"_s, 5);
    // Setting a parameter again replaces its value, and the same data set can be reopened after a
    // failure or an empty result. Midnight of March 2 as the upper bound gives the three rows of
    // sv 1 in range.
    ds.setParam(u"day2"_s, TDateTime::encodeDate(2026, 3, 2));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.recordCount(), 3);

    // The value of :sv is still set from above, so the failure comes from the unknown column and
    // not from a missing parameter.
    ds.setSelectSql(u"select nope from log_ev where sv = :sv"_s);
    EXPECT_FALSE(ds.open());
    EXPECT_FALSE(ds.lastError().isEmpty());
    EXPECT_EQ(ds.serverCount(), -1);
}

TEST_F(DataSetParams, CountWrapsSelectsEndingInAnOrderACommentOrATerminator)
{
    // Each ending could break a select placed inside another one: text put on the same line after
    // a line comment would become part of the comment, and a semicolon would end the statement
    // early.
    for (const QString &tail : {u"order by czas desc"_s, u"order by czas -- newest last"_s, u"order by 1;  "_s}) {
        DataSet ds(db->connectionName());
        ds.setSelectSql(u"select czas, ev from log_ev where sv = :sv "_s + tail);
        ds.setParam(u"sv"_s, 1);
        // Called without open, to show that counting needs the text and the parameters but no
        // fetched rows.
        EXPECT_EQ(ds.serverCount(), 4) << tail.toStdString() << ": " << ds.lastError().toStdString();
        EXPECT_FALSE(ds.isOpen()) << "counting fetches nothing";
    }
}

TEST_F(DataSetParams, EachWriteCommitsAloneAndAFailedOneLeavesNothing)
{
    QString error;
    // Two rows have sv 1 and mode 1, 'start' and 'past the range', so two carry the new text. The
    // key :SV shows that the colon and the case do not matter here either.
    ASSERT_TRUE(DataSet::execSql(db->connectionName(), u"update log_ev set ev = :ev where sv = :sv and mode = :m"_s,
                                 {{u"ev"_s, u"it's; drop table log_ev"_s}, {u":SV"_s, 1}, {u"m"_s, 1}}, &error))
        << error.toStdString();
    // Committed, not left open: another connection sees it and this one can begin anew.
    {
        // The inner block ends the life of the query and the connection handle before
        // removeDatabase, which Qt requires: a connection still in use would be removed with a
        // warning and leave its queries broken.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db->connectionName(), u"dataset-other"_s);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(u"select count(*) from log_ev where ev = 'it''s; drop table log_ev'"_s) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"dataset-other"_s);
    ASSERT_TRUE(db->db().transaction()) << "the write left a transaction open";
    // The transaction was begun just to show that none was left open, so it is ended at once.
    db->db().rollback();

    // A statement that fails at run time leaves the rows and no open transaction behind.
    EXPECT_FALSE(DataSet::execSql(db->connectionName(),
                                  u"execute block as begin delete from log_ev; insert into log_ev (czas) values (null); end"_s,
                                  {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The block deletes the rows before its insert fails, so finding six again proves that the
    // delete was undone too.
    EXPECT_EQ(rowsIn(u"log_ev"_s), 6);
    ASSERT_TRUE(db->db().transaction());
    db->db().rollback();

    // With no value for :id the call is refused and names the parameter, and the table keeps its
    // rows.
    EXPECT_FALSE(DataSet::execSql(db->connectionName(), u"delete from log_ev where id = :id"_s, {}, &error));
    EXPECT_TRUE(error.contains(u":id"_s));
    EXPECT_EQ(rowsIn(u"log_ev"_s), 6);

    // The error argument may be left out. One row has sv 0, so 6 - 1 = 5 remain.
    ASSERT_TRUE(DataSet::execSql(db->connectionName(), u"delete from log_ev where sv = :sv"_s, {{u"sv"_s, 0}}));
    EXPECT_EQ(rowsIn(u"log_ev"_s), 5);
}

} // namespace
