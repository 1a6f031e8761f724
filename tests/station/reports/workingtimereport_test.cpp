// The working-time report's machines and rows over a fresh station database with seeded hourly rows.
#include "station/reports/logic/workingtimereport.h"

#include "station/data/ttmdm.h"
#include "station/data/ttmhd.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// TDateTime counts in days, so the tests below add fractions to the result: h / 24.0 moves it by h
// hours.
const auto timeAt = [](int y, int mo, int d, int h, int mi = 0, int s = 0) { return TDateTime::encode(y, mo, d, h, mi, s); };

// The configuration's names and modes; unnamed supervisors are "sv<n>".
KonfigNadzorcow konfigWithModes(std::initializer_list<std::pair<int, int>> modes)
{
    // Value-initialised, so a supervisor left out of the list has MODE 0, which the report
    // includes whatever the box says.
    KonfigNadzorcow k{};
    for (int sv = 1; sv <= 64; ++sv)
        k[size_t(sv)].nazwa = u"sv"_s + QString::number(sv);
    for (const auto &[sv, mode] : modes)
        k[size_t(sv)].MODE = quint8(mode);
    return k;
}

// The station's list as the report takes it: the index is the position, the value the supervisor's
// number. There are 65 slots so that position 64 is a valid index, and positions not given stay 0,
// which counts as empty.
std::array<qint32, 65> listOf(std::initializer_list<std::pair<int, int>> positionSv)
{
    std::array<qint32, 65> list{};
    for (const auto &[position, sv] : positionSv)
        list[size_t(position)] = sv;
    return list;
}

QList<int> svsOf(const std::vector<WorkingTimeReport::Machine> &machines)
{
    QList<int> out;
    for (const auto &m : machines)
        out << m.sv;
    return out;
}

