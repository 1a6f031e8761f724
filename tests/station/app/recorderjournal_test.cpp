// The recorder's journal file: its record codec read back after the ways a file ends up damaged
// (a crash mid-append, a flipped byte, nothing at all), and the file kept owner-only and compacted.
#include "station/app/recorderjournal.h"

#include "tests/support/tempfolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

const TDateTime JournalStart = TDateTime::encode(2026, 3, 10, 13, 58, 0);

TTMDM::EventRow event(int sv, const QString &text, int seconds = 0)
{
    return {TDateTime(JournalStart.days() + seconds / TDateTime::SecondsPerDay), sv, TTMDM::evSwitchOn, text};
}

TTMDM::HourlyRow hourly(int sv, qint32 d_l)
{
    TTMDM::HourlyRow row;
    row.czas = JournalStart;
    row.zmiana = 2;
    row.sv = sv;
    row.d_l = d_l;
    row.d_g = 12.5f;
    row.d_time = 3000;
    row.d_none = 400;
    row.d_tmp = 200;
    return row;
}

QStringList texts(const RecorderJournal::Contents &c)
{
    QStringList out;
    for (const TTMDM::EventRow &row : c.events)
        out << row.text;
    return out;
}

TEST(RecorderJournalCodec, RowsComeBackInOrderWithEveryFieldAndTheirStampedTimes)
{
    const TTMDM::EventRow first = event(3, QStringLiteral("Załączenie maszyny"), 17);
    QByteArray file = RecorderJournal::encodeEvent(1, first) + RecorderJournal::encodeHourly(2, hourly(5, 42))
                      + RecorderJournal::encodeEvent(3, event(0, QStringLiteral("Zamknięcie programu")));
    const RecorderJournal::Contents c = RecorderJournal::decode(file);
    EXPECT_EQ(c.damagedBytes, 0);
    ASSERT_EQ(c.events.size(), 2u);
    EXPECT_EQ(c.events[0].czas.days(), first.czas.days());
    EXPECT_EQ(c.events[0].sv, 3);
    EXPECT_EQ(c.events[0].mode, TTMDM::evSwitchOn);
    EXPECT_EQ(texts(c), QStringList({"Załączenie maszyny", "Zamknięcie programu"}));
    ASSERT_EQ(c.hourlyRows.size(), 1u);
    const TTMDM::HourlyRow &h = c.hourlyRows[0];
    EXPECT_EQ(std::tuple(h.czas.days(), h.zmiana, h.sv, h.d_l, h.d_g, h.d_time, h.d_none, h.d_tmp),
              std::tuple(JournalStart.days(), 2, 5, 42, 12.5f, 3000, 400, 200));
}

TEST(RecorderJournalCodec, TheRecordLayoutIsLittleEndianWithLengthAndChecksum)
{
    const QByteArray record = RecorderJournal::encodeHourly(0x0102030405060708ull, hourly(7, 9));
    ASSERT_EQ(record.size(), RecorderJournal::FrameSize + 45);
    EXPECT_EQ(record.mid(0, 4), QByteArray::fromHex("2d000000"));
    const QByteArray payload = record.mid(RecorderJournal::FrameSize);
    const quint32 crc = RecorderJournal::crc32(payload);
    EXPECT_EQ(record.mid(4, 4), QByteArray(reinterpret_cast<const char *>(&crc), 4));
    EXPECT_EQ(payload.mid(0, 9), QByteArray::fromHex("020807060504030201"));
    EXPECT_EQ(payload.mid(21, 8), QByteArray::fromHex("0700000009000000")); // sv, d_l
    // The standard CRC-32 check value, so that any other tool can verify a record.
    EXPECT_EQ(RecorderJournal::crc32("123456789"), 0xCBF43926u);
}

TEST(RecorderJournalCodec, FinishedMarksLeaveOnlyWhatIsStillOwed)
{
    QByteArray file;
    for (quint64 seq = 1; seq <= 4; ++seq)
        file += RecorderJournal::encodeEvent(seq, event(1, QStringLiteral("e%1").arg(seq)));
    file += RecorderJournal::encodeHourly(5, hourly(1, 1)) + RecorderJournal::encodeHourly(6, hourly(2, 2));
    file += RecorderJournal::encodeFinished(RecorderJournal::EventKind, 2);
    file += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, 5);
    file += RecorderJournal::encodeEvent(7, event(1, QStringLiteral("e7")));
    const RecorderJournal::Contents c = RecorderJournal::decode(file);
    EXPECT_EQ(texts(c), QStringList({"e3", "e4", "e7"}));
    ASSERT_EQ(c.hourlyRows.size(), 1u);
    EXPECT_EQ(c.hourlyRows[0].sv, 2);
}

