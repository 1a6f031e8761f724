// Update scripts against a real embedded database: each block in its own transaction, failed
// blocks leave nothing behind, the catalogue checks.
#include "framework/dbtools/tfupdatescript.h"

#include "framework/sql/tmyfibdatabase.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compiles scripts and runs them with executeupd against an embedded database, then compares three
// results: the returned flag, the log lines and the rows that were really committed. A fresh
// database is made for each test, and rows are read back through a second connection, because the
// script's own connection would also see uncommitted work. compile has to come before executeupd,
// and both are called again on one object to show what carries over between runs.
class UpdateScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        q = std::make_unique<DbQuery>(db->connectionName());
    }

    // Read through a connection of its own, so only committed work is seen.
    QList<int> committedIds(const QString &table)
    {
        const QString name = db->connectionName() + QStringLiteral("_reader");
        QList<int> ids;
        {
            // The inner scope destroys the query and the connection handle before removeDatabase
            // is called. Qt warns that the connection is still in use if either is alive at that
            // point.
            QSqlDatabase reader = QSqlDatabase::cloneDatabase(db->connectionName(), name);
            EXPECT_TRUE(reader.open());
            QSqlQuery s(reader);
            // A select that fails leaves the list empty, so a missing table looks the same as one
            // without rows.
            if (s.exec(QStringLiteral("select id from %1 order by id").arg(table)))
                while (s.next())
                    ids.append(s.value(0).toInt());
            reader.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ids;
    }

    // Declared before q, so it is destroyed after it and the query object never outlives its
    // database.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DbQuery> q;
};

