// The mini-log file: its bytes at the offsets the record fixes, the newest 501 entries per
// channel, texts kept as code-page bytes, the text export, refused channels and names, a damaged
// file set aside, and a writer killed at any moment leaving a whole record.
#include "framework/core/minilog.h"
#include "framework/core/txzerdanplus.h"
#include "framework/helpers/cp1250.h"

#include "tests/framework/core/logchild.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Four channels of equal length: 4 * 79664 = 318656.
constexpr qsizetype Size = 318656;
// One channel is 501 times of 8 bytes, 501 texts of 151 bytes (a length byte and up to 150 of
// text) and 5 bytes more: 4008 + 75651 + 5 = 79664. Channel n starts at (n - 1) * 79664.
constexpr qsizetype Channel = 79664;
// Offset of the texts within a channel, behind its 501 eight-byte times.
constexpr qsizetype Texts = 4008;
constexpr qsizetype Slot = 151;

// Fixes the byte order explicitly, so the expected bytes do not depend on the machine running the
// test.
QByteArray leDouble(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(bits, b.data());
    return b;
}

// A file that is missing or cannot be opened gives an empty array; the kill test reads that as
// "not written yet".
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The root's logging in a temporary program folder, its clock standing still.
class MiniLogTest : public ::testing::Test
{
protected:
    TempFolder program;
    TempFolder user;
    // Declared after program because it takes that folder's path; members are initialised in the
    // order they are declared.
    ScopedEnv home{"TARVO_HOME", program.path()};
    ManualClock clock{TDateTime::encode(2026, 3, 7, 14, 5, 0)};
    TXZerdanPlus &root = TXZerdanPlus::instance();
    TZR_Log &log = root.LOG;

    void SetUp() override
    {
        root.CFG.setProgramFile(program.filePath(QStringLiteral("TarvoVidaSV")));
        root.CFG.A.FileNameNoExt.clear();
        root.CFG.A.path_user_folder = user.path();
        log.vida_log_local = false;
        log.setClock(&clock);
    }
    // The root outlives each test, whereas the clock and the folders are members of the fixture. A
    // clock left set would be a dangling pointer for whoever logs next.
    void TearDown() override
    {
        log.setClock(nullptr);
        root.CFG.setProgramFile(QString());
        root.CFG.A.path_user_folder.clear();
    }
    QString file() const { return user.filePath(QStringLiteral("TarvoVidaSV.zlg")); }
};

TEST_F(MiniLogTest, FirstEntryOnAMissingFileLandsAtTheFixedOffsetsAndNothingElseIsWritten)
{
    EXPECT_EQ(log.Minilog_File(true), file());
    ASSERT_TRUE(log.AddLocalVidaLog(2, QStringLiteral("Zażółć gęślą")).ok());

    QByteArray bytes = fileBytes(file());
    ASSERT_EQ(bytes.size(), Size);
    EXPECT_EQ(bytes.mid(Channel, 8), leDouble(clock.now().days()));
    // Channel 2 starts at 79664, so the length byte of its newest text lies at 79664 + 4008 =
    // 83672. It counts 12 code-page bytes; the same text in UTF-8 would take 19.
    EXPECT_EQ(quint8(bytes.at(Channel + Texts)), 12);
    EXPECT_EQ(bytes.mid(Channel + Texts + 1, 12), QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9"));

    // Blank what was written: every other byte of the record, all channels and reserved bytes, is zero.
    std::memset(bytes.data() + Channel, 0, 8);
    // 13 bytes: the length byte and the 12 of the text.
    std::memset(bytes.data() + Channel + Texts, 0, 13);
    EXPECT_EQ(bytes, QByteArray(Size, '\0'));
}

TEST_F(MiniLogTest, TextsAreStoredAsAtMost150CodePageBytes)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray stored;
    };
    // The mark at index 149 is the last character that fits. A cut one byte too early would lose
    // it, one too late would let an x follow it.
    const QString ascii200 = QString(200, QLatin1Char('x')).replace(149, 1, QLatin1Char('!'));
    const Case cases[] = {
        {"ascii cut", ascii200, QByteArray(149, 'x') + '!'},
        {"polish letters one byte each", QString(200, QChar(0x0105)), QByteArray(150, '\xB9')},
        {"outside the page", QStringLiteral("a\U0001F600Ж"), QByteArray("a??")},
        {"empty", QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(log.AddLocalVidaLog(4, c.text).ok());
        const QByteArray bytes = fileBytes(file());
        // Each new entry moves the older ones back, so every case finds its text in the first
        // place of channel 4: 3 * 79664 + 4008 = 243000.
        const qsizetype at = 3 * Channel + Texts;
        EXPECT_EQ(quint8(bytes.at(at)), c.stored.size());
        EXPECT_EQ(bytes.mid(at + 1, c.stored.size()), c.stored);
        EXPECT_EQ(MiniLogRecord::fromBytes(bytes)->text(4, 0), Cp1250::decode(c.stored));
    }
}

