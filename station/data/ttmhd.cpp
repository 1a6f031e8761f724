/*
 * Sums the hourly rows of a period with one select and puts the totals into DOUT. Callers set the
 * period and filters first, then call GetData, which clears the old totals before reading.
 */
#include "station/data/ttmhd.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// NULL becomes 0, and 3,000,000,000 is held at 2,147,483,647.
qint32 saturated(const QVariant &v)
{
    const qint64 x = v.isNull() ? 0 : v.toLongLong();
    if (x > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (x < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(x);
}

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. A value outside 32 bits gives 0, not
// the limit.
qint32 roundedHalfEven(float x)
{
    const double r = std::nearbyint(static_cast<double>(x));
    if (!std::isfinite(r) || r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
        return 0;
    return static_cast<qint32>(r);
}

} // namespace

TTMHD::TTMHD(const QString &connectionName) : m_connection(connectionName) {}

void TTMHD::reset_out()
{
    DOUT.c = 0;
    DOUT.cg = 0.0f;
    DOUT.rcount = 0;
    DOUT.time = 0;
    DOUT.time_mp = 0;
    DOUT.time_none = 0;
}

bool TTMHD::GetData()
{
    reset_out();
    // reset_out leaves cgi alone, so it is cleared here.
    DOUT.cgi = 0;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return false;

    QStringList lines{
        QStringLiteral("select sum(d_l)as c, sum(d_g) as cg, sum(d_time) as dt ,sum(d_tmp) as tmp ,sum(d_none)as tnone "),
        QStringLiteral("from raporth where  czas>= :day  and czas < :day2")};
    if (zmiana != 0)
        lines << QStringLiteral("and z=:z");
    if (nrsv != 0)
        lines << QStringLiteral("and sv=:sv");

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(lines.join(QLatin1Char('\n'))))
        return false;
    q.bindValue(QStringLiteral(":day"), time_start.toQDateTime());
    q.bindValue(QStringLiteral(":day2"), time_stop.stopBound());
    // The filters are bound under the same conditions that added their placeholders.
    if (zmiana != 0)
        q.bindValue(QStringLiteral(":z"), int(zmiana));
    if (nrsv != 0)
        q.bindValue(QStringLiteral(":sv"), nrsv);
    // Sums without grouping return one row even for an empty period, so a missing row means
    // failure.
    if (!q.exec() || !q.next())
        return false;

    DOUT.c = saturated(q.value(0));
    DOUT.cg = q.value(1).isNull() ? 0.0f : static_cast<float>(q.value(1).toDouble());
    DOUT.cgi = roundedHalfEven(DOUT.cg);
    DOUT.time = saturated(q.value(2));
    DOUT.time_mp = saturated(q.value(3));
    DOUT.time_none = saturated(q.value(4));
    // The read's transaction ends with the statement instead of staying open until the next call.
    q.finish();
    return true;
}
