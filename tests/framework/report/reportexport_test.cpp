// Every export of the three-page fixture, each file opened by a real reader.
#include "framework/report/reportexport.h"

#include "framework/report/reportlayout.h"
#include "tests/framework/report/reportfixture.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cctype>

using namespace fw;

namespace {

// Exports one table in each format to a temporary folder and compares what a reader gets back with
// the source. The fixture holds the table and its flat form from exportSheet, and exportTo writes
// the file under test. PDF goes through command line tools started by run, while CSV, XLSX and ODF
// go through python3 scripts whose JSON output pythonRows turns into rows. The other formats are
// read in the process, with Qt classes, plain byte checks or the small readRtf. The first test
// pins down the row order of the sheet, on which the indexes in the later tests rest.
struct ProcessRun
{
    // Stays -1 when the program can't be started, runs out of time or crashes, so a check against
    // 0 catches all of these.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ProcessRun r;
    // Waits for at most a minute. A program that fails to start also ends here, and the result
    // then has no output and no error text.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Rows read back by a python3 script that prints them as JSON ([[cell, ...], ...]).
QList<QStringList> pythonRows(const char *script, const QString &path, QList<QList<bool>> *numeric = nullptr)
{
    // With -c the script gets the path as sys.argv[1].
    const ProcessRun r = run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failure the output may not parse, and the rows then come back empty and fail the
    // caller's comparison too.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(r.out).array()) {
        QStringList cells;
        QList<bool> nums;
        for (const QJsonValue &cell : row.toArray()) {
            if (cell.isDouble()) {
                // Fifteen significant digits give 2.5 back as "2.5" without binary rounding noise.
                cells.append(QString::number(cell.toDouble(), 'g', 15));
                nums.append(true);
            } else {
                cells.append(cell.toString());
                nums.append(false);
            }
        }
        rows.append(cells);
        // Filled in step with rows, so numeric[r][c] describes rows[r][c]; the list must be empty
        // when passed in.
        if (numeric)
            numeric->append(nums);
    }
    return rows;
}

// The rows as a reader that drops trailing empty cells sees them.
QList<QStringList> trimmed(QList<QStringList> rows)
{
    // Works on its own copy of the rows. Empty cells between filled ones stay, and a row with
    // nothing in it remains as an empty list, so row numbers don't shift.
    for (QStringList &r : rows)
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
    return rows;
}

class ReportExport : public ::testing::Test
{
protected:
    // A fatal failure here skips the test body, so nothing is exported without a folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString exportTo(ExportFormat format, const QString &name)
    {
        const QString path = dir.filePath(name);
        QString error;
        // Reports a failed export but still returns the path, so the checks that follow run and
        // may fail as well.
        EXPECT_TRUE(exportReport(format, table, path, &error)) << error.toStdString();
        return path;
    }

    TempFolder dir;
    const ReportTable table = threePageReport();
    // Built from table, so it must be declared after it: members are initialised in order of
    // declaration.
    const ExportSheet sheet = exportSheet(table);
    const QString machine = QStringLiteral("Zażółć gęślą jaźń O'Brien");
};

TEST_F(ReportExport, SheetHoldsTitlesColumnTitlesShownRowsAndFooter)
{
    // Two titles, one row of column titles, 140 records and the footer make 144 rows; records
    // therefore start at index 3.
    ASSERT_EQ(sheet.rows.size(), 2 + 1 + 140 + 1);
    EXPECT_EQ(sheet.rows[0], QStringList{table.header});
    EXPECT_EQ(sheet.rows[2][2], QStringLiteral("Opis zdarzenia"));
    EXPECT_EQ(sheet.firstDataRow, 3);
    // Row 3 + 4 is the fifth record and column 3 its cycles. The RTF test sees the same empty cell
    // as two bars in a row.
    EXPECT_EQ(sheet.rows[3 + 4][3], QString()) << "a zero prints empty";
    EXPECT_EQ(sheet.rows.last(), QStringList{table.stopka});
}

TEST_F(ReportExport, PdfHasThreeA4PagesWithExtractableText)
{
    const QString path = exportTo(ExportFormat::Pdf, QStringLiteral("raport.pdf"));
    const ProcessRun info = run(QStringLiteral("pdfinfo"), {path});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("(A4)")) << info.out.toStdString();
    const ProcessRun text = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QString s = QString::fromUtf8(text.out);
    EXPECT_TRUE(s.contains(machine)) << s.left(600).toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Opis zdarzenia")));
    EXPECT_TRUE(s.contains(QStringLiteral("1 z 3")));
    EXPECT_TRUE(s.contains(QStringLiteral("3 z 3")));
    // The footer's "[Page]" has to come out literally, not replaced by a number.
    EXPECT_TRUE(s.contains(QStringLiteral("Wydruk [Page]")));
    EXPECT_EQ(s.count(QStringLiteral("Opis zdarzenia")), 3) << "the column titles repeat on every page";
    // None of the read bits for group and others may be set on the written file.
    EXPECT_EQ((QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)).toInt(), 0);
}