TEST_F(MiniLogTest, AChannelKeepsItsNewest501EntriesNewestFirstAndLeavesTheOthersAlone)
{
    ASSERT_TRUE(log.AddLocalVidaLog(1, QStringLiteral("kanał 1")).ok());
    // One entry more than a channel holds: "1" drops out, leaving "502" at entry 0 and "2" at
    // entry 500.
    for (int n = 1; n <= 502; ++n) {
        // One minute further per entry, which gives every entry its own time and shows that times
        // and texts move together.
        clock.set(TDateTime(TDateTime::encode(2026, 3, 7, 14, 5, 0).days() + n / 1440.0));
        ASSERT_TRUE(log.AddLocalVidaLog(3, QString::number(n)).ok()) << n;
    }
    const std::optional<MiniLogRecord> record = MiniLogRecord::fromBytes(fileBytes(file()));
    ASSERT_TRUE(record);
    for (int entry = 0; entry < MiniLogRecord::Entries; ++entry) {
        ASSERT_EQ(record->text(3, entry), QString::number(502 - entry)) << entry;
        ASSERT_DOUBLE_EQ(record->time(3, entry).days(),
                         TDateTime::encode(2026, 3, 7, 14, 5, 0).days() + (502 - entry) / 1440.0);
    }
    EXPECT_EQ(record->text(1, 0), QStringLiteral("kanał 1"));
    EXPECT_TRUE(record->isEmpty(1, 1));
    // Channels 2 and 4 were never written and must still be zero throughout.
    EXPECT_EQ(fileBytes(file()).mid(Channel, Channel), QByteArray(Channel, '\0'));
    EXPECT_EQ(fileBytes(file()).mid(3 * Channel, Channel), QByteArray(Channel, '\0'));
}

TEST_F(MiniLogTest, TextExportListsTheNewestFirstSkippingEmptyEntries)
{
    clock.set(TDateTime::encode(2026, 1, 31, 23, 59, 40));
    ASSERT_TRUE(log.AddLocalVidaLog(1, QStringLiteral("start")).ok());
    // The empty text is accepted as an entry between the two others, but gets no line in the
    // export.
    ASSERT_TRUE(log.AddLocalVidaLog(1, QString()).ok());
    clock.set(TDateTime::encode(2026, 2, 1, 0, 7, 0));
    ASSERT_TRUE(log.AddLocalVidaLog(1, QStringLiteral("błąd łącza")).ok());
    ASSERT_TRUE(log.AddLocalVidaLog(2, QStringLiteral("inny kanał")).ok());

    ASSERT_TRUE(log.LocalVidaLogAsTxt(1, QString()).ok());
    EXPECT_EQ(log.Minilog_File_TXT(1), user.filePath(QStringLiteral("TarvoVidaSV_1.txt")));
    // Day comes before month, and seconds are cut off rather than rounded: 23:59:40 is listed as
    // 23:59.
    EXPECT_EQ(QString::fromUtf8(user.read(QStringLiteral("TarvoVidaSV_1.txt"))),
              QStringLiteral("01-02 00:07 > błąd łącza\n31-01 23:59 > start\n"));

    ASSERT_TRUE(log.LocalVidaLogAsTxt(2, QStringLiteral("kanal2.txt")).ok());
    EXPECT_EQ(QString::fromUtf8(user.read(QStringLiteral("kanal2.txt"))), QStringLiteral("01-02 00:07 > inny kanał\n"));
}

TEST_F(MiniLogTest, ChannelsOutsideOneToFourAndNamesWithAPathAreRefusedWithoutTouchingAFile)
{
    for (int channel : {0, 5, -1, 255}) {
        SCOPED_TRACE(channel);
        EXPECT_FALSE(log.AddLocalVidaLog(channel, QStringLiteral("x")).ok());
        // Checked before the first valid entry, so a refused channel must not even create the
        // file.
        EXPECT_FALSE(QFileInfo::exists(file()));
        EXPECT_FALSE(log.LocalVidaLogAsTxt(channel, QString()).ok());
    }
    ASSERT_TRUE(log.AddLocalVidaLog(1, QStringLiteral("x")).ok());
    const QByteArray before = fileBytes(file());
    EXPECT_FALSE(log.AddLocalVidaLog(5, QStringLiteral("y")).ok());
    EXPECT_EQ(fileBytes(file()), before);

    for (const QString &name : {QStringLiteral("../x.txt"), QStringLiteral("sub/x.txt"), QStringLiteral("sub\\x.txt"),
                                QStringLiteral(".."), QStringLiteral("/tmp/x.txt")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(log.LocalVidaLogAsTxt(1, name).ok());
    }
    // The listing would also reveal an export under a changed name or a leftover temporary file.
    EXPECT_EQ(QDir(user.path()).entryList(QDir::Files), QStringList{QStringLiteral("TarvoVidaSV.zlg")});
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("x.txt"))));
}

