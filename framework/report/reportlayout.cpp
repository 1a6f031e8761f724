#include "framework/report/reportlayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

TARVO_REPORT_BEGIN

using namespace ReportGeometry;

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor FrameGrey(0x80, 0x80, 0x80);

Qt::Alignment columnAlign(const TFRX_C &c)
{
    return (c.styl == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
}

qsizetype shownColumns(const ReportTable &t)
{
    return std::min<qsizetype>(t.columns.size(), MaxShownColumns);
}

ReportItem box(QRectF rect, const QString &text, int px, bool bold = false)
{
    ReportItem i;
    i.rect = rect;
    i.text = text;
    i.pixelSize = px;
    i.bold = bold;
    return i;
}

qreal textHeight(const ReportItem &item)
{
    const QFontMetricsF fm(item.font());
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, item.rect.width() - 2 * GapX), 1e6),
                                     int(item.align) | Qt::TextWordWrap, item.text);
    return r.height() + 2 * GapY;
}

ReportItem dataBox(const ReportTable &t, qsizetype row, qsizetype col, qreal x, qreal y)
{
    const TFRX_C &c = t.columns[col];
    ReportItem i = box(QRectF(x, y, c.width, DataBand), t.shownText(row, col), 11);
    i.align = columnAlign(c);
    i.wrap = true;
    i.frameWidth = 0.5;
    i.frameColor = FrameGrey;
    return i;
}

void addTitleBand(ReportPage &page, const ReportTable &t, qreal left, qreal top, qreal width)
{
    ReportItem h = box(QRectF(left + Left, top + 4, width, 20), t.header, 13, true);
    h.background = Maroon;
    h.textColor = Qt::white;
    page.items.append(h);
    ReportItem h2 = box(QRectF(left + Left, top + 28, width, 16), t.header2, 11);
    h2.background = Qt::white;
    page.items.append(h2);
}

void addHeaderBand(ReportPage &page, const ReportTable &t, qreal left, qreal top)
{
    qreal x = left + Left;
    for (qsizetype c = 0; c < shownColumns(t); ++c) {
        const TFRX_C &col = t.columns[c];
        ReportItem i = box(QRectF(x, top, col.width, 16), col.fname, 11);
        i.align = columnAlign(col);
        i.frameWidth = 0.5;
        i.frameColor = FrameGrey;
        i.bottomLineWidth = 2.0;
        page.items.append(i);
        x += col.width;
    }
}

// Adds the footer band; gives the index of the page-number box, filled in once the page count is known.
qsizetype addFooterBand(ReportPage &page, const ReportTable &t, qreal left, qreal top, qreal width)
{
    // The page number's box keeps its 88 at the right end; the footer text takes the rest but
    // the template's gap of 4 (600 and 88 of 692).
    constexpr qreal NumberWidth = 88;
    constexpr qreal TextGap = Width - 600 - NumberWidth;
    ReportItem line;
    line.kind = ReportItem::Kind::Line;
    line.rect = QRectF(left + Left, top + 8, width, 0);
    line.frameWidth = 0.5;
    page.items.append(line);
    page.items.append(box(QRectF(left + Left, top + 12, width - NumberWidth - TextGap, 16), t.stopka, 9));
    ReportItem n = box(QRectF(left + Left + width - NumberWidth, top + 12, NumberWidth, 16), QString(), 9, true);
    n.align = Qt::AlignRight | Qt::AlignTop;
    page.items.append(n);
    return page.items.size() - 1;
}

} // namespace

QFont ReportItem::font() const
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // At the footer's small size the blanks of a short text like "1 z 3" come out so narrow
    // in a PDF that text extraction (search, copy, pdftotext) joins the words; a hair of
    // letter spacing, invisible on paper, keeps them apart.
    if (pixelSize < 11)
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return f;
}

qreal dataRowHeight(const ReportTable &t, qsizetype row)
{
    qreal h = DataBand;
    for (qsizetype c = 0; c < shownColumns(t); ++c) {
        const ReportItem i = dataBox(t, row, c, 0, 0);
        if (!i.text.isEmpty())
            h = std::max(h, std::ceil(textHeight(i)));
    }
    return h;
}

QPageLayout defaultReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QSizeF pageSizeInUnits(const QPageLayout &layout)
{
    return layout.fullRect(QPageLayout::Millimeter).size() * UnitsPerMm;
}

