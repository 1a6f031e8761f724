/*
 * Checks how a report table becomes placed page items, and those items pixels or a PDF. Most tests
 * lay out the 140-row fixture with layoutColumnReport and pick items from the pages by text or top
 * edge; wrap, frameWidth and bottomLineWidth tell data cells from column titles. Expected places
 * are worked out from the ReportGeometry constants, in units of which 96 make an inch, so a
 * position is also the pixel at 96 dpi. Other paper is tried in two ways: laid out anew for it, or
 * through fitPages, which keeps the items and sets a transform.
 */
#include "framework/report/reportlayout.h"

#include "framework/report/reportexport.h"
#include "framework/report/reportpainter.h"
#include "tests/framework/report/reportfixture.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::ReportGeometry;

namespace {

// Copies the boxes whose top edge lies within 0.01 of the given one, in item order, so a table row
// comes out as its cells from left to right. The tolerance absorbs rounding in summed coordinates.
// Items of kind Line are left out because they would upset the cell counts the tests check.
QList<ReportItem> itemsAt(const ReportPage &page, qreal top)
{
    QList<ReportItem> out;
    for (const ReportItem &i : page.items)
        if (qAbs(i.rect.top() - top) < 0.01 && i.kind == ReportItem::Kind::Box)
            out.append(i);
    return out;
}

// Gives the first item whose whole text matches, or nullptr. The pointer leads into the page's own
// list, so the document has to outlive it unchanged, and callers assert it before reading through
// it.
const ReportItem *findText(const ReportPage &page, const QString &text)
{
    for (const ReportItem &i : page.items)
        if (i.text == text)
            return &i;
    return nullptr;
}

TEST(ColumnReportLayout, TitleBandOnFirstPageHeaderOnEveryPageAndPageNumbers)
{
    const ReportTable t = threePageReport();
    const ReportDocument doc = layoutColumnReport(t);
    ASSERT_EQ(doc.pages.size(), 3);
    // A4 is 210 x 297 mm; at 96 units per 25.4 mm that is 793.70 x 1122.52.
    EXPECT_NEAR(doc.pageSize.width(), 793.7, 0.1);
    EXPECT_NEAR(doc.pageSize.height(), 1122.5, 0.1);

    const ReportItem *title = findText(doc.pages[0], t.header);
    ASSERT_TRUE(title);
    // The fixture's columns add up to 40 + 130 + 342 + 80 + 100 = 692, so with the same inset of
    // 12 the title box lines up with both edges of the table.
    EXPECT_EQ(title->rect, QRectF(Margin + 12, Margin + 4, 692, 20));
    EXPECT_EQ(title->pixelSize, 13);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->background, QColor(0x80, 0, 0));
    EXPECT_EQ(title->textColor, QColor(Qt::white));
    const ReportItem *title2 = findText(doc.pages[0], t.header2);
    ASSERT_TRUE(title2);
    EXPECT_EQ(title2->rect, QRectF(Margin + 12, Margin + 28, 692, 16));
    EXPECT_FALSE(findText(doc.pages[1], t.header));

    for (qsizetype p = 0; p < 3; ++p) {
        // Later pages have no title band, so their column titles start right at the margin.
        const qreal headerTop = Margin + (p == 0 ? TitleBand : 0);
        const QList<ReportItem> heads = itemsAt(doc.pages[p], headerTop);
        // Ends the test here if cells are missing, before heads[c] could index past the list.
        ASSERT_EQ(heads.size(), 5) << "page " << p + 1;
        // x adds up the declared widths: the columns must start 12, 52, 182, 524 and 604 from the
        // margin, without gaps.
        qreal x = Margin + 12;
        for (qsizetype c = 0; c < 5; ++c) {
            EXPECT_EQ(heads[c].text, t.columns[c].fname);
            EXPECT_EQ(heads[c].rect, QRectF(x, headerTop, t.columns[c].width, 16));
            EXPECT_EQ(heads[c].frameWidth, 0.5);
            EXPECT_EQ(heads[c].bottomLineWidth, 2.0);
            x += t.columns[c].width;
        }
        const ReportItem *number = findText(doc.pages[p], QStringLiteral("%1 z 3").arg(p + 1));
        ASSERT_TRUE(number) << "page " << p + 1;
        const qreal footerTop = PageHeight - Margin - FooterBand;
        // The number box ends at 616 + 88 = 704, which is the table's right edge, 12 + 692. The
        // footer box ends at 612, so 4 units stay free between them.
        EXPECT_EQ(number->rect, QRectF(Margin + 616, footerTop + 12, 88, 16));
        EXPECT_TRUE(number->bold);
        EXPECT_EQ(number->pixelSize, 9);
        EXPECT_TRUE(number->align & Qt::AlignRight);
        // The footer is printed as given: "[Page]" in it is no page number.
        const ReportItem *footer = findText(doc.pages[p], t.stopka);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->rect, QRectF(Margin + 12, footerTop + 12, 600, 16));
    }
}

