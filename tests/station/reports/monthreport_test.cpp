// The month report's rows and chart data over a fresh station database with seeded hourly rows.
#include "station/reports/logic/monthreport.h"

#include "framework/helpers/clock.h"
#include "station/data/ttmdm.h"
#include "station/data/ttmhd.h"
#include "station/engine/ttzmr.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// An hourly row cut down to the values these tests vary: the stamp, the shift number z, the
// machine sv, the cycle count d_l, and the worked and micro-stop times d_time and d_tmp in
// seconds. Fields left out of an initialiser stay 0, which the report shows as an empty cell in
// the shift rows.
struct Hour
{
    TDateTime czas;
    int z = 0;
    int sv = 0;
    int d_l = 0;
    int d_time = 0;
    int d_tmp = 0;
};

// Takes rows through the database and back: seed() writes them with the station's own writer,
// load() sets the shift scheme and has the report read one machine's month, and rows() and
// report.chart() give the outcome to compare. A test may load repeatedly over the same seeded
// rows.
class MonthReportTest : public ::testing::Test
{
protected:
    void seed(const std::vector<Hour> &hours)
    {
        std::vector<TTMDM::HourlyRow> rows;
        // HourlyRow is filled by position, with two fields this fixture does not vary set to zero,
        // so a change in its field order has to be followed here.
        for (const Hour &h : hours)
            rows.push_back({h.czas, h.z, h.sv, h.d_l, 0.0f, h.d_time, 0, h.d_tmp});
        QSqlDatabase db = database.db();
        QString error;
        ASSERT_TRUE(TTMDM::writeHourlyRows(db, rows, &error)) << error.toStdString();
    }

    // The scheme is set on each call, so a load without one goes back to scheme 0 whatever the
    // call before used.
    MonthReport::Status load(int sv, int year, int month, quint8 scheme = 0)
    {
        shifts.setSchemat(scheme);
        return report.load(database.connectionName(), shifts, sv, year, month);
    }

    // Each row as "nrw|zmiana|count|t_p|t_mp".
    QStringList rows() const
    {
        QStringList out;
        const MemoryTable &t = report.table();
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            // columnCount covers the five shown columns, which keeps fields such as t_p_i out of
            // the text. A blank separator row therefore reads as "||||", five empty cells.
            for (int c = 0; c < t.columnCount(); ++c)
                cells << t.cellText(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TestDatabase database;
    TempFolder folder;
    ManualClock clock;
    // Built from the clock and the folder, so it must stay declared after both.
    TTZMR shifts{clock, folder.path()};
    MonthReport report;
};

const auto monthAt = [](int y, int mo, int d, int h, int mi = 0, int s = 0) { return TDateTime::encode(y, mo, d, h, mi, s); };

TEST_F(MonthReportTest, GridColumnsAreTheShownFieldsWithTheirTitles)
{
    const MemoryTable &t = report.table();
    // An ASSERT, since the loop below indexes all five columns.
    ASSERT_EQ(t.columnCount(), 5);
    const char *titles[] = {"Dzień", "Zmiana", "Licznik", "Czas Pracy", "Czas Mikropostojów"};
    const int widths[] = {50, 90, 110, 110, 110};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t.column(c).aName, QString::fromUtf8(titles[c]));
        EXPECT_EQ(t.column(c).GridWidth, widths[c]);
        // Columns from index 2 on, the counter and the two durations, are bold and
        // right-justified; day and shift are not.
        EXPECT_EQ(t.column(c).GridBold, c >= 2);
        EXPECT_EQ(t.column(c).GridRightJustify, c >= 2);
    }
    // Durations sort as seconds, not as text.
    EXPECT_EQ(t.RF(t.sortSlot(t.fieldIndex(QStringLiteral("t_p")))).aField, QStringLiteral("t_p_i"));
}