QMarginsF marginsInUnits(const QPageLayout &layout)
{
    return layout.margins(QPageLayout::Millimeter) * UnitsPerMm;
}

QPageLayout paperLayout(const ReportDocument &doc)
{
    const QSizeF size = doc.pageSize / UnitsPerMm;
    const bool landscape = size.width() > size.height();
    // The page size is named upright; the orientation turns it.
    const QSizeF upright = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

ReportDocument fitPages(const ReportDocument &doc, const QPageLayout &layout)
{
    ReportDocument out = doc;
    out.pageSize = pageSizeInUnits(layout);
    out.margins = marginsInUnits(layout);
    const QRectF from = QRectF(QPointF(0, 0), doc.pageSize).marginsRemoved(doc.margins);
    const QRectF to = QRectF(QPointF(0, 0), out.pageSize).marginsRemoved(out.margins);
    out.transform = QTransform();
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return out;
    const qreal scale = std::min(to.width() / from.width(), to.height() / from.height());
    out.transform.translate(to.left(), to.top());
    out.transform.scale(scale, scale);
    out.transform.translate(-from.left(), -from.top());
    return out;
}

qreal templateWidth(const QSizeF &pageSize, const QMarginsF &margins)
{
    // On its own paper the template leaves Left at the left and the rest of A4's width between
    // the margins at the right.
    constexpr qreal RightGap = PageWidth - 2 * Margin - Left - Width;
    return std::max<qreal>(1, pageSize.width() - margins.left() - margins.right() - Left - RightGap);
}

ReportTable fittedColumns(const ReportTable &table, qreal width)
{
    ReportTable t = table;
    const qreal k = width / Width;
    // Each edge is scaled and rounded, so the rounding never adds up along the row.
    qreal edge = 0;
    int shown = 0;
    for (TFRX_C &c : t.columns) {
        edge += c.width;
        const int right = int(std::lround(edge * k));
        c.width = right - shown;
        shown = right;
    }
    return t;
}

ReportDocument layoutColumnReport(const ReportTable &table, const QPageLayout &layout)
{
    ReportDocument doc;
    doc.pageSize = pageSizeInUnits(layout);
    doc.margins = marginsInUnits(layout);
    // The template's own paper, up to the rounding of its millimetres, keeps the table as given.
    const qreal fitted = templateWidth(doc.pageSize, doc.margins);
    const bool ownWidth = std::abs(fitted - Width) < 0.5;
    const qreal width = ownWidth ? Width : fitted;
    const ReportTable t = ownWidth ? table : fittedColumns(table, width);
    const qreal left = doc.margins.left();
    const qreal footerTop = doc.pageSize.height() - doc.margins.bottom() - FooterBand;
    QList<qsizetype> pageNumberItems;
    qreal y = 0;
    bool rowsOnPage = false;

    auto startPage = [&] {
        doc.pages.append(ReportPage{});
        ReportPage &page = doc.pages.last();
        y = doc.margins.top();
        if (doc.pages.size() == 1) {
            addTitleBand(page, t, left, y, width);
            y += TitleBand;
        }
        addHeaderBand(page, t, left, y);
        y += HeaderBand;
        pageNumberItems.append(addFooterBand(page, t, left, footerTop, width));
        rowsOnPage = false;
    };

    startPage();
    // With no column there is nothing to print of a row: titles and footer only.
    const qsizetype rows = shownColumns(t) > 0 ? t.rows.size() : 0;
    for (qsizetype r = 0; r < rows; ++r) {
        const qreal h = dataRowHeight(t, r);
        // A row taller than a whole page still gets a page of its own rather than none.
        if (y + h > footerTop && rowsOnPage)
            startPage();
        ReportPage &page = doc.pages.last();
        qreal x = left + Left;
        for (qsizetype c = 0; c < shownColumns(t); ++c) {
            ReportItem i = dataBox(t, r, c, x, y);
            i.rect.setHeight(h);
            page.items.append(i);
            x += t.columns[c].width;
        }
        y += h;
        rowsOnPage = true;
    }

    // Second pass: the page count is known only now.
    const QString total = QString::number(doc.pages.size());
    for (qsizetype p = 0; p < doc.pages.size(); ++p)
        doc.pages[p].items[pageNumberItems[p]].text = QString::number(p + 1) + QLatin1String(" z ") + total;
    return doc;
}

TARVO_REPORT_END
