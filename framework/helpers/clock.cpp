#include "framework/helpers/clock.h"

namespace {
class SystemClock final : public Clock
{
public:
    TDateTime now() const override { return TDateTime::now(); }
};
} // namespace

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}
