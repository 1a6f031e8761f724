/*
 * Runs a select, copies its whole result into memory and serves moving, filtering, searching,
 * sorting and display from that copy. open() fills m_rows, works out the calculated columns and
 * then builds the view. From there on the row numbers callers use are positions in the view, and
 * storedRow() turns them into indexes of m_rows. Sorting and filter changes on an open set end in
 * applyFilter(), which rebuilds the view and puts m_current back on its row if that still shows.
 * Statements with named parameters go through positionalSql() and bindParams(), also those of
 * serverCount() and execSql().
 */
#include "framework/sql/dataset.h"

#include "framework/helpers/formatpatterns.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace {

// An empty name means Qt's default connection, which is opened if it is closed. A named connection
// is taken as it is and not opened here.
QSqlDatabase connectionOf(const QString &name)
{
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name, false);
}

// One key for all spellings: ":Id", "id" and "ID" give "id". positionalSql() lowers the names it
// finds in the same way, so the two can be matched.
QString paramKey(const QString &name)
{
    return (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toLower();
}

// A date and a time of day, also where the clock skips them: the driver reads a row stamped
// inside the spring-forward gap as such a reading, no valid moment to Qt.
bool hasReading(const QDateTime &t)
{
    return t.date().isValid() && t.time().isValid();
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The sought text of a locate, taken apart once for the whole run over the rows.
class TextMatcher
{
public:
    TextMatcher(const QString &text, DataSet::LocateOptions options)
        : m_cs(options.testFlag(DataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive)
    {
        if (options.testFlag(DataSet::Wildcards)) {
            // Splitting at "%" leaves the fixed pieces that must occur in order: "a%b%c" gives
            // "a", "b" and "c", and "a%" gives "a" and an empty last piece. A text without "%"
            // stays one piece and is compared as a plain text.
            m_pieces = text.split(QLatin1Char('%'));
            m_wild = m_pieces.size() > 1;
        } else {
            m_pieces = {text};
        }
        // A partial key needs only to match the cell's beginning: as if the text ended in "%".
        m_openEnd = options.testFlag(DataSet::PartialKey) || (m_wild && m_pieces.last().isEmpty());
    }

    bool operator()(const QString &cell) const
    {
        if (!m_wild)
            return m_openEnd ? cell.startsWith(m_pieces.first(), m_cs) : cell.compare(m_pieces.first(), m_cs) == 0;
        const QString &head = m_pieces.first();
        if (!cell.startsWith(head, m_cs))
            return false;
        // pos is the first character not yet taken by a piece. For "a%b%c" on "aXbYc" the head
        // moves it to 1, and "b", found at 2, moves it to 3. Taking the earliest place for each
        // middle piece leaves the most room for the later ones.
        qsizetype pos = head.size();
        const qsizetype lastIndex = m_pieces.size() - 1;
        for (qsizetype i = 1; i < lastIndex; ++i) {
            const QString &piece = m_pieces.at(i);
            if (piece.isEmpty())
                continue;
            const qsizetype at = cell.indexOf(piece, pos, m_cs);
            if (at < 0)
                return false;
            pos = at + piece.size();
        }
        const QString &tail = m_pieces.last();
        if (m_openEnd)
            return tail.isEmpty() || cell.indexOf(tail, pos, m_cs) >= 0;
        // The tail is anchored at the end but must not overlap what the pieces before it took.
        return cell.size() - tail.size() >= pos && cell.endsWith(tail, m_cs);
    }

private:
    Qt::CaseSensitivity m_cs;
    QStringList m_pieces;
    bool m_wild = false;
    bool m_openEnd = false;
};

} // namespace

DataSet::DataSet(const QString &connectionName) : m_connection(connectionName) {}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(paramKey(name), value);
}

void DataSet::setParam(const QString &name, TDateTime value)
{
    setParam(name, QVariant(value.toQDateTime()));
}

QVariant DataSet::param(const QString &name) const
{
    return m_params.value(paramKey(name));
}

// Rewrites named parameters as "?" and lists their names in order of appearance, once per
// occurrence. "a = :Id and b = 'x:y'" becomes "a = ? and b = 'x:y'" with the one name "id". The
// count of names must equal the count of marks put in, since binding goes by position.
QString DataSet::positionalSql(const QString &sql, QStringList *names)
{
    // In a block of procedural SQL ":name" is one of the block's own variables, not a value
    // to bind; the block declares its inputs as "?" itself.
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (block.match(sql).hasMatch())
        return sql;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Literals, quoted names and comments pass through whole: a colon inside them is text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped one inside the literal, as in 'it''s', so the
                    // scan steps over both and goes on.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Takes in the closing quote; a literal that is never closed runs to the end of the
            // text, and the limit keeps the slice inside it.
            j = std::min(j + 1, n);
            out += QStringView(sql).sliced(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            // The line break is left for the next round, which copies it, so the comment still
            // ends where it did.
            j = j < 0 ? n : j;
            out += QStringView(sql).sliced(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).sliced(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
                   && (i == 0 || (!isNameChar(sql.at(i - 1)) && sql.at(i - 1) != QLatin1Char(':')))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toLower());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool DataSet::bindParams(QSqlQuery &q, const QString &sql, const Params &params, QString *error)
{
    QStringList names;
    const QString text = positionalSql(sql, &names);
    // The caller's map may hold names with a colon or in mixed case, so it is keyed anew before
    // the lookup.
    Params byKey;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        byKey.insert(paramKey(it.key()), it.value());
    // Checked before the statement is prepared, so a forgotten value is reported by name. A
    // parameter that is present but null passes this test and is bound as null.
    for (const QString &name : names) {
        if (!byKey.contains(name)) {
            if (error)
                *error = QStringLiteral("Brak wartości parametru :%1").arg(name);
            return false;
        }
    }
    if (!q.prepare(text)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Values are added in the order of the marks; a name used twice in the SQL is in the list
    // twice and gets its value both times.
    for (const QString &name : names)
        q.addBindValue(byKey.value(name));
    return true;
}

bool DataSet::prepareBound(QSqlQuery &q, const QString &sql)
{
    // The rows are read once from start to end, so the driver need not keep them for moving back.
    // Qt wants this set before the statement is prepared.
    q.setForwardOnly(true);
    return bindParams(q, sql, m_params, &m_lastError);
}

// Field display formats go with the old field list, so they have to be set again after each call.
// Parameters, calculated fields and the filter are kept and apply to the new rows. On failure the
// set stays closed and empty, with the reason in m_lastError.
bool DataSet::open()
{
    close();
    QSqlQuery q(connectionOf(m_connection));
    if (!prepareBound(q, m_selectSql))
        return false;
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(Field{rec.fieldName(i), rec.field(i).metaType(), false, {}});
    for (const auto &c : m_calculated)
        m_fields.append(c.first);
    // Columns below this index come from the database; the calculated ones follow from here in the
    // order they were added.
    const int stored = rec.count();
    while (q.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < stored; ++i)
            row.append(q.value(i));
        // Empty places give each row its full width at once, so a calculation that reads a column
        // not yet worked out gets an empty value and not an index out of range.
        for (qsizetype i = 0; i < m_calculated.size(); ++i)
            row.append(QVariant());
        m_rows.append(std::move(row));
    }
    // next() returns false at the end and also on a read error, so only the error tells them
    // apart. The rows fetched so far are dropped, as a partial result would look like a complete
    // one.
    if (q.lastError().isValid()) {
        m_lastError = q.lastError().text();
        m_fields.clear();
        m_rows.clear();
        return false;
    }
    // Ends the read: everything the grid needs is in memory now.
    q.finish();
    // Calculated values see the fetched rows by their own numbers, whatever the filter hides.
    m_viewActive = false;
    m_view.clear();
    // Goes row by row and, within a row, in column order, so a calculation can use the calculated
    // columns before its own in that row. There is no current row yet; the function must go by the
    // row number it is given.
    for (int r = 0; r < m_rows.size(); ++r)
        for (qsizetype c = 0; c < m_calculated.size(); ++c)
            m_rows[r][stored + c] = m_calculated[c].second(*this, r);
    m_lastError.clear();
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    applyFilter(m_current);
    return true;
}

// Asks the database for the number of rows the select would give, with the same parameters, and
// leaves the loaded rows as they are. The result is -1 on failure, which differs from a true count
// of 0.
qint64 DataSet::serverCount()
{
    // The select may end in a line comment or a terminator; the closing parenthesis must
    // stay outside both.
    QString inner = m_selectSql.trimmed();
    // Goes on until no terminator is left: "select 1; ;" loses the last one, then the blank, then
    // the other.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    const QString sql = QStringLiteral("select count(*) from (\n") + inner + QStringLiteral("\n)");
    QSqlQuery q(connectionOf(m_connection));
    if (!prepareBound(q, sql))
        return -1;
    if (!q.exec() || !q.next()) {
        m_lastError = q.lastError().text();
        q.finish();
        return -1;
    }
    const qint64 count = q.value(0).toLongLong();
    q.finish();
    m_lastError.clear();
    return count;
}

// Runs one statement in a transaction of its own: it is committed when it succeeds and rolled back
// otherwise. It uses the parameters passed in, not those of any data set.
bool DataSet::execSql(const QString &connectionName, const QString &sql, const Params &params, QString *error)
{
    QSqlDatabase db = connectionOf(connectionName);
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QString failure;
    bool ok = false;
    {
        QSqlQuery q(db);
        ok = bindParams(q, sql, params, &failure);
        if (ok && !q.exec()) {
            ok = false;
            failure = q.lastError().text();
        }
        q.finish();
    }
    if (ok && db.commit())
        return true;
    // A failed commit has set no message yet; it is read before the rollback, which may replace
    // the connection's last error.
    if (ok)
        failure = db.lastError().text();
    db.rollback();
    if (error)
        *error = failure;
    return false;
}

void DataSet::close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_view.clear();
    m_viewActive = false;
    m_current = -1;
}

// Takes effect at the next open(), since the field list and the rows already loaded are not
// touched. Adding a name again, in any case, replaces the earlier definition in its place, so the
// order of columns stays.
void DataSet::addCalculatedField(const QString &name, QMetaType type, CalculatedValue value)
{
    for (auto &c : m_calculated) {
        if (c.first.name.compare(name, Qt::CaseInsensitive) == 0) {
            c = {Field{name, type, true, {}}, std::move(value)};
            return;
        }
    }
    m_calculated.append({Field{name, type, true, {}}, std::move(value)});
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names << f.name;
    return names;
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row out of range is refused and the position stays. next() and prior() rest on this: past
// either end they return false and remain on the last or first row.
bool DataSet::setRecNo(int row)
{
    if (row < 0 || row >= recordCount())
        return false;
    m_current = row;
    return true;
}

void DataSet::first()
{
    m_current = isEmpty() ? -1 : 0;
}

void DataSet::last()
{
    m_current = recordCount() - 1;
}

bool DataSet::next()
{
    return setRecNo(m_current + 1);
}

bool DataSet::prior()
{
    return setRecNo(m_current - 1);
}

// With a view of stored rows 2, 5 and 9, row 1 gives 5; without an active filter the number is
// returned unchanged. Rows out of range give -1, which callers test before they index m_rows.
int DataSet::storedRow(int row) const
{
    if (row < 0 || row >= recordCount())
        return -1;
    return m_viewActive ? m_view[row] : row;
}

QVariant DataSet::value(int row, int column) const
{
    const int stored = storedRow(row);
    if (stored < 0 || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[stored][column];
}

// Searches the visible rows from the first one, wherever the current row is. Null matches nothing,
// not even a null sought value. When nothing is found the position does not move.
bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    for (int r = 0; r < recordCount(); ++r) {
        const QVariant &v = m_rows[storedRow(r)][column];
        if (!v.isNull() && !value.isNull() && compareValues(v, value) == 0) {
            m_current = r;
            return true;
        }
    }
    return false;
}

bool DataSet::locateNext(const QString &field, const QString &text, LocateOptions options)
{
    return locateFrom(field, text, options, 1);
}

bool DataSet::locatePrior(const QString &field, const QString &text, LocateOptions options)
{
    return locateFrom(field, text, options, -1);
}

bool DataSet::locateFrom(const QString &field, const QString &text, LocateOptions options, int step)
{
    const int column = fieldIndex(field);
    const int n = recordCount();
    if (column < 0 || n == 0)
        return false;
    const TextMatcher matches(text, options);
    // The current row itself is not tested, so repeated calls walk from hit to hit. Without a
    // current row the search starts at the end it moves away from. It does not wrap round, and a
    // miss leaves the position as it was.
    int r = m_current < 0 ? (step > 0 ? 0 : n - 1) : m_current + step;
    for (; r >= 0 && r < n; r += step) {
        // The text as displayed is compared, so a date or number must be sought in the format the
        // user sees.
        if (matches(displayText(r, column))) {
            m_current = r;
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    // storedRow() is evaluated before applyFilter() clears the view, so it still translates the
    // position through the old view. A closed set only keeps the filter for the next open().
    if (m_open)
        applyFilter(storedRow(m_current));
}

void DataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (m_open)
        applyFilter(storedRow(m_current));
}

int DataSet::addObserver(Observer observer)
{
    // Numbers only count up, so the id of a removed observer is not handed out again and a late
    // removal cannot hit another one.
    m_observers.append({++m_lastObserverId, std::move(observer)});
    return m_lastObserverId;
}

void DataSet::removeObserver(int id)
{
    m_observers.removeIf([id](const auto &o) { return o.first == id; });
}

void DataSet::announce(Change change)
{
    // An observer may remove itself (or others) while it runs.
    const auto observers = m_observers;
    for (const auto &o : observers)
        if (o.second)
            o.second(change);
}

// Rebuilds the view and moves m_current to the given stored row, or to the first visible row if
// that one is hidden or the argument is -1. The argument is an index into m_rows, not a view
// position.
void DataSet::applyFilter(int currentStored)
{
    m_view.clear();
    m_viewActive = m_filtered && m_filter;
    if (!m_viewActive) {
        m_current = currentStored >= 0 ? currentStored : (m_rows.isEmpty() ? -1 : 0);
        return;
    }
    m_view.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_filter(*this, m_rows[r]))
            m_view.append(r);
    // Stored indexes were appended in rising order, so a binary search works. It returns the first
    // index not below the one sought, which is why equality is tested as well.
    const auto it = std::lower_bound(m_view.cbegin(), m_view.cend(), currentStored);
    if (currentStored >= 0 && it != m_view.cend() && *it == currentStored)
        m_current = static_cast<int>(it - m_view.cbegin());
    else
        m_current = m_view.isEmpty() ? -1 : 0;
}

// Gives a negative, zero or positive result for sorting and locating. Nulls are equal to each
// other and come before any value.
int DataSet::compareValues(const QVariant &a, const QVariant &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int ta = a.metaType().id();
    if (ta == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        // Local times in wall-clock order, as the database orders its timestamps. Comparing
        // them as instants would look up the time zone's offset for both sides of every
        // comparison, which dominated sorting a month of the event log, and would put a row
        // stamped inside the hour summer time skips (no valid moment to Qt) before every other.
        const QDateTime &x = *static_cast<const QDateTime *>(a.constData());
        const QDateTime &y = *static_cast<const QDateTime *>(b.constData());
        if (x.timeSpec() == Qt::LocalTime && y.timeSpec() == Qt::LocalTime && hasReading(x) && hasReading(y)) {
            const qint64 dx = x.date().toJulianDay();
            const qint64 dy = y.date().toJulianDay();
            if (dx != dy)
                return dx < dy ? -1 : 1;
            const int tx = x.time().msecsSinceStartOfDay();
            const int ty = y.time().msecsSinceStartOfDay();
            return tx < ty ? -1 : (tx > ty ? 1 : 0);
        }
    }
    // Text on either side makes both compare as text, through the comparison function if one is
    // set.
    if (ta == QMetaType::QString || b.metaType().id() == QMetaType::QString) {
        const QString sa = a.toString();
        const QString sb = b.toString();
        return m_compare ? m_compare(sa, sb) : sa.compare(sb);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    if (o == QPartialOrdering::Equivalent)
        return 0;
    // Unordered pairs (an integer and a double of other kinds) compare as numbers.
    bool okA = false;
    bool okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    return a.toString().compare(b.toString());
}

// Reorders the stored rows themselves, with their calculated values, so hidden rows are sorted
// too. Both ways are stable: rows equal in this column keep their order, which lets sorting by one
// column and then another give groups ordered within.
void DataSet::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size() || m_rows.isEmpty())
        return;
    const int currentStored = storedRow(m_current);
    // The index of the current row means nothing once the rows move, so its cells are kept and
    // looked up again afterwards.
    const QVariantList current = currentStored >= 0 ? m_rows[currentStored] : QVariantList();
    // A column of local date-times (the usual order of a log) sorts by one wall-clock key per
    // row, in the order compareValues gives, instead of taking both dates apart at every one of
    // the n log n comparisons.
    std::vector<qint64> keys;
    keys.reserve(size_t(m_rows.size()));
    for (const QVariantList &row : std::as_const(m_rows)) {
        const QVariant &v = row[column];
        // One value that gives no key, such as a null, ends the collection. The list is then
        // shorter than the rows, and the general comparison below sorts the whole column instead.
        if (v.metaType().id() != QMetaType::QDateTime)
            break;
        const QDateTime &dt = *static_cast<const QDateTime *>(v.constData());
        if (dt.timeSpec() != Qt::LocalTime || !hasReading(dt))
            break;
        // The time of day stays below the 86400000 milliseconds of a day, so the day decides first
        // and the time only within it.
        keys.push_back(dt.date().toJulianDay() * qint64(86400000) + dt.time().msecsSinceStartOfDay());
    }
    if (keys.size() == size_t(m_rows.size())) {
        std::vector<int> byKey(keys.size());
        for (size_t i = 0; i < byKey.size(); ++i)
            byKey[i] = int(i);
        std::stable_sort(byKey.begin(), byKey.end(), [&](int x, int y) {
            // Descending swaps the comparison instead of reversing the result, which would turn
            // round the order of equal rows.
            return order == Qt::AscendingOrder ? keys[size_t(x)] < keys[size_t(y)] : keys[size_t(x)] > keys[size_t(y)];
        });
        QList<QVariantList> sorted;
        sorted.reserve(m_rows.size());
        // Each index occurs once in byKey, so each row is moved out exactly once.
        for (int i : byKey)
            sorted.append(std::move(m_rows[i]));
        m_rows = std::move(sorted);
    } else {
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &x, const QVariantList &y) {
            const int c = compareValues(x[column], y[column]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }
    // The rows that pass are the same ones, in the new order.
    applyFilter(currentStored >= 0 ? static_cast<int>(m_rows.indexOf(current)) : -1);
}

// The field must exist, so this works only while the fields are loaded; closing or reopening drops
// the pattern.
bool DataSet::setFieldDisplayFormat(const QString &field, const QString &pattern)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    m_fields[column].displayFormat = pattern;
    return true;
}

QString DataSet::displayText(int row, int column) const
{
    // A row or column out of range gives an empty value here and returns below, so the index into
    // m_fields is valid after the null test.
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    const QString &own = m_fields[column].displayFormat;
    // The field's own pattern comes first. Types it cannot format, such as text, leave the switch
    // and go on to the set's general formats.
    if (!own.isEmpty()) {
        switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return FormatDateTime(own, TDateTime::fromQDateTime(v.toDateTime()));
        case QMetaType::QDate:
            // The pattern function takes a date with a time, so a plain date is given the start of
            // its day.
            return FormatDateTime(own, TDateTime::fromQDateTime(v.toDate().startOfDay()));
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            return FormatDateTime(own, TDateTime::encodeTime(t.hour(), t.minute(), t.second(), t.msec()));
        }
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FormatFloat(own, v.toDouble());
        default:
            break;
        }
    }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        if (!m_formats.dateTime.isEmpty())
            return FormatDateTime(m_formats.dateTime, TDateTime::fromQDateTime(v.toDateTime()));
        break;
    case QMetaType::QDate:
        if (!m_formats.date.isEmpty())
            return FormatDateTime(m_formats.date, TDateTime::fromQDateTime(v.toDate().startOfDay()));
        break;
    case QMetaType::QTime:
        if (!m_formats.time.isEmpty()) {
            const QTime t = v.toTime();
            return FormatDateTime(m_formats.time, TDateTime::encodeTime(t.hour(), t.minute(), t.second(), t.msec()));
        }
        break;
    // The general number format covers only floating-point values; integers print plain unless
    // their field has its own pattern.
    case QMetaType::Double:
    case QMetaType::Float:
        if (!m_formats.number.isEmpty())
            return FormatFloat(m_formats.number, v.toDouble());
        break;
    default:
        break;
    }
    return v.toString();
}
