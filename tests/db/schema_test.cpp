// The database a new installation gets: every table, the seed rows, the defaults and the
// guarded wipe.
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Shared with the program's wipe command: the only argument delete_all accepts.
constexpr int DeleteAllGuard = 7319;

// googletest builds a new fixture object and calls SetUp for each test, so every test starts on a
// TestDatabase of its own and rows one test adds are not seen by the next.
class Schema : public ::testing::Test
{
protected:
    void SetUp() override { db = std::make_unique<TestDatabase>(); }

    // Returns the first column of the first row. A failed statement is recorded as a test failure
    // and gives an empty QVariant, which toInt reads as 0. ASSERT_TRUE cannot stand here, since it
    // returns void from a method that has a value to return.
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

// Lists user tables from Firebird's own catalogue: the system flag drops the engine's tables and
// the view_blr test drops views. trim is needed because catalogue names can come padded with
// blanks, and the sort makes the list comparable.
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
    // Has to stay in the order tablesOf sorts by; the lists are compared whole, so an extra table
    // fails the test as much as a missing one.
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
    // octet_length of a null blob is null, so a row counts here if it holds an empty picture, but
    // not if it holds none at all.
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
    // Word by word the text has 9 + 1 + 7 + 1 + 4 = 22 characters, which is the byte count
    // expected next; in UTF-8 the six Polish letters would take two bytes each and make 28.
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

    // Tries 0, 1 and the guard plus one, and checks each time that the row in log_ev survived the
    // refusal.
    for (int wrong : {0, 1, DeleteAllGuard + 1}) {
        EXPECT_FALSE(exec(QStringLiteral("execute procedure delete_all(%1)").arg(wrong))) << wrong;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_ev")).toInt(), 1);
    }
    // Null needs its own try: in SQL a comparison with null is neither true nor false, so a guard
    // that merely tests for inequality would let it through.
    EXPECT_FALSE(exec(QStringLiteral("execute procedure delete_all(null)")));

    ASSERT_TRUE(exec(QStringLiteral("execute procedure delete_all(%1)").arg(DeleteAllGuard)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_ev")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_comment")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from raporth")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(bl) from msnv_sets where id = 1")).toInt(), 60786);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from msnv_gr")).toInt(), 64);
}

// Every index as name, table, kind (descending or not, unique or not) and its columns in order.
QStringList indexesOf(const QSqlDatabase &db)
{
    // Gives one entry per indexed column, so an index on two columns shows up twice, in column
    // order. coalesce turns null flags into 0, so that null and 0, which mean the same here, do
    // not make two lists differ.
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral(
        "select trim(i.rdb$index_name), trim(i.rdb$relation_name), coalesce(i.rdb$index_type, 0), "
        "coalesce(i.rdb$unique_flag, 0), trim(s.rdb$field_name) from rdb$indices i "
        "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
        "where coalesce(i.rdb$system_flag, 0) = 0 order by 1, s.rdb$field_position")));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString(), q.value(4).toString());
    return out;
}

