// The export writers over a small hand-filled grid with awkward texts, each file read back by a
// real reader: CSV and XLSX by python3, XML by QXmlStreamReader, HTML by QTextDocument.
#include "framework/export/exportgrid.h"

#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using outsidereader::CsvRows;
using outsidereader::pythonRows;
using outsidereader::XlsxSheetRows;

// A cell without a number: the workbook writer stores it as text even when it looks numeric.
fw::SheetCell text(const QString &t)
{
    return {t, std::nullopt};
}
// Text and value are given separately, so a test can tell which one a writer used: "2.50" goes to
// CSV, 2.5 to the workbook.
fw::SheetCell number(const QString &t, double v)
{
    return {t, v};
}

// The grid every writer test starts from: four columns with the last one hidden, so "Ukryta" and
// the cells x, y and z must not turn up in any output.
class ExportWriters : public ::testing::Test
{
protected:
    ExportWriters()
    {
        grid.caption = u"Zdarzenia <maszyn> & \"linii\""_s;
        grid.header = {u"Lp."_s, u"Opis & uwagi"_s, u"Ilość <szt>"_s, u"Ukryta"_s};
        // The texts hold what each format finds hard: quotes and a comma for CSV, tags and "&" for
        // HTML and XML, "]]>" for XML, and a line break for all of them. The second row has an
        // empty text and a zero, which must not be taken for each other.
        grid.rows = {
            {number(u"1"_s, 1), text(u"<b>pogrubione</b> & \"cytat\", z przecinkiem"_s), number(u"2.50"_s, 2.5),
             text(u"x"_s)},
            {number(u"2"_s, 2), text(QString()), number(u"0.00"_s, 0), text(u"y"_s)},
            {number(u"3"_s, 3), text(u"wiersz\ndrugi </td></tr> ]]> zażółć"_s), number(u"-1.25"_s, -1.25),
             text(u"z"_s)},
        };
        grid.showAll();
        // Comes after showAll, which would otherwise make the column visible again.
        grid.setShown(3, false);
    }

    ExportGrid grid;
    TempFolder dir;
};

TEST(ExportXmlName, CaptionsBecomeValidNames)
{
    // Each character not allowed in a name becomes one "_", so in "Nr (ID)" the blank and the
    // bracket give two. A result that does not begin with a letter gets one more "_" in front: "1
    // zmiana" becomes "_1_zmiana" and "_x" becomes "__x". An empty caption still gives "_", since
    // an element must have a name.
    const std::pair<QString, QString> cases[] = {
        {u"Zdarzenie"_s, u"Zdarzenie"_s},
        {u"Czas od.."_s, u"Czas_od.."_s},
        {u"Ilość szt."_s, u"Ilość_szt."_s},
        {u"1 zmiana"_s, u"_1_zmiana"_s},
        {u"-minus"_s, u"_-minus"_s},
        {u"a:b/c<d>&e"_s, u"a_b_c_d__e"_s},
        {u"_x"_s, u"__x"_s},
        {QString(), u"_"_s},
        {u"Nr (ID)"_s, u"Nr__ID_"_s},
    };
    for (const auto &[caption, name] : cases) {
        EXPECT_EQ(xmlName(caption), name) << caption.toStdString();
        // Every name is accepted by a reader as an element name.
        QXmlStreamReader x(u"<"_s + xmlName(caption) + u"/>"_s);
        // The reader reports an error only when it reaches the bad spot, so the whole text is read
        // before asking.
        while (!x.atEnd())
            x.readNext();
        EXPECT_FALSE(x.hasError()) << caption.toStdString() << ": " << x.errorString().toStdString();
    }
}

TEST_F(ExportWriters, CsvHoldsTheShownColumnsWithOrWithoutHeader)
{
    for (const bool withHeader : {true, false}) {
        const QString path = dir.filePath(withHeader ? u"z.csv"_s : u"bez.csv"_s);
        ASSERT_TRUE(writeGridCsv(grid, path, withHeader));
        const QJsonArray rows = pythonRows(CsvRows, path);
        // The line break and the quotes come back inside a single field, which holds only if the
        // writer quotes the field and doubles the quotes within it.
        const QJsonArray expected = QJsonDocument::fromJson(R"([
            ["Lp.", "Opis & uwagi", "Ilość <szt>"],
            ["1", "<b>pogrubione</b> & \"cytat\", z przecinkiem", "2.50"],
            ["2", "", "0.00"],
            ["3", "wiersz\ndrugi </td></tr> ]]> zażółć", "-1.25"]])")
                                        .array();
        QJsonArray want = expected;
        if (!withHeader)
            want.removeFirst();
        EXPECT_EQ(rows, want) << withHeader;
        // Exported data is for its owner: neither read bit, for group or for others, may be set on
        // the file.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
}

