/*
 * Turns laid-out pages into drawing calls, either on a paged device or into a single image. Both
 * routes scale the painter from 96 units per inch to the target's resolution, combine the
 * document's transform with that, and hand over to paintReportPage, which works only in page
 * coordinates. Items are painted in list order, so where two overlap the later one covers the
 * earlier.
 */
#include "framework/report/reportpainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

TARVO_REPORT_BEGIN

using namespace ReportGeometry;

void paintReportPage(QPainter &p, const ReportPage &page)
{
    p.save();
    for (const ReportItem &item : page.items) {
        if (item.kind == ReportItem::Kind::Line) {
            p.setPen(QPen(item.frameColor, item.frameWidth));
            p.drawLine(item.rect.topLeft(), item.rect.topRight());
            continue;
        }
        if (item.kind == ReportItem::Kind::Picture) {
            if (!item.picture.isNull())
                p.drawImage(item.rect, item.picture);
            continue;
        }
        if (item.background.isValid())
            p.fillRect(item.rect, item.background);
        if (!item.text.isEmpty() && item.richText) {
            const QRectF inner = item.rect.adjusted(GapX, GapY, -GapX, -GapY);
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(item.font());
            doc.setHtml(item.text);
            doc.setTextWidth(inner.width());
            QAbstractTextDocumentLayout::PaintContext context;
            // The text layout takes its default colour from this palette, not from the painter's
            // pen; colours set in the markup still win.
            context.palette.setColor(QPalette::Text, item.textColor);
            context.clip = QRectF(QPointF(0, 0), inner.size());
            // The clip starts at 0,0, so the painter must be moved to the box first. Text taller
            // than the box is cut off, and the restore lifts both settings for the next item.
            p.save();
            p.translate(inner.topLeft());
            p.setClipRect(context.clip);
            doc.documentLayout()->draw(&p, context);
            p.restore();
        } else if (!item.text.isEmpty()) {
            p.setFont(item.font());
            p.setPen(item.textColor);
            int flags = int(item.align);
            if (item.wrap)
                flags |= Qt::TextWordWrap;
            p.drawText(item.rect.adjusted(GapX, GapY, -GapX, -GapY), flags, item.text);
        }
        if (item.frameWidth > 0) {
            p.setPen(QPen(item.frameColor, item.frameWidth));
            // A brush left on the painter would fill the rectangle and cover the text just drawn.
            p.setBrush(Qt::NoBrush);
            p.drawRect(item.rect);
        }
        if (item.bottomLineWidth > 0) {
            p.setPen(QPen(Qt::black, item.bottomLineWidth));
            p.drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
        }
    }
    p.restore();
}

bool printReport(const ReportDocument &doc, QPagedPaintDevice &device)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    const qreal scale = device.logicalDpiX() / 96.0;
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        // The device opens with its first page ready, so only later pages ask for a new one.
        if (i > 0 && !device.newPage()) {
            p.end();
            return false;
        }
        p.save();
        p.scale(scale, scale);
        // The true combines instead of replacing: a point goes through the document's transform
        // first, then the scale.
        p.setTransform(doc.transform, true);
        paintReportPage(p, doc.pages[i]);
        p.restore();
    }
    return p.end();
}

QImage renderReportPage(const ReportDocument &doc, qsizetype page, qreal dpi)
{
    const qreal scale = dpi / 96.0;
    // Rounded up so no edge is lost: A4 at 96 dpi is 793.7 by 1122.5 units and gives 794 by 1123
    // pixels.
    QImage image(int(std::ceil(doc.pageSize.width() * scale)), int(std::ceil(doc.pageSize.height() * scale)),
                 QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    if (page < 0 || page >= doc.pages.size())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.setTransform(doc.transform, true);
    paintReportPage(p, doc.pages[page]);
    return image;
}

TARVO_REPORT_END
