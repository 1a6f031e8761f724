/*
 * Turns a report into the bytes of each export format and hands them to the file writers.
 * exportReport picks the path: PDF and PNG first lay the table out as pages, while the data
 * formats start from exportSheet, which flattens the table into rows and records where the data
 * begins. The row just before the first data row holds the column titles, and the writers below
 * count on that. Failures come back as false, with a message in *error when the caller gave one.
 */
#include "framework/report/reportexport.h"

#include "framework/report/reportpainter.h"
#include "framework/report/sheetfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QXmlStreamWriter>


#include <algorithm>
#include <functional>

TARVO_REPORT_BEGIN

namespace {

// Gives false in every case, so a caller can report and leave in one statement. A null error
// pointer only drops the message.
bool fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("Nie udało się zapisać pliku %1: %2").arg(path, why);
    return false;
}

// The callback writes to the device it is handed and returns whether its own writing succeeded, so
// an encoder's error is reported along with the file's.
bool writeWhole(const QString &path, QString *error, const std::function<bool(QIODevice &)> &write)
{
    return writeFileWith(path, write, error);
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileWhole(path, bytes, error);
}

QString oneLine(const QString &s)
{
    QString t = s;
    // The pair goes first: replaced one character at a time, "a\r\nb" would get two blanks instead
    // of one.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

QString rtfEscape(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            // The blank ends the control word and is not shown. A carriage return is dropped
            // below, so a CR LF pair gives one line break.
            out += QLatin1String("\\line ");
        } else if (u == '\r') {
        } else if (u < 0x80) {
            out += c;
        } else {
            // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
            out += QLatin1String("\\u") + QString::number(qint16(u)) + QLatin1Char('?');
        }
    }
    return out;
}

} // namespace

// With a header, no second header, three records and a footer, the rows are: 0 the header, 1 the
// column titles, 2 to 4 the data, 5 the footer. firstDataRow is then 2 and dataRowCount 3. Title
// and footer rows have a single cell, so a reader must not expect every row to be as long as the
// column list.
ExportSheet exportSheet(const ReportTable &t)
{
    ExportSheet s;
    const qsizetype n = std::min<qsizetype>(t.columns.size(), MaxShownColumns);
    s.columns = t.columns.mid(0, n);
    for (const QString &title : {t.header, t.header2})
        if (!title.isEmpty())
            s.rows.append(QStringList{title});
    QStringList titles;
    for (const TFRX_C &c : s.columns)
        titles.append(c.fname);
    // Appended even when there are no columns, so firstDataRow - 1 is a valid row index in every
    // sheet.
    s.rows.append(titles);
    s.firstDataRow = s.rows.size();
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        QStringList row;
        for (qsizetype c = 0; c < n; ++c)
            row.append(t.shownText(r, c));
        s.rows.append(row);
    }
    s.dataRowCount = t.rows.size();
    if (!t.stopka.isEmpty())
        s.rows.append(QStringList{t.stopka});
    return s;
}

// The switch has no default, so a compiler with switch warnings can point at a format added
// without an extension. A value outside the enum gives an empty text.
QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Xml: return QStringLiteral("xml");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Png: return QStringLiteral("png");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Odf: return QStringLiteral("odt");
    }
    return {};
}

QStringList pngPageFiles(const QString &path, qsizetype pages)
{
    QString base = path;
    // The ending is matched in any letter case: "raport.PNG" with two pages gives "raport_1.png"
    // and "raport_2.png". Any other ending stays part of the name.
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    QStringList out;
    for (qsizetype i = 1; i <= pages; ++i)
        out.append(base + QLatin1Char('_') + QString::number(i) + QLatin1String(".png"));
    return out;
}

bool exportPdf(const ReportDocument &doc, const QString &path, QString *error)
{
    return writeWhole(path, error, [&](QIODevice &f) {
        QPdfWriter w(&f);
        // Page layout and resolution have to be set before printReport starts painting on the
        // writer.
        w.setPageLayout(paperLayout(doc));
        w.setResolution(600);
        w.setCreator(QStringLiteral("TarvoVidaSV"));
        return printReport(doc, w);
    });
}

