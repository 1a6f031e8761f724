// The SQL window's run and the one-record editor's statements and write, on a fresh embedded
// database: what is bound, what commits, what is refused before anything runs.
#include "forms/sql/simplesqlrequest.h"
#include "forms/sql/sqlwindowrun.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

using namespace qbn;
using namespace Qt::StringLiterals;

namespace {

// The label is derived from the column, so "a" gets "a label"; a label that slipped into a
// statement would show up in the comparison.
SimpleSQLField sqlField(const QString &column, int kind = SimpleSQLField::Text)
{
    SimpleSQLField f;
    f.label = column + u" label"_s;
    f.column = column;
    f.kind = kind;
    return f;
}

// Fields are given by their number from 1, while the array counts from 0: number 4 lands in
// fields[3], and numbers not listed leave their slots empty. The default id 7 is the one seen in
// the expected selects.
SimpleSQLRequest request(const QString &table, std::initializer_list<std::pair<int, SimpleSQLField>> fields,
                         const QString &longText = {}, const QString &master = {}, int id = 7)
{
    SimpleSQLRequest r;
    r.id = id;
    r.table = table;
    for (const auto &[n, f] : fields)
        r.fields[n - 1] = f;
    // Label and column of the long text are set together; an empty argument leaves the request
    // without a long text.
    if (!longText.isEmpty()) {
        r.longTextLabel = u"Opis"_s;
        r.longTextColumn = longText;
    }
    r.masterColumn = master;
    return r;
}

TEST(SimpleSQLStatementsBuild, ListsStartAtTheFirstFieldShownAndAddTheLongTextAndMaster)
{
    struct Case
    {
        const char *name;
        SimpleSQLRequest request;
        // The initializers below follow this order: select, insert, update.
        QString select, insert, update;
    };
    // The select carries the id as a number in its text, while the update binds it as :id. In the
    // third case fields 2 and 4 fill slots 1 and 3, and the lists must read "b,d" with no comma
    // for the empty slots.
    const std::vector<Case> cases = {
        {"text, yes/no and a long text",
         request(u"T"_s, {{1, sqlField(u"a"_s)}, {2, sqlField(u"b"_s, SimpleSQLField::YesNo)}}, u"c"_s),
         u"Select a,b,c from T where id=7"_s, u"Insert into T(a,b,c) values(:a,:b,:c)"_s,
         u"Update T set a=:a,b=:b,c=:c where id=:id"_s},
        {"the master column only in the insert", request(u"T"_s, {{1, sqlField(u"a"_s)}}, {}, u"m"_s),
         u"Select a from T where id=7"_s, u"Insert into T(a,m) values(:a,:m)"_s, u"Update T set a=:a where id=:id"_s},
        {"field 1 absent: no leading separator", request(u"T"_s, {{2, sqlField(u"b"_s)}, {4, sqlField(u"d"_s)}}),
         u"Select b,d from T where id=7"_s, u"Insert into T(b,d) values(:b,:d)"_s,
         u"Update T set b=:b,d=:d where id=:id"_s},
        {"only the long text", request(u"T"_s, {}, u"c"_s), u"Select c from T where id=7"_s,
         u"Insert into T(c) values(:c)"_s, u"Update T set c=:c where id=:id"_s},
        {"the id in decimal", request(u"T"_s, {{1, sqlField(u"a"_s)}}, {}, {}, -12), u"Select a from T where id=-12"_s,
         u"Insert into T(a) values(:a)"_s, u"Update T set a=:a where id=:id"_s},
    };
    for (const Case &c : cases) {
        // Names the case in each failure message, since the loop's checks share their lines.
        SCOPED_TRACE(c.name);
        const SimpleSQLStatements s = SimpleSQLStatements::build(c.request);
        EXPECT_EQ(s.select, c.select);
        EXPECT_EQ(s.insert, c.insert);
        EXPECT_EQ(s.update, c.update);
    }
}

TEST(SimpleSQLRequestFromParams, ReadsTheSlotsOfEachFieldAndSkipsFieldsWithoutALabel)
{
    // Field n has its slots from 10 * n on: for field 3 the label is s[30], the column s[31], the
    // kind i[30], and the flags b[30] and b[31]. The low slots hold the values of the whole
    // request.
    TDLL_ParamsEx p;
    p.i[0] = 9;
    p.i[1] = 1;
    p.i[2] = 4;
    p.s[1] = "NOTATKI";
    p.s[2] = "ID_M";
    p.s[3] = "Opis";
    p.s[4] = "OPIS";
    p.s[5] = "Notatka";
    p.s[30] = "Czas";
    p.s[31] = "CZAS";
    p.i[30] = 2;
    p.b[30] = true;
    p.b[31] = true;
    // This is the column slot of field 4. Its label slot s[40] is not set, so the field must be
    // skipped although it has a column.
    p.s[41] = "BEZ_ETYKIETY";
    const SimpleSQLRequest r = SimpleSQLRequest::fromParams(p);
    EXPECT_EQ((std::tuple(r.id, r.mode, r.masterId)), (std::tuple(9, 1, 4)));
    EXPECT_EQ((QStringList{r.table, r.masterColumn, r.longTextLabel, r.longTextColumn, r.caption}),
              (QStringList{u"NOTATKI"_s, u"ID_M"_s, u"Opis"_s, u"OPIS"_s, u"Notatka"_s}));
    EXPECT_FALSE(r.fields[0] || r.fields[1] || r.fields[3]);
    ASSERT_TRUE(r.fields[2]);
    EXPECT_EQ(r.fields[2]->column, u"CZAS"_s);
    EXPECT_EQ(r.fields[2]->kind, SimpleSQLField::DateTime);
    EXPECT_TRUE(r.fields[2]->notNull);
    EXPECT_TRUE(r.fields[2]->startEmpty);
    // firstField() gives the array index and not the field number: field 3 is index 2.
    EXPECT_EQ(r.firstField(), 2);
}

TEST(SimpleSQLDataStoredText, MadeStorableInCodePage1250ThenCut)
{
    // Each of these characters exists in the code page, so the text comes back unchanged.
    EXPECT_EQ(SimpleSQLData::storedText(u"Zażółć €"_s, 200), u"Zażółć €"_s);
    EXPECT_EQ(SimpleSQLData::storedText(u"a😀b"_s, 200), u"a?b"_s) << "a pair is one character once stored";
    EXPECT_EQ(SimpleSQLData::storedText(QString(250, u'x'), 200).size(), 200);
    // The order matters here: 700 emoji are 1400 UTF-16 units. Cutting to 1200 first would leave
    // 600 of them, while replacing first gives 700 question marks, which fit.
    EXPECT_EQ(SimpleSQLData::storedText(u"😀"_s.repeated(700), 1200), QString(700, u'?'));
}

TEST(SqlWindowRunParams, BindsOnlyWholeNamesOutsideLiteralsAndComments)
{
    struct Case
    {
        const char *sql;
        bool pdt1, pdt2;
    };
    // The name is passed without its colon and matches in any case, as :PDT2 shows. A longer name
    // with the same beginning (:pdt10) or the same end (:xpdt1) is a different parameter.
    const Case cases[] = {
        {"select * from raporth where czas >= :pdt1", true, false},
        {"select * from raporth where czas between :pdt1 and :PDT2", true, true},
        {"select * from raporth where czas >= :pdt10", false, false},
        {"select ':pdt1' from rdb$database -- :pdt2", false, false},
        {"select * from t where a = :xpdt1", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqlWindowRun::usesParam(QString::fromLatin1(c.sql), u"pdt1"_s), c.pdt1);
        EXPECT_EQ(SqlWindowRun::usesParam(QString::fromLatin1(c.sql), u"pdt2"_s), c.pdt2);
    }
}

// GoogleTest makes a new fixture object for each test, so each one gets its own TestDatabase and
// row counts start from nothing.
class SqlOnDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constraints on nazwa give the tests statements that the database refuses. "By
        // default as identity" lets a test insert a row with an id of its own choice.
        exec(u"create table notatki (id integer generated by default as identity primary key, "
             "nazwa varchar(200) not null unique, aktywny smallint, czas timestamp, opis varchar(1200), id_m integer, "
             "kod varchar(4))"_s);
    }

    // Without a second argument the statement runs on the fixture's connection. A failed ASSERT
    // returns from this function only; the calling test goes on.
    void exec(const QString &sql, QSqlDatabase on = {})
    {
        QSqlQuery q(on.isValid() ? on : db.db());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The first column of the first row. A result without rows is a failure, whereas a null column
    // is a valid answer that the caller can test with isNull().
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql) && q.next()) << q.lastError().text().toStdString();
        return q.value(0);
    }

    // The connection must be free for a transaction of its own: nothing the run began stays open.
    void expectNoOpenTransaction()
    {
        // This object is another handle to the same connection, so the transaction is tried
        // exactly where the run worked.
        QSqlDatabase c = db.db();
        ASSERT_TRUE(c.transaction()) << "a transaction was left open";
        // The probe ends its own transaction, so it can be repeated after each step of a test.
        c.rollback();
    }

    TestDatabase db;
};