TEST(RecorderJournalCodec, ADamagedRecordAndEverythingAfterItIsSkipped)
{
    const QByteArray a = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")));
    const QByteArray b = RecorderJournal::encodeEvent(2, event(2, QStringLiteral("b")));
    const QByteArray c = RecorderJournal::encodeEvent(3, event(3, QStringLiteral("c")));
    const auto flip = [](QByteArray bytes, int at) {
        bytes[at] = char(bytes[at] ^ 0x40);
        return bytes;
    };
    struct Case
    {
        const char *name;
        QByteArray file;
        QStringList kept;
        qint64 damagedBytes;
    };
    const Case cases[] = {
        {"an empty file", QByteArray(), {}, 0},
        {"whole records", a + b + c, {"a", "b", "c"}, 0},
        {"the last record cut in its payload", a + b + c.left(c.size() - 3), {"a", "b"}, c.size() - 3},
        {"the last record cut in its frame", a + b + c.left(5), {"a", "b"}, 5},
        {"a bad checksum at the end", a + b + flip(c, 20), {"a", "b"}, c.size()},
        {"a bad checksum in the middle", a + flip(b, 20) + c, {"a"}, b.size() + c.size()},
        {"an impossible length", a + flip(b, 3) + c, {"a"}, b.size() + c.size()},
        {"zeros after a crash", a + QByteArray(64, '\0'), {"a"}, 64},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const RecorderJournal::Contents got = RecorderJournal::decode(k.file);
        EXPECT_EQ(texts(got), k.kept);
        EXPECT_EQ(got.damagedBytes, k.damagedBytes);
        EXPECT_EQ(got.damagedAt, k.damagedBytes ? k.file.size() - k.damagedBytes : 0);
        EXPECT_EQ(got.damage.isEmpty(), k.damagedBytes == 0);
    }
}

TEST(RecorderJournalFile, OpeningSkipsADamagedTailSoThatLaterAppendsAreRead)
{
    TempFolder folder;
    const QString path = folder.filePath(RecorderJournal::fileName());
    QByteArray torn = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")))
                      + RecorderJournal::encodeFinished(RecorderJournal::EventKind, 1)
                      + RecorderJournal::encodeEvent(2, event(1, QStringLiteral("b")))
                      + RecorderJournal::encodeHourly(3, hourly(4, 4));
    torn += RecorderJournal::encodeEvent(4, event(1, QStringLiteral("torn"))).left(12);
    folder.write(RecorderJournal::fileName(), torn);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);

    {
        RecorderJournal journal(path);
        RecorderJournal::Contents owed;
        ASSERT_TRUE(journal.open(&owed));
        EXPECT_EQ(texts(owed), QStringList({"b"}));
        EXPECT_EQ(owed.hourlyRows.size(), 1u);
        EXPECT_EQ(owed.damagedBytes, 12);
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                  QFile::Permissions());
        ASSERT_TRUE(journal.append(RecorderJournal::encodeEvent(9, event(1, QStringLiteral("c")))));
    }
    const RecorderJournal::Contents after = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    EXPECT_EQ(after.damagedBytes, 0);
    EXPECT_EQ(texts(after), QStringList({"b", "c"}));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));

    RecorderJournal journal(path);
    RecorderJournal::Contents owed;
    ASSERT_TRUE(journal.open(&owed));
    ASSERT_TRUE(journal.clear());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(RecorderJournalFile, AFolderThatCannotBeWrittenIsReportedNotHidden)
{
    RecorderJournal journal(QStringLiteral("/proc/no-such-folder/") + RecorderJournal::fileName());
    RecorderJournal::Contents owed;
    EXPECT_FALSE(journal.open(&owed));
    EXPECT_FALSE(journal.isOpen());
    EXPECT_FALSE(journal.append(RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")))));
}

} // namespace