TEST_F(ExportWriters, XlsxKeepsNumbersAsNumbersAndTextAsText)
{
    for (const bool withHeader : {true, false}) {
        const QString path = dir.filePath(withHeader ? u"z.xlsx"_s : u"bez.xlsx"_s);
        ASSERT_TRUE(writeGridXlsx(grid, path, withHeader));
        const QJsonArray rows = pythonRows(XlsxSheetRows, path);
        // The workbook yields numbers where CSV had texts: 2.5 for the cell shown as "2.50", and
        // 0.0 for the zero beside an empty text.
        const QJsonArray expected = QJsonDocument::fromJson(R"([
            ["Lp.", "Opis & uwagi", "Ilość <szt>"],
            [1.0, "<b>pogrubione</b> & \"cytat\", z przecinkiem", 2.5],
            [2.0, "", 0.0],
            [3.0, "wiersz\ndrugi </td></tr> ]]> zażółć", -1.25]])")
                                        .array();
        QJsonArray want = expected;
        if (!withHeader)
            want.removeFirst();
        EXPECT_EQ(rows, want) << withHeader;
    }
    // A caption no sheet may be named still gives a workbook.
    grid.caption = u"'Raport: zmiana [1/2]?* z dnia 2024-05-01 i dalej'"_s;
    // The caption breaks several rules for sheet names at once: it holds ":", "[", "]", "/", "?"
    // and "*", starts and ends with an apostrophe and is longer than 31 characters.
    const QString path = dir.filePath(u"arkusz.xlsx"_s);
    QString error;
    ASSERT_TRUE(writeGridXlsx(grid, path, false, &error)) << error.toStdString();
    EXPECT_EQ(pythonRows(XlsxSheetRows, path).size(), 3);
}

TEST_F(ExportWriters, XmlParsesBackWithNamedFieldsAndNoEmptyCells)
{
    QXmlStreamReader x(gridXml(grid));
    ASSERT_TRUE(x.readNextStartElement());
    EXPECT_EQ(x.name(), xmlName(grid.caption));
    QList<QList<std::pair<QString, QString>>> records;
    // readNextStartElement returns false at the end tag of the current element, so the inner loop
    // stops at the end of a record and this one at the end of the root.
    while (x.readNextStartElement()) {
        EXPECT_EQ(x.name(), u"X11"_s);
        QList<std::pair<QString, QString>> fields;
        while (x.readNextStartElement()) {
            const QString name = x.name().toString();
            // readElementText also consumes the field's end tag, which leaves the reader ready for
            // the next field.
            fields.append({name, x.readElementText()});
        }
        records.append(fields);
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // "Opis & uwagi" has three refused characters in a row, hence "Opis___uwagi". The second
    // record has two fields, as its empty text is left out, so readers must go by name and not by
    // position.
    const QList<QList<std::pair<QString, QString>>> expected = {
        {{u"Lp."_s, u"1"_s}, {u"Opis___uwagi"_s, u"<b>pogrubione</b> & \"cytat\", z przecinkiem"_s},
         {u"Ilość__szt_"_s, u"2.50"_s}},
        {{u"Lp."_s, u"2"_s}, {u"Ilość__szt_"_s, u"0.00"_s}},
        {{u"Lp."_s, u"3"_s}, {u"Opis___uwagi"_s, u"wiersz\ndrugi </td></tr> ]]> zażółć"_s},
         {u"Ilość__szt_"_s, u"-1.25"_s}},
    };
    EXPECT_EQ(records, expected);

    // Written to a file, the same bytes.
    ASSERT_TRUE(writeGridXml(grid, dir.filePath(u"z.xml"_s)));
    EXPECT_EQ(dir.read(u"z.xml"_s), gridXml(grid));
}

// The root's name, then each record's fields as [name, text], as python's XML parser reads them.
const char *const XmlRecords = R"(
import json, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(json.dumps([root.tag] + [[[f.tag, f.text] for f in r] for r in root]))
)";

