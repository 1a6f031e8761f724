#include "framework/sql/firebirdsignals.h"

#include <ibase.h>

namespace {
// Asked before the library shuts down; a non-zero answer cancels a shutdown that a signal
// started, and lets every other (the exit of the process) go ahead.
int refuseSignalShutdown(const int reason, const int /*mask*/, void * /*arg*/)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}
} // namespace

bool keepDatabaseConnectionsOnSignals()
{
    static const bool registered = [] {
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
        return !(status[0] == 1 && status[1] != 0);
    }();
    return registered;
}