QStringList script(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

TEST_F(UpdateScript, GoodFailingGoodCommitsTheGoodBlocksOnlyAndLogsEachBlock)
{
    TFUpdateScript u;
    ASSERT_TRUE(u.compile(script({
        "DROP TABLE MSNV_SETS", // before the first separator: never runs
        "##001 001",
        "CREATE TABLE UPD_T (ID INTEGER NOT NULL,",
        "  C1 VARCHAR(20))",
        "##002 002",
        "INSERT INTO UPD_T (ID, C1) VALUES (1, 'jeden')",
        "##003 003",
        "// inserts one row, then fails on the second: neither may stay",
        "EXECUTE BLOCK AS BEGIN",
        "  INSERT INTO UPD_T (ID) VALUES (2);",
        "  INSERT INTO UPD_T (ID) VALUES (NULL);",
        "END",
        "##004 004",
        "INSERT INTO UPD_T (ID, C1) VALUES (3, 'trzy')",
    })));

    // The old line has to be gone afterwards: the run starts its log afresh instead of appending
    // to it.
    QStringList log{QStringLiteral("old log line")};
    EXPECT_FALSE(u.executeupd(*q, log));

    // The failed block's line says why, after the word the operator looks for.
    ASSERT_EQ(log.size(), 16);
    // Blocks 1 and 2 take 4 and 3 entries, and block 3 takes a rule, four statement lines and its
    // result, as its comment line was dropped. That is 13 entries, so its result is at index 12.
    EXPECT_TRUE(log[12].startsWith(QStringLiteral(">Nie wykonano: "))) << log[12].toStdString();
    EXPECT_TRUE(log[12].contains(QStringLiteral("validation error"))) << log[12].toStdString();
    // Cuts off the database's reason, which was checked above, so that the whole log can be
    // compared exactly.
    log[12] = QStringLiteral(">Nie wykonano");
    EXPECT_EQ(log, script({"-------------", "CREATE TABLE UPD_T (ID INTEGER NOT NULL,", "  C1 VARCHAR(20))", ">Ok",
                           "-------------", "INSERT INTO UPD_T (ID, C1) VALUES (1, 'jeden')", ">Ok", "-------------",
                           "EXECUTE BLOCK AS BEGIN", "  INSERT INTO UPD_T (ID) VALUES (2);",
                           "  INSERT INTO UPD_T (ID) VALUES (NULL);", "END", ">Nie wykonano", "-------------",
                           "INSERT INTO UPD_T (ID, C1) VALUES (3, 'trzy')", ">Ok"}));
    // Row 2 was inserted before the NULL failed in the same block, so its absence shows the
    // rollback. Row 3 shows that the run goes on after a failed block.
    EXPECT_EQ(committedIds(QStringLiteral("UPD_T")), (QList<int>{1, 3}));
    EXPECT_TRUE(TFUpdateScript::Is_Table(db->db(), QStringLiteral("msnv_sets")));
    EXPECT_FALSE(u.ucommands[1].failed);
    EXPECT_TRUE(u.ucommands[3].failed);
    EXPECT_FALSE(u.ucommands[4].failed);

    // A later run that succeeds throughout says so; the block that failed before is marked anew.
    ASSERT_TRUE(u.compile(script({"##001 001", "UPDATE UPD_T SET C1 = 'x'", "##002 001", "##003 001",
                                  "DELETE FROM UPD_T WHERE ID = 1"})));
    // Block 2 of this script has a separator but no lines, and that must not count as a failure.
    EXPECT_TRUE(u.executeupd(*q, log));
    EXPECT_FALSE(u.ucommands[3].failed);
    EXPECT_EQ(committedIds(QStringLiteral("UPD_T")), (QList<int>{3}));
}

// Each way a block fails puts the database's reason into its one log line.
TEST_F(UpdateScript, AFailedBlockLogsTheDatabasesReason)
{
    struct Case
    {
        const char *name;
        // A newline here separates script lines, so the last case becomes a block of two lines.
        const char *statement;
        // Only a fragment of the message, compared without regard to case, since the rest is the
        // engine's own wording.
        const char *reason;
    };
    const Case cases[] = {
        {"syntax error", "SELEKT 1 FROM RDB$DATABASE", "Token unknown"},
        {"unknown table", "INSERT INTO NO_SUCH_TABLE (ID) VALUES (1)", "NO_SUCH_TABLE"},
        {"constraint", "INSERT INTO MSNV_SETS SELECT * FROM MSNV_SETS", "PRIMARY"},
        {"statement over two lines", "UPDATE MSNV_SETS\nSET NO_SUCH_COLUMN = 1", "NO_SUCH_COLUMN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFUpdateScript u;
        QStringList text{QStringLiteral("##001 001")};
        // compile expects one list entry for each line, so the statement is split before it is
        // added.
        text += QString::fromUtf8(c.statement).split(u'\n');
        ASSERT_TRUE(u.compile(text));
        QStringList log;
        EXPECT_FALSE(u.executeupd(*q, log));
        ASSERT_FALSE(log.isEmpty());
        const QString last = log.last();
        EXPECT_TRUE(last.startsWith(QStringLiteral(">Nie wykonano: "))) << last.toStdString();
        EXPECT_TRUE(last.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive)) << last.toStdString();
        // Database messages can run over several lines, but the log keeps one entry for the
        // result.
        EXPECT_FALSE(last.contains(u'\n'));
    }
}

TEST_F(UpdateScript, ATransactionLeftOpenIsCommittedBeforeTheFirstBlock)
{
    TmyFibDataBase fib;
    ASSERT_TRUE(fib.CommandSQL(*q, QStringLiteral("create table upd_t (id integer)")));
    QSqlDatabase conn = db->db();
    ASSERT_TRUE(conn.transaction());
    QSqlQuery pending(conn);
    ASSERT_TRUE(pending.exec(QStringLiteral("insert into upd_t (id) values (7)")));
    // Ends the statement but not the transaction, so row 7 is still uncommitted when the script
    // starts.
    pending.finish();

    TFUpdateScript u;
    ASSERT_TRUE(u.compile(script({"##001 001", "INSERT INTO UPD_T (ID) VALUES (8)"})));
    QStringList log;
    EXPECT_TRUE(u.executeupd(*q, log));
    // The reader sees committed rows only. If the run rolled the open transaction back, 7 would be
    // missing.
    EXPECT_EQ(committedIds(QStringLiteral("upd_t")), (QList<int>{7, 8}));
}

TEST_F(UpdateScript, ARefusedScriptRunsNothing)
{
    QStringList s;
    // One block more than fits. The first would create the table, so even a partly executed script
    // would be caught by the Is_Table check at the end.
    for (int i = 1; i <= 201; ++i) {
        s.append(QStringLiteral("##%1 001").arg(i, 3, 10, QLatin1Char('0')));
        s.append(i == 1 ? QStringLiteral("CREATE TABLE UPD_T (ID INTEGER)")
                        : QStringLiteral("INSERT INTO UPD_T (ID) VALUES (%1)").arg(i));
    }
    TFUpdateScript u;
    EXPECT_FALSE(u.compile(s));
    QStringList log;
    EXPECT_FALSE(u.executeupd(*q, log));
    // executeupd may be called after a refused compile: it returns false and logs the refusal text
    // as its single line.
    EXPECT_EQ(log, QStringList{u.refusal()});
    EXPECT_FALSE(TFUpdateScript::Is_Table(db->db(), QStringLiteral("UPD_T")));
}

TEST_F(UpdateScript, CatalogueChecksMatchUserTablesAndColumnsInAnyCase)
{
    TmyFibDataBase fib;
    ASSERT_TRUE(fib.CommandSQL(*q, QStringLiteral("create table upd_t (id integer, c1 integer, "
                                                  "c2 computed by (c1 * 2))")));
    const QSqlDatabase conn = db->db();
    struct Case
    {
        const char *table;
        const char *field; // null: the table alone
        bool found;
    };
    // Names are trimmed and matched in any case, so "  Upd_T " is found while the partial name upd
    // is not. RDB$RELATIONS exists but is a system table and must not be reported. The computed
    // column C2 counts as a field, and quotes inside a name are just part of the name looked for.
    const Case cases[] = {
        {"UPD_T", nullptr, true},          {"upd_t", nullptr, true},        {"  Upd_T ", nullptr, true},
        {"upd", nullptr, false},           {"RDB$RELATIONS", nullptr, false}, {"log_ev", nullptr, true},
        {"upd_t", "c1", true},             {"UPD_T", " C2 ", true},          {"upd_t", "ID", true},
        {"upd_t", "c3", false},            {"log_ev", "c1", false},         {"RDB$RELATIONS", "RDB$RELATION_NAME", false},
        {"upd_t'; --", nullptr, false},    {"upd_t", "id' or '1'='1", false},
    };
    for (const Case &c : cases) {
        // The dash stands in for a null field, because appending a null pointer to a std::string
        // is undefined.
        SCOPED_TRACE(std::string(c.table) + " / " + (c.field ? c.field : "-"));
        const QString table = QString::fromUtf8(c.table);
        if (c.field)
            EXPECT_EQ(TFUpdateScript::Is_Field(conn, table, QString::fromUtf8(c.field)), c.found);
        else
            EXPECT_EQ(TFUpdateScript::Is_Table(conn, table), c.found);
    }
}

} // namespace
