// Update scripts into blocks: separators, kinds, comments, empty lines and the block limit.
#include "framework/dbtools/tfupdatescript.h"

#include <gtest/gtest.h>

namespace {

// Feeds short scripts to TFUpdateScript::compile and reads the resulting ucommands entries
// directly, without a database. The table-driven test builds each script with lines(), checks the
// blocks a case lists, then sweeps the indexes from 0 to MaxBlocks so that a stray block also
// shows up. The other two tests call compile several times on one object, so the order of their
// calls matters: each result is judged against what the preceding script left behind.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

struct Block
{
    // Position in ucommands, with 0 for lines ahead of the first separator. It needs no number in
    // the separator: a bare ## after two others still opens block 3.
    int index;
    // One byte, so 300 (0x12C) is expected as 44 (0x2C) and -01 as 255. Text that is not a number
    // as a whole, such as abc or 1x, gives 0.
    quint8 kind;
    QStringList lines;
};

struct CompileCase
{
    const char *name;
    QStringList script;
    // Every used block; any other block must be unused and without lines.
    std::vector<Block> used;
    // Blocks with a kind but no lines.
    std::vector<std::pair<int, quint8>> emptyKinds;
};

TEST(UpdateScriptCompile, SplitsScriptsIntoBlocks)
{
    const CompileCase cases[] = {
        {"six-line example: comment dropped, two blocks",
         lines({"// dodaje kolumnę", "##001 001", "ALTER TABLE T1", "ADD C1 INTEGER", "##002 002", "UPDATE T1 SET C1 = 0"}),
         {{1, 1, lines({"ALTER TABLE T1", "ADD C1 INTEGER"})}, {2, 2, lines({"UPDATE T1 SET C1 = 0"})}},
         {}},
        {"lines before the first separator stay in block 0",
         lines({"DROP TABLE T1", "##001 003", "SELECT 1 FROM RDB$DATABASE"}),
         {{0, 0, lines({"DROP TABLE T1"})}, {1, 3, lines({"SELECT 1 FROM RDB$DATABASE"})}},
         {}},
        {"no separator: everything in block 0", lines({"UPDATE T1 SET C1 = 1", "", "UPDATE T1 SET C1 = 2"}),
         {{0, 0, lines({"UPDATE T1 SET C1 = 1", "UPDATE T1 SET C1 = 2"})}},
         {}},
        {"comment only at column 1; empty lines dropped, blank lines kept",
         lines({"##001 001", "  // not a comment", "", "   ", "//gone", " ## not a separator"}),
         {{1, 1, lines({"  // not a comment", "   ", " ## not a separator"})}},
         {}},
        {"## twice leaves an empty block that still counts",
         lines({"##001 005", "##002 006", "INSERT INTO T1 VALUES (1)"}), {{2, 6, lines({"INSERT INTO T1 VALUES (1)"})}},
         {{1, 5}}},
        {"a block of only comments and empty lines is unused",
         lines({"##001 001", "// nic", "", "##002 002", "X"}), {{2, 2, lines({"X"})}}, {{1, 1}}},
        {"kinds: low 8 bits, non-numeric, short line, blanks and sign",
         lines({"##001 300", "A", "##002 abc", "B", "##", "C", "##004  12", "D", "##005 -01", "E", "##006 1x", "F",
                "##007 007 trailing text", "G"}),
         {{1, 44, lines({"A"})}, {2, 0, lines({"B"})}, {3, 0, lines({"C"})}, {4, 12, lines({"D"})},
          {5, 255, lines({"E"})}, {6, 0, lines({"F"})}, {7, 7, lines({"G"})}},
         {}},
    };
    for (const CompileCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFUpdateScript u;
        ASSERT_TRUE(u.compile(c.script));
        EXPECT_TRUE(u.refusal().isEmpty());
        // One more than MaxBlocks, because block 0 comes on top of the numbered ones and MaxBlocks
        // itself is a valid index.
        std::vector<bool> expectedUsed(TFUpdateScript::MaxBlocks + 1, false);
        for (const Block &b : c.used) {
            expectedUsed[b.index] = true;
            EXPECT_TRUE(u.ucommands[b.index].used) << b.index;
            EXPECT_EQ(u.ucommands[b.index].kind, b.kind) << b.index;
            EXPECT_EQ(u.ucommands[b.index].lines, b.lines) << b.index;
        }
        // The separator alone sets the kind. These indexes stay out of expectedUsed, so the sweep
        // below also requires them to be unused.
        for (const auto &[index, kind] : c.emptyKinds)
            EXPECT_EQ(u.ucommands[index].kind, kind) << index;
        for (int i = 0; i <= TFUpdateScript::MaxBlocks; ++i) {
            if (!expectedUsed[i]) {
                EXPECT_FALSE(u.ucommands[i].used) << i;
                EXPECT_TRUE(u.ucommands[i].lines.isEmpty()) << i;
            }
        }
    }
}

TEST(UpdateScriptCompile, RecompilingForgetsThePreviousScriptButKeepsFailures)
{
    TFUpdateScript u;
    ASSERT_TRUE(u.compile(lines({"##001 001", "A", "##002 002", "B", "##003 009", "C"})));
    // Set by hand, as nothing is executed here. The next compile has to reset used, kind and lines
    // of block 2 but leave this flag alone.
    u.ucommands[2].failed = true;
    ASSERT_TRUE(u.compile(lines({"##001 004", "Z"})));
    EXPECT_EQ(u.ucommands[1].lines, lines({"Z"}));
    EXPECT_EQ(u.ucommands[1].kind, 4);
    // The second script has one separator, so blocks 2 and 3 could only hold leftovers of the
    // first.
    for (int i : {2, 3}) {
        EXPECT_FALSE(u.ucommands[i].used) << i;
        EXPECT_TRUE(u.ucommands[i].lines.isEmpty()) << i;
        EXPECT_EQ(u.ucommands[i].kind, 0) << i;
    }
    EXPECT_TRUE(u.ucommands[2].failed);
}

TEST(UpdateScriptCompile, TwoHundredBlocksFitAndOneMoreRefusesTheWholeScript)
{
    // Builds a script with the given number of separators, each followed by one statement. The
    // number is padded to three digits, so 7 becomes ##007; the leading comment is dropped and
    // leaves block 0 empty.
    const auto script = [](int blocks) {
        QStringList s{QStringLiteral("// wiele bloków")};
        for (int i = 1; i <= blocks; ++i) {
            s.append(QStringLiteral("##%1 001").arg(i, 3, 10, QLatin1Char('0')));
            s.append(QStringLiteral("UPDATE T1 SET C1 = %1").arg(i));
        }
        return s;
    };

    TFUpdateScript u;
    ASSERT_TRUE(u.compile(script(200)));
    EXPECT_TRUE(u.ucommands[200].used);
    EXPECT_EQ(u.ucommands[200].lines, QStringList{QStringLiteral("UPDATE T1 SET C1 = 200")});

    EXPECT_FALSE(u.compile(script(201)));
    EXPECT_FALSE(u.refusal().isEmpty());
    // Block 200 was in use after the compile before this one, so the sweep shows that a refusal
    // clears the old script as well as the part of the new one that would fit.
    for (int i = 0; i <= TFUpdateScript::MaxBlocks; ++i)
        EXPECT_FALSE(u.ucommands[i].used) << i;

    // The refusal lasts until a script that fits is compiled.
    ASSERT_TRUE(u.compile(script(3)));
    EXPECT_TRUE(u.refusal().isEmpty());
    EXPECT_TRUE(u.ucommands[3].used);
}

} // namespace
