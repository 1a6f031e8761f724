// The index statistics the station keeps true: an index created on an empty table reports the
// selectivity of the empty table until it is recomputed, and the optimizer then ignores it.
// Recomputed directly, through the recorder's thread, and by the station at start-up and once a
// day with the hourly rows.
#include "station/app/indexstatistics.h"

#include "framework/helpers/clock.h"
#include "station/app/recorder.h"
#include "station/engine/tsvbase.h"
#include "tests/station/stationrig.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const TDateTime Base = TDateTime::encode(2026, 3, 10, 0, 58, 0);

TDateTime hoursAfterBase(int hours)
{
    return TDateTime(Base.days() + hours / 24.0);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
}

// Rows of machines 1..machines at each of hours hours starting at the first: hourly rows, events
// and comments (one per machine and hour each), on any connection.
void fill(const QSqlDatabase &db, int firstHour, int hours, int machines)
{
    QSqlDatabase conn = db;
    ASSERT_TRUE(conn.transaction());
    QSqlQuery h(conn), e(conn), c(conn);
    ASSERT_TRUE(h.prepare(QStringLiteral("insert into raporth (czas, z, sv, d_l) values (?, 1, ?, 1)")));
    ASSERT_TRUE(e.prepare(QStringLiteral("insert into log_ev (czas, sv, mode, ev) values (?, ?, 1, 'x')")));
    ASSERT_TRUE(c.prepare(QStringLiteral("insert into sv_comment (czas, sv, note) values (?, ?, 'n')")));
    for (int hour = firstHour; hour < firstHour + hours; ++hour)
        for (int sv = 1; sv <= machines; ++sv)
            for (QSqlQuery *q : {&h, &e, &c}) {
                q->addBindValue(hoursAfterBase(hour).toQDateTime());
                q->addBindValue(sv);
                ASSERT_TRUE(q->exec()) << q->lastError().text().toStdString();
            }
    ASSERT_TRUE(conn.commit());
}

// The selectivity Firebird keeps for an index, and the one its keys have now.
struct Selectivity
{
    double stored;
    double actual;
};

struct IndexCase
{
    const char *index;
    const char *table;
    const char *distinctKeys; // a query counting the index's distinct keys
};

const IndexCase Indexes[] = {
    {"IX_RAPORTH_SV_CZAS", "raporth", "select count(*) from (select distinct sv, czas from raporth)"},
    {"IX_RAPORTH_CZAS_DESC", "raporth", "select count(distinct czas) from raporth"},
    {"IX_RAPORTH_CZAS", "raporth", "select count(distinct czas) from raporth"},
    {"IX_LOG_EV_SV_CZAS", "log_ev", "select count(*) from (select distinct sv, czas from log_ev)"},
    {"PK_LOG_EV", "log_ev", "select count(*) from log_ev"},
    {"IX_SV_COMMENT_SV_CZAS", "sv_comment", "select count(*) from (select distinct sv, czas from sv_comment)"},
};

Selectivity selectivity(const QSqlDatabase &db, const IndexCase &index)
{
    const double stored = scalar(db, QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = '%1'")
                                         .arg(QLatin1String(index.index)))
                              .toDouble();
    const int keys = scalar(db, QLatin1String(index.distinctKeys)).toInt();
    return {stored, keys > 0 ? 1.0 / keys : 0.0};
}

// Every listed index's statistics match its keys; the engine keeps them in single precision.
// Indexes of skippedTable are left out (a table the station writes to itself meanwhile).
void expectCurrent(const QSqlDatabase &db, const char *skippedTable = "")
{
    for (const IndexCase &index : Indexes) {
        if (qstrcmp(index.table, skippedTable) == 0)
            continue;
        const Selectivity s = selectivity(db, index);
        EXPECT_GT(s.actual, 0.0) << index.index;
        EXPECT_NEAR(s.stored, s.actual, s.actual * 1e-5) << index.index;
    }
}

void expectStale(const QSqlDatabase &db, const char *skippedTable = "")
{
    for (const IndexCase &index : Indexes) {
        if (qstrcmp(index.table, skippedTable) == 0)
            continue;
        const Selectivity s = selectivity(db, index);
        EXPECT_GT(std::abs(s.stored - s.actual), s.actual * 1e-3) << index.index;
    }
}

