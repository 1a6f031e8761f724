/*
 * Turns an export request into a grid of cells and writes that grid as CSV, XLSX, HTML, XML or
 * tab-separated text. A cell holds display text and, for numeric columns, the number too.
 * fromRequest copies the data once, so the writers need no dataset. Each writer takes its columns
 * from shownColumns, directly or through textRows, so hiding a column affects all formats alike.
 */
#include "framework/export/exportgrid.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"
#include "framework/windows/tzr_wf.h"

#include <QDateTime>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Dates and times become text without a number. A null gives an empty cell, unlike the numeric
// columns, where it counts as zero.
fw::SheetCell textCell(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return {FormatDateTime(QStringLiteral("c"), TDateTime::fromQDateTime(v.toDateTime())), std::nullopt};
    if (v.typeId() == QMetaType::QDate)
        return {FormatDateTime(QStringLiteral("ddddd"), TDateTime::fromQDateTime(v.toDate().startOfDay())),
                std::nullopt};
    // A TDateTime needs a date as well; 30 December 1899 is its day zero, so only the time of day
    // remains in the value.
    if (v.typeId() == QMetaType::QTime)
        return {FormatDateTime(QStringLiteral("tt"), TDateTime::fromQDateTime(QDateTime(QDate(1899, 12, 30), v.toTime()))),
                std::nullopt};
    return {v.toString(), std::nullopt};
}

fw::SheetCell integerCell(const QVariant &v)
{
    const qint64 n = v.isNull() ? 0 : v.toLongLong();
    return {QString::number(n), double(n)};
}

// The text has two decimals but the number keeps its full precision: 2.5 gives "2.50" and 2.5,
// null gives "0.00" and 0.
fw::SheetCell floatCell(const QVariant &v)
{
    const double d = v.isNull() ? 0.0 : v.toDouble();
    return {FormatFloat(QStringLiteral("0.00"), d), d};
}

QString oneLine(QString s)
{
    // The pair goes first so that a Windows line break becomes one space and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return s;
}

// XML 1.0 allows no control characters but tab, line feed and carriage return.
QString xmlText(const QString &s)
{
    // Replaces one character by one space, so the length stays: a form feed (0x0C) between two
    // words still separates them.
    QString t = s;
    for (QChar &c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return t;
}

} // namespace

// Columns come from the request, not from the dataset. A field the dataset does not know gets
// source -1 and keeps its column, filled as if each value were null. Without an open dataset the
// result has headers and no rows.
ExportGrid ExportGrid::fromRequest(const TDS_Export_set &request)
{
    ExportGrid g;
    g.caption = request.w_name;
    // The count comes from the caller; clamping it keeps the index inside the request's field
    // array, and a negative count means no columns.
    const int n = std::clamp(int(request.c_fields), 0, TDS_Export_set::MaxField + 1);
    QList<int> source;
    for (int i = 0; i < n; ++i) {
        g.header.append(request.f[size_t(i)].flabel);
        source.append(request.DS ? request.DS->fieldIndex(request.f[size_t(i)].field) : -1);
    }
    g.showAll();
    const DataSet *ds = request.DS;
    if (!ds || !ds->isOpen())
        return g;
    g.rows.reserve(ds->recordCount());
    for (int r = 0; r < ds->recordCount(); ++r) {
        fw::SheetRow row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = source[i] >= 0 ? ds->value(r, source[i]) : QVariant();
            switch (request.f[size_t(i)].mode) {
            case 1:
                row.append(integerCell(v));
                break;
            case 2:
                row.append(floatCell(v));
                break;
            default:
                row.append(textCell(v));
                break;
            }
        }
        g.rows.append(std::move(row));
    }
    return g;
}

void ExportGrid::setShown(int column, bool shown)
{
    if (column >= 0 && column < m_shown.size())
        m_shown[column] = shown;
}

// Gives indexes into header and rows, in grid order: with the second of three columns hidden the
// result is 0, 2. Checking both lengths keeps the index valid when the flags and the header differ
// in size.
QList<int> ExportGrid::shownColumns() const
{
    QList<int> out;
    for (int c = 0; c < m_shown.size() && c < header.size(); ++c)
        if (m_shown[c])
            out.append(c);
    return out;
}

QList<QStringList> ExportGrid::textRows(bool withHeader) const
{
    const QList<int> cols = shownColumns();
    QList<QStringList> out;
    out.reserve(rows.size() + 1);
    if (withHeader) {
        QStringList h;
        for (int c : cols)
            h.append(header[c]);
        out.append(h);
    }
    for (const fw::SheetRow &row : rows) {
        QStringList line;
        line.reserve(cols.size());
        // value() returns an empty cell for a row shorter than the header, so lines keep the same
        // number of fields.
        for (int c : cols)
            line.append(row.value(c).text);
        out.append(line);
    }
    return out;
}