// Follows the first cell of each row through the pages, with the expected number in expectedLp and
// the expected top edge in y. A lost, repeated, swapped or overlapping row breaks one of the two.
TEST(ColumnReportLayout, DataRowsFillPagesInOrderWithinTheBody)
{
    const ReportTable t = threePageReport();
    const ReportDocument doc = layoutColumnReport(t);
    int expectedLp = 1;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        qreal y = Margin + (p == 0 ? TitleBand : 0) + HeaderBand;
        for (const ReportItem &i : doc.pages[p].items) {
            // Data cells are the items with wrap set, and the left edge picks the first cell of a
            // row. The edge is compared exactly, so the layout has to reach it by the same sum,
            // Margin + 12.
            if (!i.wrap || i.rect.left() != Margin + 12)
                continue;
            EXPECT_EQ(i.text, QString::number(expectedLp));
            EXPECT_DOUBLE_EQ(i.rect.top(), y);
            EXPECT_LE(i.rect.bottom(), PageHeight - Margin - FooterBand);
            y = i.rect.bottom();
            ++expectedLp;
        }
        // A page breaks only when the next row would not fit.
        if (p + 1 < doc.pages.size()) {
            // expectedLp is already the number of the next row, and numbers start at 1 while row
            // indexes start at 0. If row 50 was the last one on the page, expectedLp is 51 and
            // index 50 is the row that had to move on.
            EXPECT_GT(y + dataRowHeight(t, expectedLp - 1), PageHeight - Margin - FooterBand);
        }
    }
    // The counter ends one past the last row seen, so 140 rows leave it at 141.
    EXPECT_EQ(expectedLp, 141);
}

// Looks at three fixture rows: row 1 has one line of text, row 2 the long description, and row 5 a
// "0" in the fourth column (5 % 5 == 0) next to "5,5" in the fifth (5 % 4 is not 0).
TEST(ColumnReportLayout, RowStretchesToWrappedTextZerosEmptyStyleOneRight)
{
    const ReportTable t = threePageReport();
    const ReportDocument doc = layoutColumnReport(t);
    QList<ReportItem> row1, row2, row5;
    for (const ReportItem &i : doc.pages[0].items) {
        if (!i.wrap)
            continue;
        const qreal top = i.rect.top();
        if (top == Margin + TitleBand + HeaderBand)
            row1.append(i);
    }
    ASSERT_EQ(row1.size(), 5);
    EXPECT_DOUBLE_EQ(row1[0].rect.height(), 16);
    // Rows touch, so the bottom of row 1 is the top of row 2.
    row2 = itemsAt(doc.pages[0], row1[0].rect.bottom());
    ASSERT_EQ(row2.size(), 5);
    EXPECT_GE(row2[2].rect.height(), 16 * 2) << "the long description wraps";
    for (const ReportItem &i : row2)
        EXPECT_DOUBLE_EQ(i.rect.height(), row2[2].rect.height()) << "every box stretches to the row";
    EXPECT_EQ(row2[2].text, t.rows[1][2]);

    // Where row 5 starts depends on how far row 2 stretched. Its top is therefore taken from the
    // cell holding its number, and the other cells are gathered by that top.
    for (const ReportItem &i : doc.pages[0].items)
        if (i.wrap && i.rect.left() == Margin + 12 && i.text == QStringLiteral("5"))
            row5 = itemsAt(doc.pages[0], i.rect.top());
    ASSERT_EQ(row5.size(), 5);
    EXPECT_EQ(row5[3].text, QString()) << "0 shows empty";
    EXPECT_EQ(row5[4].text, QStringLiteral("5,5"));
    // The first column is declared with style 1 and the third with style 0.
    EXPECT_TRUE(row5[0].align & Qt::AlignRight);
    EXPECT_TRUE(row5[2].align & Qt::AlignLeft);
    EXPECT_EQ(row5[2].frameWidth, 0.5);
    EXPECT_EQ(row5[2].pixelSize, 11);
}