TEST_F(SqlOnDatabase, WindowCommitsWhatRanRollsBackWhatFailedAndLeavesNoTransaction)
{
    const QString c = db.connectionName();
    // The statement has no date parameters, so empty dates will do.
    SqlWindowResult r = SqlWindowRun::run(c, u"insert into notatki (nazwa) values ('a')"_s, {}, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.hasRows);
    EXPECT_EQ(r.memoText(), u"Zmienione wiersze: 1"_s);
    expectNoOpenTransaction();

    // The count of one shows that the row of the previous run was committed and is found by this
    // one.
    r = SqlWindowRun::run(c, u"update notatki set nazwa = 'b'"_s, {}, {});
    EXPECT_EQ(r.memoText(), u"Zmienione wiersze: 1"_s);

    // Two statements in one block: the second fails, so the first goes back with it.
    r = SqlWindowRun::run(c,
                          u"execute block as begin insert into notatki (nazwa) values ('c'); "
                          "insert into notatki (nazwa) values (null); end"_s,
                          {}, {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // After a failure the memo shows the error text in place of a row count.
    EXPECT_EQ(r.memoText(), r.error);
    expectNoOpenTransaction();
    // Only the row from the first run is left; a 2 here would mean that 'c' survived the failed
    // block.
    EXPECT_EQ(scalar(u"select count(*) from notatki"_s).toInt(), 1);

    r = SqlWindowRun::run(c, u"select id, nazwa from notatki"_s, {}, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.hasRows);
    EXPECT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), u"b"_s);
    // A result shown in full needs no remark, so the memo stays empty.
    EXPECT_EQ(r.memoText(), QString());
    expectNoOpenTransaction();

    r = SqlWindowRun::run(c, u"select * from brak_takiej_tabeli"_s, {}, {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.hasRows);
    expectNoOpenTransaction();
}

TEST_F(SqlOnDatabase, WindowBindsTheDateParametersAndRefusesOthers)
{
    exec(u"insert into notatki (nazwa, czas) values ('stary', '2024-01-01 08:00:00')"_s);
    exec(u"insert into notatki (nazwa, czas) values ('nowy', '2024-03-01 08:00:00')"_s);
    // The range from 1 February to 1 April leaves out the January row and takes in the March one.
    // With the two dates bound the wrong way round, "between" would find nothing.
    const TDateTime from = TDateTime::encode(2024, 2, 1);
    const TDateTime to = TDateTime::encode(2024, 4, 1);
    SqlWindowResult r =
        SqlWindowRun::run(db.connectionName(), u"select nazwa from notatki where czas between :pdt1 and :pdt2"_s, from, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), u"nowy"_s);

    // Both dates are supplied, yet a name that merely begins like a known parameter must not
    // receive one of them; the error has to name it.
    r = SqlWindowRun::run(db.connectionName(), u"select nazwa from notatki where czas < :pdt10"_s, from, to);
    EXPECT_FALSE(r.ok) << ":pdt10 is no date parameter of the window";
    EXPECT_TRUE(r.error.contains(u":pdt10"_s)) << r.error.toStdString();
}

