// One statement for many rows through the Firebird API on a Qt connection: the values stored as
// Qt's driver stores them, every row or none, and refusals shaped as the driver's own.
#include "framework/sql/firebirdbatch.h"

#include "tests/support/scopedtimezone.h"
#include "tests/support/testdatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

const QString Columns = QStringLiteral("(i integer, sm smallint, big bigint, n numeric(9,2), f float, "
                                       "d double precision, ts timestamp, c char(4), v varchar(10))");

QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &table)
{
    QList<QVariantList> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from %1 order by 1").arg(table)))
        return {{q.lastError().text()}};
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Every type a statement of ours binds, with values at a type's edges, rounded by a scale, cut
// by a length and null, stored once through the batch and once through Qt's own driver.
TEST(FirebirdBatch, StoresEveryValueAsQtsDriverStoresIt)
{
    const ScopedTimeZone warsaw("Europe/Warsaw");
    TestDatabase database;
    for (const char *table : {"by_batch", "by_driver"})
        ASSERT_EQ(database.exec(QStringLiteral("create table %1 ").arg(QLatin1String(table)) + Columns), QString());
    const QList<QVariantList> given = {
        {1, 2, Q_INT64_C(9007199254740993), 12.345, 0.1, 1.0 / 3.0,
         QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 999)), QStringLiteral("ab"),
         QStringLiteral("zażółć")},
        {2, -32768, Q_INT64_C(-1), -0.005, -1e30, 1e300, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
         QStringLiteral("ąę"), QStringLiteral("0123456789")},
        {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDateTime(), QVariant(), QString()},
    };
    const QString insert = QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlDatabase db = database.db();
    QSqlError error;
    ASSERT_TRUE(FirebirdBatch::execute(
        db, insert.arg(QStringLiteral("by_batch")), given.size(),
        [&](qsizetype row, QVariant *values) { std::copy(given[row].begin(), given[row].end(), values); }, &error))
        << error.text().toStdString();
    for (const QVariantList &row : given) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(insert.arg(QStringLiteral("by_driver"))));
        for (const QVariant &value : row)
            q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    const QList<QVariantList> byBatch = rowsOf(db, QStringLiteral("by_batch"));
    ASSERT_EQ(byBatch.size(), given.size());
    EXPECT_EQ(byBatch, rowsOf(db, QStringLiteral("by_driver")));
    EXPECT_EQ(byBatch[0][3].toDouble(), 12.35);
    EXPECT_TRUE(byBatch[2][6].isNull());
}

// A row the table refuses costs the whole batch, says why as the driver would (the SQLCODE as
// its native code), and leaves the connection as it was; so does a batch that cannot run at all.
TEST(FirebirdBatch, ARefusedBatchStoresNothingAndSaysWhy)
{
    TestDatabase database;
    ASSERT_EQ(database.exec(QStringLiteral("create table t (i integer not null, v varchar(3), b blob)")), QString());
    QSqlDatabase db = database.db();
    struct Case
    {
        const char *name;
        QString sql;
        QList<QVariantList> rows;
        QString nativeCode; // empty: no SQLCODE
        QString saying;
        QSqlError::ErrorType type;
    };
    const Case cases[] = {
        {"a text longer than its column", QStringLiteral("insert into t (i, v) values (?, ?)"),
         {{1, QStringLiteral("abc")}, {2, QStringLiteral("abcd")}, {3, QStringLiteral("c")}}, QStringLiteral("-802"),
         QStringLiteral("truncation"), QSqlError::StatementError},
        {"a null where none is taken", QStringLiteral("insert into t (i, v) values (?, ?)"),
         {{1, QStringLiteral("a")}, {QVariant(), QStringLiteral("b")}}, QStringLiteral("-625"),
         QStringLiteral("I"), QSqlError::StatementError},
        {"a statement that does not parse", QStringLiteral("insert into nowhere values (?)"), {{1}},
         QStringLiteral("-204"), QStringLiteral("NOWHERE"), QSqlError::StatementError},
        {"a parameter no statement of ours binds", QStringLiteral("insert into t (i, b) values (?, ?)"),
         {{1, QByteArray("x")}}, QString(), QStringLiteral("cannot be bound"), QSqlError::StatementError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlError error;
        EXPECT_FALSE(FirebirdBatch::execute(
            db, c.sql, c.rows.size(),
            [&](qsizetype row, QVariant *values) { std::copy(c.rows[row].begin(), c.rows[row].end(), values); },
            &error));
        EXPECT_EQ(error.nativeErrorCode(), c.nativeCode) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(c.saying, Qt::CaseInsensitive)) << error.text().toStdString();
        EXPECT_EQ(error.type(), c.type);
        EXPECT_EQ(rowsOf(db, QStringLiteral("t")), QList<QVariantList>());
    }
    QSqlError error;
    EXPECT_TRUE(FirebirdBatch::execute(
        db, QStringLiteral("insert into t (i) values (?)"), 2, [](qsizetype row, QVariant *values) { values[0] = row; },
        &error))
        << error.text().toStdString();
    EXPECT_EQ(rowsOf(db, QStringLiteral("t")).size(), 2);

    QSqlDatabase closed;
    EXPECT_FALSE(FirebirdBatch::execute(closed, QStringLiteral("insert into t (i) values (?)"), 1,
                                        [](qsizetype, QVariant *values) { values[0] = 1; }, &error));
    EXPECT_EQ(error.type(), QSqlError::ConnectionError);
}

} // namespace
