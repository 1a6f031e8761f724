// A statement that would never end on its own, cancelled from another thread: the thread that
// ran it gets its call back with a failure, and its connection can be used again.
#include "framework/sql/firebirdcancel.h"

#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(FirebirdCancel, AStatementThatDoesNotEndIsCancelledFromAnotherThreadAndTheConnectionLives)
{
    TestDatabase database;
    std::atomic<quint32> attachment{0};
    std::atomic<bool> returned{false};
    QString failure;
    QString afterwards;
    std::thread worker([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("cancelled"));
            db.setDatabaseName(database.filePath());
            db.setUserName(QStringLiteral("SYSDBA"));
            if (db.open()) {
                attachment = firebirdAttachment(db);
                QSqlQuery q(db);
                // Ends only when cancelled.
                if (!q.exec(QStringLiteral("execute block as declare i integer = 0; begin while (1 = 1) do i = i + 1; end")))
                    failure = q.lastError().text();
                returned = true;
                QSqlQuery again(db);
                afterwards = again.exec(QStringLiteral("select 1 from rdb$database")) && again.next()
                                 ? again.value(0).toString()
                                 : again.lastError().text();
            } else {
                failure = db.lastError().text();
                returned = true;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cancelled"));
    });
    while (attachment == 0 && !returned)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(attachment.load(), 0u) << failure.toStdString();
    // The statement may not have begun yet (the engine then has nothing to cancel and says so):
    // asked again until it comes back.
    int accepted = 0;
    while (!returned) {
        accepted += cancelFirebirdOperation(attachment) ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    worker.join();
    EXPECT_GE(accepted, 1);
    EXPECT_TRUE(failure.contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) << failure.toStdString();
    EXPECT_EQ(afterwards, QStringLiteral("1"));
}

TEST(FirebirdCancel, NothingToCancelWithoutAnOpenConnection)
{
    EXPECT_EQ(firebirdAttachment(QSqlDatabase()), 0u);
    EXPECT_FALSE(cancelFirebirdOperation(0));
}

} // namespace
