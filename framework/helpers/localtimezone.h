// Local times without a look at the time-zone file at every conversion.
#pragma once

namespace LocalTimeZone {

// While TZ is unset, the C library checks /etc/localtime anew (a stat call) at every conversion
// of a local time, and Qt converts one for each date-time made from a date and a time: every
// timestamp a query returns. Naming that same file in TZ lets the library read it once. Call at
// start-up, before other threads run; a TZ already set, or a system without the file, is left
// as it is. A change of the system's time zone then shows after the next start.
void pin();

} // namespace LocalTimeZone
