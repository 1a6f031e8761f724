// A range chosen in the time-range selector, through the events, comments and working-time reads
// and the hourly-data reader, over a fresh station database holding rows on both sides of two
// month ends and two midnights: each row lies in exactly the ranges that hold its day.
#include "framework/sql/dataset.h"
#include "framework/widgets/timerangeselection.h"
#include "station/data/ttmdm.h"
#include "station/data/ttmhd.h"
#include "station/engine/supervisorconfig.h"
#include "station/reports/logic/logreport.h"
#include "station/reports/logic/workingtimereport.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace Qt::StringLiterals;
using fw::TimeRangeSelection;
using R = TimeRangeSelection;

TDateTime instant(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return TDateTime::encode(y, mo, d, h, mi, s, ms);
}

// A row on each side of the ends of October and November and of 15 November's midnight. Each
// row's hourly values are a bit of their own, so a sum names the rows it took in.
struct Row
{
    const char *name;
    TDateTime czas;
    int bit;
};
const Row Rows[] = {
    {"oct-last", instant(2026, 10, 31, 23, 59, 59, 999), 1},
    {"nov-first", instant(2026, 11, 1), 2},
    {"nov14-last", instant(2026, 11, 14, 23, 59, 59, 999), 4},
    {"nov15-first", instant(2026, 11, 15), 8},
    {"nov-last", instant(2026, 11, 30, 23, 59, 59, 999), 16},
    {"dec-first", instant(2026, 12, 1), 32},
};

struct RangeCase
{
    const char *name;
    std::function<void(R &)> choose;
    QStringList rows;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RangeEnds : public ::testing::TestWithParam<RangeCase>
{
protected:
    RangeEnds()
    {
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = u"Prasa"_s;
        config.publish(konfig);
        std::vector<TTMDM::HourlyRow> hours;
        for (const Row &r : Rows) {
            exec(u"insert into log_ev (czas, sv, mode, ev) values (?, 1, 1, ?)"_s,
                 {r.czas.toQDateTime(), QString::fromLatin1(r.name)});
            exec(u"insert into sv_comment (czas, sv, note) values (?, 1, ?)"_s,
                 {r.czas.toQDateTime(), QString::fromLatin1(r.name)});
            hours.push_back({r.czas, 1, 1, r.bit, 0.0f, r.bit, r.bit, r.bit});
        }
        QSqlDatabase db = database.db();
        QString error;
        EXPECT_TRUE(TTMDM::writeHourlyRows(db, hours, &error)) << error.toStdString();
    }

    void exec(const QString &sql, const QVariantList &values)
    {
        const QString error = database.exec(sql, values);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static QStringList named(const DataSet &ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toString();
        out.sort();
        return out;
    }

    static int bitsOf(const QStringList &rows)
    {
        int bits = 0;
        for (const Row &r : Rows)
            bits |= rows.contains(QLatin1String(r.name)) ? r.bit : 0;
        return bits;
    }

    TestDatabase database;
    SupervisorConfig config;
    // "Now" is in December, so the month entries mean 2026.
    ManualClock clock{instant(2026, 12, 18, 10)};
    DataSet ds{database.connectionName()};
};

TEST_P(RangeEnds, EachReadTakesTheRowsOfTheRangesDaysAndNoOther)
{
    const RangeCase &c = GetParam();
    R range(clock, R::Policy::Program);
    c.choose(range);
    QStringList expected = c.rows;
    expected.sort();

    const LogReport::Filter filter{true, range.DTStart, range.DTStop, 0};
    ASSERT_TRUE(LogReport::openEvents(ds, filter, {}, config, clock));
    EXPECT_EQ(named(ds, u"ev"_s), expected) << "events";
    ASSERT_TRUE(LogReport::openComments(ds, filter, config));
    EXPECT_EQ(named(ds, u"note"_s), expected) << "comments";

    WorkingTimeReport working;
    ASSERT_EQ(working.load(database.connectionName(), {{1, u"Prasa"_s}}, {true, range.DTStart, range.DTStop}),
              WorkingTimeReport::Status::Loaded);
    ASSERT_EQ(working.table().rowCount(), 1);
    EXPECT_EQ(working.table().value(0, working.table().fieldIndex(u"t_p_i"_s)).toInt(), bitsOf(expected))
        << "working time";

    TTMHD hd(database.connectionName());
    hd.time_start = range.DTStart;
    hd.time_stop = range.DTStop;
    hd.nrsv = 1;
    ASSERT_TRUE(hd.GetData());
    EXPECT_EQ(hd.DOUT.time, bitsOf(expected)) << "hourly-data reader";
}

INSTANTIATE_TEST_SUITE_P(
    Selector, RangeEnds,
    ::testing::Values(
        RangeCase{"October", [](R &r) { r.choose(R::January + 9); }, {u"oct-last"_s}},
        RangeCase{"November", [](R &r) { r.choose(R::January + 10); },
                  {u"nov-first"_s, u"nov14-last"_s, u"nov15-first"_s, u"nov-last"_s}},
        RangeCase{"December", [](R &r) { r.choose(R::January + 11); }, {u"dec-first"_s}},
        RangeCase{"CurrentMonth", [](R &r) { r.choose(R::CurrentMonth); }, {u"dec-first"_s}},
        RangeCase{"CurrentYear", [](R &r) { r.choose(R::CurrentYear); },
                  {u"oct-last"_s, u"nov-first"_s, u"nov14-last"_s, u"nov15-first"_s, u"nov-last"_s,
                   u"dec-first"_s}},
        RangeCase{"Today", [](R &r) {
                      ManualClock day(instant(2026, 11, 14, 12));
                      R today(day, R::Policy::Program);
                      today.choose(R::Today);
                      r.DTStart = today.DTStart;
                      r.DTStop = today.DTStop;
                  },
                  {u"nov14-last"_s}},
        RangeCase{"CustomDates", [](R &r) {
                      r.DateOnly = true;
                      r.takeCustom(instant(2026, 11, 1), instant(2026, 11, 14));
                  },
                  {u"nov-first"_s, u"nov14-last"_s}},
        // The date dialog answers in whole seconds; its last second is taken whole.
        RangeCase{"CustomTimes", [](R &r) { r.takeCustom(instant(2026, 11, 15), instant(2026, 11, 30, 23, 59, 59)); },
                  {u"nov15-first"_s, u"nov-last"_s}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

} // namespace