// The 140 rows are still in the table, but without columns they take no space, so one page is
// enough. A wrap flag would give away a data cell and a bottom line a column title.
TEST(ColumnReportLayout, NoColumnsGiveTitlesAndFooterOnly)
{
    ReportTable t = threePageReport();
    t.columns.clear();
    const ReportDocument doc = layoutColumnReport(t);
    ASSERT_EQ(doc.pages.size(), 1);
    for (const ReportItem &i : doc.pages[0].items)
        EXPECT_FALSE(i.wrap || i.bottomLineWidth > 0) << qPrintable(i.text);
    EXPECT_TRUE(findText(doc.pages[0], t.header));
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("1 z 1")));
}

// Ten columns and no rows: the column titles are laid out even so, and K8 and K9 mark the two
// sides of the limit of eight columns.
TEST(ColumnReportLayout, EmptyTableStillHasOnePageAndNinthColumnIsNotShown)
{
    ReportTable t;
    for (int i = 1; i <= 10; ++i)
        t.columns.append({QStringLiteral("f%1").arg(i), QStringLiteral("K%1").arg(i), 60, 0});
    const ReportDocument doc = layoutColumnReport(t);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(findText(doc.pages[0], QStringLiteral("K8")));
    EXPECT_FALSE(findText(doc.pages[0], QStringLiteral("K9")));
}

TEST(ReportPainter, PaintsTheTitleBoxAndTextOnAnImage)
{
    const ReportDocument doc = layoutColumnReport(threePageReport());
    const QImage img = renderReportPage(doc, 0, 96);
    // 793.70 x 1122.52 units are as many pixels at 96 dpi, and a started pixel counts as a whole
    // one.
    ASSERT_EQ(img.size(), QSize(794, 1123));
    // Inside the maroon title box, right of its text.
    EXPECT_EQ(img.pixelColor(int(Margin + 12 + 680), int(Margin + 6)), QColor(0x80, 0, 0));
    // The margin stays white.
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    // Some text was drawn in the first data row.
    int dark = 0;
    // The strip is 130 x 13 pixels in the second column, which begins 40 to the right of the
    // first. Each dark pixel adds 1; asking for little more than 20 of the 1690 leaves room for
    // differences in font and smoothing.
    for (int x = int(Margin + 12 + 40); x < int(Margin + 12 + 170); ++x)
        for (int y = int(Margin + 73); y < int(Margin + 86); ++y)
            dark += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 20);
}

// Landscape A4 with 20 mm at the left and top, 15 mm at the bottom: the bands move to the new
// margins (their widths: PaperWideBandsAndTableReachTheRightMargin), and the footer sits above
// the new bottom margin; a lower page holds fewer rows, so there are more pages.
TEST(ColumnReportLayout, OtherPaperMovesTheBandsToItsMarginsAndBreaksPagesAtItsBottom)
{
    // QMarginsF takes left, top, right, bottom, so the right margin here is 10 mm.
    const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 20, 10, 15),
                                QPageLayout::Millimeter);
    const ReportTable t = threePageReport();
    const ReportDocument doc = layoutColumnReport(t, landscape);
    EXPECT_NEAR(doc.pageSize.width(), 1122.5, 0.1);
    EXPECT_NEAR(doc.pageSize.height(), 793.7, 0.1);
    EXPECT_GT(doc.pages.size(), 3);
    // The top margin is 20 mm as well, so this one value of 75.59 units serves for both
    // coordinates of the title.
    const qreal left = 20 * UnitsPerMm;
    const ReportItem *title = findText(doc.pages[0], t.header);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->rect.topLeft(), QPointF(left + 12, left + 4));
    EXPECT_EQ(title->rect.height(), 20);
    const qreal footerTop = doc.pageSize.height() - 15 * UnitsPerMm - FooterBand;
    for (const ReportPage &page : doc.pages) {
        const ReportItem *footer = findText(page, t.stopka);
        ASSERT_TRUE(footer);
        EXPECT_NEAR(footer->rect.top(), footerTop + 12, 0.01);
        for (const ReportItem &i : page.items) {
            // The footer and the page number belong below this edge and are skipped by their text.
            // No title or cell of the fixture contains " z " with blanks on both sides, so the
            // filter lets no table box escape the check.
            if (i.kind == ReportItem::Kind::Box && i.text != t.stopka && !i.text.contains(QStringLiteral(" z "))) {
                EXPECT_LE(i.rect.bottom(), footerTop + 0.01) << i.text.toStdString();
            }
        }
    }
    const QString last = QString::number(doc.pages.size());
    EXPECT_TRUE(findText(doc.pages.last(), last + QStringLiteral(" z ") + last));
    // Every row is still printed once.
    qsizetype rows = 0;
    // Counts each row by its first cell. Column titles share that left edge and the 0.5 frame, and
    // only their bottom line of 2.0 keeps them out of the count.
    for (const ReportPage &page : doc.pages)
        for (const ReportItem &i : page.items)
            rows += i.kind == ReportItem::Kind::Box && i.rect.left() == left + 12 && i.frameWidth == 0.5
                && i.bottomLineWidth == 0;
    EXPECT_EQ(rows, t.rows.size());
}