// Pages are rendered and written one after another, so one page image is held at a time. The first
// failure ends the export, and pages written before it stay on disk.
bool exportPng(const ReportDocument &doc, const QString &path, QString *error, qreal dpi)
{
    const QStringList files = pngPageFiles(path, doc.pages.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QImage image = renderReportPage(doc, i, dpi);
        const bool ok = writeWhole(files[i], error, [&](QIODevice &f) {
            QImageWriter w(&f, "png");
            return w.write(image);
        });
        if (!ok)
            return false;
    }
    return true;
}

QByteArray csvBytes(const ReportTable &t)
{
    return csvText(exportSheet(t).rows);
}

QByteArray textBytes(const ReportTable &t)
{
    const ExportSheet s = exportSheet(t);
    QList<qsizetype> widths(s.columns.size(), 0);
    // Starts at the column titles and ends with the last data row, so a long header or footer line
    // does not widen the first column.
    for (qsizetype r = s.firstDataRow - 1; r < s.firstDataRow + s.dataRowCount; ++r)
        for (qsizetype c = 0; c < s.rows[r].size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], oneLine(s.rows[r][c]).size());
    QString out;
    for (qsizetype r = 0; r < s.rows.size(); ++r) {
        const bool table = r >= s.firstDataRow - 1 && r < s.firstDataRow + s.dataRowCount;
        if (!table) {
            out += oneLine(s.rows[r].value(0)) + QLatin1Char('\n');
            continue;
        }
        QStringList cells;
        for (qsizetype c = 0; c < s.columns.size(); ++c) {
            const QString cell = oneLine(s.rows[r].value(c));
            // Under the title "Licznik" (7 characters) a right-aligned "12" gets five blanks in
            // front. Each width is the longest cell of its column, so no cell is longer than its
            // width.
            cells.append(s.columns[c].styl == 1 ? cell.rightJustified(widths[c]) : cell.leftJustified(widths[c]));
        }
        QString line = cells.join(QLatin1String("  "));
        // Padding at the end of the line is removed, so a record whose cells are all empty leaves
        // an empty line.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool exportCsv(const ReportTable &t, const QString &path, QString *error)
{
    return writeBytes(path, csvBytes(t), error);
}

bool exportText(const ReportTable &t, const QString &path, QString *error)
{
    return writeBytes(path, textBytes(t), error);
}

QByteArray htmlBytes(const ReportTable &t)
{
    const ExportSheet s = exportSheet(t);
    auto cellHtml = [](const QString &text) {
        // Escaping comes first; the other way round, the inserted <br> would itself be escaped and
        // show as text.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    };
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + t.header.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n");
    if (!t.header.isEmpty())
        out += QStringLiteral("<h1>") + cellHtml(t.header) + QStringLiteral("</h1>\n");
    if (!t.header2.isEmpty())
        out += QStringLiteral("<h2>") + cellHtml(t.header2) + QStringLiteral("</h2>\n");
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead>\n<tr>");
    // arg() fills only the literal tag. The cell text is joined on afterwards, so a "%1" inside it
    // is left as it is.
    for (const TFRX_C &c : s.columns)
        out += QStringLiteral("<th%1>").arg(c.styl == 1 ? QStringLiteral(" align=\"right\"") : QString()) + cellHtml(c.fname)
            + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    // The titles row is skipped here because the table head was already written from the column
    // list.
    for (qsizetype r = s.firstDataRow; r < s.firstDataRow + s.dataRowCount; ++r) {
        out += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < s.columns.size(); ++c)
            out += QStringLiteral("<td%1>").arg(s.columns[c].styl == 1 ? QStringLiteral(" align=\"right\"") : QString())
                + cellHtml(s.rows[r].value(c)) + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table>\n");
    if (!t.stopka.isEmpty())
        out += QStringLiteral("<p>") + cellHtml(t.stopka) + QStringLiteral("</p>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

bool exportHtml(const ReportTable &t, const QString &path, QString *error)
{
    return writeBytes(path, htmlBytes(t), error);
}

bool exportXlsx(const ReportTable &t, const QString &path, QString *error)
{
    const ExportSheet s = exportSheet(t);
    QList<SheetRow> rows;
    rows.reserve(s.rows.size());
    for (qsizetype r = 0; r < s.rows.size(); ++r) {
        SheetRow row;
        // Only data rows are tried as numbers, so a header or column title that reads "2024" stays
        // text.
        for (const QString &cell : s.rows[r])
            row.append(SheetCell{cell, s.isDataRow(r) ? cellNumber(cell) : std::nullopt});
        rows.append(row);
    }
    QList<double> widths;
    // A column 132 wide becomes about 18.9, and one of 28 or less gets the minimum of 4.
    for (const TFRX_C &c : s.columns)
        widths.append(std::max(4.0, c.width / 7.0));
    // The row index passed on is that of the column titles, counted from 0.
    return writeXlsxSheet(path, QStringLiteral("Raport"), rows, s.firstDataRow - 1, widths, error);
}

bool exportXml(const ReportTable &t, const QString &path, QString *error)
{
    const ExportSheet s = exportSheet(t);
    return writeWhole(path, error, [&](QIODevice &f) {
        const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
        QXmlStreamWriter x(&f);
        x.setAutoFormatting(true);
        x.writeStartDocument();
        x.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
        x.writeDefaultNamespace(ns);
        // In XML the default namespace covers elements but not attributes, so Name, Width, Index
        // and Type need this prefix bound to the same namespace. Both declarations come before the
        // first element so that they land on it.
        x.writeNamespace(ns, QStringLiteral("ss"));
        x.writeStartElement(ns, QStringLiteral("Workbook"));
        x.writeStartElement(ns, QStringLiteral("Worksheet"));
        x.writeAttribute(ns, QStringLiteral("Name"), QStringLiteral("Raport"));
        x.writeStartElement(ns, QStringLiteral("Table"));
        for (const TFRX_C &c : s.columns) {
            x.writeEmptyElement(ns, QStringLiteral("Column"));
            // A report unit is 1/96 inch and a point 1/72 inch, so 132 becomes 99.
            x.writeAttribute(ns, QStringLiteral("Width"), QString::number(c.width * 0.75)); // points
        }
        for (qsizetype r = 0; r < s.rows.size(); ++r) {
            x.writeStartElement(ns, QStringLiteral("Row"));
            for (qsizetype c = 0; c < s.rows[r].size(); ++c) {
                const QString &cell = s.rows[r][c];
                const std::optional<double> v = s.isDataRow(r) ? cellNumber(cell) : std::nullopt;
                x.writeStartElement(ns, QStringLiteral("Cell"));
                // Index counts from 1, unlike c.
                x.writeAttribute(ns, QStringLiteral("Index"), QString::number(c + 1));
                x.writeStartElement(ns, QStringLiteral("Data"));
                x.writeAttribute(ns, QStringLiteral("Type"), v ? QStringLiteral("Number") : QStringLiteral("String"));
                // Seventeen significant digits bring the same double back when read, and
                // QString::number writes a decimal point whatever the locale.
                x.writeCharacters(v ? QString::number(*v, 'g', 17) : cell);
                x.writeEndElement();
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        // Closes the elements still open: Table, Worksheet and Workbook.
        x.writeEndDocument();
        return !x.hasError();
    });
}

QByteArray rtfBytes(const ReportTable &t)
{
    const ExportSheet s = exportSheet(t);
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n");
    if (!t.header.isEmpty())
        out += QStringLiteral("{\\pard\\b\\fs26 ") + rtfEscape(t.header) + QStringLiteral("\\par}\n");
    if (!t.header2.isEmpty())
        out += QStringLiteral("{\\pard\\fs22 ") + rtfEscape(t.header2) + QStringLiteral("\\par}\n");
    // Twips: 1/1440 inch, 15 to a report unit of 1/96 inch.
    QString rowDef = QStringLiteral("\\trowd\\trgaph30");
    int right = 0;
    for (const TFRX_C &c : s.columns) {
        // \cellx takes the cell's right edge measured from the start of the row, not its width, so
        // the widths add up: 68 and 96 give 1020 and 2460. The minimum of 1 keeps the edges rising
        // for a column of width 0.
        right += std::max(1, c.width) * 15;
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx")
            + QString::number(right);
    }
    if (!s.columns.isEmpty()) {
        for (qsizetype r = s.firstDataRow - 1; r < s.firstDataRow + s.dataRowCount; ++r) {
            // RTF has no table-wide definition, so the cell edges and borders are repeated before
            // each row.
            out += rowDef + QLatin1Char('\n');
            for (qsizetype c = 0; c < s.columns.size(); ++c) {
                const QString align = s.columns[c].styl == 1 ? QStringLiteral("\\qr") : QStringLiteral("\\ql");
                const QString weight = r == s.firstDataRow - 1 ? QStringLiteral("\\b") : QString();
                // The blank after the control words is needed: without it a cell "12" would run
                // into \fs20 and be read as \fs2012. The braces keep size and bold inside the
                // cell.
                out += QStringLiteral("\\pard\\intbl") + align + QStringLiteral("{\\fs20") + weight + QLatin1Char(' ')
                    + rtfEscape(s.rows[r].value(c)) + QStringLiteral("}\\cell\n");
            }
            out += QStringLiteral("\\row\n");
        }
    }
    if (!t.stopka.isEmpty())
        out += QStringLiteral("{\\pard\\fs18 ") + rtfEscape(t.stopka) + QStringLiteral("\\par}\n");
    out += QStringLiteral("}\n");
    return out.toLatin1();
}

bool exportRtf(const ReportTable &t, const QString &path, QString *error)
{
    return writeBytes(path, rtfBytes(t), error);
}

bool exportOdf(const ReportTable &t, const QString &path, QString *error)
{
    const ExportSheet s = exportSheet(t);
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);
    // A new QTextDocument already holds one empty block. The first paragraph fills it, and later
    // ones insert their own.
    bool firstBlock = true;
    auto paragraph = [&](const QString &text, const QTextCharFormat &fmt) {
        if (!firstBlock)
            cur.insertBlock();
        firstBlock = false;
        cur.insertText(text, fmt);
    };
    if (!t.header.isEmpty())
        paragraph(t.header, boldFormat);
    if (!t.header2.isEmpty())
        paragraph(t.header2, QTextCharFormat());
    // insertTable gives a null pointer for zero columns, so the table is left out then. The row
    // count is at least 1 because of the titles.
    if (!s.columns.isEmpty()) {
        firstBlock = false;
        const int rows = int(s.dataRowCount + 1);
        QTextTableFormat tf;
        tf.setBorder(0.5);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        QTextTable *table = cur.insertTable(rows, int(s.columns.size()), tf);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < int(s.columns.size()); ++c) {
                // A cursor of its own for each cell leaves cur where it was.
                QTextCursor cc = table->cellAt(r, c).firstCursorPosition();
                QTextBlockFormat bf;
                bf.setAlignment(s.columns[c].styl == 1 ? Qt::AlignRight : Qt::AlignLeft);
                cc.setBlockFormat(bf);
                // Table row 0 takes the column titles and row 1 the first data row.
                cc.insertText(s.rows[s.firstDataRow - 1 + r].value(c), r == 0 ? boldFormat : QTextCharFormat());
            }
        // The document goes on in the block the table leaves after itself.
        cur.movePosition(QTextCursor::End);
        // Lets the footer fill the empty block after the table instead of adding a blank line
        // before it.
        firstBlock = true;
    }
    if (!t.stopka.isEmpty())
        paragraph(t.stopka, QTextCharFormat());
    // The ODF writer closes its device when done, which a QSaveFile does not allow: the
    // document is made in memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter w(&buffer, "odf");
    // A failure here comes before the target file is touched.
    if (!w.write(&doc))
        return fail(error, path, QStringLiteral("błąd zapisu dokumentu ODF"));
    return writeBytes(path, buffer.data(), error);
}

// Only PDF and PNG need the table laid out as pages; PNG is written at its default 150 dpi. A
// value outside the enum passes the switch and is reported as an unknown format.
bool exportReport(ExportFormat format, const ReportTable &t, const QString &path, QString *error)
{
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(layoutColumnReport(t), path, error);
    case ExportFormat::Png:
        return exportPng(layoutColumnReport(t), path, error);
    case ExportFormat::Html:
        return exportHtml(t, path, error);
    case ExportFormat::Xlsx:
        return exportXlsx(t, path, error);
    case ExportFormat::Xml:
        return exportXml(t, path, error);
    case ExportFormat::Rtf:
        return exportRtf(t, path, error);
    case ExportFormat::Text:
        return exportText(t, path, error);
    case ExportFormat::Csv:
        return exportCsv(t, path, error);
    case ExportFormat::Odf:
        return exportOdf(t, path, error);
    }
    return fail(error, path, QStringLiteral("nieznany format"));
}

TARVO_REPORT_END
