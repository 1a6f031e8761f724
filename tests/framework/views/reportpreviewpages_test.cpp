// Pages a report lays out itself: picture and rich-text boxes painted where they stand, and the
// preview showing, printing and exporting those pages while the data exports still take the table.
#include "framework/views/preview/reportpreviewwindow.h"

#include "framework/report/reportpainter.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Dark pixels (text) and red pixels (the picture) of a page rendered at 96 dpi, inside and outside a rectangle.
struct Ink
{
    int darkInside = 0, darkOutside = 0, redInside = 0, redOutside = 0;
};

// A pixel is tested for red first and counts as dark only if it is not red; pale edges of smoothed
// letters fall into neither group. box is in pixels, which match the report's units at the 96 dpi
// used in these tests.
Ink inkOf(const QImage &page, const QRect &box)
{
    Ink ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const bool inside = box.contains(x, y);
            if (c.red() > 200 && c.green() < 50 && c.blue() < 50)
                ++(inside ? ink.redInside : ink.redOutside);
            else if (c.lightness() < 100)
                ++(inside ? ink.darkInside : ink.darkOutside);
        }
    return ink;
}

fw::ReportItem picture(const QRectF &rect)
{
    // The picture is twice as wide as high, while the first test's box is 300 by 80, so filling
    // that box takes stretching.
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    fw::ReportItem item;
    item.kind = fw::ReportItem::Kind::Picture;
    item.rect = rect;
    item.picture = red;
    return item;
}

TEST(ReportPages, PictureFillsItsBoxOnly)
{
    fw::ReportDocument doc;
    doc.pages.append(fw::ReportPage{{picture(QRectF(100, 200, 300, 80))}});
    const QImage page = fw::renderReportPage(doc, 0, 96);
    const Ink ink = inkOf(page, QRect(100, 200, 300, 80));
    // Also rules out blended edges: all 24000 pixels must pass the red test.
    EXPECT_EQ(ink.redInside, 300 * 80) << "scaled to the whole box";
    EXPECT_EQ(ink.redOutside, 0);
}

TEST(ReportPages, RichTextWrapsInsideItsBoxWithMarkupApplied)
{
    // kind is not set, so the item keeps its default, which draws text.
    fw::ReportItem text;
    text.rect = QRectF(100, 100, 150, 200);
    text.richText = true;
    text.pixelSize = 12;
    text.text = u"<b>Podstawa</b> czasu: <i>długi</i> tekst, który musi się zawinąć w kilku liniach<br>koniec"_s;
    fw::ReportDocument doc;
    doc.pages.append(fw::ReportPage{{text}});
    const QImage page = fw::renderReportPage(doc, 0, 96);
    const Ink ink = inkOf(page, QRect(100, 100, 150, 200));
    EXPECT_GT(ink.darkInside, 200);
    EXPECT_EQ(ink.darkOutside, 0);
    // Several lines: ink well below the first line's height.
    const Ink below = inkOf(page, QRect(100, 100, 150, 40));
    // If the text did not wrap, the top 40 pixels would hold as much ink as the whole box.
    EXPECT_LT(below.darkInside, ink.darkInside);

    // Markup is applied, never printed as text.
    TempFolder folder;
    // Counting dark pixels cannot tell printed tags from letters, so the text is read back from a
    // PDF.
    const QString pdf = folder.filePath(u"rich.pdf"_s);
    ASSERT_TRUE(fw::exportPdf(doc, pdf));
    const QString out = outsidereader::pdfText(pdf);
    EXPECT_TRUE(out.contains(u"Podstawa"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"koniec"_s)) << out.toStdString();
    EXPECT_FALSE(out.contains(u"<b>"_s)) << out.toStdString();
}

TEST(ReportPages, PreviewShowsTheGivenPagesAndExportsTheTableAsData)
{
    fw::ReportDocument doc;
    // The pages hold pictures and no text, and the table has titles and no rows. Two pages in the
    // PDF can then come only from doc, and the titles in the CSV only from table.
    doc.pages.append(fw::ReportPage{{picture(QRectF(50, 50, 200, 100))}});
    doc.pages.append(fw::ReportPage{{picture(QRectF(50, 50, 100, 100))}});
    fw::ReportTable table;
    table.header = u"Nagłówek danych"_s;
    table.header2 = u"drugi wiersz"_s;

    TempFolder folder;
    fw::TFR_Tool tool;
    fw::ReportPreviewWindow window(doc, table, tool);
    EXPECT_EQ(window.pageCount(), 2);
    const QString pdf = folder.filePath(u"strony.pdf"_s);
    const QString csv = folder.filePath(u"dane.csv"_s);
    // Answers in place of the save dialog, with a path chosen by format.
    window.setSaveFileAsker([&](fw::ExportFormat f, const QString &) { return f == fw::ExportFormat::Pdf ? pdf : csv; });
    // A dialog opened through the modal runner while this object lives counts as a failure, and is
    // answered at once so that the exports do not wait for a user.
    fw::ScopedModalRunner noDialogs([](QDialog &) {
        ADD_FAILURE() << "no message expected";
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(window.exportAs(fw::ExportFormat::Pdf));
    ASSERT_TRUE(window.exportAs(fw::ExportFormat::Csv));

    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    // pdfinfo has to be installed: if it cannot start, waitForFinished returns false and the test
    // stops here.
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QRegularExpression(u"Pages:\\s+2\\n"_s))) << pages.toStdString();

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString data = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(data.contains(u"Nagłówek danych"_s)) << data.toStdString();
    EXPECT_TRUE(data.contains(u"drugi wiersz"_s)) << data.toStdString();
}

} // namespace