TEST_F(MonthReportTest, DaysWithDataGiveSixRowsAndTheRunningTotalCarriesEarlierDays)
{
    // 4 March has a row of machine 2 alone, so it must give machine 1 no day at all; the large 999
    // values would stand out if they leaked into a sum.
    seed({
        {monthAt(2023, 3, 3, 7), 1, 1, 10, 3000, 60},
        {monthAt(2023, 3, 3, 23), 3, 1, 5, 1000, 0},
        {monthAt(2023, 3, 4, 9), 1, 2, 999, 999, 999}, // another machine
        {monthAt(2023, 3, 5, 15), 2, 1, 20, 2000, 30},
    });
    ASSERT_EQ(load(1, 2023, 3), MonthReport::Status::Loaded);
    EXPECT_TRUE(report.message().isEmpty());
    // Labels end in a blank and zeros show as empty cells. Day 3 works 3000 + 1000 = 4000 s, or
    // 01:06:40. Day 5 adds 2000 s, so its running row reads 6000 s, or 01:40:00, with a count of
    // 15 + 20 = 35 and micro-stops of 60 + 30 = 90 s.
    const QStringList expected = {
        "3|z1 |10|00:50:00|00:01:00",
        "3|z2 |||",
        "3|z3 |5|00:16:40|",
        "3|suma zmian |15|01:06:40|00:01:00",
        "3|narastająco |15|01:06:40|00:01:00",
        "||||",
        "5|z1 |||",
        "5|z2 |20|00:33:20|00:00:30",
        "5|z3 |||",
        "5|suma zmian |20|00:33:20|00:00:30",
        "5|narastająco |35|01:40:00|00:01:30",
        "||||",
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(report.table().currentRow(), 0);

    // The chart is indexed by day minus one, then shift minus one, and holds worked seconds:
    // chart[2] is 3 March with its first and third shifts.
    MonthReport::ChartDays chart{};
    chart[2] = {3000, 0, 1000};
    chart[4] = {0, 2000, 0};
    EXPECT_EQ(report.chart(), chart);
    EXPECT_EQ(MonthReport::chartCategories().size(), 31);
    EXPECT_EQ(MonthReport::chartCategories().front(), QStringLiteral("1"));
    EXPECT_EQ(MonthReport::chartCategories().back(), QStringLiteral("31"));
}

// 600 s of work is enough to create the day although its count is 0. That zero is blank in the
// shift and sum rows but written as 0 in the running row, while a zero micro-stop time stays blank
// there too.
TEST_F(MonthReportTest, WorkWithoutCyclesMakesADayWithAnEmptyCounterButARunningZero)
{
    seed({{monthAt(2023, 3, 7, 8), 1, 1, 0, 600, 0}});
    ASSERT_EQ(load(1, 2023, 3), MonthReport::Status::Loaded);
    const QStringList expected = {
        "7|z1 ||00:10:00|", "7|z2 |||", "7|z3 |||", "7|suma zmian ||00:10:00|", "7|narastająco |0|00:10:00|", "||||",
    };
    EXPECT_EQ(rows(), expected);
}

// Pins the reading window of each shift, from 8 minutes before its start to 4 minutes after its
// end with both ends included. Scheme 0, shift 1 starts at 06:00 and lasts 8 hours, so its window
// runs from 05:52:00 to 14:04:00.
TEST_F(MonthReportTest, ShiftWindowsTakeTheirEndsAndOnlyTheirShift)
{
    struct Case
    {
        quint8 scheme;
        int shift;
        int startHour;
        int lengthHours;
        // A machine of its own for each case lets the rows of all eight be seeded together without
        // adding to one another's sums.
        int sv;
    };
    const Case cases[] = {
        {0, 1, 6, 8, 1},  {0, 2, 14, 8, 2}, {0, 3, 22, 8, 3},  {1, 1, 7, 8, 4},
        {1, 2, 15, 8, 5}, {1, 3, 23, 8, 6}, {2, 1, 6, 12, 7}, {2, 2, 18, 12, 8},
    };
    std::vector<Hour> hours;
    for (const Case &c : cases) {
        const TDateTime start = monthAt(2023, 6, 10, c.startHour);
        // Stamps are counted in days, so minutes and seconds are written as fractions of a day.
        const double minute = 1.0 / 1440.0, second = 1.0 / 86400.0;
        const TDateTime first = start - 8 * minute;
        const TDateTime last = start + c.lengthHours / 24.0 + 4 * minute;
        const int other = c.shift == 1 ? 2 : 1;
        // The two rows that must count lie exactly on the window's ends. They add up to a count of
        // 3 and 300 s, shown as 00:05:00.
        hours.push_back({first, c.shift, c.sv, 1, 100, 0});
        hours.push_back({last, c.shift, c.sv, 2, 200, 0});
        hours.push_back({start + 1.0 / 24.0, other, c.sv, 1000, 1000, 0}); // another shift's row
        // This row and the next lie one second outside the window. With the row of another shift,
        // they carry 1000 each, so a single one wrongly taken in changes the sum plainly.
        hours.push_back({first - second, c.shift, c.sv, 1000, 1000, 0});
        hours.push_back({last + second, c.shift, c.sv, 1000, 1000, 0});
    }
    seed(hours);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << int(c.scheme) << " shift " << c.shift);
        ASSERT_EQ(load(c.sv, 2023, 6, c.scheme), MonthReport::Status::Loaded);
        QStringList expected;
        // Three shift rows are expected even under scheme 2, which has two shifts. A night shift's
        // closing row is stamped 11 June but still belongs to 10 June, so no second day appears.
        for (int s = 1; s <= 3; ++s)
            expected << (s == c.shift ? QStringLiteral("10|z%1 |3|00:05:00|") : QStringLiteral("10|z%1 |||")).arg(s);
        expected << "10|suma zmian |3|00:05:00|" << "10|narastająco |3|00:05:00|" << "||||";
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(report.chart()[9][size_t(c.shift - 1)], 300);
    }
}

