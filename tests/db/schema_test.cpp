// The database a new installation gets: every table, the seed rows, the defaults and the
// guarded wipe.
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Shared with the program's wipe command: the only argument delete_all accepts.
constexpr int DeleteAllGuard = 7319;

class Schema : public ::testing::Test
{
protected:
    void SetUp() override { db = std::make_unique<TestDatabase>(); }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(db->db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    bool exec(const QString &sql)
    {
        QSqlQuery q(db->db());
        return q.exec(sql);
    }

    std::unique_ptr<TestDatabase> db;
};

QStringList tablesOf(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                          "where rdb$system_flag = 0 and rdb$view_blr is null order by 1"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

TEST_F(Schema, HasEveryTableTheProgramAndTheLibraryUse)
{
    const QStringList expected = {
        QStringLiteral("LOG1"), QStringLiteral("LOG_EV"), QStringLiteral("MSNV_GR"), QStringLiteral("MSNV_SETS"),
        QStringLiteral("PERSONEL"), QStringLiteral("RAPORTH"), QStringLiteral("SLOWNIK"), QStringLiteral("SSPEC"),
        QStringLiteral("SV_COMMENT"), QStringLiteral("UPRAWNIENIA"), QStringLiteral("ZR_DICT"),
        QStringLiteral("ZR_USERS"), QStringLiteral("ZVER")};
    EXPECT_EQ(tablesOf(db->db()), expected);
    EXPECT_EQ(scalar(QStringLiteral("select nrv from zver where id = 1")).toInt(), 1);
}

TEST_F(Schema, SeedsConfigurationRowsOfTheRecordSizesAndSixtyFourEmptyPictures)
{
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(bl) from msnv_sets where id = 1")).toInt(), 60786);
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(bl) from msnv_sets where id = 2")).toInt(), 1691);
    const QByteArray settings = scalar(QStringLiteral("select bl from msnv_sets where id = 2")).toByteArray();
    EXPECT_EQ(settings, QByteArray(1691, '\0'));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from msnv_gr where id between 1 and 64 "
                                    "and octet_length(bl) = 0")).toInt(), 64);
}

TEST_F(Schema, EventRowsGetTheirIdAndTimeFromTheDatabaseAndKeepPolishText)
{
    QSqlQuery q(db->db());
    ASSERT_TRUE(q.prepare(QStringLiteral("insert into log_ev (sv, mode, ev) values (?, ?, ?)")));
    q.addBindValue(3);
    q.addBindValue(1);
    q.addBindValue(QStringLiteral("Włączenie maszyny żółć"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("select id, czas, ev from log_ev")));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    EXPECT_TRUE(q.value(1).toDateTime().isValid());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Włączenie maszyny żółć"));
    // The column is code page 1250, one byte a letter.
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(cast(ev as varchar(200) character set win1250)) from log_ev")).toInt(), 22);
}

TEST_F(Schema, DeleteAllWipesRecordingsOnlyWithItsGuardNumber)
{
    ASSERT_TRUE(exec(QStringLiteral("insert into log_ev (sv, mode, ev) values (1, 1, 'x')")));
    ASSERT_TRUE(exec(QStringLiteral("insert into sv_comment (sv, note) values (1, 'n')")));
    ASSERT_TRUE(exec(QStringLiteral("insert into raporth (czas, z, sv, mod, d_l, d_g, d_time, d_none, d_tmp) "
                                    "values (current_timestamp, 1, 1, 0, 5, 5, 60, 0, 0)")));

    for (int wrong : {0, 1, DeleteAllGuard + 1}) {
        EXPECT_FALSE(exec(QStringLiteral("execute procedure delete_all(%1)").arg(wrong))) << wrong;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_ev")).toInt(), 1);
    }
    EXPECT_FALSE(exec(QStringLiteral("execute procedure delete_all(null)")));

    ASSERT_TRUE(exec(QStringLiteral("execute procedure delete_all(%1)").arg(DeleteAllGuard)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_ev")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_comment")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from raporth")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(bl) from msnv_sets where id = 1")).toInt(), 60786);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from msnv_gr")).toInt(), 64);
}

TEST(PhotoSchema, HasPhotosAndVersion)
{
    TestDatabase db(QStringLiteral("fotobase.sql"));
    EXPECT_EQ(tablesOf(db.db()), (QStringList{QStringLiteral("FOTOGRAFIE"), QStringLiteral("ZVER")}));
}

} // namespace
