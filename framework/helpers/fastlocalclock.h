// A wall clock cheap enough for the engine's 1-ms loop: kernel time plus a UTC offset looked up once a minute.
#pragma once

#include "framework/helpers/clock.h"

#include <QtGlobal>

#include <atomic>

// A full local-time conversion costs microseconds and allocates where the time zone comes from
// the system's zone file (glibc re-reads the file at every conversion); the offset only changes
// at the turn of a minute, so it is looked up once per minute and kept. Safe to call from any
// thread; after construction it never allocates.
class FastLocalClock final : public Clock
{
public:
    FastLocalClock();
    TDateTime now() const override;

    // The local date-time of a UTC instant in milliseconds since 1970-01-01.
    TDateTime fromUtcMs(qint64 utcMs) const;

private:
    // The UTC minute the offset belongs to (high 32 bits) and the offset in seconds (low 32 bits).
    mutable std::atomic<quint64> m_offsetCache{~quint64(0)};
};