// The month is read once and summed in memory; every shift's sums must equal what a read of that
// shift's window with its filters gives, across the month's ends and every few minutes of the day.
TEST_F(MonthReportTest, ShiftSumsEqualTheWindowReadsOfTheDatabase)
{
    std::vector<Hour> hours;
    // 37 has no factor in common with the 1440 minutes of a day, so the 400 steps fall on
    // different times of day. The shift number simply cycles, which puts rows of other shifts
    // inside each window. The cycles of 3, 5, 7 and 4 repeat together after 420 rows, so no two
    // rows of machine 1 carry the same set of values.
    for (int i = 0; i < 400; ++i) {
        const TDateTime t = monthAt(2023, 4, 30, 20) + i * (37.0 / 1440.0); // 30 April 20:00 .. 11 May 02:43
        hours.push_back({t, 1 + i % 3, 1, i % 5, 60 * (i % 7), i % 4});
        hours.push_back({t, 1 + i % 3, 2, 1000, 1000, 1000}); // another machine
    }
    seed(hours);
    for (const quint8 scheme : {quint8(0), quint8(1), quint8(2)}) {
        SCOPED_TRACE(testing::Message() << "scheme " << int(scheme));
        ASSERT_EQ(load(1, 2023, 5, scheme), MonthReport::Status::Loaded);
        const MemoryTable &t = report.table();
        // Scheme 2 has no third shift; its z3 rows are still checked, against the zeros set below.
        const int shiftCount = scheme == 2 ? 2 : 3;
        TTMHD hd(database.connectionName());
        hd.nrsv = 1;
        int checked = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QString label = t.value(r, t.fieldIndex(QStringLiteral("zmiana"))).toString();
            // Keeps the shift rows and passes over the sum, running and separator rows, whose
            // labels do not begin with z.
            if (!label.startsWith(QLatin1Char('z')))
                continue;
            const int day = t.value(r, t.fieldIndex(QStringLiteral("nrw"))).toString().toInt();
            const int shift = label.mid(1, 1).toInt();
            SCOPED_TRACE(testing::Message() << "day " << day << " shift " << shift);
            int c = 0, time = 0, time_mp = 0;
            if (shift <= shiftCount) {
                // The fractions are about 8 and 12 minutes. Moving the start back by 8 and then
                // adding the shift's length plus 12 puts the stop 4 minutes past the shift's end:
                // for a shift from 06:00 to 14:00, 05:52 to 14:04.
                hd.time_start = shifts.PoczatekZmiany(2023, 5, day, shift) - 0.00555555792;
                hd.time_stop = hd.time_start + (scheme == 2 ? 0.5 : 1.0 / 3.0) + 0.00833333688;
                hd.zmiana = quint8(shift);
                ASSERT_TRUE(hd.GetData());
                c = hd.DOUT.c, time = hd.DOUT.time, time_mp = hd.DOUT.time_mp;
            }
            // Compares the raw numeric fields, since the shown text renders a zero as an empty
            // cell.
            EXPECT_EQ(t.value(r, t.fieldIndex(QStringLiteral("count_i"))).toInt(), c);
            EXPECT_EQ(t.value(r, t.fieldIndex(QStringLiteral("t_p_i"))).toInt(), time);
            EXPECT_EQ(t.value(r, t.fieldIndex(QStringLiteral("t_mp_i"))).toInt(), time_mp);
            ++checked;
        }
        // Also guards against a loop that skipped its rows and so compared nothing.
        EXPECT_EQ(checked, 3 * 10); // 1..10 May: 30 April's rows stay out, 11 May has none of its own
    }
}

// The rows on 1 March would add a second day if the month ran too long, and the one on 29 February
// 2024 would be lost if it were cut at 28. Six rows mean exactly one day.
TEST_F(MonthReportTest, FebruaryEndsOnItsLastDay)
{
    seed({
        {monthAt(2023, 2, 28, 7), 1, 1, 1, 60, 0},
        {monthAt(2023, 3, 1, 7), 1, 1, 1, 60, 0},
        {monthAt(2024, 2, 29, 7), 1, 1, 2, 60, 0},
        {monthAt(2024, 3, 1, 7), 1, 1, 2, 60, 0},
    });
    struct Case
    {
        int year;
        const char *lastDay;
    };
    for (const Case &c : {Case{2023, "28"}, Case{2024, "29"}}) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(load(1, c.year, 2), MonthReport::Status::Loaded);
        ASSERT_EQ(report.table().rowCount(), 6);
        EXPECT_EQ(report.table().cellText(0, 0), QString::fromLatin1(c.lastDay));
    }
}

