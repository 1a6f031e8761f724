// The month report's own printout: where its bands and boxes sit, how its records run over pages,
// and the PDF read back by a real reader.
#include "framework/report/monthreportlayout.h"

#include "framework/report/reportexport.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

// Builds month records in memory, lays them out with layoutMonthReport and compares the resulting
// boxes with positions written out from the page geometry. MonthRows supplies the records, and
// itemAt finds a box by its corner and text, so a box that moves or changes its wording comes back
// as null. Separate tests cover the fitting of long titles, the page breaks and the column table
// made from the same records. The last one exports a whole month to PDF and reads it with pdfinfo
// and pdftotext, which must be installed.
constexpr qreal M = ReportGeometry::Margin;
constexpr qreal PageHeight = ReportGeometry::PageHeight;

// Records of a month as the report fills them: six rows a day, the sixth empty.
class MonthRows final : public ReportDataSet
{
public:
    // Record i belongs to day i / 6 + 1 and takes its label from i % 6. Record 13 is therefore day
    // 3, "z2 ", count 1013, with the times 03:01:00 and 00:03:01, the very line the PDF test looks
    // for.
    explicit MonthRows(int records)
    {
        // The labels end in a blank and the box test looks for "z1 " with it, so trimming the text
        // here or in the layout breaks the match.
        static const QStringList labels{u"z1 "_s, u"z2 "_s, u"z3 "_s, u"suma zmian "_s, u"narastająco "_s, QString()};
        for (int i = 0; i < records; ++i) {
            const int day = i / 6 + 1;
            const int kind = i % 6;
            if (kind == 5) {
                // The empty row is still a record: it takes a line on the page and its five boxes
                // are counted by the page-break test.
                m_rows.append(QStringList(5));
                continue;
            }
            // Every cell text is unique within the first days, so a box is known by its text.
            m_rows.append({QString::number(day), labels[kind], QString::number(1000 + i),
                           u"%1:%2:00"_s.arg(day, 2, 10, QChar(u'0')).arg(kind, 2, 10, QChar(u'0')),
                           u"00:%1:%2"_s.arg(day, 2, 10, QChar(u'0')).arg(kind, 2, 10, QChar(u'0'))});
        }
    }

    qsizetype recordCount() const override { return m_rows.size(); }
    QString fieldText(qsizetype record, const QString &field) const override
    {
        // The names stand in the order in which the constructor appends the cells, so the index of
        // a name is the index of its cell. An unknown name gives an empty text, but the record
        // number must be valid for at().
        static const QStringList fields{u"nrw"_s, u"zmiana"_s, u"count"_s, u"t_p"_s, u"t_mp"_s};
        const qsizetype i = fields.indexOf(field);
        return i < 0 ? QString() : m_rows.at(record).value(i);
    }

    // Open to the tests, one of which changes a cell before the layout and compares the rows with
    // those of monthReportTable.
    QList<QStringList> m_rows;
};

// Takes the first box whose corner lies within 0.01 of the point both ways and whose text is
// exactly equal; an empty QString finds a box without text. The pointer leads into the page's own
// list, so it is good only while the document lives unchanged.
const ReportItem *itemAt(const ReportPage &page, QPointF topLeft, const QString &text)
{
    for (const ReportItem &i : page.items)
        if (std::abs(i.rect.left() - topLeft.x()) < 0.01 && std::abs(i.rect.top() - topLeft.y()) < 0.01
            && i.text == text)
            return &i;
    return nullptr;
}

// One expected box: the page, corner and text serve to find it, and the remaining values are
// compared once it is found.
struct BoxCase
{
    const char *name;
    int page;
    QString text;
    QRectF rect;
    int pixelSize;
    bool bold;
    Qt::Alignment horizontal;
    // Zero means no frame, and the frame colour is then not compared.
    qreal frameWidth;
};

