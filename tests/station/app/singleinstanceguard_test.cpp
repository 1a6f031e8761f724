// The single-instance lock in the program folder.
#include "station/app/singleinstanceguard.h"

#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

TEST(SingleInstanceGuard, SecondCopyIsRefusedUntilTheFirstEnds)
{
    TempFolder home;
    auto first = std::make_unique<SingleInstanceGuard>(home.path());
    EXPECT_TRUE(first->isFirst());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("TARVO RIRA VE Velmar 2012.lock"))));
    {
        SingleInstanceGuard second(home.path());
        EXPECT_FALSE(second.isFirst());
    }
    // The refused copy left the first copy's lock alone.
    EXPECT_TRUE(QFile::exists(home.filePath(SingleInstanceGuard::lockFileName())));
    first.reset();
    SingleInstanceGuard next(home.path());
    EXPECT_TRUE(next.isFirst());
}
