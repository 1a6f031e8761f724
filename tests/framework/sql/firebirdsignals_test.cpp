// A SIGTERM must leave the database connections to the program's own shutdown.
#include "framework/sql/firebirdsignals.h"

#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> received{0};

void countSignal(int)
{
    received.fetch_add(1);
}

TEST(FirebirdSignals, ConnectionsStayUsableAfterSigterm)
{
    // The program's own handler, there before the database library adds its own.
    struct sigaction ours {};
    ours.sa_handler = countSignal;
    sigemptyset(&ours.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &ours, nullptr), 0);

    TestDatabase database;
    ASSERT_TRUE(keepDatabaseConnectionsOnSignals());
    ::raise(SIGTERM);
    // The library's shutdown runs on a thread of its own: give it time to act if it would.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    EXPECT_GE(received.load(), 1);

    QSqlQuery q(database.db());
    ASSERT_TRUE(q.exec(QStringLiteral("insert into log_ev (sv, mode, ev) values (0, 20, 'po sygnale')")));
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from log_ev")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

} // namespace