TEST(MonthReportLayout, BandsAndBoxesSitWhereTheTemplatePutsThem)
{
    // 70 records: page 1 takes 59 of them under the title, page 2 the rest.
    const MonthRows rm(70);
    const MonthReportTitle prasa{u"Prasa"_s, u"Marzec"_s, 2023};
    const QString header = prasa.text();
    EXPECT_EQ(header, u"Zestawienie miesięczne dla maszyny Prasa  Marzec  2023"_s);
    const ReportDocument doc = layoutMonthReport(prasa, rm);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.pageSize, QSizeF(ReportGeometry::PageWidth, ReportGeometry::PageHeight));

    // The 48 units of the title band are three rows of 16, which is why later pages hold 62
    // records and the first one 59.
    const qreal data1 = M + 48 + 24; // first data band under the title and header bands
    const qreal data2 = M + 24;      // no title band after the first page
    // The left edges follow from the widths: 12 + 68 = 80, then 80 + 96 = 176 and a gap of 12 up
    // to 188, then steps of 132 to 320 and 452. Records count from zero, so the last one on page 1
    // is number 58, lies 58 * 16 below the first and shows 1058. The page number ends at 8 + 704,
    // level with the title's right edge.
    const BoxCase cases[] = {
        {"title", 0, header, {M + 8, M + 8, 704, 20}, 13, true, Qt::AlignLeft, 0},
        {"title dzień", 0, u"dzień"_s, {M + 12, M + 48 + 4, 68, 16}, 13, false, Qt::AlignLeft, 0.1},
        {"title zmiana", 0, u"zmiana"_s, {M + 80, M + 48 + 4, 96, 16}, 13, false, Qt::AlignLeft, 0.1},
        {"title Licznik", 0, u"Licznik"_s, {M + 188, M + 48 + 4, 132, 16}, 13, false, Qt::AlignLeft, 0.1},
        {"title Czas pracy", 0, u"Czas pracy"_s, {M + 320, M + 48 + 4, 132, 16}, 13, false, Qt::AlignLeft, 0.1},
        {"title Czas Mikropostojów", 0, u"Czas Mikropostojów"_s, {M + 452, M + 48 + 4, 132, 16}, 13, false,
         Qt::AlignLeft, 0.1},
        {"first record nrw", 0, u"1"_s, {M + 12, data1, 68, 16}, 13, false, Qt::AlignRight, 0.1},
        {"first record zmiana", 0, u"z1 "_s, {M + 80, data1, 96, 16}, 13, false, Qt::AlignRight, 0.1},
        {"first record count", 0, u"1000"_s, {M + 188, data1, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"first record t_p", 0, u"01:00:00"_s, {M + 320, data1, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"first record t_mp", 0, u"00:01:00"_s, {M + 452, data1, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"second record", 0, u"1001"_s, {M + 188, data1 + 16, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"last record of page 1", 0, u"1058"_s, {M + 188, data1 + 58 * 16, 132, 16}, 13, false, Qt::AlignRight,
         0.1},
        {"page 2 titles", 1, u"Licznik"_s, {M + 188, M + 4, 132, 16}, 13, false, Qt::AlignLeft, 0.1},
        // Record 59, a day's empty sixth row, opens page 2.
        {"page 2 first record", 1, QString(), {M + 188, data2, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"page 2 second record", 1, u"1060"_s, {M + 188, data2 + 16, 132, 16}, 13, false, Qt::AlignRight, 0.1},
        {"page number 1", 0, u"1 z 2"_s, {M + 8 + 704 - 88, PageHeight - M - 24 + 4, 88, 16}, 9, true,
         Qt::AlignRight, 0},
        {"page number 2", 1, u"2 z 2"_s, {M + 8 + 704 - 88, PageHeight - M - 24 + 4, 88, 16}, 9, true,
         Qt::AlignRight, 0},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportItem *i = itemAt(doc.pages[c.page], c.rect.topLeft(), c.text);
        // Ends the whole test when the box is missing, because the checks below read through the
        // pointer.
        ASSERT_NE(i, nullptr);
        EXPECT_NEAR(i->rect.width(), c.rect.width(), 0.01);
        EXPECT_NEAR(i->rect.height(), c.rect.height(), 0.01);
        EXPECT_EQ(i->pixelSize, c.pixelSize);
        EXPECT_EQ(i->bold, c.bold);
        // Only the horizontal part is compared; the vertical flags may be anything.
        EXPECT_EQ(i->align & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_DOUBLE_EQ(i->frameWidth, c.frameWidth);
        if (c.frameWidth > 0) {
            EXPECT_EQ(i->frameColor, QColor(0x80, 0x80, 0x80));
        }
    }

    const ReportItem *title = itemAt(doc.pages[0], {M + 8, M + 8}, header);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->background, QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(title->textColor, QColor(Qt::white));
    EXPECT_EQ(itemAt(doc.pages[1], {M + 8, M + 8}, header), nullptr) << "the title prints on the first page only";
}

// A long name is fitted the way the other titles are: a smaller font first, then two lines, its
// middle cut only where nothing else holds it; the month and the year always read, and the box
// stays within its band, above the column titles.
TEST(MonthReportLayout, ALongNameIsFittedAndTheMonthAndYearAlwaysRead)
{
    // Here lines is an exact count, smaller means a font below the usual 13 pixels, and shortened
    // means that the ellipsis U+2026 must appear.
    const struct
    {
        const char *name;
        QString machine;
        qsizetype lines;
        bool smaller;
        bool shortened;
    } cases[] = {
        {"short: the template's own box", u"Prasa"_s, 1, false, false},
        {"longer: a smaller font on one line", u"Prasa krawędziowa do zderzaków tylnych nr 2 (hala B, linia 4)"_s, 1,
         true, false},
        {"a hundred wide capitals: two lines", u"ŻÓŁW MĄŚŃ "_s.repeated(10).chopped(1) + u"W"_s, 2, true, false},
        {"no blanks and too wide for two lines: the middle goes", QString(300, u'W'), 2, true, true},
    };
    const MonthRows rm(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MonthReportTitle title{c.machine, u"Październik"_s, 2026};
        const ReportDocument doc = layoutMonthReport(title, rm);
        // Found by its dark red fill and not with itemAt, since the text may be broken or
        // shortened and is not known beforehand.
        const ReportItem *box = nullptr;
        for (const ReportItem &i : doc.pages[0].items)
            if (i.background == QColor(0x80, 0x00, 0x00))
                box = &i;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->rect.topLeft(), QPointF(M + 8, M + 8));
        EXPECT_EQ(box->rect.width(), 704);
        EXPECT_GE(box->rect.height(), 20);
        // The band is 48 high and the box starts 8 below its top, so it may grow from 20 to 32 at
        // most.
        EXPECT_LE(box->rect.bottom(), M + 48 - 8) << "the gap above the column titles is kept";
        EXPECT_TRUE(box->bold);

        const QStringList lines = box->text.split(u'\n');
        EXPECT_EQ(lines.size(), c.lines) << box->text.toStdString();
        EXPECT_EQ(box->pixelSize < 13, c.smaller) << box->pixelSize;
        EXPECT_GE(box->pixelSize, 11);
        if (!c.smaller) {
            EXPECT_EQ(box->rect.height(), 20);
        }
        // Measuring with the box's own font makes the check hold for whichever size was chosen:
        // each line has to fit the width less a gap on both sides, and all lines together the
        // height.
        const QFontMetricsF fm(box->font());
        for (const QString &line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), 704 - 2 * ReportGeometry::GapX) << line.toStdString();
        EXPECT_LE(lines.size() * fm.lineSpacing(), box->rect.height());

        // Undoes the line break and evens out the double blanks around the month, so one set of
        // comparisons serves every case.
        const QString shown = lines.join(u' ').simplified();
        // The first and last letters of the name are enough here, as they remain even when the
        // middle is cut.
        EXPECT_TRUE(shown.startsWith(u"Zestawienie miesięczne dla maszyny "_s + c.machine.left(1))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.machine.right(1) + u" Październik 2026"_s)) << shown.toStdString();
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.shortened) << shown.toStdString();
        if (!c.shortened) {
            EXPECT_EQ(shown, title.text().simplified());
        }
    }
}

TEST(MonthReportLayout, RecordsRunOverPagesAboveThePageNumber)
{
    struct Case
    {
        int records;
        int pages;
    };
    // 59 records fit under the title on page 1, 62 on each further page.
    const Case cases[] = {{0, 1}, {1, 1}, {59, 1}, {60, 2}, {121, 2}, {122, 3}, {186, 4}};
    // The counts stand on both sides of the first two breaks: 59 and 60, then 59 + 62 = 121 and
    // 122. A month of 31 days has 186 records, more than 59 + 62 + 62 = 183, and needs a fourth
    // page. No records still give one page.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        const MonthRows rm(c.records);
        const ReportDocument doc = layoutMonthReport({u"V"_s, u"Marzec"_s, 2023}, rm);
        ASSERT_EQ(doc.pages.size(), c.pages);
        const qreal footerTop = PageHeight - M - 24;
        qsizetype dataBoxes = 0;
        for (qsizetype p = 0; p < doc.pages.size(); ++p) {
            const QString number = u"%1 z %2"_s.arg(p + 1).arg(c.pages);
            int numbers = 0;
            for (const ReportItem &i : doc.pages[p].items) {
                if (i.text == number)
                    ++numbers;
                // Picks out record boxes by their top edge. The column titles start higher, at M +
                // 52 on page 1 and M + 4 on the others, and the page number starts 4 below
                // footerTop, so neither is counted.
                const bool dataBox = i.rect.top() >= (p == 0 ? M + 72 : M + 24) - 0.01 && i.rect.top() < footerTop;
                if (dataBox) {
                    ++dataBoxes;
                    EXPECT_LE(i.rect.bottom(), footerTop + 0.01) << "page " << p + 1;
                }
            }
            EXPECT_EQ(numbers, 1) << number.toStdString();
        }
        EXPECT_EQ(dataBoxes, qsizetype(c.records) * 5) << "every record prints once, five boxes each";
    }
}