TEST(IndexStatistics, RecomputesEveryIndexOfTheTablesThatGrew)
{
    TestDatabase db;
    fill(db.db(), 0, 30, 4);
    // Created on empty tables: still the empty table's statistics.
    expectStale(db.db());

    int indexes = -1;
    QString error;
    ASSERT_TRUE(IndexStatistics::recompute(db.db(), &indexes, &error)) << error.toStdString();
    expectCurrent(db.db());
    // No index of a filled table was left out.
    EXPECT_EQ(scalar(db.db(), QStringLiteral("select count(*) from rdb$indices where rdb$statistics = 0 and "
                                             "rdb$relation_name in ('RAPORTH', 'LOG_EV', 'SV_COMMENT')"))
                  .toInt(),
              0);
    EXPECT_EQ(indexes, scalar(db.db(), QStringLiteral("select count(*) from rdb$indices i join rdb$relations r "
                                                      "on r.rdb$relation_name = i.rdb$relation_name "
                                                      "where r.rdb$system_flag = 0"))
                           .toInt());
    // The system tables' own indexes are the engine's business.
    EXPECT_GE(indexes, 7);
}

TEST(IndexStatistics, AClosedConnectionIsReportedAndNothingChanges)
{
    TestDatabase db;
    fill(db.db(), 0, 10, 2);
    QSqlDatabase closed = QSqlDatabase::cloneDatabase(db.connectionName(), QStringLiteral("closed_clone"));
    int indexes = -1;
    QString error;
    EXPECT_FALSE(IndexStatistics::recompute(closed, &indexes, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(indexes, 0);
    expectStale(db.db());
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closed_clone"));
}

class RecorderStatistics : public ::testing::Test
{
protected:
    RecorderStatistics() : base(folder.path(), clock, lampy) {}

    TestDatabase db;
    TempFolder folder;
    ManualClock clock;
    Lampy lampy;
    TSVBase base;
};

TEST_F(RecorderStatistics, RunOnTheRecordersConnectionAfterTheRowsQueuedBeforeTheRequest)
{
    fill(db.db(), 0, 20, 3);
    Recorder recorder(base, {});
    recorder.start(Recorder::Connection::of(db.db()));

    // Rows of new hours queued just before the request must be in the counts.
    std::vector<TTMDM::HourlyRow> rows;
    for (int hour = 20; hour < 26; ++hour)
        for (int sv = 1; sv <= 3; ++sv) {
            TTMDM::HourlyRow row;
            row.czas = hoursAfterBase(hour);
            row.zmiana = 1;
            row.sv = sv;
            rows.push_back(row);
        }
    recorder.hourlyRows(rows);
    recorder.recomputeIndexStatistics();
    // Requests that pile up before the thread gets to them are one run.
    recorder.recomputeIndexStatistics();
    ASSERT_TRUE(recorder.flush());
    EXPECT_EQ(recorder.indexStatisticsRuns(), 1u);
    EXPECT_EQ(scalar(db.db(), QStringLiteral("select count(distinct czas) from raporth")).toInt(), 26);
    expectCurrent(db.db());

    recorder.stop();
    recorder.recomputeIndexStatistics();
    EXPECT_EQ(recorder.indexStatisticsRuns(), 1u);
}

TEST(StationStatistics, RecomputedAtStartUpAndWithTheFirstHourlyRowsOfEachDay)
{
    StationRig rig;
    rig.clock.set(TDateTime::encode(2026, 3, 10, 13, 50, 0));
    ASSERT_TRUE(rig.station->tmdm().PodlaczBaze());
    fill(rig.db(), 0, 12, 4);
    ASSERT_EQ(rig.station->start(), Station::StartResult::Started);
    Recorder &recorder = rig.station->recorder();
    ASSERT_TRUE(recorder.flush());
    EXPECT_EQ(recorder.indexStatisticsRuns(), 1u);
    // The start-up's own events go into log_ev after the run.
    expectCurrent(rig.db(), "log_ev");

    // The hourly rows of the same day leave them alone.
    fill(rig.db(), 12, 12, 4);
    struct Step
    {
        TDateTime at;
        quint64 runs;
    };
    const Step steps[] = {
        {TDateTime::encode(2026, 3, 10, 13, 58, 5), 1},
        {TDateTime::encode(2026, 3, 10, 14, 1, 0), 1},
        {TDateTime::encode(2026, 3, 10, 23, 58, 5), 1},
        {TDateTime::encode(2026, 3, 11, 0, 1, 0), 1},
        {TDateTime::encode(2026, 3, 11, 0, 58, 5), 2}, // the next day's first hourly rows
        {TDateTime::encode(2026, 3, 11, 1, 1, 0), 2},
        {TDateTime::encode(2026, 3, 11, 1, 58, 5), 2},
    };
    for (const Step &step : steps) {
        rig.clock.set(step.at);
        rig.station->stimer1Sec1();
        ASSERT_TRUE(recorder.flush());
        EXPECT_EQ(recorder.indexStatisticsRuns(), step.runs) << step.at.toQDateTime().toString().toStdString();
        if (step.runs == 1)
            expectStale(rig.db(), "log_ev");
    }
    expectCurrent(rig.db(), "log_ev");
    rig.station->shutdown();
}

} // namespace
