// The month report's own printout: a maroon title box, one row of column titles and one data row
// per record of its data set, laid out into the same positioned items the painter and the page
// exports take. The data exports get the same title and cells as a ReportTable.
#pragma once

#include "framework/report/reportdataset.h"
#include "framework/report/reportlayout.h"
#include "framework/report/reportnamespace.h"
#include "framework/report/reporttable.h"

#include <QList>
#include <QString>

TARVO_REPORT_BEGIN

namespace MonthReportGeometry {
inline constexpr qreal TitleBand = 48;
inline constexpr qreal HeaderBand = 24;
inline constexpr qreal DataBand = 16;
// Only the page number lives here.
inline constexpr qreal FooterBand = 24;
inline constexpr qreal TitleLeft = 8;
inline constexpr qreal TitleTop = 8;
inline constexpr qreal TitleWidth = 704;
inline constexpr qreal TitleHeight = 20;
inline constexpr qreal HeaderTop = 4;
inline constexpr qreal BoxHeight = 16;
inline constexpr qreal FrameWidth = 0.1;
inline constexpr int TextPixels = 13;
// The page number's box ends where the title box ends.
inline constexpr qreal PageNumberWidth = 88;
inline constexpr qreal PageNumberTop = 4;
inline constexpr int PageNumberPixels = 9;
} // namespace MonthReportGeometry

struct MonthReportColumn
{
    QString field;
    QString title;
    qreal left = 0; // from the page margin
    qreal width = 0;
};

// The printed columns in order: the field each data box shows, its title, its place.
const QList<MonthReportColumn> &monthReportColumns();

// Lays the records of `rm` out: the title band with `vHeader` on the first page, the column
// titles at the top of every page, the records one per data band, "N z M" at the bottom of
// every page. Always at least one page. Needs a QGuiApplication for the fonts.
ReportDocument layoutMonthReport(const QString &vHeader, const ReportDataSet &rm);

// The same printout for the data exports: `vHeader` as the title line, the printed columns,
// one row of field texts per record.
ReportTable monthReportTable(const QString &vHeader, const ReportDataSet &rm);

TARVO_REPORT_END
