// Paints laid-out report pages on any paint device: a preview, a printer, a PDF, an image.
#pragma once

#include "framework/report/reportlayout.h"
#include "framework/report/reportnamespace.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

TARVO_REPORT_BEGIN

// Paints one page with the painter's coordinates in report units (1/96 inch, page origin).
void paintReportPage(QPainter &painter, const ReportPage &page);

// Paints every page on the device, a new device page for each, scaled from its resolution and
// placed by the document's transform; the device's own page margins are assumed zero. False when the device cannot be painted.
bool printReport(const ReportDocument &doc, QPagedPaintDevice &device);

// One page as a white image of the given resolution (dots per inch).
QImage renderReportPage(const ReportDocument &doc, qsizetype page, qreal dpi);

TARVO_REPORT_END
