/*
 * Lays a monthly data set out as pages of positioned text boxes, and gives the same cells as a
 * plain table for the data exports. Both read their fields, titles and widths from one column
 * list, so a change there reaches both. The layout moves y down the page and opens a new page when
 * the next data band would cross the footer band. Page number boxes are added empty and filled in
 * a second pass.
 */
#include "framework/report/monthreportlayout.h"

#include <QFontMetrics>

#include <algorithm>

TARVO_REPORT_BEGIN

using namespace MonthReportGeometry;

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor FrameGrey(0x80, 0x80, 0x80);

ReportItem framedBox(const MonthReportColumn &c, qreal top, const QString &text, Qt::Alignment horizontal)
{
    ReportItem i;
    i.rect = QRectF(ReportGeometry::Margin + c.left, top, c.width, BoxHeight);
    i.text = text;
    i.pixelSize = TextPixels;
    i.align = horizontal | Qt::AlignTop;
    i.frameWidth = FrameWidth;
    i.frameColor = FrameGrey;
    return i;
}

void addTitleBand(ReportPage &page, const MonthReportTitle &title, qreal top)
{
    using ReportGeometry::GapX;
    using ReportGeometry::GapY;
    // Size and bold are set before the fitting because t.font() is what gets measured.
    ReportItem t;
    t.pixelSize = TextPixels;
    t.bold = true;
    // Two pixels to spare: a PDF sets the letters at their unhinted widths, which can run a hair
    // past what the screen's metrics measure, and the painter clips at the box.
    const QSize room(int(TitleWidth - 2 * GapX) - 2, int(TitleMaxHeight - 2 * GapY));
    const FittedTitle fitted = TitleFit::fitName(title.named(), t.font(), room, TitleMinPixels, TitleMinPixels);
    t.pixelSize = fitted.font.pixelSize();
    t.text = fitted.lines.join(QLatin1Char('\n'));
    // The box is at least 20 high. A text that fits the room above gives at most 48 - 2 * 8 = 32,
    // which leaves 8 free at the bottom of the band.
    const qreal height =
        std::max<qreal>(TitleHeight, TitleFit::height(QFontMetrics(fitted.font), int(fitted.lines.size())) + 2 * GapY);
    t.rect = QRectF(ReportGeometry::Margin + TitleLeft, top + TitleTop, TitleWidth, height);
    t.background = Maroon;
    t.textColor = Qt::white;
    page.items.append(t);
}

void addHeaderBand(ReportPage &page, qreal top)
{
    for (const MonthReportColumn &c : monthReportColumns())
        page.items.append(framedBox(c, top + HeaderTop, c.title, Qt::AlignLeft));
}

// Gives the index of the page-number box, filled in once the page count is known.
qsizetype addFooterBand(ReportPage &page, qreal top)
{
    ReportItem n;
    // The right edge lies at 8 + 704 = 712 from the margin, so the box spans 624 to 712.
    n.rect = QRectF(ReportGeometry::Margin + TitleLeft + TitleWidth - PageNumberWidth, top + PageNumberTop,
                    PageNumberWidth, BoxHeight);
    n.pixelSize = PageNumberPixels;
    n.bold = true;
    n.align = Qt::AlignRight | Qt::AlignTop;
    page.items.append(n);
    // An index stays valid while data boxes are appended to the page, where a pointer to the item
    // could dangle once the list grows.
    return page.items.size() - 1;
}

} // namespace

QString MonthReportTitle::text() const
{
    return named().text();
}

TitleFit::Named MonthReportTitle::named() const
{
    return {QStringLiteral("Zestawienie miesięczne dla maszyny "), name,
            QStringLiteral("  ") + month + QStringLiteral("  ") + QString::number(year)};
}

const QList<MonthReportColumn> &monthReportColumns()
{
    // Each left continues from the previous column, as 12 + 68 = 80, except Licznik, which starts
    // 12 past the end of zmiana at 176.
    static const QList<MonthReportColumn> columns{
        {QStringLiteral("nrw"), QStringLiteral("dzień"), 12, 68},
        {QStringLiteral("zmiana"), QStringLiteral("zmiana"), 80, 96},
        {QStringLiteral("count"), QStringLiteral("Licznik"), 188, 132},
        {QStringLiteral("t_p"), QStringLiteral("Czas pracy"), 320, 132},
        {QStringLiteral("t_mp"), QStringLiteral("Czas Mikropostojów"), 452, 132},
    };
    return columns;
}

ReportDocument layoutMonthReport(const MonthReportTitle &title, const ReportDataSet &rm)
{
    using ReportGeometry::Margin;
    ReportDocument doc;
    const qreal footerTop = doc.pageSize.height() - Margin - FooterBand;
    QList<qsizetype> pageNumberItems;
    qreal y = 0;

    auto startPage = [&] {
        doc.pages.append(ReportPage{});
        ReportPage &page = doc.pages.last();
        y = Margin;
        if (doc.pages.size() == 1) {
            addTitleBand(page, title, y);
            y += TitleBand;
        }
        addHeaderBand(page, y);
        y += HeaderBand;
        // One entry per page, in page order: the second pass looks the box up by page index.
        pageNumberItems.append(addFooterBand(page, footerTop));
    };

    // Called before the loop so that an empty data set still gives a page with column titles and a
    // number.
    startPage();
    for (qsizetype r = 0; r < rm.recordCount(); ++r) {
        // A band that ends exactly on footerTop still fits. Data starts 72 below the margin on the
        // first page and 24 below it on later ones.
        if (y + DataBand > footerTop)
            startPage();
        ReportPage &page = doc.pages.last();
        for (const MonthReportColumn &c : monthReportColumns())
            page.items.append(framedBox(c, y, rm.fieldText(r, c.field), Qt::AlignRight));
        y += DataBand;
    }

    // Second pass: the page count is known only now.
    const QString total = QString::number(doc.pages.size());
    for (qsizetype p = 0; p < doc.pages.size(); ++p)
        doc.pages[p].items[pageNumberItems[p]].text = QString::number(p + 1) + QLatin1String(" z ") + total;
    return doc;
}

ReportTable monthReportTable(const QString &vHeader, const ReportDataSet &rm)
{
    ReportTable t;
    t.header = vHeader;
    // The text, HTML, RTF and ODF exports right-align a column of style 1, its title included.
    for (const MonthReportColumn &c : monthReportColumns())
        t.columns.append(TFRX_C{c.field, c.title, int(c.width), 1});
    for (qsizetype r = 0; r < rm.recordCount(); ++r) {
        QStringList row;
        for (const MonthReportColumn &c : monthReportColumns())
            row << rm.fieldText(r, c.field);
        t.rows.append(row);
    }
    return t;
}

TARVO_REPORT_END
