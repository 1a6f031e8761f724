// What the efficiency chart shows of a machine's run-time record: points, time labels by base,
// the information line, captions and the left axis.
#include "station/reports/logic/efficiencytrend.h"

#include "framework/helpers/tmytime.h"
#include "station/engine/tsvstan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Sets just the time of the newest sample. The tests fill in samples where they need them and
// leave the rest as a new TSVStan has it.
TSVStan withNewest(TDateTime newest)
{
    TSVStan s;
    s.t_wyd = newest;
    return s;
}

const TDateTime TenOClock = TDateTime::encode(2024, 5, 6, 10, 0, 0);

TEST(EfficiencyTrendPoints, RoundedHalvesToEvenOldestFirst)
{
    struct Case
    {
        float sample;
        int shown;
    };
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. A huge sample
    // is held at 1000000000, and NaN and infinity become 0, as neither has an integer value.
    const Case cases[] = {{0.0f, 0},   {0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},    {41.49f, 41},
                          {41.51f, 42}, {-0.5f, 0}, {1e12f, 1000000000},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    TSVStan s = withNewest(TenOClock);
    for (size_t i = 0; i < std::size(cases); ++i)
        s.wyd_probki[i] = cases[i].sample;
    // The last slot of the record is the newest sample. The cases fill the record from slot 0, so
    // order and rounding are checked in one load.
    s.wyd_probki.back() = 77.0f;
    EfficiencyTrend t;
    t.load(s, 1, u"P"_s);
    ASSERT_EQ(t.points().size(), 240);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(t.points()[qsizetype(i)], cases[i].shown) << "sample " << cases[i].sample;
    EXPECT_EQ(t.points().last(), 77) << "the newest sample is the last point";
}

TEST(EfficiencyTrendPoints, LoadingAgainReplacesThePoints)
{
    TSVStan s = withNewest(TenOClock);
    s.wyd_probki.fill(5.0f);
    EfficiencyTrend t;
    t.load(s, 0, u"P"_s);
    // Points added to the old ones would give 480, and points not refreshed would still be 5; 240
    // nines rule out both.
    s.wyd_probki.fill(9.0f);
    t.load(s, 0, u"P"_s);
    ASSERT_EQ(t.points().size(), 240);
    EXPECT_EQ(t.points().count(9), 240);
}

// The labels of samples 1, 2, 239 and 240 for each base, with the newest at 10:00, and every step
// between neighbours exactly one base interval (no drift of a minute anywhere along the 240).
TEST(EfficiencyTrendLabels, FollowTheBaseBackFromTheNewestSample)
{
    struct Case
    {
        const char *name;
        int base;
        // The two spaces at the end belong to the label and are compared as well.
        const char16_t *first, *second, *beforeLast;
        int stepMinutes; // 0: no times
    };
    // The first label lies 239 intervals before the newest. At 3 minutes that is 717 minutes, or
    // 11:57, so 10:00 goes back to 22:03 the day before. At 30 minutes it is 4 days and 23:30,
    // giving 10:30.
    const Case cases[] = {
        {"3 minutes: 12 hours", 0, u"22:03  ", u"22:06  ", u"09:57  ", 3},
        {"6 minutes: 24 hours", 1, u"10:06  ", u"10:12  ", u"09:54  ", 6},
        {"30 minutes: 5 days", 2, u"10:30  ", u"11:00  ", u"09:30  ", 30},
        {"no efficiency", 3, u"00:00  ", u"00:00  ", u"00:00  ", 0},
        {"damaged base number", 9, u"00:00  ", u"00:00  ", u"00:00  ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EfficiencyTrend t;
        t.load(withNewest(TenOClock), c.base, u"P"_s);
        const QStringList labels = t.labels();
        ASSERT_EQ(labels.size(), 240);
        EXPECT_EQ(labels[0], QString::fromUtf16(c.first));
        EXPECT_EQ(labels[1], QString::fromUtf16(c.second));
        EXPECT_EQ(labels[238], QString::fromUtf16(c.beforeLast));
        EXPECT_EQ(labels[239], u"10:00  "_s) << "the newest sample always shows its time";
        // Bases without an interval repeat 00:00 up to the last label, so there is no step to
        // measure.
        if (c.stepMinutes == 0)
            continue;
        for (int j = 1; j < 240; ++j) {
            // Turns a label back into minutes of the day: "22:03  " gives 22 * 60 + 3 = 1323.
            const auto minutes = [&](int k) {
                return labels[k].left(2).toInt() * 60 + labels[k].mid(3, 2).toInt();
            };
            // Adding 1440 before the remainder carries the step over midnight: from 23:57 to 00:00
            // is 0 - 1437 + 1440 = 3.
            ASSERT_EQ((minutes(j) - minutes(j - 1) + 1440) % 1440, c.stepMinutes) << "between " << j - 1 << " and " << j;
        }
    }
}

TEST(EfficiencyTrendLabels, WithoutAnySampleEveryLabelAndTheInfoShowADash)
{
    for (const int base : {0, 1, 2, 3}) {
        SCOPED_TRACE(base);
        EfficiencyTrend t;
        // A new TSVStan has no time for its newest sample, and this has to win over the base,
        // including base 3, which otherwise shows 00:00.
        t.load(TSVStan{}, base, u"P"_s);
        EXPECT_EQ(t.labels(), QStringList(240, u"-  "_s));
        EXPECT_TRUE(t.info().endsWith(u"pomiar: <b>-</b><br>"_s)) << t.info().toStdString();
        // Day zero of a TDateTime falls in 1899, so that year in the text would mean the missing
        // time was formatted as a date.
        EXPECT_FALSE(t.info().contains(u"1899"_s));
    }
}

TEST(EfficiencyTrendLabels, AxisShowsEveryTenthEndingWithTheNewest)
{
    // Counted back from the newest point: 239, 229 and so on down to 9, which makes 24 labels.
    const QList<int> shown = EfficiencyTrend::shownLabelPoints();
    ASSERT_EQ(shown.size(), 24);
    EXPECT_EQ(shown.first(), 9);
    EXPECT_EQ(shown.last(), 239);
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i] - shown[i - 1], 10);
    EfficiencyTrend t;
    // Nothing is loaded here. Indexes just outside 0 to 239 give an empty text instead of reading
    // past the list.
    EXPECT_EQ(t.label(-1), QString());
    EXPECT_EQ(t.label(240), QString());
}

