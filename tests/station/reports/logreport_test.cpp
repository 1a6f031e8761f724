// The events and comments selects, line by line and as run on a fresh station database, and the
// calculated columns of their rows.
#include "station/reports/logic/logreport.h"

#include "framework/sql/dataset.h"
#include "station/engine/supervisorconfig.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/testdatabase.h"

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;
using Kinds = LogReport::EventKinds;

// The select lines are written out here instead of being taken from LogReport, so a changed word
// there fails the test. Spaces at the ends count too, as lines are compared exactly.
const QString From = u"select * from log_ev L "_s;
const QString Where = u"where L.id >0"_s;
const QString Range = u"and L.czas>= :day  and L.czas < :day2 "_s;
const QString Machine = u"and L.sv= :sv"_s;
// Opens the bracket with a condition of its own, so that each kind line can start with "or" and
// the bracket is never empty. No row of the fixture has mode 500, so with no kind chosen nothing
// is read.
const QString Open = u" and( L.mode=500"_s;
const QString OnOff = u"or L.mode = 1 or L.mode = 2 "_s;
const QString Resume = u"or L.mode = 3 "_s;
const QString Reset = u"or L.mode = 10 "_s;
const QString System = u"or L.mode = 20 "_s;
const QString Close = u")"_s;

// The month comes last because nearly all rows are in May: at(1, 0, 0, 0, 6) is 1 June.
TDateTime at(int d, int h = 0, int mi = 0, int s = 0, int mo = 5)
{
    return TDateTime::encode(2024, mo, d, h, mi, s);
}

// The range of May 2024, both ends on a row of the log.
LogReport::Filter may(qint32 sv = 0)
{
    // The select compares with "< :day2", yet the row at 23:59:59 has to be read, so the value
    // bound there must lie after the end given here. sv 0 stands for all machines.
    return {true, at(1), at(31, 23, 59, 59), sv};
}

class LogReportDb : public ::testing::Test
{
protected:
    // Fills both tables before each test. Rows go in out of time order, and the tests sort by id,
    // so expected lists follow the order of these calls: "after" comes before "before".
    LogReportDb()
    {
        // The index is the machine number. Numbers without a name set here give an empty machine
        // name.
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = u"Prasa"_s;
        konfig[2].nazwa = u"Tokarka"_s;
        konfig[64].nazwa = u"Ostatnia"_s;
        config.publish(konfig);
        // ev names the row; both range ends and one second beyond each.
        addEvent(at(1), 1, 1, u"start-on"_s);
        addEvent(at(10, 12), 2, 2, u"off"_s);
        addEvent(at(15, 8), 1, 3, u"resume"_s);
        addEvent(at(20, 9), 0, 20, u"program"_s);
        addEvent(at(31, 23, 59, 59), 2, 10, u"end-reset"_s);
        addEvent(at(1, 0, 0, 0, 6), 1, 1, u"after"_s);
        addEvent(at(30, 23, 59, 59, 4), 1, 2, u"before"_s);
        // No kind line asks for mode 7, so this row must be missing from all the event selects.
        addEvent(at(12), 1, 7, u"kind7"_s);
        // A machine number beyond the configuration. The row is still read when all machines are
        // asked for; just its name stays empty.
        addEvent(at(13), 99, 1, u"sv99"_s);
        addComment(at(1), 1, u"c-start"_s);
        addComment(at(31, 23, 59, 59), 2, u"c-end"_s);
        addComment(at(1, 0, 0, 0, 6), 1, u"c-after"_s);
        addComment(at(14), 0, u"c-program"_s);
    }

    // The ASSERT macros return from the function they stand in, so they need a void function and
    // can't be used directly in the constructor.
    void exec(const QString &sql, const QVariantList &values)
    {
        const QString error = database.exec(sql, values);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void addEvent(TDateTime czas, int sv, int mode, const QString &ev)
    {
        exec(u"insert into log_ev (czas, sv, mode, ev) values (?, ?, ?, ?)"_s, {czas.toQDateTime(), sv, mode, ev});
    }
    void addComment(TDateTime czas, int sv, const QString &note)
    {
        exec(u"insert into sv_comment (czas, sv, note) values (?, ?, ?)"_s, {czas.toQDateTime(), sv, note});
    }

    // The named column of every row, in the order read.
    static QStringList column(const DataSet &ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, ds.fieldIndex(field)).toString();
        return out;
    }

