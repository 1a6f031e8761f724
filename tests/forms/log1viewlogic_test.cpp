// The event-log viewer's statements and kinds without a screen or a database: the lines and
// bound values of the list and of the delete, and the kinds and colours a caller's block gives.
#include "forms/dialogs/log1kinds.h"
#include "forms/dialogs/log1statements.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qbn::Log1Kinds;
using qbn::Log1Statement;
using qbn::Log1Statements;

namespace {

const TDateTime Day = TDateTime::encode(2026, 3, 1);
const TDateTime Day2 = TDateTime::encode(2026, 3, 31, 23, 59, 59);

// Every ":name" the text uses has a bound value, and no value is bound that the text does not use.
void expectBindsExactly(const Log1Statement &st)
{
    QStringList used;
    DataSet::positionalSql(st.sql(), &used);
    const QSet<QString> usedSet(used.begin(), used.end());
    QSet<QString> bound;
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        bound.insert(it.key().toLower());
    EXPECT_EQ(usedSet, bound) << st.sql().toStdString();
}

struct StatementCase
{
    const char *name;
    Log1Statement statement;
    QStringList lines;
    QList<std::pair<QString, QVariant>> values;
};

void PrintTo(const StatementCase &c, std::ostream *os)
{
    *os << c.name;
}

class Log1StatementLines : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(Log1StatementLines, AreTheListsLinesWithEveryValueBound)
{
    const StatementCase &c = GetParam();
    EXPECT_EQ(c.statement.lines, c.lines);
    for (const auto &[name, value] : c.values)
        EXPECT_EQ(c.statement.params.value(name), value) << name.toStdString();
    EXPECT_EQ(c.statement.params.size(), c.values.size());
    expectBindsExactly(c.statement);
}

const QString TimeLine = u"and czas>= :day  and czas < :day2 "_s;

INSTANTIATE_TEST_SUITE_P(
    Statements, Log1StatementLines,
    ::testing::Values(
        StatementCase{"SelectEveryKind",
                      Log1Statements::select(0, Day, Day2),
                      {u"Select * from log1"_s, u"where ID>0"_s, TimeLine, u"order by czas desc"_s},
                      {{u"day"_s, Day.toQDateTime()}, {u"day2"_s, Day2.stopBound()}}},
        StatementCase{"SelectKindTwo",
                      Log1Statements::select(2, Day, Day2),
                      {u"Select * from log1"_s, u"where ID>0"_s, u"and TE=:te "_s, TimeLine, u"order by czas desc"_s},
                      {{u"te"_s, 2}, {u"day"_s, Day.toQDateTime()}, {u"day2"_s, Day2.stopBound()}}},
        StatementCase{"DeleteEveryKindUpToTheShownId",
                      Log1Statements::deleteShown(0, Day, Day2, 41),
                      {u"delete from log1 where id>0"_s, TimeLine, u"and id<=:maxid"_s},
                      {{u"day"_s, Day.toQDateTime()}, {u"day2"_s, Day2.stopBound()}, {u"maxid"_s, qint64(41)}}},
        StatementCase{"DeleteKindSevenOfAnEmptyList",
                      Log1Statements::deleteShown(7, Day, Day2, 0),
                      {u"delete from log1 where id>0"_s, u"and TE=:typ "_s, TimeLine, u"and id<=:maxid"_s},
                      {{u"typ"_s, 7},
                       {u"day"_s, Day.toQDateTime()},
                       {u"day2"_s, Day2.stopBound()},
                       {u"maxid"_s, qint64(0)}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A block of n kinds: kind j is named "Rodzaj j żółty", painted on 0x0100j0 in 0x0200j0 (so a
// mixed-up index shows). Names go on past 20, as a careless caller's would; c[21..40] are the
// text colours of kinds 1..20, never backgrounds.
TDLL_ParamsEx kindsBlock(int n, std::vector<QByteArray> &names)
{
    TDLL_ParamsEx p;
    p.i[0] = n;
    names.clear();
    for (int j = 1; j <= 40; ++j)
        names.push_back(QStringLiteral("Rodzaj %1 żółty").arg(j).toUtf8());
    for (int j = 1; j <= 40; ++j)
        p.s[j] = names[size_t(j - 1)].constData();
    for (int j = 1; j <= 20; ++j) {
        p.c[j] = 0x010000 | (j << 4);
        p.c[20 + j] = 0x020000 | (j << 4);
    }
    return p;
}

struct KindsCase
{
    const char *name;
    int n;
    int expectedCount;
};

void PrintTo(const KindsCase &c, std::ostream *os)
{
    *os << c.name;
}

class Log1KindsFromBlock : public ::testing::TestWithParam<KindsCase>
{
};

TEST_P(Log1KindsFromBlock, NameAndColourKindsOneToNHeldAtTwenty)
{
    const KindsCase &c = GetParam();
    std::vector<QByteArray> names;
    const Log1Kinds kinds = Log1Kinds::fromParams(kindsBlock(c.n, names));
    ASSERT_EQ(kinds.count(), c.expectedCount);

    const QStringList rows = kinds.filterRows();
    ASSERT_EQ(rows.size(), c.expectedCount + 1);
    EXPECT_EQ(rows.first(), u"wszystko"_s);
    for (int j = 1; j <= c.expectedCount; ++j) {
        EXPECT_EQ(rows.at(j), u"Rodzaj %1 żółty"_s.arg(j));
        EXPECT_EQ(kinds.name(j), rows.at(j));
        const auto look = kinds.look(j);
        ASSERT_TRUE(look.has_value()) << j;
        EXPECT_EQ(look->background, StoredColor::TColor(0x010000 | (j << 4))) << j;
        EXPECT_EQ(look->text, StoredColor::TColor(0x020000 | (j << 4))) << j;
    }
    // Kinds beyond those configured (or beyond 20), 0 and negatives: no name, the grid's colours.
    for (int te : {0, -1, c.expectedCount + 1, 21, 25}) {
        EXPECT_EQ(kinds.name(te), QString()) << te;
        EXPECT_FALSE(kinds.look(te).has_value()) << te;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Log1KindsFromBlock,
                         ::testing::Values(KindsCase{"None", 0, 0}, KindsCase{"Negative", -4, 0},
                                           KindsCase{"Three", 3, 3}, KindsCase{"Twenty", 20, 20},
                                           KindsCase{"TwentyFiveHeldAtTwenty", 25, 20}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