// Record 4 is the "narastająco " row of day 1 and cell 2 is its count, so the 0 is expected in the
// count column, four rows below the first record.
TEST(MonthReportLayout, FieldTextsPrintAsTheyAreZerosIncluded)
{
    MonthRows rm(6);
    rm.m_rows[4][2] = u"0"_s; // a running total without cycles still shows its 0
    const ReportDocument doc = layoutMonthReport({u"V"_s, u"Marzec"_s, 2023}, rm);
    EXPECT_NE(itemAt(doc.pages[0], {M + 188, M + 72 + 4 * 16}, u"0"_s), nullptr);

    const ReportTable t = monthReportTable(u"Nagłówek"_s, rm);
    EXPECT_EQ(t.header, u"Nagłówek"_s);
    ASSERT_EQ(t.columns.size(), 5);
    const QStringList fields{u"nrw"_s, u"zmiana"_s, u"count"_s, u"t_p"_s, u"t_mp"_s};
    const QStringList titles{u"dzień"_s, u"zmiana"_s, u"Licznik"_s, u"Czas pracy"_s, u"Czas Mikropostojów"_s};
    // The same widths as the record boxes in the first test.
    const int widths[] = {68, 96, 132, 132, 132};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t.columns[c].field, fields[c]);
        EXPECT_EQ(t.columns[c].fname, titles[c]);
        EXPECT_EQ(t.columns[c].width, widths[c]);
        EXPECT_EQ(t.columns[c].styl, 1);
    }
    EXPECT_EQ(t.rows, rm.m_rows);
}

