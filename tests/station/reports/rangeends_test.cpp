// A range chosen in the time-range selector, through the events, comments and working-time reads
// and the hourly-data reader, over a fresh station database holding rows on both sides of two
// month ends and two midnights, in the last tenth of a millisecond of a day (Firebird keeps
// tenths; other programs write them), on both sides of the hour summer time skips in Warsaw and
// on the last day Firebird keeps: each row lies in exactly the ranges that hold its day.
#include "framework/sql/dataset.h"
#include "framework/widgets/timerangeselection.h"
#include "station/data/ttmdm.h"
#include "station/data/ttmhd.h"
#include "station/engine/supervisorconfig.h"
#include "station/reports/logic/logreport.h"
#include "station/reports/logic/workingtimereport.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/scopedtimezone.h"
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

// A row on each side of the ends of October and November and of 15 November's midnight, two in
// the last millisecond of a day but a part of it later, and one on each side of the skipped hour
// of 29 March, and one on 31 December 9999. Each row's hourly values are a bit of their own, so a sum names the rows it took in.
struct Row
{
    const char *name;
    TDateTime czas;
    int tenths; // tenths of a millisecond past czas, as the database keeps them
    int bit;
};
const Row Rows[] = {
    {"oct-last", instant(2026, 10, 31, 23, 59, 59, 999), 0, 1},
    {"nov-first", instant(2026, 11, 1), 0, 2},
    {"nov14-last", instant(2026, 11, 14, 23, 59, 59, 999), 0, 4},
    {"nov14-tenth", instant(2026, 11, 14, 23, 59, 59, 999), 5, 64},
    {"nov15-first", instant(2026, 11, 15), 0, 8},
    {"nov-last", instant(2026, 11, 30, 23, 59, 59, 999), 0, 16},
    {"nov-last-tenth", instant(2026, 11, 30, 23, 59, 59, 999), 9, 128},
    {"dec-first", instant(2026, 12, 1), 0, 32},
    {"mar29-before-gap", instant(2026, 3, 29, 1, 59, 59, 999), 0, 256},
    {"mar29-after-gap", instant(2026, 3, 29, 3), 0, 512},
    // On the last day the database keeps.
    {"last-day", instant(9999, 12, 31, 23, 59, 59, 998), 0, 1024},
};

// The row's stamp as a text Firebird reads to the tenth of a millisecond; bound as text, since a
// bound QDateTime carries whole milliseconds only.
QString stampText(const Row &r)
{
    return r.czas.toQDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) + QString::number(r.tenths);
}

const QString Stamp = u"cast(cast(? as varchar(24)) as timestamp)"_s;

struct RangeCase
{
    const char *name;
    std::function<void(R &)> choose;
    QStringList rows;
    // Qt's driver binds a moment it holds invalid as NULL wherever the parameter may be NULL, as
    // it may be against a column that takes NULL: with such stamps a bound the clock skipped
    // shows as no rows instead of hiding behind the driver's fallback to the reading itself.
    bool stampsTakeNull = false;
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
        if (GetParam().stampsTakeNull)
            for (const char *table : {"log_ev", "sv_comment", "raporth"})
                exec(u"alter table "_s + QLatin1String(table) + u" alter czas drop not null"_s, {});
        for (const Row &r : Rows) {
            exec(u"insert into log_ev (czas, sv, mode, ev) values ("_s + Stamp + u", 1, 1, ?)"_s,
                 {stampText(r), QString::fromLatin1(r.name)});
            exec(u"insert into sv_comment (czas, sv, note) values ("_s + Stamp + u", 1, ?)"_s,
                 {stampText(r), QString::fromLatin1(r.name)});
            // Written as the station writes its hourly rows, then moved on by the tenths.
            QSqlDatabase db = database.db();
            QString error;
            EXPECT_TRUE(TTMDM::writeHourlyRows(db, {{r.czas, 1, 1, r.bit, 0.0f, r.bit, r.bit, r.bit}}, &error))
                << error.toStdString();
            exec(u"update raporth set czas = "_s + Stamp + u" where d_time = ?"_s, {stampText(r), r.bit});
        }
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

    ScopedTimeZone warsaw{"Europe/Warsaw"};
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
                  {u"nov-first"_s, u"nov14-last"_s, u"nov14-tenth"_s, u"nov15-first"_s, u"nov-last"_s,
                   u"nov-last-tenth"_s}},
        RangeCase{"December", [](R &r) { r.choose(R::January + 11); }, {u"dec-first"_s}},
        RangeCase{"CurrentMonth", [](R &r) { r.choose(R::CurrentMonth); }, {u"dec-first"_s}},
        RangeCase{"CurrentYear", [](R &r) { r.choose(R::CurrentYear); },
                  {u"mar29-before-gap"_s, u"mar29-after-gap"_s, u"oct-last"_s, u"nov-first"_s, u"nov14-last"_s,
                   u"nov14-tenth"_s, u"nov15-first"_s, u"nov-last"_s, u"nov-last-tenth"_s, u"dec-first"_s}},
        RangeCase{"Today", [](R &r) {
                      ManualClock day(instant(2026, 11, 14, 12));
                      R today(day, R::Policy::Program);
                      today.choose(R::Today);
                      r.DTStart = today.DTStart;
                      r.DTStop = today.DTStop;
                  },
                  {u"nov14-last"_s, u"nov14-tenth"_s}},
        RangeCase{"CustomDates", [](R &r) {
                      r.DateOnly = true;
                      r.takeCustom(instant(2026, 11, 1), instant(2026, 11, 14));
                  },
                  {u"nov-first"_s, u"nov14-last"_s, u"nov14-tenth"_s}},
        // The date dialog answers in whole seconds; its last second is taken whole.
        RangeCase{"CustomTimes", [](R &r) { r.takeCustom(instant(2026, 11, 15), instant(2026, 11, 30, 23, 59, 59)); },
                  {u"nov15-first"_s, u"nov-last"_s, u"nov-last-tenth"_s}},
        // A time typed inside the skipped hour stands for the moment the clock reaches after it.
        RangeCase{"CustomFromInsideTheSkippedHour",
                  [](R &r) { r.takeCustom(instant(2026, 3, 29, 2, 30), instant(2026, 3, 29, 23, 59, 59)); },
                  {u"mar29-after-gap"_s}, true},
        RangeCase{"CustomToInsideTheSkippedHour",
                  [](R &r) { r.takeCustom(instant(2026, 3, 29), instant(2026, 3, 29, 2, 30)); },
                  {u"mar29-before-gap"_s}, true},
        // The stop's next millisecond lies past the last moment Firebird keeps.
        RangeCase{"CustomToTheLastDayKept",
                  [](R &r) {
                      r.DateOnly = true;
                      r.takeCustom(instant(9999, 12, 1), instant(9999, 12, 31));
                  },
                  {u"last-day"_s}}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

} // namespace