TEST_F(SqlOnDatabase, WindowShowsAtMostTenThousandRowsAndSaysSo)
{
    // Makes 10005 rows, five above the limit; the running number keeps nazwa unique.
    exec(u"execute block as declare i integer = 0; begin while (i < 10005) do begin "
         "insert into notatki (nazwa) values ('n' || :i); i = i + 1; end end"_s);
    SqlWindowResult r = SqlWindowRun::run(db.connectionName(), u"select * from notatki"_s, {}, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows.size(), SqlWindowRun::MaxRows);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.memoText(), u"Pokazano tylko pierwsze 10000 wierszy wyniku"_s);
    expectNoOpenTransaction();

    // Here the result has exactly 10000 rows. Reaching the limit is therefore not enough to report
    // a cut result: there must be a further row.
    r = SqlWindowRun::run(db.connectionName(), u"select first 10000 * from notatki"_s, {}, {});
    EXPECT_EQ(r.rows.size(), SqlWindowRun::MaxRows);
    EXPECT_FALSE(r.truncated) << "exactly the limit is the whole result";
}

TEST_F(SqlOnDatabase, RecordEditorRefusesNamesThatAreNoPlainColumnsOfTheTable)
{
    struct Case
    {
        const char *name;
        SimpleSQLRequest request;
        QString message;
    };
    // Names become part of the statement's text and cannot be bound like values, so each must be
    // an identifier and exist in the database. The expected message shows which check answers, and
    // an empty one means that the request is accepted.
    const std::vector<Case> cases = {
        {"a table that is no identifier", request(u"notatki;drop table x"_s, {{1, sqlField(u"nazwa"_s)}}),
         u"Nieprawidłowa nazwa tabeli: „notatki;drop table x”"_s},
        {"a column that is no identifier", request(u"notatki"_s, {{1, sqlField(u"nazwa) values(1)--"_s)}}),
         u"Nieprawidłowa nazwa kolumny: „nazwa) values(1)--”"_s},
        {"a long-text column that is no identifier", request(u"notatki"_s, {{1, sqlField(u"nazwa"_s)}}, u"opis x"_s),
         u"Nieprawidłowa nazwa kolumny: „opis x”"_s},
        {"a master column of another table", request(u"notatki"_s, {{1, sqlField(u"nazwa"_s)}}, {}, u"sv"_s),
         u"Tabela notatki nie ma kolumny sv"_s},
        {"a field column the table lacks", request(u"notatki"_s, {{1, sqlField(u"nazwa"_s)}, {2, sqlField(u"ile"_s)}}),
         u"Tabela notatki nie ma kolumny ile"_s},
        {"a table the database lacks", request(u"brak"_s, {{1, sqlField(u"nazwa"_s)}}), u"Brak tabeli brak w bazie danych"_s},
        {"nothing to edit", request(u"notatki"_s, {}), u"Brak pól do edycji w tabeli notatki"_s},
        {"every name known, in any case",
         request(u"Notatki"_s, {{1, sqlField(u"NAZWA"_s)}, {3, sqlField(u"czas"_s, SimpleSQLField::Date)}}, u"Opis"_s,
                 u"id_m"_s),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SimpleSQLData::checkNames(db.connectionName(), c.request), c.message);
    }
    // Looking up the table and its columns must not leave a transaction behind either.
    expectNoOpenTransaction();
}