    // Order matters: the data set takes its connection name from `database`, so it is built after
    // it and destroyed before it.
    TestDatabase database;
    SupervisorConfig config;
    // Stands at 2 June 2024, 10:00, and moves when a test advances it, so the times since an event
    // are exact.
    ManualClock clock{at(2, 10, 0, 0, 6)};
    DataSet ds{database.connectionName()};
};

struct EventCase
{
    const char *name;
    LogReport::Filter filter;
    Kinds kinds;
    QStringList lines;
    QStringList rows; // ev of the rows read, in id order
};

TEST_F(LogReportDb, EventSelectIsTheFixedLinesAndReadsWhatTheyName)
{
    // Kinds made without arguments has all four boxes ticked. In a list the order is switching,
    // resumptions, resets, program events.
    const Kinds all;
    const Kinds none{false, false, false, false};
    // The first field turns the range on. With false the two empty dates are left out of the
    // select, as 0 leaves out the machine line.
    const LogReport::Filter everything{false, {}, {}, 0};
    const EventCase cases[] = {
        {"all kinds, no range, all machines", everything, all,
         {From, Where, Open, OnOff, Resume, Reset, System, Close},
         {u"start-on"_s, u"off"_s, u"resume"_s, u"program"_s, u"end-reset"_s, u"after"_s, u"before"_s, u"sv99"_s}},
        {"range: both ends included", may(), all,
         {From, Where, Range, Open, OnOff, Resume, Reset, System, Close},
         {u"start-on"_s, u"off"_s, u"resume"_s, u"program"_s, u"end-reset"_s, u"sv99"_s}},
        {"range and machine", may(1), all,
         {From, Where, Range, Machine, Open, OnOff, Resume, Reset, System, Close}, {u"start-on"_s, u"resume"_s}},
        {"machine without range", {false, {}, {}, 1}, all,
         {From, Where, Machine, Open, OnOff, Resume, Reset, System, Close},
         {u"start-on"_s, u"resume"_s, u"after"_s, u"before"_s}},
        {"switching only", may(), {true, false, false, false}, {From, Where, Range, Open, OnOff, Close},
         {u"start-on"_s, u"off"_s, u"sv99"_s}},
        {"resumptions only", may(), {false, true, false, false}, {From, Where, Range, Open, Resume, Close},
         {u"resume"_s}},
        {"resets only", may(), {false, false, true, false}, {From, Where, Range, Open, Reset, Close},
         {u"end-reset"_s}},
        {"program events only", may(), {false, false, false, true}, {From, Where, Range, Open, System, Close},
         {u"program"_s}},
        {"machine 2, resets only", may(2), {false, false, true, false},
         {From, Where, Range, Machine, Open, Reset, Close}, {u"end-reset"_s}},
        {"no box ticked", everything, none, {From, Where, Open, Close}, {}},
        {"no box ticked, range and machine", may(1), none, {From, Where, Range, Machine, Open, Close}, {}},
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogReport::eventLines(c.filter, c.kinds), c.lines);
        // Starts with old text to show that a successful opening empties the message.
        QString message = u"stale"_s;
        ASSERT_TRUE(LogReport::openEvents(ds, c.filter, c.kinds, config, clock, &message)) << message.toStdString();
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(ds.selectSql(), c.lines.join(u'\n'));
        // The select has no "order by", so the rows are put in id order before they are compared.
        ds.sort(ds.fieldIndex(u"id"_s));
        EXPECT_EQ(column(ds, u"ev"_s), c.rows);
        // The count from the server has to agree with the rows held, for an empty result as well.
        EXPECT_EQ(ds.serverCount(), c.rows.size());
    }
}

TEST_F(LogReportDb, CommentSelectIsTheFixedLinesAndReadsWhatTheyName)
{
    // Comments have no kinds, so there is no bracket, and without range or machine the select ends
    // after the "where" line.
    const QString f = u"select * from sv_comment C"_s;
    const QString w = u"where C.id >0"_s;
    const QString r = u"and C.czas>= :day  and C.czas < :day2 "_s;
    const QString m = u"and C.sv= :sv"_s;
    struct Case
    {
        const char *name;
        LogReport::Filter filter;
        QStringList lines;
        QStringList notes;
    };
    // Range and machine work as for events, each adding one line. Machine 64 has no comment, and
    // that empty result is still a successful opening.
    const Case cases[] = {
        {"everything", {false, {}, {}, 0}, {f, w}, {u"c-start"_s, u"c-end"_s, u"c-after"_s, u"c-program"_s}},
        {"range: both ends included", may(), {f, w, r}, {u"c-start"_s, u"c-end"_s, u"c-program"_s}},
        {"machine", {false, {}, {}, 1}, {f, w, m}, {u"c-start"_s, u"c-after"_s}},
        {"range and machine", may(1), {f, w, r, m}, {u"c-start"_s}},
        {"machine with no comment", may(64), {f, w, r, m}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogReport::commentLines(c.filter), c.lines);
        QString message;
        ASSERT_TRUE(LogReport::openComments(ds, c.filter, config, &message)) << message.toStdString();
        ds.sort(ds.fieldIndex(u"id"_s));
        EXPECT_EQ(column(ds, u"note"_s), c.notes);
    }
}

