// The report tool's conveniences: the report's standard variables, the file names the export
// formats propose, saving a report as PDF without asking.
#pragma once

#include "framework/helpers/clock.h"
#include "framework/report/reportexport.h"
#include "framework/report/reportnamespace.h"
#include "framework/report/reportvariables.h"

#include <QMap>
#include <QString>

TARVO_REPORT_BEGIN

class TFR_Tool
{
public:
    explicit TFR_Tool(const Clock &clock = Clock::system()) : m_clock(clock) {}

    // Sets "v_header", "v_header2" and "v_stopka"; other variables stay.
    static void SetStdVariable(ReportVariables &fx, const QString &header, const QString &header2, const QString &stopka);
    static void VAdd(ReportVariables &fx, const QString &Vname, const QString &Vdata);

    // The PDF export's proposed file name.
    void ExportFileName(const QString &fn) { m_names[ExportFormat::Pdf] = fn; }
    // Each of . ? / \ { } - * % # @ ! + = becomes "_"; add_time appends "_YYYY_MM_DD_HH_MM" of
    // now. The result becomes the proposed name of every format but RTF and CSV, and is returned.
    QString ExportFileNameEx(const QString &aFileName, bool add_time);
    // Empty until a name is given.
    QString fileName(ExportFormat format) const { return m_names.value(format); }

    // ExportFileNameEx with the minute for a name made from a report's title: every run of
    // blanks (line breaks and tabs too) becomes one blank, and a long title is cut at its end,
    // never the minute, so that the name and what an export still adds to it (a counter, a page
    // number, the extension; ExportSuffixRoom) fit a file name's bytes (MaxFileNameBytes).
    QString titleFileName(const QString &title);

    // Where an export in `format` of the file name `name` goes in `folder`: the name with the
    // format's extension; when that file exists, "_2", "_3", ... is put before the extension, so
    // an earlier export is never overwritten.
    static QString freeExportPath(ExportFormat format, const QString &folder, const QString &name);

    // The longest file name, in bytes as the file system takes them, of Linux's file systems.
    static constexpr qsizetype MaxFileNameBytes = 255;
    // Room kept for "_999" of freeExportPath, "_999" of a PNG export's page and ".xlsx", with
    // a little to spare.
    static constexpr qsizetype ExportSuffixRoom = 16;

    // Lays the table out and writes it as a PDF to fn, which also becomes the PDF's proposed name.
    bool SaveAsPDF(const ReportTable &table, const QString &fn, QString *error = nullptr);

private:
    const Clock &m_clock;
    QMap<ExportFormat, QString> m_names;
};

TARVO_REPORT_END
