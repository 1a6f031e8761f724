/*
 * Turns rows of cells into CSV bytes or an XLSX workbook and puts finished files in place. Both
 * file writers end in writeFileWith(), which checks the target, lets a callback fill a QSaveFile
 * and commits only when the callback succeeded. The XLSX path has one stage more: the library
 * builds the workbook in a temporary folder and its bytes are then streamed through the same
 * function. Failures come back as false, with a message where the caller gave a place for one.
 */
#include "framework/report/sheetfile.h"

#include "framework/helpers/outputfilecheck.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

TARVO_REPORT_BEGIN

namespace {

// The result is false in every case, so a caller can report and leave in one return statement.
bool fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("Nie udało się zapisać pliku %1: %2").arg(path, why);
    return false;
}

QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QByteArray csvText(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            out += csvField(row[c]);
        }
        out += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool writeFileWith(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    // QSaveFile would rename its finished file over a pipe, a socket or a device node.
    const OutputFileCheck target = checkOutputFile(path);
    if (target.refused()) {
        if (error)
            *error = target.refusal;
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, path, f.errorString());
    if (!write(f)) {
        // The reason is read before the write is cancelled. A callback can fail without any error
        // on the device, as when its own source cannot be read, and then the general text stands
        // in.
        const QString why = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("błąd zapisu");
        f.cancelWriting();
        return fail(error, path, why);
    }
    if (!f.commit())
        return fail(error, path, f.errorString());
    // This has to follow the commit: until then path still names the earlier file, or nothing.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // A short write counts as a failure, so a truncated file is not committed.
    return writeFileWith(path, [&](QIODevice &f) { return f.write(bytes) == bytes.size(); }, error);
}

bool writeXlsxSheet(const QString &path, const QString &sheetName, const QList<SheetRow> &rows, qsizetype boldRow,
                    const QList<double> &columnWidths, QString *error)
{
    // libxlsxwriter writes only to a named file: it writes into a private folder first, and the
    // finished workbook then goes whole into place.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(error, path, dir.errorString());
    const QString tmp = dir.filePath(QStringLiteral("arkusz.xlsx"));
    const QByteArray tmpName = QFile::encodeName(tmp);
    lxw_workbook *wb = workbook_new(tmpName.constData());
    if (!wb)
        return fail(error, path, QStringLiteral("nie można utworzyć skoroszytu"));
    // Sheet names are at most 31 characters, some characters are not allowed in them and an
    // apostrophe may not open or close one: a caption that breaks a rule is mended, not refused.
    QString name = sheetName.left(31);
    // For example "Raport: a/b" becomes "Raport_ a_b".
    for (QChar &ch : name)
        if (QStringLiteral("[]:*?/\\'").contains(ch))
            ch = QLatin1Char('_');
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Arkusz1");
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.toUtf8().constData());
    if (!ws) {
        // Closing also frees the workbook, so this early way out needs it as well.
        workbook_close(wb);
        return fail(error, path, QStringLiteral("nie można utworzyć arkusza"));
    }
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (qsizetype c = 0; c < columnWidths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columnWidths[c], nullptr);
    // List positions serve directly as sheet positions, so a cell left out does not shift its
    // neighbours. A number wins over the text of the same cell.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const SheetCell &cell = rows[r][c];
            if (cell.number)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), *cell.number, r == boldRow ? bold : nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(),
                                       r == boldRow ? bold : nullptr);
        }
    }
    // The library writes the file and frees the workbook here; ws and bold must not be used
    // afterwards, and the temporary file is not complete before.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        return fail(error, path, QString::fromUtf8(lxw_strerror(rc)));
    QFile in(tmp);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, path, in.errorString());
    // The copy goes in blocks of up to 64 KiB, so the workbook is not held in memory whole. A read
    // of 0 bytes is the end of the source, a negative one an error that keeps the target from
    // being replaced.
    return writeFileWith(path, [&](QIODevice &out) {
        char buf[65536];
        for (;;) {
            const qint64 n = in.read(buf, sizeof buf);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (out.write(buf, n) != n)
                return false;
        }
    }, error);
}

TARVO_REPORT_END
