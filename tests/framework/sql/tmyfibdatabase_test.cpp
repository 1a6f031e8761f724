// The one-statement shortcuts against a fresh station database.
#include "framework/sql/tmyfibdatabase.h"

#include "tests/support/testdatabase.h"

#include <QDate>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Each test starts from a new database with a small table t, filled through the shortcuts under
// test. After SetUp the ids 1, 2, 3 and 4 hold n = 0, 5, -1 and 0, and the expected numbers below
// rest on these. Results are read back through the shortcuts or, independently of them, through
// scalar.
class FibShortcuts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        q = std::make_unique<DbQuery>(db->connectionName());
        ASSERT_TRUE(fib.CommandSQL(*q, QStringLiteral("create table t (id integer not null primary key, "
                                                      "n integer, f double precision, d date, ts timestamp, "
                                                      "s varchar(50))")));
        for (int id : {1, 2, 3, 4})
            ASSERT_TRUE(fib.CommandSQL_ID(*q, QStringLiteral("insert into t (id, n) values (?, 0)"), id));
        ASSERT_TRUE(fib.UpdateInt(*q, 2, QStringLiteral("t"), QStringLiteral("n"), 5));
        ASSERT_TRUE(fib.UpdateInt(*q, 3, QStringLiteral("t"), QStringLiteral("n"), -1));
        // The unit texts and the error presenter are static, so they are reset lest one test's
        // state reach the next.
        TmyFibDataBase::clearUnitTexts();
        TmyFibDataBase::setErrorPresenter(nullptr);
    }

    // Goes round the shortcuts with a query of its own. A failed statement or an empty result
    // gives an invalid QVariant, which toInt turns into 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery s(db->db());
        s.exec(sql);
        return s.next() ? s.value(0) : QVariant();
    }

    // Declared before the query, so the query is destroyed while its database still exists.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DbQuery> q;
    TmyFibDataBase fib;
};

