// The data set export's snapshot: the requested columns of every row of the data set as cell
// texts (numbers kept as numbers), which columns are shown, and the files and clipboard texts
// made from the shown columns.
#pragma once

#include "framework/report/sheetfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TDS_Export_set;

class ExportGrid
{
public:
    // The window caption (the workbook's sheet, the HTML title, the XML list element).
    QString caption;
    // Column captions, one per requested column.
    QStringList header;
    // One row per record, one cell per column.
    QList<fw::SheetRow> rows;

    // The request's columns over every row of its data set: mode 0 as text, 1 as an integer, 2
    // as a float shown with two decimals; a null number is 0. The data set's current row is left
    // as it was. All columns shown.
    static ExportGrid fromRequest(const TDS_Export_set &request);

    int columnCount() const { return int(header.size()); }
    int rowCount() const { return int(rows.size()); }
    bool isShown(int column) const { return column >= 0 && column < m_shown.size() && m_shown[column]; }
    void setShown(int column, bool shown);
    // The shown columns in order.
    QList<int> shownColumns() const;
    // Resizes the visibility list to the header (all shown); for a grid filled by hand.
    void showAll() { m_shown = QList<bool>(header.size(), true); }

    // The shown columns' texts, the header row first when withHeader.
    QList<QStringList> textRows(bool withHeader) const;

private:
    QList<bool> m_shown;
};

// A caption made into an XML name: characters other than letters, digits, "_", "-" and "."
// become "_", and a name not starting with a letter gets a leading "_". A letter or digit is kept
// only where XML 1.0 allows it in a name: "µ", "ª", "º", "²", "½" are letters or numbers to
// Unicode but not name characters to XML.
QString xmlName(const QString &caption);

// Each writes the shown columns into path whole or not at all; false with the reason in *error.
bool writeGridCsv(const ExportGrid &grid, const QString &path, bool withHeader, QString *error = nullptr);
bool writeGridXlsx(const ExportGrid &grid, const QString &path, bool withHeader, QString *error = nullptr);
bool writeGridHtml(const ExportGrid &grid, const QString &path, QString *error = nullptr);
bool writeGridXml(const ExportGrid &grid, const QString &path, QString *error = nullptr);

// An HTML page (UTF-8) with the header row and the rows as a table, every text escaped.
QByteArray gridHtml(const ExportGrid &grid);
// A list element named after the caption, a record element "X11" per row, in it an element per
// shown column named after its caption, holding the cell's text; empty cells are left out.
QByteArray gridXml(const ExportGrid &grid);
// The header and the rows, cells separated by tabs, rows by line feeds (tabs and line breaks in
// a cell become blanks), as spreadsheets paste it.
QString gridText(const ExportGrid &grid);
