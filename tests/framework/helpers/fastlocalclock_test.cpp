/*
 * Checks that the fast conversion from UTC milliseconds gives the same local time as Qt's full
 * conversion around the summer-time changes, and that its now() stays within a second of the
 * system clock. The fixture sets the process to Europe/Warsaw before each test, so results do not
 * depend on the machine's own zone.
 */
#include "framework/helpers/fastlocalclock.h"

#include "framework/helpers/tmytime.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs the test in a zone with summer time, and puts the process's zone back afterwards.
class FastLocalClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // whether TZ existed is kept separately.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Warsaw");
        ::tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        ::tzset();
    }

    static qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
    }

private:
    bool m_hadTz = false;
    QByteArray m_oldTz;
};

TEST_F(FastLocalClockTest, MatchesTheFullLocalConversionAcrossSummerTime)
{
    struct Case
    {
        const char *name;
        qint64 utc;
    };
    const Case cases[] = {
        {"winter", utcMs(2026, 1, 5, 7, 0, 0, 0)},
        {"last ms before summer time", utcMs(2026, 3, 29, 0, 59, 59, 999)},
        {"first ms of summer time", utcMs(2026, 3, 29, 1, 0, 0, 0)},
        {"last ms of summer time", utcMs(2026, 10, 25, 0, 59, 59, 999)},
        {"the repeated hour", utcMs(2026, 10, 25, 1, 30, 0, 500)},
        {"back in summer", utcMs(2026, 7, 1, 12, 0, 0, 1)},
        {"a leap day", utcMs(2028, 2, 29, 23, 59, 59, 999)},
    };
    // One clock serves all the cases, so an offset kept from one must not leak into the next:
    // 00:59:59.999 UTC on 29 March is 01:59:59.999 local, and one millisecond later it is 03:00.
    const FastLocalClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TDateTime expected = TDateTime::fromQDateTime(QDateTime::fromMSecsSinceEpoch(c.utc));
        EXPECT_EQ(clock.fromUtcMs(c.utc).days(), expected.days());
        // A second call takes the kept offset.
        EXPECT_EQ(clock.fromUtcMs(c.utc).days(), expected.days());
    }
}

TEST_F(FastLocalClockTest, AgreesWithTheSystemClock)
{
    const FastLocalClock clock;
    const int apart = Tmytime::SekundOdDo(Clock::system().now(), clock.now());
    EXPECT_LE(std::abs(apart), 1);
}

} // namespace