TEST_F(LogReportDb, CalculatedColumnsNameTheMachineShowTheKindAndTheTimeSince)
{
    // From 1 June 09:00 to the clock's 2 June 10:00 is 25 hours, which is 90,000 seconds.
    addEvent(at(1, 9, 0, 0, 6), 64, 1, u"day-ago"_s);
    // A negative machine number must give an empty name and not index the configuration; the row
    // keeps its picture and time.
    addEvent(at(2, 10, 0, 0, 6), -3, 3, u"now"_s);
    ASSERT_TRUE(LogReport::openEvents(ds, {false, {}, {}, 0}, Kinds{}, config, clock));
    ds.sort(ds.fieldIndex(u"id"_s));
    const QStringList ev = column(ds, u"ev"_s);
    // `ev` was read after the sort, so a position in it is also the row number in `ds`. Sorting
    // again would break that link.
    const auto cell = [&](const QString &row, const QString &field) {
        return ds.value(int(ev.indexOf(row)), ds.fieldIndex(field));
    };
    struct Row
    {
        QString ev;
        QString machine;
        QVariant picture;
    };
    const Row rows[] = {
        {u"start-on"_s, u"Prasa"_s, 0},   {u"off"_s, u"Tokarka"_s, 1},     {u"resume"_s, u"Prasa"_s, 2},
        {u"end-reset"_s, u"Tokarka"_s, 3}, {u"program"_s, u"PROGRAM"_s, 4}, {u"sv99"_s, QString(), 0},
        {u"day-ago"_s, u"Ostatnia"_s, 0},  {u"now"_s, QString(), 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.ev.toStdString());
        // indexOf gives -1 for a row that was not read, and cell() would then ask for row -1.
        ASSERT_GE(ev.indexOf(r.ev), 0);
        EXPECT_EQ(cell(r.ev, u"CSV"_s).toString(), r.machine);
        EXPECT_EQ(cell(r.ev, u"CICO"_s), r.picture);
    }
    EXPECT_EQ(cell(u"day-ago"_s, u"cTime"_s).toString(), u"1D 01:00:00"_s) << "90,000 seconds ago";
    EXPECT_EQ(cell(u"now"_s, u"cTime"_s).toString(), u"00:00:00"_s);

    // The time is taken when the data set opens, from the clock given.
    clock.advanceSeconds(3600);
    // Has to be opened again: the hour added to the clock reaches the column at opening, turning
    // 25 hours into 26.
    ASSERT_TRUE(LogReport::openEvents(ds, {false, {}, {}, 0}, Kinds{}, config, clock));
    ds.locate(u"ev"_s, u"day-ago"_s);
    EXPECT_EQ(ds.value(u"cTime"_s).toString(), u"1D 02:00:00"_s);

    // Names come from the configuration as it is at the opening.
    KonfigNadzorcow renamed = *config.snapshot();
    // Changes a copy of the snapshot. The new name counts once it is published and a data set is
    // opened after that.
    renamed[1].nazwa = u"Prasa 2"_s;
    config.publish(renamed);
    ASSERT_TRUE(LogReport::openComments(ds, {false, {}, {}, 0}, config));
    ds.locate(u"note"_s, u"c-start"_s);
    EXPECT_EQ(ds.value(u"CSV"_s).toString(), u"Prasa 2"_s);
    ds.locate(u"note"_s, u"c-program"_s);
    EXPECT_EQ(ds.value(u"CSV"_s).toString(), u"PROGRAM"_s);
}

