// The event-log viewer's list and delete over the ranges of the library's selector, on a fresh
// embedded database holding the last millisecond of a period (and its last tenth of one, which
// Firebird keeps) and the next period's midnight: each row is listed under exactly one range,
// and a delete leaves the next period's rows. A bound inside the hour summer time skips stands
// for the moment after it.
#include "forms/dialogs/log1statements.h"
#include "framework/widgets/timerangeselection.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/scopedtimezone.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;
using qbn::Log1Statement;
using qbn::Log1Statements;
using R = qbn::TimeRangeSelection;

TDateTime lastMsOf(int y, int m, int d)
{
    return TDateTime::encode(y, m, d, 23, 59, 59, 999);
}

struct Row
{
    const char *ev;
    TDateTime czas;
    int tenths = 0; // tenths of a millisecond past czas, as the database keeps them
};
const Row Rows[] = {
    {"2025-end", lastMsOf(2025, 12, 31)},
    {"2026-start", TDateTime::encodeDate(2026, 1, 1)},
    {"nov-end", lastMsOf(2026, 11, 30)},
    {"nov-end-tenth", lastMsOf(2026, 11, 30), 9},
    {"dec-start", TDateTime::encodeDate(2026, 12, 1)},
    {"dec-end", lastMsOf(2026, 12, 31)},
    {"2027-start", TDateTime::encodeDate(2027, 1, 1)},
};

// Stamped from a text Firebird reads to the tenth of a millisecond; a bound QDateTime carries
// whole milliseconds only.
void insertLog1Row(const QSqlDatabase &db, const Row &r)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.prepare(u"insert into log1 (te, usr, ev, czas) values (1, 'Anna', ?, cast(cast(? as varchar(24)) as timestamp))"_s));
    q.addBindValue(QString::fromLatin1(r.ev));
    q.addBindValue(r.czas.toQDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) + QString::number(r.tenths));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Runs the statement with its values bound as the viewer binds them; the ev of every row selected.
QStringList runLog1Statement(const QSqlDatabase &db, const Log1Statement &st, bool select)
{
    QSqlQuery q(db);
    QStringList names;
    EXPECT_TRUE(q.prepare(DataSet::positionalSql(st.sql(), &names))) << q.lastError().text().toStdString();
    for (const QString &name : names)
        q.addBindValue(st.params.value(name));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList out;
    while (select && q.next())
        out << q.record().value(u"ev"_s).toString();
    return out;
}

struct Log1RangeCase
{
    const char *name;
    int entry;
    QStringList listed; // newest first
};

void PrintTo(const Log1RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Log1Ranges : public ::testing::TestWithParam<Log1RangeCase>
{
protected:
    Log1Ranges()
    {
        for (const Row &r : Rows)
            insertLog1Row(database.db(), r);
    }

    QStringList run(const Log1Statement &st, bool select) { return runLog1Statement(database.db(), st, select); }

    QStringList stored()
    {
        return run({{u"select * from log1 order by czas desc"_s}, {}}, true);
    }

    TestDatabase database;
    // "Now" is in December 2026, so the month entries mean 2026.
    ManualClock clock{TDateTime::encode(2026, 12, 18, 10)};
};

TEST_P(Log1Ranges, ListAndDeleteTakeTheRowsOfTheRangesDaysOnly)
{
    const Log1RangeCase &c = GetParam();
    R range(clock);
    ASSERT_EQ(range.policy(), R::Policy::FormsLibrary);
    ASSERT_TRUE(range.choose(c.entry));

    EXPECT_EQ(run(Log1Statements::select(0, range.DTStart, range.DTStop), true), c.listed);

    run(Log1Statements::deleteShown(0, range.DTStart, range.DTStop, 1000), false);
    QStringList kept;
    for (const Row &r : Rows)
        if (!c.listed.contains(QLatin1String(r.ev)))
            kept.prepend(QString::fromLatin1(r.ev));
    EXPECT_EQ(stored(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Selector, Log1Ranges,
    ::testing::Values(Log1RangeCase{"November", R::January + 10, {u"nov-end-tenth"_s, u"nov-end"_s}},
                      Log1RangeCase{"December", R::January + 11, {u"dec-end"_s, u"dec-start"_s}},
                      Log1RangeCase{"CurrentMonth", R::CurrentMonth, {u"dec-end"_s, u"dec-start"_s}},
                      Log1RangeCase{"CurrentYear", R::CurrentYear,
                                {u"dec-end"_s, u"dec-start"_s, u"nov-end-tenth"_s, u"nov-end"_s, u"2026-start"_s}},
                      Log1RangeCase{"PreviousYear", R::PreviousYear, {u"2025-end"_s}}),
    [](const ::testing::TestParamInfo<Log1RangeCase> &info) { return std::string(info.param.name); });

// Bounds typed inside the skipped hour of 29 March 2026 in Warsaw (02:00 to 03:00): Qt has no
// moment for them, and a bound without one would be NULL, matching no row.
TEST(Log1SkippedHour, ListAndDeleteTakeTheRowsAfterTheSkipFromABoundInsideIt)
{
    const ScopedTimeZone warsaw("Europe/Warsaw");
    const TDateTime inside = TDateTime::encode(2026, 3, 29, 2, 30);
    const struct
    {
        const char *name;
        TDateTime day;
        TDateTime day2;
        QStringList listed; // newest first
    } cases[] = {
        {"FromInside", inside, TDateTime::encode(2026, 3, 29, 23, 59, 59, 999), {u"after"_s}},
        {"ToInside", TDateTime::encodeDate(2026, 3, 29), inside, {u"before"_s}},
        {"AcrossIt", TDateTime::encodeDate(2026, 3, 29), TDateTime::encode(2026, 3, 29, 23, 59, 59, 999),
            {u"after"_s, u"before"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase database;
        // Qt's driver binds a moment it holds invalid as NULL wherever the parameter may be NULL,
        // as it may be against a column that takes NULL.
        QSqlQuery alter(database.db());
        ASSERT_TRUE(alter.exec(u"alter table log1 alter czas drop not null"_s)) << alter.lastError().text().toStdString();
        insertLog1Row(database.db(), {"before", TDateTime::encode(2026, 3, 29, 1, 59, 59, 999)});
        insertLog1Row(database.db(), {"after", TDateTime::encode(2026, 3, 29, 3)});
        EXPECT_EQ(runLog1Statement(database.db(), Log1Statements::select(0, c.day, c.day2), true), c.listed);
        runLog1Statement(database.db(), Log1Statements::deleteShown(0, c.day, c.day2, 1000), false);
        QStringList kept{u"after"_s, u"before"_s};
        for (const QString &gone : c.listed)
            kept.removeOne(gone);
        EXPECT_EQ(runLog1Statement(database.db(), {{u"select * from log1 order by czas desc"_s}, {}}, true), kept);
    }
}

} // namespace