namespace {

// XML 1.0 (fifth edition) NameChar within the Basic Multilingual Plane; supplementary characters
// arrive as surrogates and never pass.
bool isXmlNameChar(char16_t c)
{
    // Both ends of a range count. The gaps matter: splitting at 0xD7 and 0xF7 leaves out the
    // multiplication and division signs.
    const auto in = [c](char16_t from, char16_t to) { return c >= from && c <= to; };
    return in(u'A', u'Z') || in(u'a', u'z') || in(u'0', u'9') || c == u'_' || c == u'-' || c == u'.' || c == u':'
        || c == 0xB7 || in(0xC0, 0xD6) || in(0xD8, 0xF6) || in(0xF8, 0x37D) || in(0x37F, 0x1FFF)
        || in(0x200C, 0x200D) || in(0x203F, 0x2040) || in(0x2070, 0x218F) || in(0x2C00, 0x2FEF)
        || in(0x3001, 0xD7FF) || in(0xF900, 0xFDCF) || in(0xFDF0, 0xFFFD);
}

} // namespace

// Replaces each unfit character by an underscore and puts one in front when the first is not a
// letter: "Cena (zł)" becomes "Cena__zł_", "2024" becomes "_2024" and an empty caption "_".
// Different captions can give the same name.
QString xmlName(const QString &caption)
{
    QString name;
    name.reserve(caption.size() + 1);
    for (QChar c : caption) {
        // Both tests: XML's ranges alone would keep marks and symbols ("·", ":", accents on their
        // own) that read badly in a field name, and Unicode's letters alone would keep "µ" or
        // "½", which a parser refuses.
        const bool ok = c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || (c.isLetterOrNumber() && isXmlNameChar(c.unicode()));
        name += ok ? c : QLatin1Char('_');
    }
    // A letter kept above is also a NameStartChar: the two sets differ only in digits, "-", ".",
    // "·" and combining marks.
    if (name.isEmpty() || !name.front().isLetter())
        name.prepend(QLatin1Char('_'));
    return name;
}

bool writeGridCsv(const ExportGrid &grid, const QString &path, bool withHeader, QString *error)
{
    return fw::writeFileWhole(path, fw::csvText(grid.textRows(withHeader)), error);
}

bool writeGridXlsx(const ExportGrid &grid, const QString &path, bool withHeader, QString *error)
{
    const QList<int> cols = grid.shownColumns();
    QList<fw::SheetRow> rows;
    rows.reserve(grid.rows.size() + 1);
    QList<double> widths;
    // Widths follow the captions, not the data: "Nr" would need 2 + 2 = 4 and gets the minimum of
    // 8, a caption of 10 characters gets 12.
    for (int c : cols)
        widths.append(std::max<qsizetype>(8, grid.header[c].size() + 2));
    if (withHeader) {
        fw::SheetRow h;
        for (int c : cols)
            h.append(fw::SheetCell{grid.header[c], std::nullopt});
        rows.append(h);
    }
    // Whole cells are copied, not just their text, so numeric columns reach the sheet with their
    // numbers.
    for (const fw::SheetRow &row : grid.rows) {
        fw::SheetRow out;
        out.reserve(cols.size());
        for (int c : cols)
            out.append(row.value(c));
        rows.append(std::move(out));
    }
    // The header is row 0 of the list built above; -1 is passed when there is none.
    return fw::writeXlsxSheet(path, grid.caption, rows, withHeader ? 0 : -1, widths, error);
}

QByteArray gridHtml(const ExportGrid &grid)
{
    const QList<int> cols = grid.shownColumns();
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + grid.caption.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>");
    for (int c : cols)
        out += QStringLiteral("<th>") + grid.header[c].toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const fw::SheetRow &row : grid.rows) {
        out += QStringLiteral("<tr>");
        for (int c : cols) {
            const fw::SheetCell cell = row.value(c);
            // Escaping must come before the line breaks are replaced, or the inserted tags would
            // be escaped too and show as text. Cells with a number are aligned right.
            out += (cell.number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                + cell.text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray gridXml(const ExportGrid &grid)
{
    const QList<int> cols = grid.shownColumns();
    // Names are worked out once per shown column; names[k] belongs to cols[k], so the two lists
    // must keep the same order.
    QStringList names;
    for (int c : cols)
        names.append(xmlName(grid.header[c]));
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(xmlName(grid.caption));
    for (const fw::SheetRow &row : grid.rows) {
        x.writeStartElement(QStringLiteral("X11"));
        for (qsizetype k = 0; k < cols.size(); ++k) {
            const QString text = row.value(cols[k]).text;
            // An empty cell writes no element, so a reader must find fields by name and not by
            // position.
            if (!text.isEmpty())
                x.writeTextElement(names[k], xmlText(text));
        }
        x.writeEndElement();
    }
    x.writeEndDocument();
    return bytes;
}

bool writeGridHtml(const ExportGrid &grid, const QString &path, QString *error)
{
    return fw::writeFileWhole(path, gridHtml(grid), error);
}

bool writeGridXml(const ExportGrid &grid, const QString &path, QString *error)
{
    return fw::writeFileWhole(path, gridXml(grid), error);
}

// Always includes the header line, and the last line ends with a line break too. Tabs and breaks
// inside a cell are flattened first, since they would otherwise split it into extra columns or
// rows.
QString gridText(const ExportGrid &grid)
{
    QString out;
    for (const QStringList &row : grid.textRows(true)) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(oneLine(cell));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}