TEST(MonthReportLayout, AMonthPrintedToPdfReadsBack)
{
    TempFolder dir;
    const QString pdf = dir.filePath(u"miesiac.pdf"_s);
    const MonthRows rm(31 * 6);
    QString error;
    ASSERT_TRUE(exportPdf(layoutMonthReport({u"Zażółć gęślą jaźń"_s, u"Marzec"_s, 2023}, rm), pdf, &error))
        << error.toStdString();

    const QString info = outsidereader::run(u"pdfinfo"_s, {pdf});
    // The line break right after the 4 keeps a count such as 40 from matching.
    EXPECT_TRUE(QRegularExpression(u"Pages:\\s+4\\n"_s).match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(info.contains(u"(A4)"_s)) << info.toStdString();

    // The -layout option keeps boxes that stand side by side on one text line, which the record
    // check below needs. The last "-" sends the text to standard output.
    const QString text = outsidereader::run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    EXPECT_TRUE(text.contains(u"Zestawienie miesięczne dla maszyny Zażółć gęślą jaźń"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Czas Mikropostojów"_s));
    // A record's boxes read as one line: day, label, cycles, work, micro-pauses.
    EXPECT_TRUE(QRegularExpression(u"\\b3\\s+z2\\s+1013\\s+03:01:00\\s+00:03:01"_s).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"narastająco"_s));
    for (const QString &n : {u"1 z 4"_s, u"2 z 4"_s, u"4 z 4"_s})
        EXPECT_TRUE(text.contains(n)) << n.toStdString();
}

} // namespace
