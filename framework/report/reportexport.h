// Writes a report to files: the laid-out pages as PDF or PNG images, the table itself as CSV,
// text, HTML, XLSX, SpreadsheetML, RTF or an ODF text document. Every file is written whole
// or not at all (a failed export leaves no half file) and is readable by its owner only.
#pragma once

#include "framework/report/reportlayout.h"
#include "framework/report/reportnamespace.h"
#include "framework/report/reporttable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

TARVO_REPORT_BEGIN

enum class ExportFormat { Pdf, Html, Xlsx, Xml, Rtf, Png, Text, Csv, Odf };

// The extension a format's files get, without the dot.
QString exportExtension(ExportFormat format);

// What the data exports hold, row by row: the non-empty title lines (one cell each), the
// column titles, the data rows as printed (zeros empty, the shown columns only), the footer
// line when there is one.
struct ExportSheet
{
    QList<QStringList> rows;
    qsizetype firstDataRow = 0;
    qsizetype dataRowCount = 0;
    QList<TFRX_C> columns;

    bool isDataRow(qsizetype r) const { return r >= firstDataRow && r < firstDataRow + dataRowCount; }
};
ExportSheet exportSheet(const ReportTable &table);

// The files a PNG export of `pages` pages writes for `path`: "name_1.png", "name_2.png", ...
QStringList pngPageFiles(const QString &path, qsizetype pages);

// Each gives false with a message naming the path in *error (when given) on failure.
bool exportPdf(const ReportDocument &doc, const QString &path, QString *error = nullptr);
bool exportPng(const ReportDocument &doc, const QString &path, QString *error = nullptr, qreal dpi = 150);
bool exportCsv(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportText(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportHtml(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportXlsx(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportXml(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportRtf(const ReportTable &table, const QString &path, QString *error = nullptr);
bool exportOdf(const ReportTable &table, const QString &path, QString *error = nullptr);
// The table laid out (when the format needs pages) and written in the given format.
bool exportReport(ExportFormat format, const ReportTable &table, const QString &path, QString *error = nullptr);

// The texts the file-writing exports produce, for checking them without files.
QByteArray csvBytes(const ReportTable &table);
QByteArray textBytes(const ReportTable &table);
QByteArray htmlBytes(const ReportTable &table);
QByteArray rtfBytes(const ReportTable &table);

TARVO_REPORT_END
