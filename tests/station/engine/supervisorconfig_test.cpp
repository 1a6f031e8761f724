#include "station/engine/supervisorconfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TPPNadzorca record(quint16 we, bool notwe)
{
    TPPNadzorca n;
    n.Use = true;
    n.we = we;
    n.notwe = notwe;
    n.nazwa = QStringLiteral("Maszyna %1").arg(we);
    return n;
}

} // namespace

TEST(SupervisorConfig, UpdatePublishesACopyAndLeavesHeldSnapshotsAlone)
{
    SupervisorConfig config;
    KonfigNadzorcow konfig{};
    konfig[1] = record(1, false);
    konfig[2] = record(2, false);
    config.publish(konfig);

    const auto before = config.snapshot();
    config.update(2, record(9, true));
    const auto after = config.snapshot();

    EXPECT_EQ((*before)[2], record(2, false)); // a pass in progress keeps its whole old record
    EXPECT_EQ((*after)[2], record(9, true));
    EXPECT_EQ((*after)[1], record(1, false)); // the other records are carried over

    config.update(0, record(5, true));
    config.update(65, record(5, true));
    EXPECT_EQ(config.snapshot(), after);
}

TEST(SupervisorConfig, AReplacedCopyIsFreedByTheNextPublishNotByItsLastReader)
{
    SupervisorConfig config;
    auto held = config.snapshot();
    std::weak_ptr<const KonfigNadzorcow> watch = held;

    config.update(1, record(1, false));
    held.reset(); // the engine lets go of the old copy...
    EXPECT_FALSE(watch.expired()) << "...but must not be the one to free it";

    config.update(1, record(2, false));
    EXPECT_TRUE(watch.expired());
}

// The engine must see each record either wholly old or wholly new: here `we` and `notwe` are
// always changed together, so a snapshot with we == 7 must have notwe set.
TEST(SupervisorConfig, ReadersNeverSeeAHalfWrittenRecord)
{
    SupervisorConfig config;
    config.update(5, record(3, false));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};

    std::thread engine([&] {
        while (!stop.load()) {
            const auto konfig = config.snapshot();
            const TPPNadzorca &n = (*konfig)[5];
            if ((n.we == 7) != n.notwe)
                ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 2000; ++i)
        config.update(5, i % 2 ? record(7, true) : record(3, false));
    while (reads.load() == 0)
        std::this_thread::yield();
    stop = true;
    engine.join();

    EXPECT_EQ(torn.load(), 0);
}
