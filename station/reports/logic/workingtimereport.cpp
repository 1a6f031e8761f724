#include "station/reports/logic/workingtimereport.h"

#include "framework/helpers/tmytime.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace {

struct Sums
{
    qint32 c = 0;
    qint32 time = 0;
    qint32 time_mp = 0;
    qint32 time_none = 0;
};

// A sum as the hourly-data reader gives it: NULL (no rows) is 0, beyond 32 bits it is held at
// the limit.
qint32 saturated(const QVariant &v)
{
    const qint64 x = v.isNull() ? 0 : v.toLongLong();
    return qint32(std::clamp<qint64>(x, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Every machine's sums over the period in one grouped read: the same sums the hourly-data
// reader makes for one machine at a time (period ends included, all shifts), without a
// statement per machine. With no range every hourly row counts.
bool readSums(const QString &connectionName, const WorkingTimeReport::Range &range, std::map<int, Sums> *out,
              QString *error)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        *error = u"brak połączenia z bazą danych"_s;
        return false;
    }
    QString sql = u"select sv, sum(d_l), sum(d_time), sum(d_tmp), sum(d_none) from raporth"_s;
    if (range.active)
        sql += u" where czas >= :day and czas < :day2"_s;
    sql += u" group by sv"_s;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok && range.active) {
        q.bindValue(u":day"_s, range.start.toQDateTime());
        q.bindValue(u":day2"_s, range.stop.stopBound());
    }
    ok = ok && q.exec();
    while (ok && q.next()) {
        if (!q.value(0).isNull())
            (*out)[q.value(0).toInt()] = {saturated(q.value(1)), saturated(q.value(2)), saturated(q.value(3)),
                                          saturated(q.value(4))};
    }
    if (!ok || q.lastError().isValid()) {
        *error = q.lastError().text();
        out->clear();
        return false;
    }
    // The read's transaction ends here, not with the next statement.
    q.finish();
    return true;
}

} // namespace

WorkingTimeReport::WorkingTimeReport()
{
    m_table.GAddStr(u"maszyna"_s, 100, u"Maszyna"_s, 200);
    m_table.GAddStr(u"cm"_s, 100, u"Cykle maszynowe"_s, 80);
    m_table.AddInt(u"cm_i"_s);
    m_table.GAddStr(u"t_p"_s, 100, u"Czas Pracy"_s, 110);
    m_table.AddInt(u"t_p_i"_s);
    m_table.GAddStr(u"t_mp"_s, 100, u"Czas Mikropostojów"_s, 110);
    m_table.AddInt(u"t_mp_i"_s);
    m_table.GAddStr(u"t_n"_s, 100, u"Czas Nieoznaczony"_s, 110);
    m_table.AddInt(u"t_n_i"_s);
    m_table.CreateDS();
}

std::vector<WorkingTimeReport::Machine> WorkingTimeReport::machines(const std::array<qint32, 65> &kolejnosc,
                                                                    const KonfigNadzorcow &konfig,
                                                                    bool includeEventMode)
{
    std::vector<Machine> out;
    for (int position = 1; position <= 64; ++position) {
        const int sv = kolejnosc[size_t(position)];
        if (sv < 1 || sv > 64)
            continue;
        const TPPNadzorca &n = konfig[size_t(sv)];
        if (includeEventMode || n.MODE == 0 || n.MODE == 1)
            out.push_back({sv, n.nazwa});
    }
    return out;
}

WorkingTimeReport::Status WorkingTimeReport::load(const QString &connectionName, const std::vector<Machine> &machines,
                                                  const Range &range)
{
    m_table.ResetDS();
    m_message.clear();

    std::map<int, Sums> sums;
    QString error;
    if (!readSums(connectionName, range, &sums, &error)) {
        m_message = ReadFailedText + error;
        return Status::ReadFailed;
    }
    for (const Machine &m : machines) {
        // A machine without hours in the period has nothing to sum: zeros, as an empty sum reads.
        const auto found = sums.find(m.sv);
        const Sums s = found == sums.end() ? Sums{} : found->second;
        m_table.Append();
        m_table.SStr(u"maszyna"_s, m.nazwa);
        m_table.SInt(u"cm_i"_s, s.c);
        m_table.SStr(u"cm"_s, QString::number(s.c));
        m_table.SInt(u"t_p_i"_s, s.time);
        m_table.SStr(u"t_p"_s, Tmytime::SecTcDGM2(s.time));
        m_table.SInt(u"t_mp_i"_s, s.time_mp);
        m_table.SStr(u"t_mp"_s, Tmytime::SecTcDGM2(s.time_mp));
        m_table.SInt(u"t_n_i"_s, s.time_none);
        m_table.SStr(u"t_n"_s, Tmytime::SecTcDGM2(s.time_none));
    }
    m_table.DSNawigate(1);
    return Status::Loaded;
}