TEST_F(SqlOnDatabase, RecordEditorInsertsWithItsOwnIdUpdatesLoadsAndFailsOnAMissingRow)
{
    // Another connection puts a row far above the identity's next value: the new row's id is
    // its own, not the table's highest.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db.connectionName(), u"other"_s);
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    // The explicit id does not move the identity on, so the editor's own insert gets a different,
    // lower number.
    exec(u"insert into notatki (id, nazwa) values (1000, 'obcy')"_s, other);

    SimpleSQLRequest r = request(u"notatki"_s,
                                 {{1, sqlField(u"nazwa"_s)},
                                  {2, sqlField(u"aktywny"_s, SimpleSQLField::YesNo)},
                                  {3, sqlField(u"czas"_s, SimpleSQLField::DateTime)}},
                                 u"opis"_s, u"id_m"_s, 0);
    r.masterId = 5;
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    // One value for each field slot, the fourth unused. The name is deliberately too long: "Zażółć
    // ?" has 8 characters once stored, so 192 of the 300 x remain within the column's 200.
    SimpleSQLValues v{QVariant(u"Zażółć 😀"_s + QString(300, u'x')), QVariant(true), QVariant(when), {}};
    const SimpleSQLData::Written added = SimpleSQLData::write(db.connectionName(), r, v, QString(1500, u'y'));
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    EXPECT_NE(added.id, 1000);
    EXPECT_EQ(scalar(u"select nazwa from notatki where id = %1"_s.arg(added.id)).toString(),
              (u"Zażółć ?"_s + QString(300, u'x')).left(200));
    // The 1500 characters given are cut to the 1200 the column holds, so the insert succeeds and
    // does not fail on the length.
    EXPECT_EQ(scalar(u"select char_length(opis) from notatki where id = %1"_s.arg(added.id)).toInt(), 1200);
    EXPECT_EQ(scalar(u"select id_m from notatki where id = %1"_s.arg(added.id)).toInt(), 5);

    // The same request now addresses the new row: mode 1 with its id makes the next write an
    // update, where mode 0 made an insert.
    r.id = added.id;
    r.mode = 1;
    const SimpleSQLData::Loaded loaded = SimpleSQLData::load(db.connectionName(), r);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.values[1].toBool(), true);
    EXPECT_EQ(loaded.values[2].toDateTime(), when);
    EXPECT_EQ(loaded.longText, QString(1200, u'y'));

    v[0] = u"zmieniona"_s;
    // A variant that has the date type but no value stands for an emptied date field.
    v[2] = QVariant(QMetaType::fromType<QDateTime>());
    const SimpleSQLData::Written updated = SimpleSQLData::write(db.connectionName(), r, v, u"krótki"_s);
    ASSERT_TRUE(updated.ok) << updated.error.toStdString();
    EXPECT_EQ(updated.id, added.id);
    EXPECT_EQ(scalar(u"select nazwa from notatki where id = %1"_s.arg(added.id)).toString(), u"zmieniona"_s);
    EXPECT_TRUE(scalar(u"select czas from notatki where id = %1"_s.arg(added.id)).isNull()) << "an empty date is null";
    EXPECT_EQ(scalar(u"select id_m from notatki where id = %1"_s.arg(added.id)).toInt(), 5)
        << "the update leaves the master alone";

    // No row has this id. The database itself reports no error for such an update, so the failure
    // must come from the count of rows touched.
    r.id = 424242;
    const SimpleSQLData::Written missing = SimpleSQLData::write(db.connectionName(), r, v, QString());
    EXPECT_FALSE(missing.ok) << "an update that touched no row is a failure";
    EXPECT_EQ(missing.id, 0);
    EXPECT_FALSE(missing.error.isEmpty());

    // Back to inserting. The values still carry "zmieniona", which the update above gave to the
    // first row, so the unique constraint refuses them.
    r.mode = 0;
    const SimpleSQLData::Written refused = SimpleSQLData::write(db.connectionName(), r, v, QString());
    EXPECT_FALSE(refused.ok) << "nazwa is unique";
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_EQ(refused.id, 0);
    // The other connection's row and the one added here; neither failed write left anything.
    EXPECT_EQ(scalar(u"select count(*) from notatki"_s).toInt(), 2);
    expectNoOpenTransaction();
    other.close();
}

} // namespace
