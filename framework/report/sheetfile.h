// Plain table writers shared by the report exports and the data set export: rows of cells in,
// a CSV text or an XLSX workbook out. Files are written whole or not at all, owner-only.
#pragma once

#include "framework/report/reportnamespace.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

TARVO_REPORT_BEGIN

// One cell of a sheet: its text, and its value when the cell is a number (written as one).
struct SheetCell
{
    QString text;
    std::optional<double> number;
};
using SheetRow = QList<SheetCell>;

// Rows as CSV: a UTF-8 byte order mark (so spreadsheets pick the encoding), fields separated by
// ",", quoted when they hold a comma, a quote or a line break, lines ended by CR LF.
QByteArray csvText(const QList<QStringList> &rows);

// A workbook of one sheet: numbers as numbers, the rest as strings, empty cells left out; the row
// boldRow (-1 for none) in bold; column widths in characters where given.
bool writeXlsxSheet(const QString &path, const QString &sheetName, const QList<SheetRow> &rows, qsizetype boldRow,
                    const QList<double> &columnWidths, QString *error = nullptr);

// bytes into path through a temporary file renamed over it: a failure leaves an existing file as
// it was. The file is readable by its owner only. What checkOutputFile refuses at path (a folder,
// named pipe, device, socket, a file nobody may write) is left as it is, the reason in error.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The same for a writer that streams into the file; it returns false when it failed.
bool writeFileWith(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr);

TARVO_REPORT_END