TEST_F(ReportExport, PngOneImagePerPage)
{
    const QString path = exportTo(ExportFormat::Png, QStringLiteral("raport.png"));
    // The given name only serves as a pattern: the pages go to raport_1.png and so on, and no file
    // appears under the name itself.
    EXPECT_FALSE(QFile::exists(path));
    for (int i = 1; i <= 3; ++i) {
        QImage img;
        ASSERT_TRUE(img.load(dir.filePath(QStringLiteral("raport_%1.png").arg(i)))) << i;
        // A4 is 210 by 297 mm, which at 150 dots per inch gives about 1240 by 1754 pixels; the
        // tolerance of 2 allows for rounding.
        EXPECT_NEAR(img.width(), 210 / 25.4 * 150, 2);
        EXPECT_NEAR(img.height(), 297 / 25.4 * 150, 2);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("raport_4.png"))));
}

TEST_F(ReportExport, CsvReadsBackRowForRow)
{
    const QString path = exportTo(ExportFormat::Csv, QStringLiteral("raport.csv"));
    const QByteArray bytes = dir.read(QStringLiteral("raport.csv"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // One CRLF for each row, the last included, so a line break inside a cell must not be written
    // as CRLF.
    EXPECT_EQ(bytes.count("\r\n"), sheet.rows.size());
    // A cell with a comma or quotes is wrapped in quotes and its own quotes are doubled.
    EXPECT_TRUE(bytes.contains("\"Praca, \"\"zmiana\"\" 2\""));
    const auto rows = pythonRows(outsidereader::CsvRows, path);
    EXPECT_EQ(rows, sheet.rows);
}

TEST_F(ReportExport, TextIsUtf8WithEveryRow)
{
    exportTo(ExportFormat::Text, QStringLiteral("raport.txt"));
    const QString s = QString::fromUtf8(dir.read(QStringLiteral("raport.txt")));
    // Skipping empty parts drops the piece after the final line break, which would otherwise count
    // as an extra line.
    const QStringList lines = s.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), sheet.rows.size());
    EXPECT_EQ(lines[0], table.header);
    EXPECT_TRUE(lines[3 + 1].contains(machine)) << "the wrapped cell stays on its row";
    // The number is padded on the left to three places, and two blanks part it from the next
    // column.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  1  2026-03-02 08:00"))) << lines[3].toStdString();
    EXPECT_EQ(lines.last(), table.stopka);
}

TEST_F(ReportExport, HtmlIsEscapedAndReadsBackThroughQTextDocument)
{
    exportTo(ExportFormat::Html, QStringLiteral("raport.html"));
    const QByteArray bytes = dir.read(QStringLiteral("raport.html"));
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\">"));
    // This byte sequence would mean that the ampersand was escaped but the tags around it were
    // left as markup.
    EXPECT_FALSE(bytes.contains("<b>&amp;</b>")) << "markup in a title is text";
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(bytes));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(table.header));
    EXPECT_TRUE(text.contains(table.header2)) << "the title reads back exactly as given";
    EXPECT_TRUE(text.contains(table.stopka));
    EXPECT_TRUE(text.contains(table.rows[1][2]));
    EXPECT_TRUE(text.contains(QStringLiteral("973")));
}