// Which machines the report covers, and in what order. Modes 0 and 1 are in regardless, any other
// mode needs the box, and the order is that of the list's positions.
TEST(WorkingTimeMachines, ListOrderModesAndTheEventModeBox)
{
    struct Case
    {
        const char *name;
        std::array<qint32, 65> list;
        KonfigNadzorcow konfig;
        bool box;
        QList<int> expected;
    };
    // In the first case position 2 holds supervisor 9 in mode 2, so with the box off 4, 9, 2
    // becomes 4, 2; the second case ticks the box and gets all three. In the last case 0, 65 and
    // -1 fall outside 1 to 64 and are passed over without ending the list, so position 4 still
    // yields 8.
    const Case cases[] = {
        {"SecondInEventModeLeftOut", listOf({{1, 4}, {2, 9}, {3, 2}}), konfigWithModes({{9, 2}}), false, {4, 2}},
        {"BoxTickedPutsItBetween", listOf({{1, 4}, {2, 9}, {3, 2}}), konfigWithModes({{9, 2}}), true, {4, 9, 2}},
        {"ModesZeroAndOneAlwaysIn", listOf({{1, 3}, {2, 5}}), konfigWithModes({{3, 0}, {5, 1}}), false, {3, 5}},
        {"AnyOtherModeOnlyWithTheBox", listOf({{1, 3}, {2, 5}}), konfigWithModes({{5, 7}}), false, {3}},
        {"PositionOrderNotSupervisorOrder", listOf({{2, 1}, {7, 64}, {64, 30}}), konfigWithModes({}), false,
         {1, 64, 30}},
        {"DuplicateEntryReportedTwice", listOf({{1, 6}, {2, 6}}), konfigWithModes({}), false, {6, 6}},
        {"EmptyAndInvalidPositionsSkipped", listOf({{1, 0}, {2, 65}, {3, -1}, {4, 8}}), konfigWithModes({}), true,
         {8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto machines = WorkingTimeReport::machines(c.list, c.konfig, c.box);
        EXPECT_EQ(svsOf(machines), c.expected);
        // The name has to come from the configuration entry of that supervisor, not of its
        // position in the list.
        for (const auto &m : machines)
            EXPECT_EQ(m.nazwa, u"sv"_s + QString::number(m.sv));
    }
}

class WorkingTimeReportTest : public ::testing::Test
{
protected:
    // One stored hour of one machine. The report shows d_l as cm, d_time as t_p, d_tmp as t_mp and
    // d_none as t_n, so the last two stand here in the opposite order to the report's columns.
    struct Hour
    {
        TDateTime czas;
        int z = 0;
        int sv = 0;
        int d_l = 0;
        int d_time = 0;
        int d_none = 0;
        int d_tmp = 0;
    };

    // Stores the hours through TTMDM's own writer, so that the report reads rows in the form the
    // station writes. It returns void because ASSERT_TRUE leaves the function with a plain return.
    void seed(const std::vector<Hour> &hours)
    {
        std::vector<TTMDM::HourlyRow> rows;
        for (const Hour &h : hours)
            rows.push_back({h.czas, h.z, h.sv, h.d_l, 0.0f, h.d_time, h.d_none, h.d_tmp});
        QSqlDatabase db = database.db();
        QString error;
        ASSERT_TRUE(TTMDM::writeHourlyRows(db, rows, &error)) << error.toStdString();
    }

    // Each row as "maszyna|cm|cm_i|t_p|t_p_i|t_mp|t_mp_i|t_n|t_n_i".
    QStringList rows() const
    {
        QStringList out;
        const MemoryTable &t = report.table();
        for (int r = 0; r < t.rowCount(); ++r) {
            // Goes by slot, not by visible column, so the hidden integer twins appear in the text
            // too, each right after the cell it belongs to.
            QStringList cells;
            for (int slot = 0; slot < t.rf_idx(); ++slot)
                cells << t.displayText(r, slot);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared before the report, so it is destroyed after it.
    TestDatabase database;
    WorkingTimeReport report;
};

TEST_F(WorkingTimeReportTest, ColumnsAreTheShownFieldsAndDurationsSortBySeconds)
{
    const MemoryTable &t = report.table();
    ASSERT_EQ(t.columnCount(), 5);
    const char *fields[] = {"maszyna", "cm", "t_p", "t_mp", "t_n"};
    const char *titles[] = {"Maszyna", "Cykle maszynowe", "Czas Pracy", "Czas Mikropostojów", "Czas Nieoznaczony"};
    const int widths[] = {200, 80, 110, 110, 110};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t.column(c).aField, QString::fromUtf8(fields[c]));
        EXPECT_EQ(t.column(c).aName, QString::fromUtf8(titles[c]));
        EXPECT_EQ(t.column(c).GridWidth, widths[c]);
        EXPECT_EQ(t.column(c).aSize, 100);
        // The machine's name sorts by its own text and has no twin. The others sort by a hidden
        // integer, because as text "1D 01:00:00" would come before "20:00:00" although it is the
        // longer time.
        if (c > 0) {
            const int twin = t.sortSlot(t.columnSlot(c));
            EXPECT_EQ(t.RF(twin).aField, QString::fromUtf8(fields[c]) + u"_i"_s);
            EXPECT_EQ(t.RF(twin).aTyp, MemoryTable::ftInteger);
        }
    }
    // Five shown fields and a twin for each but the name: 5 + 4 = 9.
    EXPECT_EQ(t.rf_idx(), 9) << "four hidden twins";
}

TEST_F(WorkingTimeReportTest, SumsEachMachineOverTheRangeWithBothEndsIncluded)
{
    // The hours just outside the range carry 900 in every field, so taking in either by mistake
    // shows plainly in Prasa's sums.
    std::vector<Hour> hours{
        {timeAt(2024, 5, 1, 0), 3, 1, 10, 3000, 100, 60},    // the range's first moment
        {timeAt(2024, 5, 10, 14, 58), 2, 1, 5, 600, 0, 0},   // another shift of the same machine
        {timeAt(2024, 5, 31, 23, 59, 59), 3, 1, 1, 1, 1, 1}, // the range's last moment
        {timeAt(2024, 4, 30, 23, 59, 59), 3, 1, 900, 900, 900, 900}, // just before
        {timeAt(2024, 6, 1, 0), 3, 1, 900, 900, 900, 900},   // just after
        {timeAt(2024, 5, 2, 7), 1, 2, 7, 120, 0, 30},        // a machine not listed
    };
    // 25 full hours: more than a day of work.
    for (int h = 0; h < 25; ++h)
        hours.push_back({timeAt(2024, 5, 20, 0) + h / 24.0, 1, 3, 2, 3600, 0, 0});
    seed(hours);

    // Deliberately not in number order: the rows must follow this list. Machine 2 has an hour in
    // the range but is not listed, and machine 4 is listed but has no hours.
    const std::vector<WorkingTimeReport::Machine> machines{{3, u"Tokarka"_s}, {1, u"Prasa"_s}, {4, u"Frezarka"_s}};
    ASSERT_EQ(report.load(database.connectionName(), machines,
                          {true, timeAt(2024, 5, 1, 0), timeAt(2024, 5, 31, 23, 59, 59)}),
              WorkingTimeReport::Status::Loaded);
    EXPECT_TRUE(report.message().isEmpty());
    // Tokarka: 25 hours of 2 cycles and 3600 s give 50 and 90000 s, one day and one hour. Prasa:
    // 10 + 5 + 1 = 16 cycles, 3000 + 600 + 1 = 3601 s of work, 60 + 0 + 1 = 61 for t_mp and 100 +
    // 0 + 1 = 101 for t_n.
    const QStringList expected{
        "Tokarka|50|50|1D 01:00:00|90000|0|0|0|0",
        "Prasa|16|16|01:00:01|3601|00:01:01|61|00:01:41|101",
        "Frezarka|0|0|0|0|0|0|0|0", // no hourly rows: zeros, not empty cells
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(report.table().currentRow(), 0);

    // A second load replaces the rows.
    ASSERT_EQ(report.load(database.connectionName(), {{1, u"Prasa"_s}},
                          {true, timeAt(2024, 6, 1, 0), timeAt(2024, 6, 1, 0)}),
              WorkingTimeReport::Status::Loaded);
    // Start and stop are the same moment, so only the hour stored exactly then counts: 900 s, or
    // 00:15:00.
    EXPECT_EQ(rows(), QStringList{"Prasa|900|900|00:15:00|900|00:15:00|900|00:15:00|900"});
}

// Checks the report against TTMHD, which reads one machine at a time; both must agree on every
// sum, range end and limit.
TEST_F(WorkingTimeReportTest, EveryRowHoldsWhatTheHourlyReaderSumsForThatMachine)
{
    // Steps of 0.61 day spread the hours over different times of day. The first range below takes
    // in d = 2 to 11: d = 1 falls on 20 February at 20:38 and d = 12 on 27 February at 13:40,
    // after its noon end.
    std::vector<Hour> hours;
    for (int d = 1; d <= 12; ++d)
        for (int sv = 1; sv <= 4; ++sv)
            hours.push_back({timeAt(2024, 2, 20, 6) + d * 0.61, 1 + (d + sv) % 3, sv, d * sv, 37 * d + sv, 11 * sv,
                             (d * 7 + sv) % 50});
    // Cycles beyond 32 bits are held at the limit.
    hours.push_back({timeAt(2024, 2, 25, 6), 1, 4, 2000000000, 0, 0, 0});
    // Each value fits 32 bits alone; only the sum of 4000000000 passes 2147483647, so both hours
    // must lie in the range to reach the limit.
    hours.push_back({timeAt(2024, 2, 26, 6), 1, 4, 2000000000, 0, 0, 0});
    seed(hours);

    const std::vector<WorkingTimeReport::Machine> machines{{2, u"b"_s}, {4, u"d"_s}, {1, u"a"_s}, {3, u"c"_s}};
    const WorkingTimeReport::Range ranges[] = {
        {true, timeAt(2024, 2, 21, 0), timeAt(2024, 2, 27, 12)},
        {true, timeAt(2024, 2, 20, 6) + 3 * 0.61, timeAt(2024, 2, 20, 6) + 9 * 0.61}, // ends on stored hours
        {true, timeAt(2023, 1, 1, 0), timeAt(2023, 12, 31, 0)},                     // nothing in it
    };
    TTMHD reader(database.connectionName());
    for (const WorkingTimeReport::Range &range : ranges) {
        ASSERT_EQ(report.load(database.connectionName(), machines, range), WorkingTimeReport::Status::Loaded);
        const MemoryTable &t = report.table();
        ASSERT_EQ(t.rowCount(), int(machines.size()));
        for (int r = 0; r < t.rowCount(); ++r) {
            SCOPED_TRACE(r);
            // The reader takes its query from these fields, so they are set before each GetData().
            // The seeded hours are spread over shifts 1 to 3 and the report adds them all, so
            // zmiana 0 has to stand for every shift.
            reader.time_start = range.start;
            reader.time_stop = range.stop;
            reader.zmiana = 0;
            reader.nrsv = machines[size_t(r)].sv;
            ASSERT_TRUE(reader.GetData());
            EXPECT_EQ(t.value(r, t.fieldIndex(u"cm_i"_s)).toInt(), reader.DOUT.c);
            EXPECT_EQ(t.value(r, t.fieldIndex(u"t_p_i"_s)).toInt(), reader.DOUT.time);
            EXPECT_EQ(t.value(r, t.fieldIndex(u"t_mp_i"_s)).toInt(), reader.DOUT.time_mp);
            EXPECT_EQ(t.value(r, t.fieldIndex(u"t_n_i"_s)).toInt(), reader.DOUT.time_none);
        }
    }
    // Loaded again because the loop ended on the range with nothing in it. Row 1 is machine 4, the
    // one with the huge cycle counts.
    ASSERT_EQ(report.load(database.connectionName(), machines, ranges[0]), WorkingTimeReport::Status::Loaded);
    EXPECT_EQ(report.table().displayText(1, report.table().fieldIndex(u"cm"_s)), u"2147483647"_s);
}

TEST_F(WorkingTimeReportTest, NoRangeSumsEveryHourWhateverBoundsWereLeft)
{
    seed({
        {timeAt(2019, 1, 1, 6), 1, 1, 1, 10, 0, 0},
        {timeAt(2024, 5, 1, 6), 1, 1, 2, 20, 0, 0},
        {timeAt(2031, 12, 31, 23), 3, 1, 4, 40, 0, 0},
    });
    const std::vector<WorkingTimeReport::Machine> machines{{1, u"Prasa"_s}};
    struct Case
    {
        const char *name;
        WorkingTimeReport::Range range;
        QString cycles;
    };
    // With the range on only the 2024 hour counts, giving 2; off, all three do, 1 + 2 + 4 = 7,
    // even when the bounds still hold May 2024.
    const Case cases[] = {
        {"RangeOn", {true, timeAt(2024, 5, 1, 0), timeAt(2024, 5, 31, 23, 59, 59)}, u"2"_s},
        {"RangeOffWithTheLastRangeLeft", {false, timeAt(2024, 5, 1, 0), timeAt(2024, 5, 31, 23, 59, 59)}, u"7"_s},
        {"RangeOffWithEmptyBounds", {false, TDateTime(), TDateTime()}, u"7"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(report.load(database.connectionName(), machines, c.range), WorkingTimeReport::Status::Loaded);
        ASSERT_EQ(report.table().rowCount(), 1);
        EXPECT_EQ(report.table().displayText(0, report.table().fieldIndex(u"cm"_s)), c.cycles);
    }
}

TEST_F(WorkingTimeReportTest, AFailedReadEmptiesTheTableAndSaysWhy)
{
    seed({{timeAt(2024, 5, 1, 6), 1, 1, 1, 10, 0, 0}});
    const std::vector<WorkingTimeReport::Machine> machines{{1, u"Prasa"_s}};
    // A good load first, so that the table has a row for the failed one to remove.
    ASSERT_EQ(report.load(database.connectionName(), machines, {}), WorkingTimeReport::Status::Loaded);
    ASSERT_EQ(report.table().rowCount(), 1);

    EXPECT_EQ(report.load(u"no-such-connection"_s, machines, {}), WorkingTimeReport::Status::ReadFailed);
    EXPECT_EQ(report.table().rowCount(), 0);
    EXPECT_TRUE(report.message().startsWith(WorkingTimeReport::ReadFailedText)) << report.message().toStdString();
    // Longer than the fixed text, so a reason must follow it.
    EXPECT_GT(report.message().size(), WorkingTimeReport::ReadFailedText.size());

    // The next good read clears the message.
    EXPECT_EQ(report.load(database.connectionName(), machines, {}), WorkingTimeReport::Status::Loaded);
    EXPECT_TRUE(report.message().isEmpty());
}

} // namespace
