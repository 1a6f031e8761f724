#include "framework/helpers/fastlocalclock.h"

#include <ctime>

namespace {

constexpr qint64 MsPerDay = 86400000;
// 1970-01-01 counted in days from 1899-12-30.
constexpr qint64 UnixEpochDays = 25569;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The zone as the process last loaded it: no tzset here, since with TZ unset glibc's tzset
// re-reads the zone file and allocates on every call. The main thread's local-time conversions
// reload the zone, so a changed system zone still reaches the engine.
qint32 lookUpOffsetSeconds(qint64 utcMs)
{
    const time_t t = time_t(floorDiv(utcMs, 1000));
    tm local{};
    if (!::localtime_r(&t, &local))
        return 0;
    return qint32(local.tm_gmtoff);
}

} // namespace

FastLocalClock::FastLocalClock()
{
    // The first local-time lookup loads the zone; done here, so no engine pass pays for it.
    ::tzset();
    now();
}

TDateTime FastLocalClock::now() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return fromUtcMs(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

TDateTime FastLocalClock::fromUtcMs(qint64 utcMs) const
{
    const quint32 minute = quint32(floorDiv(utcMs, 60000));
    quint64 cache = m_offsetCache.load(std::memory_order_relaxed);
    if (quint32(cache >> 32) != minute) {
        cache = (quint64(minute) << 32) | quint32(lookUpOffsetSeconds(utcMs));
        m_offsetCache.store(cache, std::memory_order_relaxed);
    }
    const qint64 localMs = utcMs + qint64(qint32(quint32(cache))) * 1000;
    const qint64 day = floorDiv(localMs, MsPerDay);
    // Whole days plus the time of day, as TDateTime::encode builds them, so both give the same value.
    return TDateTime(double(day + UnixEpochDays) + double(localMs - day * MsPerDay) / TDateTime::MSecsPerDay);
}