TEST_F(ReportExport, XlsxCellsEqualTheRowsAndNumbersAreNumeric)
{
    const QString path = exportTo(ExportFormat::Xlsx, QStringLiteral("raport.xlsx"));
    QList<QList<bool>> numeric;
    const auto rows = pythonRows(outsidereader::XlsxSheetRows, path, &numeric);
    // The reader gives no trailing empty cells, so the expected rows lose theirs before the sizes
    // are compared.
    const auto expected = trimmed(sheet.rows);
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << "row " << r;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            // Only cells in data rows may be numeric; a title that looks like a number has to stay
            // text.
            const std::optional<double> v = sheet.isDataRow(r) ? cellNumber(expected[r][c]) : std::nullopt;
            EXPECT_EQ(numeric[r][c], v.has_value()) << "row " << r << " column " << c;
            if (v) {
                // Compared as values, since the sheet's text and the number read back may be
                // written differently.
                EXPECT_DOUBLE_EQ(rows[r][c].toDouble(), *v) << "row " << r << " column " << c;
            } else {
                EXPECT_EQ(rows[r][c], expected[r][c]) << "row " << r << " column " << c;
            }
        }
    }
    // The column titles, the date and the description stay text; "Lp." and cycles are numbers.
    EXPECT_FALSE(numeric[2][0]);
    EXPECT_TRUE(numeric[3][0]);
    EXPECT_FALSE(numeric[3][1]);
    EXPECT_TRUE(numeric[3][4]);
}

TEST_F(ReportExport, OdfTextDocumentHoldsTitlesAndTheTable)
{
    const QString path = exportTo(ExportFormat::Odf, QStringLiteral("raport.odt"));
    // A paragraph outside the table becomes a row of one cell and each table row a list of its
    // cells, in document order, which gives the shape of sheet.rows. Paragraphs within a cell are
    // joined by a line break, so a wrapped cell reads back whole. A failed assert in the script
    // shows up as a non-zero exit code.
    const auto rows = pythonRows(R"(
import json, sys, zipfile
import xml.etree.ElementTree as ET
T = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
X = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
z = zipfile.ZipFile(sys.argv[1])
assert z.read("mimetype") == b"application/vnd.oasis.opendocument.text"
root = ET.fromstring(z.read("content.xml"))
def text(e):
    return "\n".join("".join(p.itertext()) for p in e.iter("{%s}p" % X))
out = []
body = root.find("{urn:oasis:names:tc:opendocument:xmlns:office:1.0}body")[0]
for child in body:
    if child.tag == "{%s}table" % T:
        for row in child.iter("{%s}table-row" % T):
            out.append([text(c) for c in row.findall("{%s}table-cell" % T)])
    elif child.tag == "{%s}p" % X:
        out.append(["".join(child.itertext())])
print(json.dumps(out))
)",
                                 path);
    EXPECT_EQ(rows, sheet.rows);
}

TEST_F(ReportExport, XmlSpreadsheetParsesWithTypedCells)
{
    exportTo(ExportFormat::Xml, QStringLiteral("raport.xml"));
    QXmlStreamReader x(dir.read(QStringLiteral("raport.xml")));
    QList<QStringList> rows;
    QList<QStringList> types;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("Row")) {
            rows.append(QStringList());
            types.append(QStringList());
        } else if (x.name() == QLatin1String("Data")) {
            // The type has to be taken first, because readElementText moves the reader on to the
            // end of the element.
            types.last().append(x.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                                     QStringLiteral("Type")).toString());
            rows.last().append(x.readElementText());
        }
    }
    // The loop also ends on malformed XML, so this check tells a broken file from a finished one.
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    ASSERT_EQ(rows.size(), sheet.rows.size());
    EXPECT_EQ(rows[0], sheet.rows[0]);
    EXPECT_EQ(rows[2], sheet.rows[2]);
    EXPECT_EQ(rows[4][2], table.rows[1][2]);
    EXPECT_EQ(types[4][0], QStringLiteral("Number"));
    EXPECT_EQ(rows[4][4], QStringLiteral("2.5"));
    EXPECT_EQ(types[4][1], QStringLiteral("String"));
    EXPECT_EQ(rows.last(), sheet.rows.last());
}

