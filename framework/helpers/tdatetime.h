// The station's date-time: days since 1899-12-30 as a double, local time, time of day as the fraction.
#pragma once

#include <QDateTime>

#include <compare>
#include <stdexcept>

// Raised when date or time parts name no existing moment (month 13, 30 February, hour 25).
class EInvalidDate : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : m_days(days) {}

    constexpr double days() const { return m_days; }

    static bool isValidDate(int year, int month, int day);
    static bool isValidTime(int hour, int minute, int second, int msec);
    // Throw EInvalidDate when the parts name no such date or time.
    static TDateTime encodeDate(int year, int month, int day);
    static TDateTime encodeTime(int hour, int minute, int second = 0, int msec = 0);
    static TDateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);

    static TDateTime now();
    static TDateTime today();
    static TDateTime fromQDateTime(const QDateTime &dt);
    // Whole milliseconds of local time, a part of one dropped. A reading the clock skips (the hour
    // summer time jumps over) is the first moment after the skip: Qt makes an invalid QDateTime
    // of the reading itself, which the database driver binds as NULL wherever a parameter may be
    // NULL.
    QDateTime toQDateTime() const;
    // The first whole millisecond after this moment's own, as toQDateTime gives it: the bound of
    // a range that stops at this moment, compared as "czas < :stop". The database keeps tenths of
    // a millisecond, so a row stamped 23:59:59.9995 lies past the day's last whole millisecond yet
    // inside a range that stops at the end of that day. A stop on the database's last day binds
    // that day's last millisecond, the last bound Firebird takes.
    QDateTime stopBound() const;

    struct Parts
    {
        int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;
    };
    Parts decode() const;
    int year() const { return decode().year; }
    int month() const { return decode().month; }
    int day() const { return decode().day; }
    int hour() const { return decode().hour; }
    int minute() const { return decode().minute; }
    int second() const { return decode().second; }
    // 1 = Sunday .. 7 = Saturday.
    int dayOfWeek() const;

    TDateTime datePart() const;
    TDateTime timePart() const;

    static constexpr int monthDays(int year, int month)
    {
        constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12)
            return 0;
        return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
    }
    static constexpr bool isLeapYear(int year)
    {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }

    constexpr TDateTime operator+(double days) const { return TDateTime(m_days + days); }
    constexpr TDateTime operator-(double days) const { return TDateTime(m_days - days); }
    constexpr double operator-(TDateTime other) const { return m_days - other.m_days; }
    constexpr auto operator<=>(const TDateTime &) const = default;

    static constexpr double SecondsPerDay = 86400.0;
    static constexpr double MSecsPerDay = 86400000.0;

private:
    double m_days = 0.0;
};
