// The one seam through which code reads the current date-time, so tests can drive time.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <atomic>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual TDateTime now() const = 0;

    // The wall clock (local time).
    static const Clock &system();
};

// A clock that stands still until told to move; safe to read from any thread.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(TDateTime start = TDateTime::encode(2026, 1, 5, 8, 0, 0)) : m_days(start.days()) {}
    TDateTime now() const override { return TDateTime(m_days.load(std::memory_order_acquire)); }
    void set(TDateTime t) { m_days.store(t.days(), std::memory_order_release); }
    void advanceSeconds(double seconds) { set(TDateTime(now().days() + seconds / TDateTime::SecondsPerDay)); }
    void advanceMs(double ms) { advanceSeconds(ms / 1000.0); }

private:
    std::atomic<double> m_days;
};