TEST_F(LogReportDb, AFailedReadSaysWhyAndLeavesTheDataSetClosed)
{
    // The same filter and kinds work on the fixture's connection, so the failure below comes from
    // the connection name alone.
    ASSERT_TRUE(LogReport::openEvents(ds, may(), Kinds{}, config, clock));
    DataSet broken(u"no-such-connection"_s);
    QString message;
    EXPECT_FALSE(LogReport::openEvents(broken, may(), Kinds{}, config, clock, &message));
    EXPECT_TRUE(message.startsWith(LogReport::ReadFailedText)) << message.toStdString();
    // The fixed text alone is not enough; something has to follow it.
    EXPECT_GT(message.size(), LogReport::ReadFailedText.size()) << "the database's reason follows";
    EXPECT_FALSE(broken.isOpen());
    EXPECT_FALSE(LogReport::openComments(broken, may(), config, &message));
    EXPECT_TRUE(message.startsWith(LogReport::ReadFailedText));
}

TEST(LogReport, MachineNamesNeverReachOutsideTheList)
{
    // Slots 0 and 65 are given names that must not come out: 0 is answered with PROGRAM, and names
    // are taken from 1 to 64 alone.
    KonfigNadzorcow konfig{};
    konfig[1].nazwa = u"Pierwsza"_s;
    konfig[64].nazwa = u"Ostatnia"_s;
    konfig[65].nazwa = u"poza listą"_s;
    konfig[0].nazwa = u"zero"_s;
    // 1 << 40 has 32 zero bits at the bottom. Cut down to an int it would become 0 and read as
    // PROGRAM, so the empty name shows that the full value is checked.
    const std::pair<qint64, QString> cases[] = {
        {0, u"PROGRAM"_s}, {1, u"Pierwsza"_s}, {2, QString()},         {64, u"Ostatnia"_s},
        {65, QString()},   {-1, QString()},    {qint64(1) << 40, QString()},
    };
    for (const auto &[sv, name] : cases)
        EXPECT_EQ(LogReport::machineName(konfig, sv), name) << sv;
}

TEST(LogReport, KindsGivePicturesAndCellColours)
{
    using Look = LogReport::CellLook;
    struct Case
    {
        int mode;
        QVariant picture;
        std::optional<Look> look;
    };
    // Picture and look are separate answers: kind 20 has a picture but no look, and 0 and 7 have
    // neither. An empty look leaves the cell's colours as they are.
    const Case cases[] = {
        {1, 0, Look{0x000000, 0xECFFEC, false}}, {2, 1, Look{0x000000, 0xEAEAFF, false}},
        {3, 2, Look{0x000000, 0xFFFFF2, false}}, {10, 3, Look{0x0000FF, 0xFFFFFF, true}},
        {20, 4, std::nullopt},                   {0, QVariant(), std::nullopt},
        {7, QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(LogReport::eventPicture(c.mode), c.picture);
        const std::optional<Look> look = LogReport::eventLook(c.mode);
        // Stops here on a mismatch, because the lines below read both looks and one of them could
        // be empty.
        ASSERT_EQ(look.has_value(), c.look.has_value());
        if (look) {
            EXPECT_EQ(look->text, c.look->text);
            EXPECT_EQ(look->background, c.look->background);
            EXPECT_EQ(look->bold, c.look->bold);
        }
    }
    EXPECT_FALSE(LogReport::eventPicture(QVariant()).isValid()) << "no kind, no picture";
    // Colours are blue-green-red: kind 10's red text is 0x0000FF, that is Qt's red.
    EXPECT_EQ(StoredColor::toQColor(LogReport::eventLook(10)->text), QColor(Qt::red));
}

TEST(LogReport, TimeSinceAndNotes)
{
    const TDateTime now = TDateTime::encode(2024, 6, 2, 10, 0, 0);
    // Exactly one day still reads 24:00:00, while 90,000 seconds read one day and one hour. 3 *
    // 86400 + 61 gives three days, one minute and one second, and an event later than now gives
    // zero instead of a negative time.
    const std::pair<int, QString> cases[] = {
        {0, u"00:00:00"_s}, {59, u"00:00:59"_s}, {86400, u"24:00:00"_s}, {90000, u"1D 01:00:00"_s},
        {3 * 86400 + 61, u"3D 00:01:01"_s}, {-60, u"00:00:00"_s},
    };
    // A TDateTime counts in days, so seconds are divided by 86400. The ".0" keeps the fraction;
    // integer division would turn 59 seconds into 0.
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(LogReport::timeSince(TDateTime(now.days() - seconds / 86400.0), now), text) << seconds;

    // A "\r\n" pair becomes one line break, not two, and a lone "\r" counts as a break of its own.
    EXPECT_EQ(LogReport::noteText(u"a\r\nb\rc\nd"_s), u"a\nb\nc\nd"_s);
}

} // namespace