// Years 1900 to 9999 and months 1 to 12 are accepted. The two outermost months load properly but
// hold no rows, so they end in the same empty table as the refused periods with a different
// status.
TEST_F(MonthReportTest, NoMachineOrABadPeriodEmptiesTheTable)
{
    seed({{monthAt(2023, 3, 3, 7), 1, 1, 10, 3000, 60}});
    struct Case
    {
        int sv, year, month;
        MonthReport::Status status;
        QString message;
    };
    const Case cases[] = {
        {0, 2023, 3, MonthReport::Status::NoMachine, QStringLiteral("Nie wybrano konkretnej maszyny")},
        {1, 1899, 3, MonthReport::Status::BadPeriod, QString()},
        {1, 10000, 3, MonthReport::Status::BadPeriod, QString()},
        {1, 2023, 0, MonthReport::Status::BadPeriod, QString()},
        {1, 2023, 13, MonthReport::Status::BadPeriod, QString()},
        {1, 1900, 1, MonthReport::Status::Loaded, QString()},
        {1, 9999, 12, MonthReport::Status::Loaded, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sv << " " << c.year << "-" << c.month);
        // A filled month is loaded before each case, so the empty table and chart afterwards come
        // from the second load and not from the starting state.
        ASSERT_EQ(load(1, 2023, 3), MonthReport::Status::Loaded);
        ASSERT_EQ(report.table().rowCount(), 6);
        EXPECT_EQ(load(c.sv, c.year, c.month), c.status);
        EXPECT_EQ(report.message(), c.message);
        EXPECT_EQ(report.table().rowCount(), 0);
        EXPECT_EQ(report.chart(), MonthReport::ChartDays{});
    }
}

TEST_F(MonthReportTest, AFailedReadSaysSoAndShowsNoRows)
{
    seed({{monthAt(2023, 3, 3, 7), 1, 1, 10, 3000, 60}});
    ASSERT_EQ(load(1, 2023, 3), MonthReport::Status::Loaded);
    ASSERT_EQ(report.table().rowCount(), 6);
    // QSqlDatabase is a handle to a shared connection, so closing it here also closes it for the
    // report, which looks it up by name.
    database.db().close();
    EXPECT_EQ(load(1, 2023, 3), MonthReport::Status::ReadFailed);
    EXPECT_TRUE(report.message().startsWith(QStringLiteral("Nie udało się odczytać danych raportu: ")));
    // The message must go on after the fixed opening, so that it carries some detail of the
    // failure.
    EXPECT_GT(report.message().size(), QStringLiteral("Nie udało się odczytać danych raportu: ").size());
    // Rows and chart from the earlier good load must be gone, or old figures would pass for the
    // result of the failed read.
    EXPECT_EQ(report.table().rowCount(), 0);
    EXPECT_EQ(report.chart(), MonthReport::ChartDays{});
}

// Needs no fixture, as the look and the colours come from static functions. Labels are given with
// their trailing blank, as the table holds them.
TEST(MonthReportLook, RowColoursFollowTheLabel)
{
    struct Case
    {
        QString label;
        bool plain;
        StoredColor::TColor background, text;
    };
    const Case cases[] = {
        {QStringLiteral("z1 "), false, 0xE1FFE1, StoredColor::clBlack},
        {QStringLiteral("z3 "), false, 0xE1FFE1, StoredColor::clBlack},
        {QStringLiteral("suma zmian "), false, 0xB7FFFF, 0xFF0000},
        {QStringLiteral("narastająco "), false, 0xB7FFFF, 0x0000C6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        const MonthReport::RowLook look = MonthReport::rowLook(c.label);
        EXPECT_EQ(look.plain, c.plain);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.text, c.text);
    }
    // An empty label is that of the separator row after each day, which gets no colours of its
    // own.
    EXPECT_TRUE(MonthReport::rowLook(QString()).plain);
    // The argument is the shift number counted from 1, and the green darkens from one shift to the
    // next.
    EXPECT_EQ(MonthReport::seriesColor(1), 0x00FF00u);
    EXPECT_EQ(MonthReport::seriesColor(2), 0x00BF00u);
    EXPECT_EQ(MonthReport::seriesColor(3), 0x009100u);
}

} // namespace