TEST_F(MiniLogTest, AFileTooShortForARecordIsSetAsideAndLaterWritesGoOn)
{
    // An earlier set-aside file must not stand in the way: the newer damage replaces it.
    user.write(QStringLiteral("TarvoVidaSV.zlg.bad"), "older damage");
    const QByteArray damaged(1000, '\x55');
    user.write(QStringLiteral("TarvoVidaSV.zlg"), damaged);

    ASSERT_TRUE(log.AddLocalVidaLog(3, QStringLiteral("po awarii")).ok());
    EXPECT_EQ(user.read(QStringLiteral("TarvoVidaSV.zlg.bad")), damaged);
    ASSERT_TRUE(log.AddLocalVidaLog(3, QStringLiteral("dalej")).ok());

    const QByteArray bytes = fileBytes(file());
    ASSERT_EQ(bytes.size(), Size);
    const std::optional<MiniLogRecord> record = MiniLogRecord::fromBytes(bytes);
    EXPECT_EQ(record->text(3, 0), QStringLiteral("dalej"));
    EXPECT_EQ(record->text(3, 1), QStringLiteral("po awarii"));
    // The new record starts empty, with nothing carried over from the damaged bytes.
    EXPECT_TRUE(record->isEmpty(3, 2));
}

TEST_F(MiniLogTest, AFileThatCannotBeReadIsReportedToTheCaller)
{
    // A directory in the file's place cannot be opened for reading, whatever rights the test runs
    // with.
    ASSERT_TRUE(QDir().mkpath(file()));
    const MiniLogFile::Result add = log.AddLocalVidaLog(1, QStringLiteral("x"));
    EXPECT_FALSE(add.ok());
    EXPECT_FALSE(log.LocalVidaLogAsTxt(1, QString()).ok());
    // Unlike a file that is too short, it must not be moved aside.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST_F(MiniLogTest, TheFileLiesInTheProgramFolderWhenLocalElseInTheUserDataFolder)
{
    EXPECT_EQ(log.Minilog_File(false), user.path());
    log.vida_log_local = true;
    EXPECT_EQ(log.Minilog_File(false), program.path());
    ASSERT_TRUE(log.AddLocalVidaLog(1, QStringLiteral("lokalnie")).ok());
    EXPECT_EQ(fileBytes(program.filePath(QStringLiteral("TarvoVidaSV.zlg"))).size(), Size);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

// Whatever moment the writer dies at, and whenever a reader looks, the file holds one whole record
// whose entries follow each other without a gap.
TEST(MiniLogKill, AWriterKilledWhileWritingLeavesAWholeRecord)
{
    TempFolder program;
    ScopedEnv home("TARVO_HOME", program.path());
    const QString path = program.filePath(QStringLiteral("TarvoVidaSV.zlg"));
    // Carried from round to round, because each new child goes on counting from the newest entry
    // it finds in the file.
    int lastTop = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = startLogChild({"minilog-loop"});
        ASSERT_GT(child, 0);
        int top = lastTop;
        // Watch the writer at work until it has added a good few entries.
        while (top < lastTop + 150) {
            // A child that ended by itself would add no more entries, and the loop would wait for
            // ever.
            ASSERT_FALSE(logChildEnded(child)) << "the writer stopped by itself";
            const QByteArray bytes = fileBytes(path);
            if (bytes.isEmpty())
                continue;
            // Read while the child is writing: any other size would mean that a half-written file
            // can be seen.
            ASSERT_EQ(bytes.size(), Size);
            top = MiniLogRecord::fromBytes(bytes)->text(1, 0).toInt();
        }
        ::kill(child, SIGKILL);
        // Once the child has been reaped nothing writes any more, so the file read next is its
        // final state.
        const ChildEnd end = waitLogChild(child);
        ASSERT_TRUE(end.signaled);

        const QByteArray bytes = fileBytes(path);
        ASSERT_EQ(bytes.size(), Size);
        const std::optional<MiniLogRecord> record = MiniLogRecord::fromBytes(bytes);
        lastTop = record->text(1, 0).toInt();
        // The child may have added entries between the last look and the kill, so the newest
        // number can be higher than the one seen.
        ASSERT_GE(lastTop, top);
        // With 160 entries written, entry 0 holds 160 and entry 159 holds 1. Past 501 the oldest
        // have dropped out, hence the limit.
        for (int entry = 0; entry < std::min(lastTop, MiniLogRecord::Entries); ++entry)
            ASSERT_EQ(record->text(1, entry).toInt(), lastTop - entry) << entry;
    }
}

} // namespace