// On any paper the title, the table and the footer span the page between its margins as they
// do on A4 portrait: the same gap to the right margin, the columns in the same proportions, the
// page number at the right end. Landscape A4 used to keep the portrait width (62 % of the page).
TEST(ColumnReportLayout, PaperWideBandsAndTableReachTheRightMargin)
{
    const ReportTable t = threePageReport();
    struct Case
    {
        const char *name;
        QPageLayout layout;
    };
    const Case cases[] = {
        {"A4 portrait", defaultReportPageLayout()},
        {"A4 landscape", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter)},
        {"A4 landscape, 20 mm left", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                 QMarginsF(20, 20, 10, 15), QPageLayout::Millimeter)},
        {"A3 portrait", QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter)},
        {"A5 portrait, 5 mm", QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                          QPageLayout::Millimeter)},
    };
    // On the template's own paper: 12 from the left margin, 692 wide, so this much from the right one.
    const qreal rightGap = PageWidth - 2 * Margin - 12 - 692;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDocument doc = layoutColumnReport(t, c.layout);
        const qreal left = doc.margins.left() + 12;
        const qreal right = doc.pageSize.width() - doc.margins.right() - rightGap;
        // On A4 landscape with 10 mm margins this is 1122.52 - 75.59 - 12 - 14.11 = 1020.8 instead
        // of 692.
        const qreal width = right - left;
        const ReportPage &first = doc.pages[0];
        const ReportItem *title = findText(first, t.header);
        const ReportItem *title2 = findText(first, t.header2);
        const ReportItem *footer = findText(first, t.stopka);
        const ReportItem *number = findText(first, QStringLiteral("1 z %1").arg(doc.pages.size()));
        ASSERT_TRUE(title && title2 && footer && number);
        for (const ReportItem *band : {title, title2}) {
            EXPECT_NEAR(band->rect.left(), left, 0.01);
            EXPECT_NEAR(band->rect.right(), right, 0.01);
        }
        const ReportItem *line = nullptr;
        for (const ReportItem &i : first.items)
            if (i.kind == ReportItem::Kind::Line)
                line = &i;
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->rect.left(), left, 0.01);
        EXPECT_NEAR(line->rect.right(), right, 0.01);
        EXPECT_NEAR(number->rect.right(), right, 0.01);
        // The number box keeps its width on other paper; the footer text beside it has to take up
        // the difference.
        EXPECT_EQ(number->rect.width(), 88);
        EXPECT_NEAR(footer->rect.left(), left, 0.01);
        EXPECT_LT(footer->rect.right(), number->rect.left());

        // The column titles: side by side from the left edge to the right one, each keeping its
        // share of the table.
        const QList<ReportItem> heads = itemsAt(first, doc.margins.top() + TitleBand);
        ASSERT_EQ(heads.size(), t.columns.size());
        EXPECT_NEAR(heads.first().rect.left(), left, 0.01);
        EXPECT_NEAR(heads.last().rect.right(), right, 0.5);
        for (qsizetype i = 0; i < heads.size(); ++i) {
            EXPECT_EQ(heads[i].text, t.columns[i].fname);
            // On A4 landscape with 10 mm margins the 40 wide column becomes 40 * 1020.8 / 692 =
            // 59.0 and the 342 wide one 504.5. The tolerance of 1 leaves room for rounding a
            // column's width.
            EXPECT_NEAR(heads[i].rect.width(), t.columns[i].width * width / 692, 1.0) << heads[i].text.toStdString();
            if (i > 0) {
                // Rounded widths must not open gaps, so each column starts where the one before it
                // really ended.
                EXPECT_NEAR(heads[i].rect.left(), heads[i - 1].rect.right(), 0.01);
            }
        }
        // The data boxes under them.
        for (const ReportItem &i : first.items) {
            if (i.wrap) {
                EXPECT_LE(i.rect.right(), right + 0.5) << i.text.toStdString();
            }
        }
    }
}

