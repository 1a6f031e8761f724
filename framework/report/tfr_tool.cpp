/*
 * Sets a report's standard variables and works out file names for its exports. A title is first
 * cut to a byte limit, then cleaned and stamped with the time by ExportFileNameEx(), which stores
 * the result for the formats it lists; freeExportPath() later adds the extension and, if needed, a
 * counter.
 */
#include "framework/report/tfr_tool.h"

#include "framework/helpers/tmytime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TARVO_REPORT_BEGIN

void TFR_Tool::SetStdVariable(ReportVariables &fx, const QString &header, const QString &header2, const QString &stopka)
{
    fx.set(QStringLiteral("v_header"), header);
    fx.set(QStringLiteral("v_header2"), header2);
    fx.set(QStringLiteral("v_stopka"), stopka);
}

void TFR_Tool::VAdd(ReportVariables &fx, const QString &Vname, const QString &Vdata)
{
    fx.set(Vname, Vdata);
}

// Dots are replaced too, so the name must come without its extension: "Lista 1/2.pdf" becomes
// "Lista 1_2_pdf".
QString TFR_Tool::ExportFileNameEx(const QString &aFileName, bool add_time)
{
    static const QString replaced = QStringLiteral(".?/\\{}-*%#@!+=");
    QString s = aFileName;
    for (QChar c : replaced)
        s.replace(c, QLatin1Char('_'));
    if (add_time)
        s += QLatin1Char('_') + Tmytime::DateFileName(m_clock.now(), false);
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Xml, ExportFormat::Text,
                           ExportFormat::Png, ExportFormat::Odf})
        m_names[f] = s;
    return s;
}

QString TFR_Tool::titleFileName(const QString &title)
{
    // With a 16-character time and its "_" this is 17, which leaves 255 - 16 - 17 = 222 bytes for
    // the title.
    const qsizetype stampBytes = 1 + Tmytime::DateFileName(m_clock.now(), false).size();
    const qsizetype room = MaxFileNameBytes - ExportSuffixRoom - stampBytes;
    // Every character takes a byte at least, so no more than `room` of them can stay.
    QString t = title.simplified().left(room);
    // A character stored as a surrogate pair goes as a whole; half of one would not encode
    // properly.
    const auto chopLast = [&t] { t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1); };
    // The cut by length above may have split such a pair and left its first half.
    if (!t.isEmpty() && t.back().isHighSurrogate())
        t.chop(1);
    while (QFile::encodeName(t).size() > room)
        chopLast();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    // The characters replaced there are one byte each, as is "_", so the length measured here
    // still holds.
    return ExportFileNameEx(t, true);
}

QString TFR_Tool::freeExportPath(ExportFormat format, const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString ext = QLatin1Char('.') + exportExtension(format);
    // A PNG export writes name_1.png, name_2.png, ...: those are the files that must not exist.
    const auto taken = [&](const QString &stem) {
        if (format == ExportFormat::Png)
            return QFileInfo::exists(dir.filePath(pngPageFiles(stem + ext, 1).constFirst()));
        return QFileInfo::exists(dir.filePath(stem + ext));
    };
    QString stem = name;
    // With a.pdf and a_2.pdf present, n stops at 3 and the result is a_3.pdf.
    for (int n = 2; taken(stem); ++n)
        stem = name + QLatin1Char('_') + QString::number(n);
    return dir.filePath(stem + ext);
}

bool TFR_Tool::SaveAsPDF(const ReportTable &table, const QString &fn, QString *error)
{
    // The name is stored before the export runs, so it stays even when the export fails.
    m_names[ExportFormat::Pdf] = fn;
    return exportPdf(layoutColumnReport(table), fn, error);
}

TARVO_REPORT_END
