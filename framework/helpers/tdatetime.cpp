#include "framework/helpers/tdatetime.h"

#include <algorithm>
#include <cmath>

namespace {
// Day number of 1899-12-30 on the proleptic Gregorian calendar that QDate counts in.
constexpr qint64 DayZeroJulianDay = 2415019;

// A negative date-time keeps its time of day as a positive fraction: -1.25 is 1899-12-29 06:00.
// A part of a millisecond counts down, as a clock shows it: a range that ends 100 µs before
// midnight ends at 23:59:59.999 of its own day, and is bound and shown so, never as the next
// day's midnight. A whole millisecond stored as a double may come out a hair below itself (a few
// units in the last place, more the larger the date), so that much is not taken for a fraction.
void split(double value, qint64 &dayNumber, qint64 &msOfDay)
{
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    const double magnitude = std::fabs(value);
    const double ulpMs = (std::nextafter(magnitude, 2.0 * magnitude + 1.0) - magnitude) * TDateTime::MSecsPerDay;
    const double noiseMs = std::max(0.005, 2.0 * ulpMs);
    qint64 ms = static_cast<qint64>(std::floor(fraction * TDateTime::MSecsPerDay + noiseMs));
    qint64 day = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(TDateTime::MSecsPerDay)) {
        // Within the noise of midnight: that midnight, the next calendar day.
        ms -= static_cast<qint64>(TDateTime::MSecsPerDay);
        day += 1;
    }
    dayNumber = day;
    msOfDay = ms;
}

// A local date and time as a moment. Qt makes no valid moment of a reading the clock skipped
// (the spring-forward gap); the first moment after the gap stands for it, the moment from which
// the clock reads later than the reading.
QDateTime localMoment(QDate date, QTime time)
{
    QDateTime moment(date, time);
    if (moment.isValid() || !date.isValid() || !time.isValid())
        return moment;
    // Readings as milliseconds on one scale, the zone left out. No zone is a day off UTC, so the
    // moment lies within a day of the reading; halving finds it to the millisecond.
    const auto readingAt = [](qint64 ms) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
        return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
    };
    constexpr qint64 day = 86'400'000;
    const qint64 reading = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    qint64 earlier = reading - day; // reads before the reading
    qint64 later = reading + day;   // reads after it
    while (later - earlier > 1) {
        const qint64 middle = earlier + (later - earlier) / 2;
        (readingAt(middle) < reading ? earlier : later) = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(later);
}
} // namespace

bool TDateTime::isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= monthDays(year, month);
}

bool TDateTime::isValidTime(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && msec >= 0 && msec < 1000;
}

TDateTime TDateTime::encodeDate(int year, int month, int day)
{
    if (!isValidDate(year, month, day))
        throw EInvalidDate("Nieprawidłowa data");
    return TDateTime(static_cast<double>(QDate(year, month, day).toJulianDay() - DayZeroJulianDay));
}

TDateTime TDateTime::encodeTime(int hour, int minute, int second, int msec)
{
    if (!isValidTime(hour, minute, second, msec))
        throw EInvalidDate("Nieprawidłowy czas");
    return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay);
}

TDateTime TDateTime::encode(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double date = encodeDate(year, month, day).days();
    const double time = encodeTime(hour, minute, second, msec).days();
    // Before the epoch the time of day still counts forward from midnight.
    return TDateTime(date >= 0 ? date + time : date - time);
}

TDateTime TDateTime::now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::today()
{
    return now().datePart();
}

TDateTime TDateTime::fromQDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

// Whole milliseconds, a part of one dropped (see split): a range's stop is never shown as the
// next day's midnight.
QDateTime TDateTime::toQDateTime() const
{
    const Parts p = decode();
    return localMoment(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

QDateTime TDateTime::stopBound() const
{
    const Parts p = decode();
    // One millisecond on in readings of the clock, whatever the zone does at that moment.
    const QDateTime next =
        QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec), Qt::UTC).addMSecs(1);
    // Firebird's timestamps end at 9999-12-31 23:59:59.9999: a bound past that lies outside their
    // range, which the engine may refuse with the whole query. A bound carries whole milliseconds,
    // so a range stopping on that day binds its last one: only a row stamped inside that very
    // millisecond falls outside.
    static const QDate lastStoredDay(9999, 12, 31);
    if (next.date() > lastStoredDay)
        return localMoment(lastStoredDay, QTime(23, 59, 59, 999));
    return localMoment(next.date(), next.time());
}

TDateTime::Parts TDateTime::decode() const
{
    qint64 dayNumber = 0;
    qint64 ms = 0;
    split(m_days, dayNumber, ms);
    Parts p;
    const QDate d = QDate::fromJulianDay(dayNumber + DayZeroJulianDay);
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    return p;
}

int TDateTime::dayOfWeek() const
{
    qint64 dayNumber = 0;
    qint64 ms = 0;
    split(m_days, dayNumber, ms);
    // 1899-12-30 was a Saturday (7).
    const qint64 r = ((dayNumber % 7) + 7) % 7;
    return static_cast<int>((r + 6) % 7) + 1;
}

TDateTime TDateTime::datePart() const
{
    qint64 dayNumber = 0;
    qint64 ms = 0;
    split(m_days, dayNumber, ms);
    return TDateTime(static_cast<double>(dayNumber));
}

TDateTime TDateTime::timePart() const
{
    qint64 dayNumber = 0;
    qint64 ms = 0;
    split(m_days, dayNumber, ms);
    return TDateTime(static_cast<double>(ms) / MSecsPerDay);
}