// Runs a program on the database file, whose connection is closed meanwhile: the embedded engine
// lets one process at a time have the file. Its exit code, and its output in output.
int runOnClosedFile(TestDatabase &db, const QString &program, const QStringList &arguments, const QByteArray &input,
                    QString *output)
{
    db.db().close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.write(input);
    // Closing the channel gives the program the end of its input; one that reads until then would
    // otherwise wait for more.
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    QSqlDatabase reopened = db.db();
    EXPECT_TRUE(reopened.open()) << reopened.lastError().text().toStdString();
    // -1 stands for a timeout after two minutes, a crash or a program that did not start; it
    // cannot pass for the success code 0.
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int runUpdate(TestDatabase &db, const QString &target, QString *output)
{
    return runOnClosedFile(db, QStringLiteral("bash"),
                           {QStringLiteral(TARVO_SOURCE_DIR "/scripts/update-db.sh"), target}, {}, output);
}

// The report indexes a database made before them lacks.
const char *const ReportIndexes[] = {"IX_LOG_EV_SV_CZAS", "IX_SV_COMMENT_SV_CZAS", "IX_RAPORTH_CZAS_DESC",
                                     "IX_LOG_EV_CZAS", "IX_SV_COMMENT_CZAS", "IX_RAPORTH_CZAS", "IX_RAPORTH_SV_CZAS"};

TEST(SchemaUpdate, GivesAnOlderFilledDatabaseTheIndexesOfANewOneAndCanRunAgain)
{
    // The unnamed TestDatabase lives until the end of this statement, long enough to read its
    // indexes as the pattern for the updated file.
    const QStringList fresh = indexesOf(TestDatabase().db());
    // The blank after the name keeps IX_RAPORTH_CZAS from being satisfied by IX_RAPORTH_CZAS_DESC.
    for (const char *name : ReportIndexes)
        EXPECT_TRUE(fresh.filter(QStringLiteral("%1 ").arg(QLatin1String(name))).size() > 0) << name;

    TestDatabase old;
    for (const char *name : ReportIndexes) {
        QSqlQuery q(old.db());
        ASSERT_TRUE(q.exec(QStringLiteral("drop index ") + QLatin1String(name))) << name;
    }
    {
        QSqlQuery q(old.db());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into raporth (czas, z, sv, d_l) values ('2026-03-10 13:58:00', 1, 4, 7)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into log_ev (sv, mode, ev) values (4, 1, 'Włączenie')")));
    }
    // Makes sure the drops took effect; without a difference here the loop below would pass even
    // if the script did nothing.
    ASSERT_NE(indexesOf(old.db()), fresh);

    for (int run = 1; run <= 2; ++run) {
        QString output;
        ASSERT_EQ(runUpdate(old, old.filePath(), &output), 0) << run << ": " << output.toStdString();
        EXPECT_EQ(indexesOf(old.db()), fresh) << run;
    }
    QSqlQuery q(old.db());
    // rdb$database holds exactly one row, which makes it a handy source for two values at once.
    // The inner select of ev must yield a single row, so a doubled event would fail here.
    ASSERT_TRUE(q.exec(QStringLiteral("select (select count(*) from raporth), (select ev from log_ev) from rdb$database")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Włączenie"));
}

TEST(SchemaUpdate, RefusesAMissingFileWithoutCreatingIt)
{
    TestDatabase db;
    const QString missing = db.filePath() + QStringLiteral(".missing");
    QString output;
    // The result would also be non-zero if bash failed to start, so the message and the absence of
    // the file are checked too.
    EXPECT_NE(runUpdate(db, missing, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("no database file"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

// The reads of the reports and of the start-up over a database holding rows, its statistics up to
// date: each goes through its index, none reads the table whole.
struct PlanCase
{
    const char *name;
    const char *sql;
    // Text the plan must contain, which can be more than a name: the first case also asks for
    // ORDER, the walk along the index that finds the newest row without sorting.
    const char *index;
};

TEST(SchemaPlans, ReportReadsGoThroughTheirIndexes)
{
    TestDatabase db;
    {
        QSqlDatabase conn = db.db();
        // One transaction holds all 480 hours x 16 machines x 3 tables = 23040 inserts, which
        // saves a commit for each row.
        ASSERT_TRUE(conn.transaction());
        QSqlQuery h(conn), e(conn), c(conn);
        ASSERT_TRUE(h.prepare(QStringLiteral("insert into raporth (czas, z, sv, d_l) "
                                             "values (dateadd(? hour to timestamp '2026-01-01 00:58:00'), 1, ?, 1)")));
        ASSERT_TRUE(e.prepare(QStringLiteral("insert into log_ev (czas, sv, mode, ev) "
                                             "values (dateadd(? hour to timestamp '2026-01-01 00:10:00'), ?, 1, 'x')")));
        ASSERT_TRUE(c.prepare(QStringLiteral("insert into sv_comment (czas, sv, note) "
                                             "values (dateadd(? hour to timestamp '2026-01-01 00:20:00'), ?, 'n')")));
        for (int hour = 0; hour < 24 * 20; ++hour)
            for (int sv = 1; sv <= 16; ++sv)
                for (QSqlQuery *q : {&h, &e, &c}) {
                    q->addBindValue(hour);
                    q->addBindValue(sv);
                    ASSERT_TRUE(q->exec()) << q->lastError().text().toStdString();
                }
        ASSERT_TRUE(conn.commit());
        QSqlQuery q(conn);
        // Firebird does not refresh an index's selectivity as rows come in, and the optimizer goes
        // by it, so it is recomputed now that the tables are filled.
        for (const char *name : ReportIndexes)
            ASSERT_TRUE(q.exec(QStringLiteral("set statistics index ") + QLatin1String(name))) << name;
    }

    const PlanCase cases[] = {
        {"start-up's newest hourly row", "select max(czas) from raporth", "RAPORTH ORDER IX_RAPORTH_CZAS_DESC"},
        {"one machine's month", "select czas, z, d_l from raporth where sv = ? and czas >= ? and czas < ? order by czas",
         "IX_RAPORTH_SV_CZAS"},
        {"one machine's sums", "select sum(d_l) from raporth where czas >= ? and czas < ? and sv = ?", "IX_RAPORTH_SV_CZAS"},
        {"one machine's events", "select * from log_ev L where L.id >0 and L.czas>= ? and L.czas < ? and L.sv= ? "
                                 "and( L.mode=500 or L.mode = 1 or L.mode = 2 or L.mode = 3 )", "IX_LOG_EV_SV_CZAS"},
        {"one machine's whole event history", "select * from log_ev L where L.id >0 and L.sv= ?", "IX_LOG_EV_SV_CZAS"},
        {"one machine's comments", "select * from sv_comment C where C.id >0 and C.czas>= ? and C.czas < ? and C.sv= ?",
         "IX_SV_COMMENT_SV_CZAS"},
        {"every machine's events", "select * from log_ev L where L.id >0 and L.czas>= ? and L.czas < ?", "IX_LOG_EV_CZAS"},
        {"every machine's comments", "select * from sv_comment C where C.id >0 and C.czas>= ? and C.czas < ?",
         "IX_SV_COMMENT_CZAS"},
    };
    // With PLANONLY isql prepares each statement and prints its plan without running it, so the
    // question marks need no values.
    QByteArray script = "CONNECT '" + db.filePath().toUtf8() + "' USER 'SYSDBA';\nSET PLANONLY ON;\n";
    for (const PlanCase &c : cases)
        script += QByteArray(c.sql) + ";\n";
    QString output;
    ASSERT_EQ(runOnClosedFile(db, QStringLiteral("isql-fb"), {QStringLiteral("-q")}, script, &output), 0);
    QStringList plans;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("PLAN")))
            plans << line;
    // Plans are matched to cases by position, so the counts must agree before the loop indexes
    // into plans.
    ASSERT_EQ(plans.size(), qsizetype(std::size(cases))) << output.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(plans[qsizetype(i)].contains(QLatin1String(cases[i].index))) << cases[i].name << ": "
                                                                                  << plans[qsizetype(i)].toStdString();
        // NATURAL is Firebird's word for reading a whole table in storage order.
        EXPECT_FALSE(plans[qsizetype(i)].contains(QStringLiteral("NATURAL"))) << cases[i].name;
    }
}

TEST(PhotoSchema, HasPhotosAndVersion)
{
    TestDatabase db(QStringLiteral("fotobase.sql"));
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(tablesOf(db.db()), (QStringList{QStringLiteral("FOTOGRAFIE"), QStringLiteral("ZVER")}));
}

} // namespace