// Unicode calls "µ", "ª", "º" letters and "²", "½" numbers, but XML allows none of them in a
// name: each becomes "_", and the file is one a parser takes.
TEST(ExportXmlFile, CaptionsWithSignsXmlRefusesInNamesStillParse)
{
    struct Case
    {
        QString caption;
        QString name;
    };
    // In "Grubość [µm]" the blank, the bracket and "µ" give three "_", and the closing bracket one
    // more. "½ etatu" also gets three: two for the sign and the blank, and one in front because
    // the name no longer begins with a letter. Polish letters are allowed and stay.
    const Case cases[] = {
        {u"Grubość [µm]"_s, u"Grubość___m_"_s},
        {u"Pole m²"_s, u"Pole_m_"_s},
        {u"Kąt 45º"_s, u"Kąt_45_"_s},
        {u"½ etatu"_s, u"___etatu"_s},
        {u"Nrª"_s, u"Nr_"_s},
        {u"µ"_s, u"__"_s},
        {u"Zażółć gęślą jaźń"_s, u"Zażółć_gęślą_jaźń"_s},
        {u"Średnia·dzienna"_s, u"Średnia_dzienna"_s},
    };
    ExportGrid grid;
    grid.caption = u"Pomiary µm ½"_s;
    fw::SheetRow row;
    // Each caption serves as a column header and as the cell below it, so a single record shows
    // both that the name is altered and that the text is not.
    for (const Case &c : cases) {
        EXPECT_EQ(xmlName(c.caption), c.name) << c.caption.toStdString();
        grid.header.append(c.caption);
        row.append(text(c.caption));
    }
    grid.rows = {row};
    grid.showAll();
    TempFolder dir;
    const QString path = dir.filePath(u"pomiary.xml"_s);
    ASSERT_TRUE(writeGridXml(grid, path));
    const QJsonArray read = pythonRows(XmlRecords, path);
    // The root's name and one record.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].toString(), u"Pomiary__m__"_s);
    const QJsonArray fields = read[1].toArray();
    // No cell is empty, so no field is left out; this also keeps the index into cases within range
    // below.
    ASSERT_EQ(fields.size(), qsizetype(std::size(cases)));
    for (qsizetype k = 0; k < fields.size(); ++k) {
        EXPECT_EQ(fields[k].toArray()[0].toString(), cases[k].name);
        EXPECT_EQ(fields[k].toArray()[1].toString(), cases[k].caption);
    }
}

TEST_F(ExportWriters, HtmlIsEscapedAndDeclaresUtf8)
{
    const QByteArray bytes = gridHtml(grid);
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\">"));
    EXPECT_FALSE(bytes.contains("<b>pogrubione")) << "operator text must not become markup";
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(bytes));
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), grid.caption);
    QTextTable *table = nullptr;
    // currentTable() is null for a cursor outside a table, so the walk goes block by block until
    // it meets the first one.
    for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 4);
    ASSERT_EQ(table->columns(), 3);
    // Selects from the first to the last position in the cell. selectedText() gives a line break
    // as U+2028, which is turned back into a newline so that it compares with the source text.
    auto cell = [&](int r, int c) {
        QTextCursor first = table->cellAt(r, c).firstCursorPosition();
        first.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return first.selectedText().replace(QChar::LineSeparator, u'\n');
    };
    EXPECT_EQ(cell(0, 1), u"Opis & uwagi"_s);
    EXPECT_EQ(cell(0, 2), u"Ilość <szt>"_s);
    EXPECT_EQ(cell(1, 1), u"<b>pogrubione</b> & \"cytat\", z przecinkiem"_s);
    // The newline has to be written as a real break, since HTML would fold a bare one into a
    // blank; the "</td></tr>" in the text must not end the cell.
    EXPECT_EQ(cell(3, 1), u"wiersz\ndrugi </td></tr> ]]> zażółć"_s);
    EXPECT_EQ(cell(3, 2), u"-1.25"_s);

    ASSERT_TRUE(writeGridHtml(grid, dir.filePath(u"z.html"_s)));
    EXPECT_EQ(dir.read(u"z.html"_s), bytes);
}

TEST_F(ExportWriters, ClipboardTextIsTabSeparatedWithTheHeader)
{
    // Here the line break inside a cell becomes a blank, since each line stands for one record.
    // The empty text leaves two tabs side by side, which keeps the later columns in place.
    EXPECT_EQ(gridText(grid), u"Lp.\tOpis & uwagi\tIlość <szt>\n"
                              u"1\t<b>pogrubione</b> & \"cytat\", z przecinkiem\t2.50\n"
                              u"2\t\t0.00\n"
                              u"3\twiersz drugi </td></tr> ]]> zażółć\t-1.25\n"_s);
}

TEST_F(ExportWriters, FailedWritesReportAndLeaveNothingBehind)
{
    dir.write(u"stary.csv"_s, "stara zawartość");
    QDir(dir.path()).mkdir(u"folder.csv"_s);
    // Three different obstacles: the parent folder is missing, the target is itself a folder, and
    // the parent is a plain file.
    const QString targets[] = {dir.filePath(u"brak/z.csv"_s), dir.filePath(u"folder.csv"_s),
                               dir.filePath(u"stary.csv/z.csv"_s)};
    for (const QString &target : targets) {
        QString error;
        EXPECT_FALSE(writeGridCsv(grid, target, true, &error)) << target.toStdString();
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        // This and the next two calls pass no error string, so the writers must cope without one.
        EXPECT_FALSE(writeGridXlsx(grid, target, true)) << target.toStdString();
        EXPECT_FALSE(writeGridHtml(grid, target)) << target.toStdString();
        EXPECT_FALSE(writeGridXml(grid, target)) << target.toStdString();
    }
    EXPECT_EQ(dir.read(u"stary.csv"_s), "stara zawartość");
    // Hidden entries are listed too, so a temporary file left by a failed write would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"folder.csv"_s, u"stary.csv"_s}));
    EXPECT_TRUE(QDir(dir.filePath(u"folder.csv"_s)).isEmpty());
}

} // namespace
