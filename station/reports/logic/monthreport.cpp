#include "station/reports/logic/monthreport.h"

#include "framework/helpers/tdatetime.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/ttzmr.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The window around a shift: from 8 minutes before its start to 4 minutes past its length (the
// end is counted from the window's start), so every hourly row of the shift falls inside; the
// shift filter keeps the neighbours' rows out.
constexpr double WindowBefore = 0.00555555792;
constexpr double WindowAfter = 0.00833333688;

int clamped(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A moment in milliseconds on a scale of its own, the way the database compares timestamps
// (the wall-clock date and time, no time zone).
qint64 instantOf(const QDateTime &t)
{
    return t.date().toJulianDay() * qint64(86400000) + t.time().msecsSinceStartOfDay();
}

// The same scale from the date-time's own parts: a reading the clock skips stays where it reads.
qint64 instantOf(TDateTime t)
{
    const TDateTime::Parts p = t.decode();
    return QDate(p.year, p.month, p.day).toJulianDay() * qint64(86400000)
        + ((p.hour * 60 + p.minute) * 60 + p.second) * qint64(1000) + p.msec;
}

struct HourRow
{
    qint64 at = 0;
    int z = 0;
    qint64 c = 0;
    qint64 time = 0;
    qint64 time_mp = 0;
};

// The machine's hourly rows of the period, both ends included, in time order.
bool readHours(const QString &connectionName, int sv, TDateTime from, TDateTime to, std::vector<HourRow> *rows,
               QString *error)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        *error = QStringLiteral("brak połączenia z bazą danych");
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool ok = q.prepare(QStringLiteral("select czas, z, d_l, d_time, d_tmp from raporth "
                                             "where sv = :sv and czas >= :day and czas < :day2 order by czas")) &&
                    [&] {
                        q.bindValue(QStringLiteral(":sv"), sv);
                        q.bindValue(QStringLiteral(":day"), from.toQDateTime());
                        q.bindValue(QStringLiteral(":day2"), to.stopBound());
                        return q.exec();
                    }();
    if (!ok) {
        *error = q.lastError().text();
        return false;
    }
    // NULLs add nothing, as in a sum; a NULL shift belongs to no shift.
    while (q.next())
        rows->push_back({instantOf(q.value(0).toDateTime()), q.value(1).isNull() ? 0 : q.value(1).toInt(),
                         q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()});
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        rows->clear();
        return false;
    }
    // The read's transaction ends here, not with the next statement.
    q.finish();
    return true;
}

} // namespace

MonthReport::MonthReport()
{
    m_table.GAddStr(QStringLiteral("nrw"), 100, QStringLiteral("Dzień"), 50);
    m_table.GAddStr(QStringLiteral("zmiana"), 100, QStringLiteral("Zmiana"), 90);
    m_table.GAddStr(QStringLiteral("count"), 100, QStringLiteral("Licznik"), 110);
    m_table.SetGridFieldParam(true, true, StoredColor::clBlack);
    m_table.AddInt(QStringLiteral("count_i"));
    m_table.GAddStr(QStringLiteral("t_p"), 100, QStringLiteral("Czas Pracy"), 110);
    m_table.SetGridFieldParam(true, true, StoredColor::clBlack);
    m_table.AddInt(QStringLiteral("t_p_i"));
    m_table.GAddStr(QStringLiteral("t_mp"), 100, QStringLiteral("Czas Mikropostojów"), 110);
    m_table.SetGridFieldParam(true, true, StoredColor::clBlack);
    m_table.AddInt(QStringLiteral("t_mp_i"));
    m_table.CreateDS();
}

void MonthReport::clear()
{
    m_table.ResetDS();
    m_chart = {};
    m_message.clear();
}

void MonthReport::addRow(int day, const QString &label, const Sums &s, bool alwaysCount)
{
    m_table.Append();
    if (day > 0)
        m_table.SStr(QStringLiteral("nrw"), QString::number(day));
    m_table.SStr(QStringLiteral("zmiana"), label);
    if (s.c != 0 || alwaysCount) {
        m_table.SInt(QStringLiteral("count_i"), clamped(s.c));
        m_table.SStr(QStringLiteral("count"), QString::number(clamped(s.c)));
    }
    if (s.time != 0) {
        m_table.SInt(QStringLiteral("t_p_i"), clamped(s.time));
        m_table.SStr(QStringLiteral("t_p"), Tmytime::SecTcDGM(clamped(s.time)));
    }
    if (s.time_mp != 0) {
        m_table.SInt(QStringLiteral("t_mp_i"), clamped(s.time_mp));
        m_table.SStr(QStringLiteral("t_mp"), Tmytime::SecTcDGM(clamped(s.time_mp)));
    }
}

