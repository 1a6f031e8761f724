// The single-instance lock in the program folder.
#include "station/app/singleinstanceguard.h"

#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Constructs guards on fresh temporary folders and checks what each one reports about the lock
// file there. The first test follows a lock through its life: taken, refused to a second guard,
// then free again once its holder is destroyed. The others check the state and the Polish message
// a guard gives when it does not get the lock, telling a live holder from a folder or lock file
// that cannot be used.
TEST(SingleInstanceGuard, SecondCopyIsRefusedUntilTheFirstEnds)
{
    TempFolder home;
    auto first = std::make_unique<SingleInstanceGuard>(home.path());
    EXPECT_TRUE(first->isFirst());
    // The name is spelled out here, so a change to what lockFileName() returns fails the test; the
    // later check goes through the function.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("TARVO RIRA VE Velmar 2012.lock"))));
    {
        // The inner scope runs the refused guard's destructor before the file is looked for again.
        SingleInstanceGuard second(home.path());
        EXPECT_FALSE(second.isFirst());
    }
    // The refused copy left the first copy's lock alone.
    EXPECT_TRUE(QFile::exists(home.filePath(SingleInstanceGuard::lockFileName())));
    // Destroying the holder must free the lock, or the next guard on the same folder would be
    // refused too.
    first.reset();
    SingleInstanceGuard next(home.path());
    EXPECT_TRUE(next.isFirst());
}

// Only a lock a live copy holds keeps this copy out; any other failure names the folder that
// cannot be written, so it is never taken for a running copy.
TEST(SingleInstanceGuard, TellsARunningCopyFromAFolderThatCannotBeWritten)
{
    struct Case
    {
        const char *name;
        // Runs before the guard is constructed. An ASSERT failing inside it leaves only the
        // lambda, so the case still goes on.
        std::function<void(const QString &folder)> prepare;
        QString folderOf; // the folder under the temporary one, "" for itself
        SingleInstanceGuard::State state;
        QString reason;
    };
    const Case cases[] = {
        {"a free folder", [](const QString &) {}, {}, SingleInstanceGuard::State::First, {}},
        {"a folder in the lock file's place",
         [](const QString &folder) { ASSERT_TRUE(QDir().mkpath(folder + SingleInstanceGuard::lockFileName())); }, {},
         SingleInstanceGuard::State::FolderNotWritable, QStringLiteral("w miejscu pliku blokady jest katalog")},
        {"an empty lock file no copy ever finished writing",
         [](const QString &folder) {
             QFile f(folder + SingleInstanceGuard::lockFileName());
             // The file is closed, still with nothing in it, when the local QFile goes out of
             // scope.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         {}, SingleInstanceGuard::State::FolderNotWritable, QStringLiteral("pliku blokady nie można odczytać")},
        {"a program folder that does not exist", [](const QString &) {}, QStringLiteral("brak/"),
         SingleInstanceGuard::State::FolderNotWritable, QStringLiteral("katalog nie istnieje")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        // Plain joining, so both parts must end in a slash: a home of "/tmp/x/" and "brak/" give
        // "/tmp/x/brak/", which nothing creates.
        const QString folder = home.path() + c.folderOf;
        c.prepare(folder);
        SingleInstanceGuard guard(folder);
        EXPECT_EQ(guard.state(), c.state);
        EXPECT_EQ(guard.isFirst(), c.state == SingleInstanceGuard::State::First);
        EXPECT_EQ(guard.lockFilePath(), folder + SingleInstanceGuard::lockFileName());
        if (c.state == SingleInstanceGuard::State::First) {
            EXPECT_EQ(guard.message(), QString());
            continue;
        }
        const QString message = guard.message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Nie można zapisać w katalogu programu: ") + folder + u'\n'))
            << message.toStdString();
        // The reason stands in brackets straight after the full lock path, so a right reason
        // beside a wrong path fails.
        EXPECT_TRUE(message.contains(guard.lockFilePath() + QStringLiteral(" (") + c.reason + u')'))
            << message.toStdString();
    }
}

TEST(SingleInstanceGuard, ASecondCopyIsToldWhichLockKeepsItOut)
{
    TempFolder home;
    SingleInstanceGuard first(home.path());
    ASSERT_TRUE(first.isFirst());
    SingleInstanceGuard second(home.path());
    EXPECT_EQ(second.state(), SingleInstanceGuard::State::AnotherCopyRuns);
    EXPECT_EQ(second.message(), QStringLiteral("Program już działa (plik blokady: ") + home.path()
                                    + SingleInstanceGuard::lockFileName() + u')');
}
