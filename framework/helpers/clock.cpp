#include "framework/helpers/clock.h"

#include "framework/helpers/fastlocalclock.h"

const Clock &Clock::system()
{
    // Cheap enough for the engine's 1-ms loop, and the same local time as Qt's conversion.
    static const FastLocalClock clock;
    return clock;
}