TEST_F(FibShortcuts, BlobsMoveByteForByte)
{
    QByteArray big(60786, '\0');
    // The bytes run 7, 138, 13 and so on. As 131 is odd, each stretch of 256 bytes holds every
    // byte value once, zero included, so a read that stopped at a zero or converted text would
    // show.
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    ASSERT_TRUE(fib.UpdateBlob(*q, 1, QStringLiteral("msnv_sets"), QStringLiteral("bl"), big));
    bool ok = false;
    EXPECT_EQ(fib.GetBlob(*q, 1, QStringLiteral("msnv_sets"), QStringLiteral("bl"), &ok), big);
    EXPECT_TRUE(ok);

    // An empty blob and a missing row both come back without bytes; only the flag separates them,
    // true for row 5 here and false for row 999 below.
    ASSERT_TRUE(fib.UpdateBlob(*q, 5, QStringLiteral("msnv_gr"), QStringLiteral("bl"), QByteArray()));
    const QByteArray empty = fib.GetBlob(*q, 5, QStringLiteral("msnv_gr"), QStringLiteral("bl"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(empty.isEmpty());

    fib.GetBlob(*q, 999, QStringLiteral("msnv_gr"), QStringLiteral("bl"), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(FibShortcuts, ReadsTellNoRowFromFailure)
{
    EXPECT_EQ(fib.GetInteger(*q, 2, QStringLiteral("t"), QStringLiteral("n")), 5);
    // GetInteger answers -1 for a missing row as well as for a failed statement. FindID below
    // keeps them apart: 0 for no match, -1 for a failure.
    EXPECT_EQ(fib.GetInteger(*q, 99, QStringLiteral("t"), QStringLiteral("n")), -1);
    EXPECT_EQ(fib.GetInteger(*q, 2, QStringLiteral("t"), QStringLiteral("nope")), -1);

    ASSERT_TRUE(fib.UpdateString(*q, 4, QStringLiteral("ala"), QStringLiteral("t"), QStringLiteral("s")));
    EXPECT_EQ(fib.FindID(*q, QStringLiteral("ala"), QStringLiteral("t"), QStringLiteral("s")), 4);
    EXPECT_EQ(fib.FindID(*q, QStringLiteral("ola"), QStringLiteral("t"), QStringLiteral("s")), 0);
    EXPECT_EQ(fib.FindID(*q, QStringLiteral("ala"), QStringLiteral("t"), QStringLiteral("nope")), -1);

    EXPECT_TRUE(fib.IsIDinTable(*q, 3, QStringLiteral("t")));
    EXPECT_FALSE(fib.IsIDinTable(*q, 30, QStringLiteral("t")));
    EXPECT_EQ(fib.AllRecordInTable(*q, QStringLiteral("t")), 4);
    EXPECT_EQ(fib.AllRecordInTable(*q, QStringLiteral("missing")), -1);
    EXPECT_EQ(fib.GetString(*q, 99, QStringLiteral("t"), QStringLiteral("s")), QString());
    // The timestamp of row 1 was never set, and a null one reads as day zero.
    EXPECT_EQ(fib.GetDateTime(*q, 1, QStringLiteral("t"), QStringLiteral("ts")).days(), 0.0);
}

TEST_F(FibShortcuts, InverseValueFlipsZeroToOneAndAnythingElseToZero)
{
    struct Case
    {
        int id;
        int expected;
    };
    // Covers the three starting values: 0 becomes 1, while 5 and -1 both become 0, so a second
    // call would not bring the old number back.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{3, 0}}) {
        EXPECT_TRUE(fib.InverseValue(*q, c.id, QStringLiteral("t"), QStringLiteral("n"))) << c.id;
        EXPECT_EQ(fib.GetInteger(*q, c.id, QStringLiteral("t"), QStringLiteral("n")), c.expected) << c.id;
    }
    // A missing row is reported as false, and the count after it shows that none was added.
    EXPECT_FALSE(fib.InverseValue(*q, 77, QStringLiteral("t"), QStringLiteral("n")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")).toInt(), 4);
}

TEST_F(FibShortcuts, WritesCommitOrLeaveTheTableUnchanged)
{
    // One call writes both the number and today's date.
    EXPECT_TRUE(fib.UpdateNumWithData(*q, 1, 42, QStringLiteral("t"), QStringLiteral("n"), QStringLiteral("d")));
    EXPECT_EQ(scalar(QStringLiteral("select d from t where id = 1")).toDate(), QDate::currentDate());

    // Both statements name a column that does not exist, so n must still be the 42 written above.
    EXPECT_FALSE(fib.UpdateInt(*q, 1, QStringLiteral("t"), QStringLiteral("no_such_column"), 7));
    EXPECT_FALSE(fib.CommandSQL(*q, QStringLiteral("update t set n = 7 where id = 1 and no_such = 1")));
    EXPECT_EQ(fib.GetInteger(*q, 1, QStringLiteral("t"), QStringLiteral("n")), 42);

    // A failed write leaves no transaction behind: the next one still commits.
    EXPECT_TRUE(fib.UpdateFloat(*q, 1, 2.5f, QStringLiteral("t"), QStringLiteral("f")));
    // 2.5 has an exact binary form, so the trip through the double column loses nothing.
    EXPECT_FLOAT_EQ(fib.GetFloat(*q, 1, QStringLiteral("t"), QStringLiteral("f")), 2.5f);
    const TDateTime when = TDateTime::encode(2026, 12, 17, 10, 20, 30);
    EXPECT_TRUE(fib.UpdateTime(*q, 1, QStringLiteral("t"), QStringLiteral("ts"), when));
    EXPECT_EQ(fib.GetDateTime(*q, 1, QStringLiteral("t"), QStringLiteral("ts")), when);

    // Row 4 goes, and a row with id 9 and n = 3 comes and goes again, which leaves 3 as the
    // highest id. In these calls the two values come in the same order as the two column names.
    EXPECT_TRUE(fib.DeleteRecords(*q, 4, QStringLiteral("t")));
    EXPECT_TRUE(fib.InsertIntegerAndInteger(*q, 9, 3, QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("n")));
    EXPECT_TRUE(fib.IsIdAndIdInTable(*q, 9, 3, QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("n")));
    EXPECT_TRUE(fib.DeleteRecordsIdId(*q, 9, 3, QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("n")));
    EXPECT_EQ(fib.GetMaxId(*q, QStringLiteral("t")), 3);
}

TEST_F(FibShortcuts, TextsGoThroughParametersAndTheCodePage)
{
    // The quotes and the SQL in the first text must be stored as plain characters. In the last one
    // the emoji has no place in the code page and becomes a single question mark, so the row is
    // looked up by what was stored, not by what was written.
    const struct
    {
        QString written;
        QString stored;
    } cases[] = {
        {QStringLiteral("O'Brien'; delete from t; --"), QStringLiteral("O'Brien'; delete from t; --")},
        {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Zażółć gęślą jaźń")},
        {QStringLiteral("piec \U0001F525 nr 2"), QStringLiteral("piec ? nr 2")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(fib.InsertStringAndInteger(*q, 0, c.written, QStringLiteral("log_ev"), QStringLiteral("ev"),
                                               QStringLiteral("sv")));
        EXPECT_TRUE(fib.IsTxtInTable(*q, QStringLiteral("log_ev"), c.stored, QStringLiteral("ev")))
            << c.written.toStdString();
    }
    // Still four rows: the "delete from t" inside the text was not run.
    EXPECT_EQ(fib.AllRecordInTable(*q, QStringLiteral("t")), 4);
}

TEST_F(FibShortcuts, RefusesNamesThatAreNotPlainIdentifiers)
{
    // A name cannot be bound as a parameter and goes into the statement itself. Pasted after
    // "update ", this one would set n to 9 and turn the rest, the condition included, into a
    // comment.
    const QString hostile = QStringLiteral("t set n = 9 --");
    EXPECT_FALSE(fib.UpdateInt(*q, 1, hostile, QStringLiteral("n"), 1));
    EXPECT_FALSE(fib.DeleteRecordsEx(*q, 1, QStringLiteral("t"), QStringLiteral("id or 1=1")));
    EXPECT_EQ(fib.AllRecordInTable(*q, QStringLiteral("t; drop table t")), -1);
    // GetMaxId has no failure value and throws for a bad name, unlike the calls above, which
    // return false or -1.
    EXPECT_THROW(fib.GetMaxId(*q, QStringLiteral("t where 1=0")), EDatabaseError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")).toInt(), 4);

    // Letters, an underscore and a dollar sign are accepted; an empty name, a leading digit and a
    // quote are not.
    EXPECT_TRUE(TmyFibDataBase::isPlainIdentifier(QStringLiteral("MSNV_GR")));
    EXPECT_TRUE(TmyFibDataBase::isPlainIdentifier(QStringLiteral("rdb$database")));
    EXPECT_FALSE(TmyFibDataBase::isPlainIdentifier(QString()));
    EXPECT_FALSE(TmyFibDataBase::isPlainIdentifier(QStringLiteral("1abc")));
    EXPECT_FALSE(TmyFibDataBase::isPlainIdentifier(QStringLiteral("a\"b")));
}

TEST_F(FibShortcuts, UnguardedReadsPassErrorsOn)
{
    EXPECT_THROW(fib.GetMaxId(*q, QStringLiteral("missing_table")), EDatabaseError);
    // A table with no rows gives 0, so an exception from GetMaxId means a failure and not
    // emptiness.
    EXPECT_EQ(fib.GetMaxId(*q, QStringLiteral("log_ev")), 0);
    // No such row is an empty string here, while the unknown column below throws.
    EXPECT_EQ(fib.GetStrOnID(*q, 77, QStringLiteral("s"), QStringLiteral("t")), QString());
    EXPECT_THROW(fib.GetStrOnIDEx(*q, 1, QStringLiteral("t"), QStringLiteral("nope"), QStringLiteral("id")),
                 EDatabaseError);
}

TEST_F(FibShortcuts, GeneratorWithIncrementZeroReadsWithoutChanging)
{
    ASSERT_TRUE(fib.CommandSQL(*q, QStringLiteral("create sequence g_test")));
    // A new sequence counts from 0, and the value returned is the one after the step. Reading
    // twice with step 0 shows that the first read moved nothing.
    EXPECT_EQ(fib.GetGenerator(*q, QStringLiteral("g_test"), 5), 5);
    EXPECT_EQ(fib.GetGenerator(*q, QStringLiteral("g_test"), 0), 5);
    EXPECT_EQ(fib.GetGenerator(*q, QStringLiteral("g_test"), 0), 5);
    EXPECT_EQ(fib.GetGenerator(*q, QStringLiteral("no_such_gen"), 1), -1);
}

TEST_F(FibShortcuts, SelectSqlShowsAndRemembersErrorsUnlessHidden)
{
    QStringList shown;
    TmyFibDataBase::setErrorPresenter([&](const QString &m) { shown << m; });

    // A hidden error is neither shown nor remembered as the last one.
    fib.Hide_error = true;
    fib.SelectSQL(*q, QStringLiteral("select nope from t"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(TmyFibDataBase::LastErrorSQL().isEmpty());

    fib.Hide_error = false;
    fib.SelectSQL(*q, QStringLiteral("select nope from t"));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(TmyFibDataBase::LastErrorSQL(), QStringLiteral("select nope from t"));
    EXPECT_FALSE(TmyFibDataBase::LastErrorText().isEmpty());

    fib.SelectSQL(*q, QStringLiteral("select id, n from t order by id"));
    // SelectSQL has already moved to the first row, so the value is read without next(); the
    // next() below then goes to id 2, whose n is 5.
    EXPECT_EQ(q->value(0).toInt(), 1);
    EXPECT_TRUE(q->next());
    EXPECT_EQ(q->value(1).toInt(), 5);
    q->close();
    // The presenter refers to the local list, so it must not outlive this test.
    TmyFibDataBase::setErrorPresenter(nullptr);
}

TEST_F(FibShortcuts, DataSetFetchesEverythingSortsAndLocates)
{
    DataSet ds(db->connectionName());
    // The calculated field takes column 1, which is n, from the row it is asked about: for row 1,
    // with id 2, that is 5 * 2 = 10.
    ds.addCalculatedField(QStringLiteral("TWICE"), QMetaType::fromType<int>(),
                          [](const DataSet &d, int row) { return d.value(row, 1).toInt() * 2; });
    TmyFibDataBase::DefaultsDataSet(ds);
    fib.SelectSQL(ds, QStringLiteral("select id, n, f from t order by id"));
    ASSERT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(TmyFibDataBase::fieldExists(ds, QStringLiteral("twice")));
    EXPECT_FALSE(TmyFibDataBase::fieldExists(ds, QStringLiteral("s")));
    EXPECT_EQ(ds.value(1, ds.fieldIndex(QStringLiteral("TWICE"))).toInt(), 10);

    ASSERT_TRUE(TmyFibDataBase::LocateTable(ds, 3));
    EXPECT_EQ(ds.value(QStringLiteral("n")).toInt(), -1);
    // A failed search leaves the current record where it was, on id 3.
    EXPECT_FALSE(TmyFibDataBase::LocateTable(ds, 42));
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 3);

    // Sorted by n downwards, id 2 with 5 comes first and id 3 with -1 last. The current record
    // stays on id 3 although its row number changes.
    ds.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(ds.value(0, 0).toInt(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 3);

    // A write after the read needs no commit of it: the data set holds no transaction.
    EXPECT_TRUE(fib.UpdateInt(*q, 1, QStringLiteral("t"), QStringLiteral("n"), 8));

    fib.Hide_error = true;
    // A select that fails leaves the data set closed, which is how the caller learns of it while
    // errors are hidden.
    DataSet bad(db->connectionName());
    fib.SelectSQL(bad, QStringLiteral("select nope from t"));
    EXPECT_FALSE(bad.isOpen());
}

} // namespace

namespace {
TEST(DbQueryLifetime, AQueryMadeBeforeTheConnectionOpenedWorksAfterIt)
{
    TestDatabase database;
    QSqlDatabase db = database.db();
    // QSqlDatabase copies share one connection, so closing this handle closes it for the name that
    // the query below is made with.
    db.close();
    DbQuery early(database.connectionName());
    TmyFibDataBase fib;
    // While the connection is closed the count fails with -1, and the same query object has to
    // work once it opens.
    EXPECT_EQ(fib.AllRecordInTable(early, QStringLiteral("msnv_gr")), -1);
    ASSERT_TRUE(db.open());
    EXPECT_EQ(fib.AllRecordInTable(early, QStringLiteral("msnv_gr")), 64);
    // Closed and opened again, this time after the query has already run, so nothing kept from the
    // earlier session may get in its way.
    db.close();
    ASSERT_TRUE(db.open());
    EXPECT_EQ(fib.GetMaxId(early, QStringLiteral("msnv_gr")), 64);
}
} // namespace