TEST(EfficiencyTrendTexts, InfoLineNamesTheBaseAndTheNewestSample)
{
    const QString newest = u"2024-05-06 10:00:00"_s;
    struct Case
    {
        int base;
        const char16_t *baseText;
    };
    const Case cases[] = {{0, u"3 minuty"}, {1, u"6 minut"}, {2, u"30 minut"}, {3, u""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        EfficiencyTrend t;
        t.load(withNewest(TenOClock), c.base, u"P"_s);
        const QString base = QString::fromUtf16(c.baseText);
        EXPECT_EQ(EfficiencyTrend::baseText(c.base), base);
        EXPECT_EQ(t.info(), u"Podstawa czasu: <b>"_s + base +
                                u"</b>   Ostatni zarejestrowany (<i>pierwszy na wykresie</i>) pomiar: <b>"_s + newest +
                                u"</b><br>"_s);
        // The same words as info() without the tags, for places that show plain text.
        EXPECT_EQ(t.infoPlain(), u"Podstawa czasu: "_s + base +
                                     u"   Ostatni zarejestrowany (pierwszy na wykresie) pomiar: "_s + newest);
    }
}

TEST(EfficiencyTrendTexts, CaptionAndWindowTitleCarryTheName)
{
    EfficiencyTrend t;
    // The tags in the name come through unchanged: caption() and windowTitle() neither escape nor
    // strip them.
    t.load(TSVStan{}, 1, u"Wtryskarka <b>Ł</b>"_s);
    EXPECT_EQ(t.caption(), u"Trend wydajności  dla Wtryskarka <b>Ł</b>"_s);
    EXPECT_EQ(t.windowTitle(u"Tarvo"_s), u"Trend wydajności  dla Wtryskarka <b>Ł</b>        Tarvo"_s);

    // A long name is cut to its first 122 characters; the prefix stays whole.
    t.load(TSVStan{}, 1, QString(130, u'x'));
    EXPECT_EQ(t.caption(), EfficiencyTrend::CaptionPrefix + QString(122, u'x'));
}

TEST(EfficiencyTrendAxis, LeftAxisStartsAtZeroAndStepsInTens)
{
    struct Case
    {
        const char *name;
        float most;
        double top, step;
    };
    // The top is the largest point rounded up to a ten, and at least 10 so that a flat line still
    // has an axis. The step grows until ten or fewer fit: 110 / 10 would be 11 steps, so 101 gets
    // 20, and 1240 / 100 would be 12.4, so 1234 gets 200.
    const Case cases[] = {
        {"all zero: a flat line at 0", 0.0f, 10, 10},  {"under one step", 4.0f, 10, 10},
        {"a whole step", 90.0f, 90, 10},             {"just above", 101.0f, 110, 20},
        {"hundreds", 480.0f, 480, 50},               {"thousands", 1234.0f, 1240, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSVStan s = withNewest(TenOClock);
        // One sample in the middle of the record sets the scale, so the largest value has to be
        // searched for and not taken from either end.
        s.wyd_probki[100] = c.most;
        EfficiencyTrend t;
        t.load(s, 1, u"P"_s);
        EXPECT_EQ(t.axisTop(), c.top);
        EXPECT_EQ(t.axisStep(), c.step);
        EXPECT_LE(t.axisTop() / t.axisStep(), 10.0);
        EXPECT_EQ(std::fmod(t.axisStep(), 10.0), 0.0);
    }
}

} // namespace
