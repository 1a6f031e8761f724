// Pinning the local time zone names the zone file once and changes no local time.
#include "framework/helpers/localtimezone.h"

#include "tests/support/scopedenv.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Instants of local wall-clock times across a year, as a query's timestamps become.
QList<qint64> instants()
{
    QList<qint64> out;
    for (int month = 1; month <= 12; ++month)
        out << QDateTime(QDate(2026, month, 15), QTime(2, 30, 0, 999)).toMSecsSinceEpoch();
    return out;
}

TEST(LocalTimeZone, PinNamesTheZoneFileWhenTzIsUnsetAndKeepsEveryLocalTime)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "no /etc/localtime on this system";
    // Whatever TZ the test runs under comes back afterwards; the pin starts from none.
    ScopedEnv restore("TZ", qgetenv("TZ"));
    qunsetenv("TZ");
    tzset();
    const QList<qint64> before = instants();
    LocalTimeZone::pin();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(instants(), before);
}

TEST(LocalTimeZone, PinLeavesATzAlreadySet)
{
    ScopedEnv set("TZ", QByteArray("Europe/Warsaw"));
    LocalTimeZone::pin();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Warsaw"));
}

} // namespace
