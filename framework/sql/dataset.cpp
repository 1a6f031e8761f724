#include "framework/sql/dataset.h"

#include "framework/helpers/delphiformat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

DataSet::DataSet(const QString &connectionName) : m_connection(connectionName) {}

bool DataSet::open()
{
    close();
    QSqlDatabase db = m_connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(m_selectSql)) {
        m_lastError = q.lastError().text();
        return false;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(Field{rec.fieldName(i), rec.field(i).metaType(), false});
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

void DataSet::close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_current = -1;
}

void DataSet::addCalculatedField(const QString &name, QMetaType type, CalculatedValue value)
{
    m_calculated.append({Field{name, type, true}, std::move(value)});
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

QString DataSet::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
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
