// Runs one scope in a named time zone and puts the process's zone back after it: TZ set and the C
// library told, since Qt's local time goes through it.
#pragma once

#include "tests/support/scopedenv.h"

#include <QByteArray>

#include <ctime>
#include <optional>

class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone)
    {
        m_tz.emplace("TZ", QByteArray(zone));
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        m_tz.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::optional<ScopedEnv> m_tz;
};
