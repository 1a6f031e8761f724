// The generic column report laid out once into pages of positioned items. Everything is in
// report units of 1/96 inch, in page coordinates (the margins included), so the same pages
// paint on a screen, a printer, a PDF or an image.
#pragma once

#include "framework/report/reportnamespace.h"
#include "framework/report/reporttable.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

TARVO_REPORT_BEGIN

namespace ReportGeometry {
inline constexpr qreal UnitsPerMm = 96.0 / 25.4;
inline constexpr qreal PageWidth = 210 * UnitsPerMm; // A4 portrait
inline constexpr qreal PageHeight = 297 * UnitsPerMm;
inline constexpr qreal Margin = 10 * UnitsPerMm;
inline constexpr qreal TitleBand = 52;
inline constexpr qreal HeaderBand = 20;
inline constexpr qreal DataBand = 16;
inline constexpr qreal FooterBand = 40;
inline constexpr qreal Left = 12;
inline constexpr qreal Width = 692;
// Space between a box's edge and its text.
inline constexpr qreal GapX = 2;
inline constexpr qreal GapY = 1;
} // namespace ReportGeometry

struct ReportItem
{
    enum class Kind { Box, Line, Picture };
    Kind kind = Kind::Box;
    // A line runs along the rectangle's top edge; a picture is scaled to fill the rectangle.
    QRectF rect;
    QString text;
    QImage picture;
    // The text is Qt rich text (bold, italics, line breaks), wrapped at the box's width.
    bool richText = false;
    int pixelSize = 11;
    bool bold = false;
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor textColor = Qt::black;
    QColor background; // invalid: none
    qreal frameWidth = 0; // the box's frame, or a line's width
    QColor frameColor = Qt::black;
    qreal bottomLineWidth = 0;

    QFont font() const;
};

struct ReportPage
{
    QList<ReportItem> items;
};

struct ReportDocument
{
    QSizeF pageSize{ReportGeometry::PageWidth, ReportGeometry::PageHeight};
    // The margins the pages were laid out within.
    QMarginsF margins{ReportGeometry::Margin, ReportGeometry::Margin, ReportGeometry::Margin, ReportGeometry::Margin};
    // Maps the items' coordinates onto the paper: identity for pages laid out for their paper,
    // a fit for fixed pages moved onto other paper (fitPages).
    QTransform transform;
    QList<ReportPage> pages;
};

// The paper the reports are laid out on unless the user sets up another: A4 portrait, 10 mm
// margins all round.
QPageLayout defaultReportPageLayout();
// The paper of a document for a printer or a PDF writer: its size and orientation, no margins
// (the pages carry their own).
QPageLayout paperLayout(const ReportDocument &doc);
// A layout's paper size and margins in report units.
QSizeF pageSizeInUnits(const QPageLayout &layout);
QMarginsF marginsInUnits(const QPageLayout &layout);

// Pages laid out by someone else put on other paper: the area within their margins is scaled,
// keeping its proportions, to fill the new paper's area within its margins (shrunk to fit, or
// grown), anchored at the new top-left margin. Items are left as they are; only the document's
// paper and transform change.
ReportDocument fitPages(const ReportDocument &doc, const QPageLayout &layout);

// The width of the template's title, table and footer on a page: 692 on A4 portrait with 10 mm
// margins; on other paper, or within other margins, whatever keeps the template's gaps to the
// left and right margins.
qreal templateWidth(const QSizeF &pageSize, const QMarginsF &margins);

// The table with its column widths scaled in proportion to fill `width` where they filled the
// template's own width (Width) before; the widths still add up exactly (rounded as they go).
ReportTable fittedColumns(const ReportTable &table, qreal width);

// Lays the table out as the generic column template: the title band on the first page, the
// column titles at the top of every page, one data row per table row (stretched to its
// tallest wrapped cell, zeros empty, at most MaxShownColumns columns), the footer with
// "N z M" at the bottom of every page. Always at least one page. Needs a QGuiApplication
// (text is measured with the fonts it prints with). Other paper moves the bands to its margins,
// stretches or narrows them to its width (templateWidth, the columns as fittedColumns makes
// them, so landscape paper gives the rows room to spread) and changes how many rows a page holds.
ReportDocument layoutColumnReport(const ReportTable &table,
                                  const QPageLayout &layout = defaultReportPageLayout());

// The height a data row takes for these cells.
qreal dataRowHeight(const ReportTable &table, qsizetype row);

TARVO_REPORT_END
