// The machine list's edits: moves, inserts, removals and the fill with every supervisor in use.
#include "station/app/machinelist.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// A list whose first positions hold the given numbers, the rest empty.
MachineList listOf(const std::vector<qint32> &head)
{
    MachineList list;
    // Vector index 0 goes to position 1, so {5, 6, 7} fills positions 1 to 3. The remaining
    // positions keep what a new list holds, which the comparisons with padded() expect to be 0.
    for (size_t i = 0; i < head.size(); ++i)
        list.set(int(i) + 1, head[i]);
    return list;
}

// Reads the whole list through at(), so a stray change far from the edited position also fails a
// comparison. Position p ends up at index p - 1.
std::vector<qint32> positions(const MachineList &list)
{
    std::vector<qint32> out;
    for (int p = 1; p <= MachineList::Positions; ++p)
        out.push_back(list.at(p));
    return out;
}

// Fills up with 0, the value of an empty position, to the full list length. A longer head would be
// cut by the resize without notice.
std::vector<qint32> padded(std::vector<qint32> head)
{
    head.resize(MachineList::Positions, 0);
    return head;
}

struct EditCase
{
    const char *name;
    std::vector<qint32> before; // positions 1..n, the rest empty
    std::function<int(MachineList &)> edit;
    std::vector<qint32> after;
    // The position the edit returns: 2 after moveUp(3), and the unchanged argument when nothing
    // could move.
    int currentAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each value tells where it started: 163 came from position 63 and 164 from position 64, so a
// shift by one is visible in the numbers.
MachineList fullList()
{
    MachineList list;
    for (int p = 1; p <= MachineList::Positions; ++p)
        list.set(p, p + 100);
    return list;
}

class MachineListEdit : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(MachineListEdit, ChangesThePositionsAndSaysWhereTheEntryWent)
{
    const EditCase &c = GetParam();
    MachineList list = listOf(c.before);
    EXPECT_EQ(c.edit(list), c.currentAfter);
    EXPECT_EQ(positions(list), padded(c.after));
}

// Empty positions take part in edits like any other: moveDown(3) on {5, 6, 7} swaps the 7 with the
// 0 below it and gives {5, 6, 0, 7}. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, MachineListEdit,
    ::testing::Values(
        EditCase{"UpSwapsWithTheOneAbove", {5, 6, 7}, [](MachineList &l) { return l.moveUp(3); }, {5, 7, 6}, 2},
        EditCase{"UpAtOneDoesNothing", {5, 6, 7}, [](MachineList &l) { return l.moveUp(1); }, {5, 6, 7}, 1},
        EditCase{"DownSwapsWithTheOneBelow", {5, 6, 7}, [](MachineList &l) { return l.moveDown(1); }, {6, 5, 7}, 2},
        EditCase{"DownMovesAnEntryIntoAnEmptyPosition", {5, 6, 7}, [](MachineList &l) { return l.moveDown(3); },
                 {5, 6, 0, 7}, 4},
        EditCase{"InsertMakesRoomAndShiftsDown", {5, 6, 7}, [](MachineList &l) { return l.insertAt(2); },
                 {5, 0, 6, 7}, 2},
        EditCase{"RemoveAtOneShiftsEveryEntryUp", {5, 6, 7}, [](MachineList &l) { return l.removeAt(1); }, {6, 7},
                 1},
        EditCase{"PositionOutsideTheListDoesNothing", {5, 6, 7},
                 [](MachineList &l) {
                     // The arguments lie on both sides of the valid range 1 to 64. Only the last
                     // call's result reaches the check; the others are covered by the unchanged
                     // positions.
                     l.moveUp(0);
                     l.moveDown(65);
                     l.insertAt(-1);
                     l.set(65, 9);
                     return l.removeAt(65);
                 },
                 {5, 6, 7}, 65}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MachineListEnds, LastPositionStaysInTheListOfSixtyFour)
{
    struct Case
    {
        const char *name;
        std::function<int(MachineList &)> edit;
        qint32 at63;
        qint32 at64;
    };
    // An insert at 1 moves 162 to position 63 and 163 to 64, and 164 falls off the end. A removal
    // at 1 moves 164 up to 63 and leaves 0 behind it.
    const Case cases[] = {
        {"down at 64 does nothing", [](MachineList &l) { return l.moveDown(64); }, 163, 164},
        {"insert at 64 empties it", [](MachineList &l) { return l.insertAt(64); }, 163, 0},
        {"insert at 1 drops the entry at 64", [](MachineList &l) { return l.insertAt(1); }, 162, 163},
        {"remove at 1 empties 64", [](MachineList &l) { return l.removeAt(1); }, 164, 0},
        {"up at 64 swaps with 63", [](MachineList &l) { return l.moveUp(64); }, 164, 163},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new full list for each case, so that no edit builds on the one before.
        MachineList list = fullList();
        c.edit(list);
        EXPECT_EQ(list.at(63), c.at63);
        EXPECT_EQ(list.at(64), c.at64);
    }
    MachineList list = fullList();
    list.insertAt(1);
    EXPECT_EQ(list.at(1), 0);
    EXPECT_EQ(list.at(2), 101);
}

TEST(MachineListFill, TakesEverySupervisorInUseInNumberOrderWhateverTheListHeld)
{
    KonfigNadzorcow konfig{};
    // Given out of order on purpose: the result must follow the supervisor numbers.
    for (int sv : {12, 3, 7})
        konfig[size_t(sv)].Use = true;
    // Slot 0 is never a supervisor, even when its record says so.
    konfig[0].Use = true;
    // Starting from a full list shows that the old entries are cleared and not just overwritten at
    // the front.
    MachineList list = fullList();
    list.fillWithActive(konfig);
    EXPECT_EQ(positions(list), padded({3, 7, 12}));

    list.fillWithActive(KonfigNadzorcow{});
    EXPECT_EQ(positions(list), padded({}));
}

TEST(MachineListOrder, RoundTripsPositionsAndLeavesEntryZeroAlone)
{
    // The array has 65 entries so that its index equals the position; entry 0 belongs to no
    // position.
    std::array<qint32, 65> order{};
    order[0] = 99;
    order[1] = 4;
    order[64] = 17;
    order[30] = 70; // not a supervisor number: kept, not silently dropped
    const MachineList list = MachineList::fromOrder(order);
    EXPECT_EQ(list.at(1), 4);
    EXPECT_EQ(list.at(64), 17);

    std::array<qint32, 65> back{};
    back[0] = 55;
    list.toOrder(back);
    // back keeps its own 55 because toOrder() leaves entry 0 alone. Setting the same value here
    // lets the whole arrays be compared, including the 70 at position 30.
    order[0] = 55;
    EXPECT_EQ(back, order);
}

TEST(MachineListLabel, NumberInTwoDigitsThenTheNameAsStored)
{
    KonfigNadzorcow konfig{};
    // Markup characters must come through unescaped, and the Polish letters below unchanged. A
    // supervisor without a name still gets the space after the bracket.
    konfig[3].nazwa = QStringLiteral("Prasa <A&B>");
    konfig[64].nazwa = QStringLiteral("Wtryskarka łąka");
    EXPECT_EQ(MachineList::label(konfig, 3), QStringLiteral("[sv03] Prasa <A&B>"));
    EXPECT_EQ(MachineList::label(konfig, 64), QStringLiteral("[sv64] Wtryskarka łąka"));
    EXPECT_EQ(MachineList::label(konfig, 5), QStringLiteral("[sv05] "));
}

} // namespace