// A small RTF reader: checks the groups balance and gives the text with \uN? decoded.
bool readRtf(const QByteArray &rtf, QString *text)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c < 0)
            return false; // 8-bit byte: RTF here is 7-bit
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                text->append(QLatin1Char(n));
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            QByteArray word;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                word += rtf[j++];
            QByteArray num;
            while (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j]))))
                num += rtf[j++];
            // One blank after a control word only ends it and is not part of the text.
            if (j < rtf.size() && rtf[j] == ' ')
                ++j;
            if (word == "u") {
                text->append(QChar(char16_t(num.toInt())));
                if (j < rtf.size() && rtf[j] == '?')
                    ++j; // the fallback character
            } else if (word == "par" || word == "row" || word == "line") {
                text->append(QLatin1Char('\n'));
            } else if (word == "cell") {
                text->append(QLatin1Char('|'));
            }
            // Steps back to the last character used, as the loop moves on by one itself.
            i = j - 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Checked at once, since a group closed too early could be evened out by a later
            // opening brace.
            if (--depth < 0)
                return false;
        } else if (c != '\n' && c != '\r' && depth > 1) {
            text->append(QLatin1Char(c));
        }
    }
    return depth == 0;
}

TEST_F(ReportExport, RtfGroupsBalanceAndTextDecodes)
{
    exportTo(ExportFormat::Rtf, QStringLiteral("raport.rtf"));
    const QByteArray rtf = dir.read(QStringLiteral("raport.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    QString text;
    ASSERT_TRUE(readRtf(rtf, &text));
    EXPECT_TRUE(text.contains(table.header)) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(table.stopka));
    EXPECT_TRUE(text.contains(table.rows[1][2]));
    EXPECT_TRUE(text.contains(QStringLiteral("Lp.|Czas|Opis zdarzenia|Cykle|Czas pracy|")));
    // Each cell ends with a bar, and the display text uses a decimal comma, unlike the 2.5 in the
    // XML cells.
    EXPECT_TRUE(text.contains(QStringLiteral("5|2026-03-06 08:00|Praca, \"zmiana\" 3||5,5|")));
}

TEST_F(ReportExport, FailedExportNamesThePathAndLeavesNoFile)
{
    // The folder "brak" is never created, so each export has to fail, and the last check makes
    // sure that none of them creates it.
    const QString path = dir.filePath(QStringLiteral("brak/raport"));
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Png, ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Xml,
                           ExportFormat::Rtf, ExportFormat::Text, ExportFormat::Csv, ExportFormat::Odf}) {
        // Fresh for each format, so a message left from the one before can't satisfy the check.
        QString error;
        EXPECT_FALSE(exportReport(f, table, path, &error)) << int(f);
        EXPECT_TRUE(error.contains(dir.filePath(QStringLiteral("brak")))) << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("brak"))));
}

TEST_F(ReportExport, ExportOverAnExistingFileReplacesItWhole)
{
    // A long run of x makes leftovers visible: any old byte that survived would break the equality
    // with csvBytes.
    dir.write(QStringLiteral("raport.csv"), QByteArray(100000, 'x'));
    exportTo(ExportFormat::Csv, QStringLiteral("raport.csv"));
    EXPECT_EQ(dir.read(QStringLiteral("raport.csv")), csvBytes(table));
}

} // namespace
