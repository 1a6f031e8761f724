#include "framework/sql/dataset.h"

#include "framework/helpers/delphiformat.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace {

QSqlDatabase connectionOf(const QString &name)
{
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name, false);
}

QString paramKey(const QString &name)
{
    return (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toLower();
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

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
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            out += QStringView(sql).sliced(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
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
    Params byKey;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        byKey.insert(paramKey(it.key()), it.value());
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
    for (const QString &name : names)
        q.addBindValue(byKey.value(name));
    return true;
}

bool DataSet::prepareBound(QSqlQuery &q, const QString &sql)
{
    q.setForwardOnly(true);
    return bindParams(q, sql, m_params, &m_lastError);
}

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
    const int stored = rec.count();
    while (q.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < stored; ++i)
            row.append(q.value(i));
        for (qsizetype i = 0; i < m_calculated.size(); ++i)
            row.append(QVariant());
        m_rows.append(std::move(row));
    }
    if (q.lastError().isValid()) {
        m_lastError = q.lastError().text();
        m_fields.clear();
        m_rows.clear();
        return false;
    }
    // Ends the read: everything the grid needs is in memory now.
    q.finish();
    for (int r = 0; r < m_rows.size(); ++r)
        for (qsizetype c = 0; c < m_calculated.size(); ++c)
            m_rows[r][stored + c] = m_calculated[c].second(*this, r);
    m_lastError.clear();
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    return true;
}

qint64 DataSet::serverCount()
{
    // The select may end in a line comment or a terminator; the closing parenthesis must
    // stay outside both.
    QString inner = m_selectSql.trimmed();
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
    m_current = -1;
}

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

bool DataSet::setRecNo(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_current = row;
    return true;
}

void DataSet::first()
{
    m_current = m_rows.isEmpty() ? -1 : 0;
}

void DataSet::last()
{
    m_current = static_cast<int>(m_rows.size()) - 1;
}

bool DataSet::next()
{
    return setRecNo(m_current + 1);
}

bool DataSet::prior()
{
    return setRecNo(m_current - 1);
}

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row][column];
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][column];
        if (!v.isNull() && !value.isNull() && compareValues(v, value) == 0) {
            m_current = r;
            return true;
        }
    }
    return false;
}

int DataSet::compareValues(const QVariant &a, const QVariant &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int ta = a.metaType().id();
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

void DataSet::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size() || m_rows.isEmpty())
        return;
    const QVariantList current = m_current >= 0 ? m_rows[m_current] : QVariantList();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &x, const QVariantList &y) {
        const int c = compareValues(x[column], y[column]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    if (m_current >= 0)
        m_current = static_cast<int>(m_rows.indexOf(current));
}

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
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    const QString &own = m_fields[column].displayFormat;
    if (!own.isEmpty()) {
        switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return FormatDateTime(own, TDateTime::fromQDateTime(v.toDateTime()));
        case QMetaType::QDate:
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
