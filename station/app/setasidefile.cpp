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


// How every block ends; nothing else in the file can hold it, as no text reaches past its line
// and comment lines start with "--".
const QByteArray BlockEnd = QByteArrayLiteral("\nCOMMIT;\n\n");

// Where the last whole block of a file of the given size ends (0: no block is whole); -1 with
// errno when it could not be read.
qint64 lastBlockEnd(int fd, qint64 size)
{
    constexpr qint64 Piece = 64 * 1024;
    QByteArray buffer;
    qint64 end = size;
    while (end > 0) {
        const qint64 from = std::max<qint64>(0, end - Piece);
        // The piece overlaps the one after it by an end marker's length less one.
        const qint64 to = std::min(size, end + BlockEnd.size() - 1);
        buffer.resize(to - from);
        qint64 got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::pread(fd, buffer.data() + got, size_t(buffer.size() - got), from + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            got += n;
        }
        const qsizetype at = buffer.lastIndexOf(BlockEnd);
        if (at >= 0)
            return from + at + BlockEnd.size();
        end = from;
    }
    return 0;
}

// Cuts a file open for writing back to its last whole block. False with m_error-style text when
// it could not.
bool cutToWholeBlocks(int fd, const QString &path, qint64 *size, QString *error, bool *notOurs)
{
    *notOurs = false;
    if (*size == 0)
        return true;
    char tail[16];
    const qsizetype n = BlockEnd.size();
    if (*size >= n && ::pread(fd, tail, size_t(n), *size - n) == n && QByteArrayView(tail, n) == BlockEnd)
        return true;
    const qint64 end = lastBlockEnd(fd, *size);
    if (end < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Only what a block cut short leaves is cut: the start of a block (or of the header) and no
    // end of one. Anything else was written by someone else (an editor, other line ends): the
    // file is not the recorder's to cut, and is left whole.
    QByteArray rest(qsizetype(std::min<qint64>(*size - end, 64 * 1024)), '\0');
    if (::pread(fd, rest.data(), size_t(rest.size()), end) != rest.size()) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const auto beginsAs = [&](QByteArrayView start) {
        return rest.startsWith(start) || start.startsWith(QByteArrayView(rest));
    };
    // Cut inside its own end, the block holds the start of that end and no other.
    QByteArrayView body(rest);
    for (qsizetype n = std::min(BlockEnd.size() - 1, rest.size()); n > 0; --n)
        if (BlockEnd.startsWith(body.last(n))) {
            body.chop(n);
            break;
        }
    const bool cutBlock = (beginsAs("-- Set aside ") || beginsAs("-- Rows the station's recorder"))
                          && !body.contains(QByteArrayView("COMMIT;")) && !rest.contains('\r');
    if (!cutBlock) {
        *notOurs = true;
        *error = QStringLiteral("it does not end as the recorder left it");
        return false;
    }
    if (::ftruncate(fd, end) != 0 || ::fdatasync(fd) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(" (a block cut short could not be cut off)");
        return false;
    }
    qWarning("The set-aside file %s ended in a block cut short (%lld bytes): it is cut back to its last whole "
             "block; the rows of the cut block are still owed in the recorder's journal",
             qUtf8Printable(path), static_cast<long long>(*size - end));
    *size = end;
    return true;
}

// Opens the file for appending without ever opening what is not a regular file (a named pipe
// would hold the thread until a reader came). -1 with error set otherwise.
int openForAppend(const QString &path, bool *created, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    *created = false;
    struct stat st;
    int fd = -1;
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            *error = QStringLiteral("not a regular file");
            return -1;
        }
        fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    } else if (errno == ENOENT) {
        fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
        *created = fd >= 0;
    }
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // Replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// A file that does not end as the recorder left it is kept under a dated name beside it, whole,
// and a new one is started. False when it could not be moved.
bool keepAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = path + u'.' + stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".kept");
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(), RENAME_NOREPLACE) == 0) {
            qWarning("The set-aside file %s does not end as the recorder left it (changed by hand?): it is kept whole "
                     "as %s and a new one is started",
                     qUtf8Printable(path), qUtf8Printable(name));
            syncFolderOf(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

QString journalLine(const SetAsideFile::JournalRows &journal)
{
    QStringList ranges;
    for (const auto &[first, last] : journal.numbers)
        ranges << (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    return QStringLiteral("-- Journal rows: %1 %2 %3\n")
        .arg(journal.generation, 16, 16, QLatin1Char('0'))
        .arg(journal.events ? QStringLiteral("events") : QStringLiteral("hourly"), ranges.join(u','));
}

} // namespace

QString SetAsideFile::fileName()
{
    return QStringLiteral("msvdb_odlozone.sql");
}

SetAsideFile::SetAsideFile(QString path) : m_path(std::move(path)) {}

bool SetAsideFile::append(const std::vector<TTMDM::EventRow> &rows, const QString &reason, const JournalRows &journal)
{
    return rows.empty() || appendBlock(QStringLiteral("log_ev"), rows.size(), reason, journal, statementsOf(rows));
}

bool SetAsideFile::append(const std::vector<TTMDM::HourlyRow> &rows, const QString &reason, const JournalRows &journal)
{
    return rows.empty() || appendBlock(QStringLiteral("raporth"), rows.size(), reason, journal, statementsOf(rows));
}

bool SetAsideFile::repair()
{
    m_error.clear();
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return errno == ENOENT;
    bool created = false;
    const int fd = openForAppend(m_path, &created, &m_error);
    if (fd < 0)
        return false;
    qint64 size = st.st_size;
    bool notOurs = false;
    const bool ok = ::fstat(fd, &st) == 0 && (size = st.st_size, cutToWholeBlocks(fd, m_path, &size, &m_error, &notOurs));
    ::close(fd);
    return ok || (notOurs && keepAside(m_path));
}

RecorderJournal::SetAsideRows SetAsideFile::rowsOf(quint64 generation) const
{
    RecorderJournal::SetAsideRows out;
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return out;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray prefix = QByteArrayLiteral("-- Journal rows: ")
                              + QByteArray::number(generation, 16).rightJustified(16, '0') + ' ';
    // A block's rows count only once its end is read: a block cut short holds none of them whole.
    RecorderJournal::SetAsideRows block;
    bool committed = false;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        if (committed && raw == "\n") {
            out.events.insert(out.events.end(), block.events.begin(), block.events.end());
            out.hourly.insert(out.hourly.end(), block.hourly.begin(), block.hourly.end());
            block = {};
        }
        committed = raw == "COMMIT;\n";
        if (raw.startsWith("-- Set aside "))
            block = {};
        const QByteArray line = raw.trimmed();
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> parts = line.mid(prefix.size()).split(' ');
        if (parts.size() != 2)
            continue;
        RecorderJournal::NumberRanges &ranges = parts[0] == "events" ? block.events : block.hourly;
        for (const QByteArray &range : parts[1].split(',')) {
            const qsizetype dash = range.indexOf('-');
            bool ok1 = false;
            bool ok2 = false;
            const quint64 first = range.left(dash < 0 ? range.size() : dash).toULongLong(&ok1);
            const quint64 last = dash < 0 ? first : range.mid(dash + 1).toULongLong(&ok2);
            if (ok1 && (dash < 0 || ok2) && first <= last)
                ranges.emplace_back(first, last);
        }
    }
    return out;
}

bool SetAsideFile::appendBlock(const QString &table, size_t count, const QString &reason, const JournalRows &journal,
                               const QString &statements)
{
    m_error.clear();
    bool created = false;
    const int fd = openForAppend(m_path, &created, &m_error);
    if (fd < 0)
        return false;
    struct stat st;
    qint64 size = 0;
    if (::fstat(fd, &st) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    size = st.st_size;
    bool notOurs = false;
    if (!cutToWholeBlocks(fd, m_path, &size, &m_error, &notOurs)) {
        ::close(fd);
        if (!notOurs || !keepAside(m_path))
            return false;
        return appendBlock(table, count, reason, journal, statements);
    }

    QString block;
    if (size == 0)
        block = header(m_path);
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    block += commentLines(QStringLiteral("Set aside %1: %2 %3 of %4")
                              .arg(when)
                              .arg(count)
                              .arg(count == 1 ? QStringLiteral("row") : QStringLiteral("rows"), table),
                          {});
    if (journal.generation && !journal.numbers.empty())
        block += journalLine(journal);
    block += commentLines(QStringLiteral("Reason: "), reason.isEmpty() ? QStringLiteral("(none given)") : reason);
    block += statements + QStringLiteral("COMMIT;\n\n");

    bool cutBack = true;
    const bool ok = DurableAppend::append(fd, block.toUtf8(), &size, &cutBack);
    if (!ok)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    if (!ok && !cutBack)
        m_error += QStringLiteral("; the file could not be cut back");
    ::close(fd);
    if (created) {
        if (!ok && cutBack)
            ::unlink(QFile::encodeName(m_path).constData());
        syncFolderOf(m_path);
    }
    return ok;
}
