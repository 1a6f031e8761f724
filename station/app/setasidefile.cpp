#include "station/app/setasidefile.h"

#include "station/app/durableappend.h"
#include "framework/helpers/foldersync.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// Text as comment lines, each behind "-- ". Line breaks start a new line and every other control
// character (or a character an editor takes for a line end) becomes a space, so nothing in the
// text, "*/", a quote or a semicolon included, can end the comment or reach the statements.
QString commentLines(const QString &firstPrefix, const QString &text)
{
    QString out = QStringLiteral("-- ") + firstPrefix;
    const QString nextPrefix = QStringLiteral("\n--   ");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\n' || c == u'\r')
            out += nextPrefix;
        else if (isControl(c) || c == 0x85 || c == 0x2028 || c == 0x2029)
            out += u' ';
        else
            out += QChar(c);
    }
    return out + u'\n';
}

// A text as an expression that isql stores as the driver's bound value, whatever character set
// the loading connection has: UTF-8 literals under the _UTF8 introducer (isql -i connects before
// it reads SET NAMES, so without it a connection of character set NONE would store the UTF-8 bytes
// as code-page characters), quotes doubled, and each control character as ASCII_CHAR(n) between
// them, so a statement stays on one line and no line end, NUL or escape can change the text.
// The expression starts with a literal so that it is UTF8 from its first operand.
QString textExpression(const QString &text)
{
    // The driver binds a null string as NULL.
    if (text.isNull())
        return QStringLiteral("NULL");
    QStringList parts;
    QString literal;
    bool literalOpen = true;
    const auto closeLiteral = [&] {
        parts << QStringLiteral("_UTF8 '") + literal + u'\'';
        literal.clear();
        literalOpen = false;
    };
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isControl(c)) {
            if (literalOpen)
                closeLiteral();
            parts << QStringLiteral("ASCII_CHAR(%1)").arg(int(c));
        } else {
            literalOpen = true;
            literal += ch;
            if (c == u'\'')
                literal += ch;
        }
    }
    if (literalOpen)
        closeLiteral();
    return parts.join(QStringLiteral(" || "));
}

// As the driver binds the QDateTime: its local date and time to the millisecond. Firebird keeps
// tenths of a millisecond, hence the fourth digit.
QString timestampLiteral(TDateTime czas)
{
    const QDateTime dt = czas.toQDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("'%04d-%02d-%02d %02d:%02d:%02d.%03d0'", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

// The count is kept in single precision and stored widened to double: nine significant digits
// name the float exactly, and the cast brings the decimal back to that float, so the column gets
// the very double the driver binds (a double literal of the widened value would need up to 17
// digits and Firebird's own decimal conversion to get the last bit right).
QString singleExpression(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    QString digits;
    // To nine digits FLT_MAX rounds up past itself, which the cast refuses as out of range;
    // this decimal is the nearest below that still names it.
    if (std::fabs(value) == std::numeric_limits<float>::max())
        digits = value < 0 ? QStringLiteral("-3.40282346e+38") : QStringLiteral("3.40282346e+38");
    else
        digits = QString::number(double(value), 'g', std::numeric_limits<float>::max_digits10);
    return QStringLiteral("CAST(%1 AS FLOAT)").arg(digits);
}

QString insertStatement(const TTMDM::EventRow &given)
{
    const TTMDM::EventRow row = TTMDM::storedForm(given);
    // One pass over the pattern: a "%1" in the text stays as it is.
    return QStringLiteral("INSERT INTO log_ev (czas, sv, mode, ev) VALUES (%1, %2, %3, %4);\n")
        .arg(timestampLiteral(row.czas), QString::number(row.sv), QString::number(row.mode), textExpression(row.text));
}

QString insertStatement(const TTMDM::HourlyRow &given)
{
    const TTMDM::HourlyRow row = TTMDM::storedForm(given);
    QString out;
    if (!std::isfinite(row.d_g))
        out = QStringLiteral("-- d_g was %1, which no literal can carry: written as NULL\n").arg(double(row.d_g));
    return out
           + QStringLiteral("INSERT INTO raporth (czas, z, sv, mod, d_l, d_g, d_time, d_none, d_tmp, r1, r2) "
                            "VALUES (%1, %2, %3, 0, %4, %5, %6, %7, %8, 0, 0);\n")
                 .arg(timestampLiteral(row.czas), QString::number(row.zmiana), QString::number(row.sv),
                      QString::number(row.d_l), singleExpression(row.d_g), QString::number(row.d_time),
                      QString::number(row.d_none), QString::number(row.d_tmp));
}

QString header(const QString &path)
{
    return QStringLiteral("-- Rows the station's recorder set aside because the database refused them, each block\n"
                          "-- as the recorder would have inserted it. Once the cause is removed, load them with\n")
           + commentLines(QStringLiteral("  isql-fb -user SYSDBA -i "), QFileInfo(path).fileName() + QStringLiteral(" <database>"))
           + QStringLiteral("-- and then move the file away: loaded twice, its rows are stored twice. A row the\n"
                            "-- database still refuses is reported and skipped; the rest of its block is committed.\n"
                            "SET NAMES UTF8;\n"
                            "SET SQL DIALECT 3;\n\n");
}

template<class Row>
QString statementsOf(const std::vector<Row> &rows)
{
    QString out;
    for (const Row &row : rows)
        out += insertStatement(row);
    return out;
}

} // namespace

QString SetAsideFile::fileName()
{
    return QStringLiteral("msvdb_odlozone.sql");
}

SetAsideFile::SetAsideFile(QString path) : m_path(std::move(path)) {}

bool SetAsideFile::append(const std::vector<TTMDM::EventRow> &rows, const QString &reason)
{
    return rows.empty() || appendBlock(QStringLiteral("log_ev"), rows.size(), reason, statementsOf(rows));
}

bool SetAsideFile::append(const std::vector<TTMDM::HourlyRow> &rows, const QString &reason)
{
    return rows.empty() || appendBlock(QStringLiteral("raporth"), rows.size(), reason, statementsOf(rows));
}

bool SetAsideFile::appendBlock(const QString &table, size_t count, const QString &reason, const QString &statements)
{
    m_error.clear();
    const QByteArray name = QFile::encodeName(m_path);
    bool created = false;
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        created = fd >= 0;
    }
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = QStringLiteral("not a regular file");
        ::close(fd);
        return false;
    }

    QString block;
    if (st.st_size == 0)
        block = header(m_path);
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    block += commentLines(QStringLiteral("Set aside %1: %2 %3 of %4")
                              .arg(when)
                              .arg(count)
                              .arg(count == 1 ? QStringLiteral("row") : QStringLiteral("rows"), table),
                          {});
    block += commentLines(QStringLiteral("Reason: "), reason.isEmpty() ? QStringLiteral("(none given)") : reason);
    block += statements + QStringLiteral("COMMIT;\n\n");

    qint64 size = st.st_size;
    bool cutBack = true;
    const bool ok = DurableAppend::append(fd, block.toUtf8(), &size, &cutBack);
    if (!ok)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    if (!ok && !cutBack)
        m_error += QStringLiteral("; the file could not be cut back");
    ::close(fd);
    if (created) {
        if (!ok && cutBack)
            ::unlink(name.constData());
        syncFolderOf(m_path);
    }
    return ok;
}
