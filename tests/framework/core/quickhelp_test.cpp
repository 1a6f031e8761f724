/*
 * Checks how numbered help text is read from an installation file and cut into topics. decodeLines
 * turns bytes into lines, readLines does so for a path and reports a status, and QuickHelp::topic
 * picks the lines of one number out of such a list. The topic cases use lists built in memory, so
 * a failure there points at the parsing and not at file access.
 */
#include "framework/core/installationtextfile.h"
#include "framework/core/quickhelp.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TopicCase
{
    const char *name;
    QStringList lines;
    int nr;
    QString expected;
};

// Shared by three cases: 12 loses its remark and joins to "Line ALine B", 13 runs to the end of
// the list, and 14 is absent and gives an empty string.
const QStringList sample = {u"###0012"_s, u"# remark"_s, u"Line A"_s, u"Line B"_s, u"###0013"_s, u"Other"_s};

class QuickHelpTopic : public ::testing::TestWithParam<TopicCase>
{
};

TEST_P(QuickHelpTopic, JoinsTheTopicsLinesAndSkipsRemarks)
{
    EXPECT_EQ(QuickHelp::topic(GetParam().lines, GetParam().nr), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickHelpTopic,
    ::testing::Values(
        TopicCase{"TopicJoinedWithNoSeparator", sample, 12, u"Line ALine B"_s},
        TopicCase{"NextTopicEndsIt", sample, 13, u"Other"_s},
        TopicCase{"UnknownTopicIsEmpty", sample, 14, QString()},
        TopicCase{"LinesBeforeTheFirstTopicBelongToNone", {u"Intro"_s, u"###0001"_s, u"One"_s}, 1, u"One"_s},
        TopicCase{"TopicNumberIsReadAsDecimal", {u"###0008"_s, u"Eight"_s, u"###0010"_s, u"Ten"_s}, 10, u"Ten"_s},
        TopicCase{"OnlyFourCharactersAfterTheMarkCount", {u"###00121 text"_s, u"A"_s}, 12, u"A"_s},
        TopicCase{"AMarkWithoutANumberClosesTheTopic", {u"###0003"_s, u"A"_s, u"###abcd"_s, u"B"_s}, 3, u"A"_s},
        TopicCase{"ATopicGivenTwiceGivesBothParts",
                  {u"###0002"_s, u"A"_s, u"###0003"_s, u"X"_s, u"###0002"_s, u"B"_s}, 2, u"AB"_s},
        TopicCase{"HtmlAndEmptyLinesStayAsTheyAre", {u"###0005"_s, u"<b>Pomoc</b><br>"_s, QString(), u"dalej"_s},
                  5, u"<b>Pomoc</b><br>dalej"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstallationTextFile, DecodesUtf8WhenValidElseCodePage1250)
{
    // The first two cases expect the same text from different bytes: BF F3 B3 E6 is not valid
    // UTF-8, so that input is read as code page 1250. The third literal is split before the d
    // because the hex escape would otherwise take that letter as one more digit.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"utf8", QByteArray("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\ngo"), {u"Zażółć"_s, u"go"_s}},
        {"cp1250", QByteArray("Za\xBF\xF3\xB3\xE6\ngo\n"), {u"Zażółć"_s, u"go"_s}},
        {"utf8 with mark", QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3""d\xC5\xBA"), {u"Łódź"_s}},
        {"old Mac breaks and an empty line", QByteArray("a\r\rb"), {u"a"_s, QString(), u"b"_s}},
        {"empty", QByteArray(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InstallationTextFile::decodeLines(c.bytes), c.expected) << c.name;
}

TEST(InstallationTextFile, TellsAMissingFileFromAnUnreadableOne)
{
    TempFolder folder;
    folder.write(u"help.bin"_s, QByteArray("###0001\nA\n"));
    QStringList lines;
    EXPECT_EQ(InstallationTextFile::readLines(folder.filePath(u"help.bin"_s), &lines),
              InstallationTextFile::Status::Ok);
    EXPECT_EQ(lines, (QStringList{u"###0001"_s, u"A"_s}));

    // A marker value: the three failing calls below must leave the caller's list untouched.
    lines = {u"kept"_s};
    EXPECT_EQ(InstallationTextFile::readLines(folder.filePath(u"none.bin"_s), &lines),
              InstallationTextFile::Status::Missing);
    EXPECT_EQ(InstallationTextFile::readLines(QString(), &lines), InstallationTextFile::Status::Missing);
    // A folder where the file should be.
    EXPECT_EQ(InstallationTextFile::readLines(folder.path(), &lines), InstallationTextFile::Status::Unreadable);
    EXPECT_EQ(lines, QStringList{u"kept"_s});
}

} // namespace
