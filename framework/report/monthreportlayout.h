// The month report's own printout: a maroon title box, one row of column titles and one data row
// per record of its data set, laid out into the same positioned items the painter and the page
// exports take. The data exports get the same title and cells as a ReportTable.
#pragma once

#include "framework/helpers/fittedtitle.h"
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
// A title on two lines grows its box downwards, keeping the gap below it that it keeps above.
inline constexpr qreal TitleMaxHeight = TitleBand - 2 * TitleTop;
// A title too long for its box goes down to this size on one line, then on two. Smaller report
// text gets letter spacing (ReportItem::font), which the fitting does not measure.
inline constexpr int TitleMinPixels = 11;
inline constexpr qreal HeaderTop = 4;
inline constexpr qreal BoxHeight = 16;
inline constexpr qreal FrameWidth = 0.1;
inline constexpr int TextPixels = 13;
// The page number's box ends where the title box ends.
inline constexpr qreal PageNumberWidth = 88;
inline constexpr qreal PageNumberTop = 4;
inline constexpr int PageNumberPixels = 9;
} // namespace MonthReportGeometry

// The printout's title: the machine's name, the month's Polish name and the year.
struct MonthReportTitle
{
    QString name;
    QString month;
    int year = 0;

    // "Zestawienie miesięczne dla maszyny ", the name, two blanks, the month, two blanks, the year.
    QString text() const;
    // The same, with the name as the only part a fitting may shorten.
    TitleFit::Named named() const;
};

struct MonthReportColumn
{
    QString field;
    QString title;
    qreal left = 0; // from the page margin
    qreal width = 0;
};

// The printed columns in order: the field each data box shows, its title, its place.
const QList<MonthReportColumn> &monthReportColumns();

// Lays the records of `rm` out: the title band with `title` on the first page (in a smaller
// font, then on two lines, where a long name needs it; the name shortened in its middle only
// where even that does not hold it, so the month and the year always read), the column titles
// at the top of every page, the records one per data band, "N z M" at the bottom of every page.
// Always at least one page. Needs a QGuiApplication for the fonts.
ReportDocument layoutMonthReport(const MonthReportTitle &title, const ReportDataSet &rm);

// The same printout for the data exports: `vHeader` as the title line, the printed columns,
// one row of field texts per record.
ReportTable monthReportTable(const QString &vHeader, const ReportDataSet &rm);

TARVO_REPORT_END
