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

    // Where a one-click export in `format` goes in `folder`: the proposed name (or "Raport" when
    // there is none) with the format's extension; when that file exists, "_2", "_3", ... is put
    // before the extension, so an earlier export is never overwritten.
    QString quickExportPath(ExportFormat format, const QString &folder) const;
    // The same for a name chosen by the caller.
    static QString freeExportPath(ExportFormat format, const QString &folder, const QString &name);

    // Lays the table out and writes it as a PDF to fn, which also becomes the PDF's proposed name.
    bool SaveAsPDF(const ReportTable &table, const QString &fn, QString *error = nullptr);

private:
    const Clock &m_clock;
    QMap<ExportFormat, QString> m_names;
};

TARVO_REPORT_END
