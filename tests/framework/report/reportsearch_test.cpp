/*
 * Checks text search over finished report pages. findAll walks pages and items and returns hits as
 * zero-based page and item indexes with a rectangle; find keeps such a list, picks a starting hit
 * from the page in view, and next and previous step through it in a ring. A small hand-made
 * document covers markup, letter case and lines, and a laid out report shows that the indexes lead
 * back to the right cell.
 */
#include "framework/report/reportsearch.h"

#include "tests/framework/report/reportfixture.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

// Leaves the item's kind at its default, which the search has to treat as a box with text.
ReportItem textBox(const QString &text, QRectF rect, bool rich = false)
{
    ReportItem i;
    i.rect = rect;
    i.text = text;
    i.richText = rich;
    return i;
}

// Three pages: "Prasa" twice on page 1, once on page 3, in markup on page 2.
ReportDocument pressDocument()
{
    ReportDocument doc;
    doc.pages.resize(3);
    doc.pages[0].items = {textBox(u"Prasa hydrauliczna"_s, {10, 10, 100, 16}), textBox(u"Tokarka"_s, {10, 30, 100, 16}),
                          textBox(u"druga prasa"_s, {10, 50, 100, 16})};
    doc.pages[1].items = {textBox(u"<b>Pr</b>asa"_s, {10, 10, 100, 16}, true),
                          textBox(u"<span title=\"prasa\">Frezarka</span>"_s, {10, 30, 100, 16}, true)};
    // The line comes first on its page, so the box after it has item index 1: hits count positions
    // in the whole item list, skipped items included.
    ReportItem line;
    line.kind = ReportItem::Kind::Line;
    line.text = u"prasa"_s; // a line has no text a reader sees
    doc.pages[2].items = {line, textBox(u"PRASA 3"_s, {20, 70, 50, 16})};
    return doc;
}

TEST(ReportTextSearch, FindsEveryBoxHoldingTheTextInReadingOrder)
{
    struct Case
    {
        const char *name;
        QString text;
        Qt::CaseSensitivity cs;
        QList<std::pair<qsizetype, qsizetype>> hits; // page, item
    };
    const Case cases[] = {
        {"ignoring case, markup read as the shown text", u"prasa"_s, Qt::CaseInsensitive,
         {{0, 0}, {0, 2}, {1, 0}, {2, 1}}},
        {"with case", u"Prasa"_s, Qt::CaseSensitive, {{0, 0}, {1, 0}}},
        {"a tag's attribute is not text", u"title"_s, Qt::CaseInsensitive, {}},
        {"nothing", u"wiertarka"_s, Qt::CaseInsensitive, {}},
        {"an empty text finds nothing", QString(), Qt::CaseInsensitive, {}},
    };
    const ReportDocument doc = pressDocument();
    for (const Case &c : cases) {
        QList<std::pair<qsizetype, qsizetype>> got;
        for (const ReportSearchHit &h : ReportTextSearch::findAll(doc, c.text, c.cs))
            got.append({h.page, h.item});
        EXPECT_EQ(got, c.hits) << c.name;
    }
}

TEST(ReportTextSearch, StartsAtThePageInViewAndStepsRoundBothWays)
{
    const ReportDocument doc = pressDocument();
    ReportTextSearch search;
    // The hits are {0,0}, {0,2}, {1,0} and {2,1}, so starting at page index 1 selects hit 2. Two
    // steps on lead through 3 to 0, and one step back to 3.
    ASSERT_TRUE(search.find(doc, u"prasa"_s, 1));
    EXPECT_EQ(search.count(), 4);
    EXPECT_EQ(search.current()->page, 1) << "the first hit on or after the page in view";
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.current()->page, 2);
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.currentIndex(), 0) << "round from the last hit to the first";
    ASSERT_TRUE(search.previous());
    EXPECT_EQ(search.currentIndex(), 3) << "and back";
    EXPECT_EQ(search.current()->rect, QRectF(20, 70, 50, 16));

    // Past the last page with hits: from the first of all.
    ASSERT_TRUE(search.find(doc, u"tokarka"_s, 2));
    EXPECT_EQ(search.current()->page, 0);

    // A search without a result also drops the hits of the one before, leaving no current hit to
    // step from.
    EXPECT_FALSE(search.find(doc, u"wiertarka"_s, 0));
    EXPECT_FALSE(search.current());
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.previous());
}

TEST(ReportTextSearch, HitsOfFittedPagesAreWhereThePaperShowsThem)
{
    ReportDocument doc = pressDocument();
    // The scale is applied before the shift, so x becomes 20 * 0.5 + 5 = 15, y becomes 70 * 0.5 +
    // 7 = 42, and the size is halved to 25 x 8.
    doc.transform = QTransform::fromTranslate(5, 7).scale(0.5, 0.5);
    const QList<ReportSearchHit> hits = ReportTextSearch::findAll(doc, u"PRASA 3"_s);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].rect, QRectF(15, 42, 25, 8));
}

TEST(ReportTextSearch, FindsACellOfALaidOutReportOnItsPage)
{
    ReportTable t = threePageReport();
    // Index 120 is the row numbered 121, far enough down to land on the third page.
    t.rows[120][2] = u"Awaria czujnika"_s;
    const ReportDocument doc = layoutColumnReport(t);
    ReportTextSearch search;
    ASSERT_TRUE(search.find(doc, u"awaria"_s, 0));
    EXPECT_EQ(search.count(), 1);
    EXPECT_EQ(search.current()->page, 2);
    EXPECT_EQ(doc.pages[2].items[search.current()->item].text, u"Awaria czujnika"_s);
}

} // namespace