MonthReport::Status MonthReport::load(const QString &connectionName, const TTZMR &shifts, int sv, int year,
                                      int month)
{
    clear();
    if (sv == 0) {
        m_message = NoMachineText;
        return Status::NoMachine;
    }
    if (year < MinYear || year > MaxYear || month < 1 || month > 12)
        return Status::BadPeriod;

    // Scheme 2 has two 12-hour shifts; its windows take the same margins around 12 hours.
    const bool twelveHours = shifts.schemat() == 2;
    const int shiftCount = twelveHours ? 2 : 3;
    const double shiftLength = twelveHours ? 0.5 : 1.0 / 3.0;
    const int days = TDateTime::monthDays(year, month);

    struct Window
    {
        qint64 start = 0;
        qint64 stop = 0;
    };
    std::vector<std::array<Window, 3>> windows(static_cast<size_t>(days));
    // The month's windows reach from before its first day into the day after its last.
    TDateTime first = shifts.PoczatekZmiany(year, month, 1, 1) - WindowBefore;
    TDateTime last = first;
    for (int d = 1; d <= days; ++d)
        for (int s = 1; s <= shiftCount; ++s) {
            const TDateTime start = shifts.PoczatekZmiany(year, month, d, s) - WindowBefore;
            const TDateTime stop = start + shiftLength + WindowAfter;
            windows[size_t(d - 1)][size_t(s - 1)] = {instantOf(start), instantOf(stop)};
            first = std::min(first, start);
            last = std::max(last, stop);
        }

    // One read of the machine's month instead of a statement per shift: the windows are summed
    // here over the same rows, ends included, as the per-window sums would be.
    std::vector<HourRow> hours;
    QString error;
    if (!readHours(connectionName, sv, first, last, &hours, &error)) {
        m_message = ReadFailedText + error;
        return Status::ReadFailed;
    }

    Sums running;
    for (int d = 1; d <= days; ++d) {
        std::array<Sums, 3> shift{};
        bool hasData = false;
        for (int s = 1; s <= shiftCount; ++s) {
            const Window &w = windows[size_t(d - 1)][size_t(s - 1)];
            Sums &z = shift[size_t(s - 1)];
            auto it = std::lower_bound(hours.begin(), hours.end(), w.start,
                                       [](const HourRow &h, qint64 t) { return h.at < t; });
            for (; it != hours.end() && it->at <= w.stop; ++it)
                if (it->z == s) {
                    z.c += it->c;
                    z.time += it->time;
                    z.time_mp += it->time_mp;
                }
            // A shift's sums are held at the 32-bit limit, as the database read gives them.
            z = Sums{clamped(z.c), clamped(z.time), clamped(z.time_mp)};
            hasData = hasData || z.c != 0 || z.time != 0;
        }
        if (!hasData)
            continue;
        Sums day;
        static const QString labels[3] = {QStringLiteral("z1 "), QStringLiteral("z2 "), QStringLiteral("z3 ")};
        for (int s = 0; s < 3; ++s) {
            const Sums &z = shift[size_t(s)];
            addRow(d, labels[s], z, false);
            day.c += z.c;
            day.time += z.time;
            day.time_mp += z.time_mp;
            running.c += z.c;
            running.time += z.time;
            running.time_mp += z.time_mp;
            m_chart[size_t(d - 1)][size_t(s)] = clamped(z.time);
        }
        addRow(d, QStringLiteral("suma zmian "), day, false);
        addRow(d, QStringLiteral("narastająco "), running, true);
        m_table.Append();
    }
    m_table.DSNawigate(1);
    return Status::Loaded;
}

MonthReport::RowLook MonthReport::rowLook(const QString &label)
{
    if (label == QStringLiteral("suma zmian "))
        return {false, 0xB7FFFF, StoredColor::clBlue};
    if (label == QStringLiteral("narastająco "))
        return {false, 0xB7FFFF, 0x0000C6};
    if (!label.isEmpty())
        return {false, 0xE1FFE1, StoredColor::clBlack};
    return {};
}

QStringList MonthReport::chartCategories()
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    return days;
}

QStringList MonthReport::chartLabels(double axisWidth, double labelRoom)
{
    const QStringList days = chartCategories();
    for (const int step : {1, 2, 3, 5, 7, 10, 15}) {
        QStringList shown;
        for (qsizetype d = 0; d < days.size(); d += step)
            shown << days[d];
        // The axis shares its width among its labels and the space before the first.
        if (axisWidth / double(shown.size() + 1) >= labelRoom)
            return shown;
    }
    return {days.first()};
}

StoredColor::TColor MonthReport::seriesColor(int shift)
{
    switch (shift) {
    case 1:
        return 0x00FF00;
    case 2:
        return 0x00BF00;
    case 3:
        return 0x009100;
    default:
        return StoredColor::clBlack;
    }
}