TEST(ColumnReportLayout, ALandscapeReportIsALandscapePdf)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("poziomo.pdf"));
    const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter);
    QString error;
    ASSERT_TRUE(exportPdf(layoutColumnReport(threePageReport(), landscape), path, &error)) << error.toStdString();
    // The page size is read back by a separate program, pdfinfo, so the check does not depend on
    // the code that wrote the file. In points, 297 mm is 841.89 and 210 mm is 595.28; the pattern
    // accepts either way of rounding the first.
    const QString info = outsidereader::run(QStringLiteral("pdfinfo"), {path});
    // 297 x 210 mm, wider than high.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? pts"))))
        << info.toStdString();
}

// A page laid out by someone else for A4 portrait put on A5 landscape: its area within the
// margins shrinks to the new area's height and starts at the new margins.
TEST(FitPages, ScalesTheAreaWithinTheMarginsIntoTheNewPapersArea)
{
    // Only the pages are filled in. Paper size and margins stay at the document's defaults, which
    // the expected scale below takes to be A4 portrait with 10 mm margins.
    ReportDocument doc;
    ReportItem corner;
    corner.rect = QRectF(Margin, Margin, 100, 50);
    corner.text = QStringLiteral("x");
    doc.pages = {ReportPage{{corner}}};
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                         QPageLayout::Millimeter);
    const ReportDocument fitted = fitPages(doc, a5);
    EXPECT_NEAR(fitted.pageSize.width(), 210 * UnitsPerMm, 0.01);
    EXPECT_NEAR(fitted.pageSize.height(), 148 * UnitsPerMm, 0.01);
    // The smaller ratio decides: the height gives 138 / 277 = 0.498, while the width would allow
    // 200 / 190 = 1.05 and push the page past the bottom.
    const qreal scale = (148 - 10) / (297.0 - 20);
    const QRectF placed = fitted.transform.mapRect(corner.rect);
    EXPECT_NEAR(placed.left(), 5 * UnitsPerMm, 0.01);
    EXPECT_NEAR(placed.top(), 5 * UnitsPerMm, 0.01);
    // One scale serves both directions, so the box of 100 x 50 becomes about 49.8 x 24.9.
    EXPECT_NEAR(placed.width(), 100 * scale, 0.01);
    // The bottom of the old area lands on the new bottom margin.
    const QPointF bottom = fitted.transform.map(QPointF(Margin, PageHeight - Margin));
    EXPECT_NEAR(bottom.y(), (148 - 5) * UnitsPerMm, 0.01);
    EXPECT_EQ(fitted.pages[0].items[0].rect, corner.rect) << "the items stay as laid out";

    // Painted, the box shows where the transform puts it.
    corner.background = Qt::black;
    // The fill goes into a copy, and the copy is fitted again, so the painter has to apply the
    // transform to an item still holding its old coordinates.
    ReportDocument black = doc;
    black.pages[0].items[0] = corner;
    const QImage img = renderReportPage(fitPages(black, a5), 0, 96);
    // 148 mm is 559.37 units, rounded up to 560 pixels.
    EXPECT_EQ(img.size(), QSize(794, 560));
    // The probes stand 3 pixels inside the left edge and 4 beyond the right one, clear of smoothed
    // edges. A painter that ignored the scale would leave the second one black.
    EXPECT_EQ(img.pixelColor(int(placed.left()) + 3, int(placed.top()) + 3), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(int(placed.right()) + 4, int(placed.top()) + 3), QColor(Qt::white));
}

} // namespace

