// The recorder's journal file: its record codec read back after the ways a file ends up damaged
// (a crash mid-append, a flipped byte, nothing at all), and the file kept owner-only and compacted;
// a file that cannot be read whole kept aside, never replaced, and a large one read in pieces.
#include "station/app/recorderjournal.h"

#include "tests/support/logcapture.h"
#include "tests/support/addressspacelimit.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rows built below take their time from here: event() adds seconds to it and hourly() uses it
// unchanged. With a fixed time instead of the clock, the encoded bytes, and with them the
// checksums and offsets these tests compute, are the same on each run.
const TDateTime JournalStart = TDateTime::encode(2026, 3, 10, 13, 58, 0);

// The mode is fixed at evSwitchOn, so tests tell rows apart by sv, text and time. The offset
// becomes a fraction of a day because days() counts days: 17 seconds add 17/86400, about 0.0002.
TTMDM::EventRow event(int sv, const QString &text, int seconds = 0)
{
    return {TDateTime(JournalStart.days() + seconds / TDateTime::SecondsPerDay), sv, TTMDM::evSwitchOn, text};
}

TTMDM::HourlyRow hourly(int sv, qint32 d_l)
{
    // The constants differ from one another, so two of them swapped in the record would show. 12.5
    // has an exact float form, which lets d_g be compared for equality after the round trip.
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

// Keeps the order of c.events, so comparing the result with a list checks the order of replay as
// well as which rows came back. Hourly rows carry no text and are checked separately.
QStringList texts(const RecorderJournal::Contents &c)
{
    QStringList out;
    for (const TTMDM::EventRow &row : c.events)
        out << row.text;
    return out;
}

// What is printed on standard error while it lives.
class JournalStandardError
{
public:
    // Works on the descriptor, not on a stream object: descriptor 2 is pointed at a temporary
    // file, so output from any code in this process that writes to standard error lands there.
    JournalStandardError()
    {
        // Whatever stdio still holds was written before the capture began and must go to the old
        // target before the descriptor is switched.
        std::fflush(stderr);
        // This duplicate is the only way back to the real standard error; the destructor restores
        // descriptor 2 from it and then closes it.
        m_saved = ::dup(STDERR_FILENO);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~JournalStandardError()
    {
        // Flushed while descriptor 2 still points at the temporary file; after the switch the same
        // bytes would appear on the real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        // The file made by tmpfile() has no name to clean up: closing it, once descriptor 2 has
        // moved away from it, removes it.
        std::fclose(m_file);
    }
    // Can be called more than once while the capture runs, since it reads through a second
    // descriptor and leaves m_file open.
    QString text() const
    {
        std::fflush(stderr);
        QFile f;
        // AutoCloseHandle makes the QFile close the duplicate it is given. With the descriptor of
        // m_file itself, the first call would close the capture file under the object.
        if (!f.open(::dup(::fileno(m_file)), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {};
        // A duplicated descriptor shares its file position with the one it came from, and here
        // also with descriptor 2. Writing has left that position at the end, so it must go back to
        // 0 to read; reading to the end then puts it where later output continues.
        f.seek(0);
        return QString::fromUtf8(f.readAll());
    }

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

// The names in a folder, files, folders and pipes alike.
QStringList journalFolderEntries(const TempFolder &folder)
{
    // QDir::System is needed for pipes, which entryList leaves out otherwise, and Hidden for names
    // that start with a dot. The result is sorted by name, so expected lists must be in that order
    // too.
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Encodes two event rows with an hourly row between them, then decodes the joined bytes. The rows
// come back in one list per kind, so the order is kept within a kind, while the place of the
// hourly row among the events is not.
TEST(RecorderJournalCodec, RowsComeBackInOrderWithEveryFieldAndTheirStampedTimes)
{
    const TTMDM::EventRow first = event(3, QStringLiteral("Załączenie maszyny"), 17);
    QByteArray file = RecorderJournal::encodeEvent(1, first) + RecorderJournal::encodeHourly(2, hourly(5, 42))
                      + RecorderJournal::encodeEvent(3, event(0, QStringLiteral("Zamknięcie programu")));
    const RecorderJournal::Contents c = RecorderJournal::decode(file);
    EXPECT_EQ(c.damagedBytes, 0);
    ASSERT_EQ(c.events.size(), 2u);
    // An exact comparison of the day counts: the time must survive as stored, without being
    // rounded to a second or to a text form on the way.
    EXPECT_EQ(c.events[0].czas.days(), first.czas.days());
    EXPECT_EQ(c.events[0].sv, 3);
    EXPECT_EQ(c.events[0].mode, TTMDM::evSwitchOn);
    EXPECT_EQ(texts(c), QStringList({"Załączenie maszyny", "Zamknięcie programu"}));
    ASSERT_EQ(c.hourlyRows.size(), 1u);
    const TTMDM::HourlyRow &h = c.hourlyRows[0];
    // All eight fields in one comparison, each with its own expected value, so a field read from
    // the wrong offset fails here even when the record's checksum is right.
    EXPECT_EQ(std::tuple(h.czas.days(), h.zmiana, h.sv, h.d_l, h.d_g, h.d_time, h.d_none, h.d_tmp),
              std::tuple(JournalStart.days(), 2, 5, 42, 12.5f, 3000, 400, 200));
}

// Pins the bytes on disk, not just the round trip: an encoder and a decoder changed together would
// still agree with each other but could no longer read a journal left by the recorder before the
// change.
TEST(RecorderJournalCodec, TheRecordLayoutIsLittleEndianWithLengthAndChecksum)
{
    // The eight bytes of this number are all different, so the order in which they are written can
    // be seen in the payload.
    const QByteArray record = RecorderJournal::encodeHourly(0x0102030405060708ull, hourly(7, 9));
    // The 45 bytes of payload are one of kind, eight of number, eight of time and seven fields of
    // four bytes: 1 + 8 + 8 + 28.
    ASSERT_EQ(record.size(), RecorderJournal::FrameSize + 45);
    // 0x2d is 45, least significant byte first. The length counts the payload alone, without the
    // frame.
    EXPECT_EQ(record.mid(0, 4), QByteArray::fromHex("2d000000"));
    const QByteArray payload = record.mid(RecorderJournal::FrameSize);
    const quint32 crc = RecorderJournal::crc32(payload);
    // The expected bytes are taken straight from this machine's memory, so the comparison holds on
    // a little-endian host.
    EXPECT_EQ(record.mid(4, 4), QByteArray(reinterpret_cast<const char *>(&crc), 4));
    // The kind, 02 for an hourly row, then the number with its lowest byte 08 first.
    EXPECT_EQ(payload.mid(0, 9), QByteArray::fromHex("020807060504030201"));
    // Offset 21 follows from the fields before it: kind 1, number 8, time 8 and zmiana 4.
    EXPECT_EQ(payload.mid(21, 8), QByteArray::fromHex("0700000009000000")); // sv, d_l
    // The standard CRC-32 check value, so that any other tool can verify a record.
    EXPECT_EQ(RecorderJournal::crc32("123456789"), 0xCBF43926u);
}

// A mark finishes the rows of its own kind up to and including its number. The event mark 2
// removes e1 and e2; the hourly mark 5 removes the hourly row 5 but not the events 3 and 4,
// although their numbers are lower.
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

// Changes one bit and returns a changed copy, as the argument is taken by value. The position
// chooses the damage: byte 3 is the top byte of the length, 4 lies in the checksum, and from 8 on
// the payload is hit, its first byte being the kind.
QByteArray flipped(QByteArray bytes, int at)
{
    bytes[at] = char(bytes[at] ^ 0x40);
    return bytes;
}

// Each case gives the file, the texts that must survive and the extent of the damage. The decoder
// has to find the next whole record by itself after a bad one, because the length in a damaged
// frame cannot be used to step over it.
TEST(RecorderJournalCodec, OnlyTheDamagedBytesAreSkippedAndTheRecordsAfterThemAreRead)
{
    const QByteArray a = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")));
    const QByteArray b = RecorderJournal::encodeEvent(2, event(2, QStringLiteral("b")));
    const QByteArray c = RecorderJournal::encodeEvent(3, event(3, QStringLiteral("c")));
    const QByteArray d = RecorderJournal::encodeEvent(4, event(4, QStringLiteral("d")));
    // A length in range that reaches past the end of the file.
    QByteArray longB = b;
    // The two low bytes of the length become 0x0FA0, so the record claims 4000 bytes of payload,
    // far more than the few short records after it hold.
    longB[0] = char(0xA0);
    longB[1] = char(0x0F);
    QByteArray noise;
    quint32 state = 12345;
    for (int i = 0; i < 300; ++i) {
        // A fixed seed gives the same 300 bytes on each run, so a failure can be repeated. The top
        // byte of the state is taken because the low bits of such a generator repeat after a short
        // cycle.
        state = state * 1103515245u + 12345u;
        noise += char(state >> 24);
    }
    struct Case
    {
        const char *name;
        QByteArray file;
        QStringList kept;
        qint64 damagedBytes;
        int regions;
        // Offset of the first damaged region. With no damage it is 0, which is also a valid
        // offset, so it means something only when regions is above 0.
        qint64 damagedAt;
        // Reason given for the first region, even when there are more. A null pointer skips the
        // check, as for the random bytes, where the reason depends on what the noise happens to
        // hold.
        const char *why;
    };
    // In the torn record case the 12 bytes of c still claim c's full length. Record b has the same
    // size, so the claimed payload fits in the file and is filled up with bytes of b: the result
    // is a bad checksum, not a record cut short. Only those 12 bytes may be skipped, or b would be
    // lost with them.
    const Case cases[] = {
        {"an empty file", QByteArray(), {}, 0, 0, 0, ""},
        {"whole records", a + b + c, {"a", "b", "c"}, 0, 0, 0, ""},
        {"the last record cut in its payload", a + b + c.left(c.size() - 3), {"a", "b"}, c.size() - 3, 1, a.size() + b.size(),
         "a record cut short"},
        {"the last record cut in its frame", a + b + c.left(5), {"a", "b"}, 5, 1, a.size() + b.size(), "a record cut short"},
        {"a bad checksum at the end", a + b + flipped(c, 20), {"a", "b"}, c.size(), 1, a.size() + b.size(), "a bad checksum"},
        {"zeros after a crash", a + QByteArray(64, '\0'), {"a"}, 64, 1, a.size(), "an impossible record length"},
        {"a bad checksum in the middle", a + flipped(b, 20) + c, {"a", "c"}, b.size(), 1, a.size(), "a bad checksum"},
        {"a flipped kind in the middle", a + flipped(b, 8) + c, {"a", "c"}, b.size(), 1, a.size(), "a bad checksum"},
        {"an impossible length in the middle", a + flipped(b, 3) + c, {"a", "c"}, b.size(), 1, a.size(),
         "an impossible record length"},
        {"a length past the end in the middle", a + longB + c, {"a", "c"}, b.size(), 1, a.size(), "a record cut short"},
        {"a record zeroed in the middle", a + QByteArray(b.size(), '\0') + c, {"a", "c"}, b.size(), 1, a.size(),
         "an impossible record length"},
        {"random bytes between records", a + noise + b + c, {"a", "b", "c"}, noise.size(), 1, a.size(), nullptr},
        {"a torn record with records after it", a + c.left(12) + b, {"a", "b"}, 12, 1, a.size(), "a bad checksum"},
        {"two damaged regions", a + flipped(b, 20) + c + noise + d, {"a", "c", "d"}, b.size() + noise.size(), 2, a.size(),
         "a bad checksum"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const RecorderJournal::Contents got = RecorderJournal::decode(k.file);
        // Compared before the counters, which alone could not show that a record after the damage
        // was dropped.
        EXPECT_EQ(texts(got), k.kept);
        EXPECT_EQ(got.damagedBytes, k.damagedBytes);
        EXPECT_EQ(got.damagedRegions, k.regions);
        EXPECT_EQ(got.damagedAt, k.damagedAt);
        if (k.why) {
            EXPECT_EQ(got.damage, QString::fromLatin1(k.why));
        }
    }
}

// Finished rows must stay finished when the marks stand behind damage; otherwise they would be
// replayed and stored a second time. Only e4 and e8 are owed: the event mark 3 covers e1 to e3,
// and e7 is the damaged record.
TEST(RecorderJournalCodec, FinishedMarksAfterADamagedRegionStillApply)
{
    QByteArray file;
    for (quint64 seq = 1; seq <= 4; ++seq)
        file += RecorderJournal::encodeEvent(seq, event(1, QStringLiteral("e%1").arg(seq)));
    file += RecorderJournal::encodeHourly(5, hourly(1, 1)) + RecorderJournal::encodeHourly(6, hourly(2, 2));
    // Byte 30 lies beyond the frame, so the length still holds and the checksum is what fails.
    file += flipped(RecorderJournal::encodeEvent(7, event(1, QStringLiteral("e7"))), 30);
    file += RecorderJournal::encodeFinished(RecorderJournal::EventKind, 3);
    file += RecorderJournal::encodeFinished(RecorderJournal::HourlyKind, 5);
    file += RecorderJournal::encodeEvent(8, event(1, QStringLiteral("e8")));
    const RecorderJournal::Contents c = RecorderJournal::decode(file);
    EXPECT_EQ(texts(c), QStringList({"e4", "e8"}));
    ASSERT_EQ(c.hourlyRows.size(), 1u);
    EXPECT_EQ(c.hourlyRows[0].sv, 2);
    EXPECT_EQ(c.damagedRegions, 1);
}

TEST(RecorderJournalCodec, ARecordThatStandsTwiceIsReadOnce)
{
    const QByteArray a = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")));
    const QByteArray b = RecorderJournal::encodeEvent(2, event(2, QStringLiteral("b")));
    const QByteArray c = RecorderJournal::encodeEvent(3, event(3, QStringLiteral("c")));
    const QByteArray h = RecorderJournal::encodeHourly(2, hourly(5, 1));
    // The events b and the hourly row h both have number 2 and are not taken for each other: a
    // repeat needs the same kind and the same number. The second b and the second h are the two
    // repeats counted.
    const RecorderJournal::Contents got = RecorderJournal::decode(a + b + b + h + c + h);
    EXPECT_EQ(texts(got), QStringList({"a", "b", "c"}));
    EXPECT_EQ(got.hourlyRows.size(), 1u);
    EXPECT_EQ(got.repeatedRecords, 2);
}

// A mark is the recorder's only for rows read before it and none read after it: a frame that an
// event's text carries, found when the record holding it is damaged, marks no row after it.
TEST(RecorderJournalCodec, AMarkInsideADamagedRecordsTextMarksNoRowAfterIt)
{
    // A generation record opens the file; the decoder reads it together with the rows, and it owes
    // nothing itself.
    QByteArray file = RecorderJournal::encodeGeneration(3);
    for (quint64 seq = 1; seq <= 4; ++seq)
        file += RecorderJournal::encodeEvent(seq, event(1, QStringLiteral("e%1").arg(seq)));
    file += RecorderJournal::encodeFinished(RecorderJournal::EventKind, 3);
    // A mark of every event row whose bytes are all ASCII, so that a text's UTF-8 holds it as it is.
    QByteArray frame;
    // Counts down until the checksum, which changes with each number, has no byte of 0x80 or
    // above. Such a byte would take two bytes in UTF-8, and the text would no longer contain the
    // frame as it is.
    for (quint64 seq = 0x7F7F7F7F7F7F7F7Full;; --seq) {
        // The number is far above those of the rows here, so if this mark counted, it would finish
        // every event of the file.
        frame = RecorderJournal::encodeFinished(RecorderJournal::EventKind, seq);
        if (std::all_of(frame.begin(), frame.end(), [](char ch) { return quint8(ch) < 0x80; }))
            break;
    }
    const QByteArray holder = RecorderJournal::encodeEvent(5, event(1, QStringLiteral("x") + QString::fromLatin1(frame)));
    // Without this check the test could pass for the wrong reason: a text that does not hold the
    // frame has no mark to be found.
    ASSERT_TRUE(holder.contains(frame));
    // The holder's checksum damaged: the search for the next record goes through its text.
    file += flipped(holder, 4);
    for (quint64 seq = 6; seq <= 36; ++seq)
        file += RecorderJournal::encodeEvent(seq, event(1, QStringLiteral("e%1").arg(seq)));
    const RecorderJournal::Contents c = RecorderJournal::decode(file);
    // Row e4 must be there too. It stands before the damaged record, so its presence shows that
    // the embedded mark is dropped altogether, not merely limited to the rows before it. Rows 1 to
    // 3 are finished by the real mark, and row 5 was the holder.
    QStringList expected{QStringLiteral("e4")};
    for (int seq = 6; seq <= 36; ++seq)
        expected << QStringLiteral("e%1").arg(seq);
    EXPECT_EQ(texts(c), expected);
    EXPECT_EQ(c.damagedRegions, 1);
}

// Rows in flight were being inserted when the recorder stopped, so the table may or may not hold
// them. eventsStoredBefore gives, for the leading rows of events, how many equal rows the table
// held without them; whoever replays can compare that with the table.
TEST(RecorderJournalCodec, RowsInFlightComeWithTheEqualRowsTheTableHeldAndThoseTheirFinishedNeighboursExplain)
{
    const TTMDM::EventRow same = event(1, QStringLiteral("same"));
    QByteArray file = RecorderJournal::encodeGeneration(9);
    file += RecorderJournal::encodeEvent(1, same) + RecorderJournal::encodeEvent(2, event(2, QStringLiteral("other")))
            + RecorderJournal::encodeEvent(3, same) + RecorderJournal::encodeEvent(4, event(3, QStringLiteral("x")))
            + RecorderJournal::encodeEvent(5, event(4, QStringLiteral("after")));
    // Rows 1-4 in flight; before them the table held two rows equal to rows 1 and 3.
    file += RecorderJournal::encodeInFlight(RecorderJournal::EventKind, 1, 4, {{0, 2}, {2, 2}});
    {
        const RecorderJournal::Contents c = RecorderJournal::decode(file);
        EXPECT_EQ(texts(c), QStringList({"same", "other", "same", "x", "after"}));
        // Four entries for five rows: row 5 was not in flight, so it has no entry at the end.
        EXPECT_EQ(c.eventsStoredBefore, (std::vector<quint32>{2, 0, 2, 0}));
        EXPECT_EQ(c.generation, 9u);
    }
    // Row 1 finished: its equal row 3 counts it among the table's.
    file += RecorderJournal::encodeFinished(RecorderJournal::EventKind, 1);
    {
        const RecorderJournal::Contents c = RecorderJournal::decode(file);
        EXPECT_EQ(texts(c), QStringList({"other", "same", "x", "after"}));
        // The entries move up with the rows when row 1 goes. Row 3 had 2 equal rows before it, and
        // the finished row 1 makes a third.
        EXPECT_EQ(c.eventsStoredBefore, (std::vector<quint32>{0, 3, 0}));
    }
    // Rows set aside under this generation are owed no more; under another they still are.
    const auto aside = [](quint64 generation) {
        RecorderJournal::SetAsideRows rows;
        // Ranges include both ends, so these are rows 2 and 5. Numbers mean something only within
        // one generation, which is why the callback is asked with the one found in the file.
        if (generation == 9)
            rows.events = {{2, 2}, {5, 5}};
        return rows;
    };
    {
        const RecorderJournal::Contents c = RecorderJournal::decode(file, aside);
        EXPECT_EQ(texts(c), QStringList({"same", "x"}));
        EXPECT_EQ(c.setAsideRows, 2);
        // Both remaining rows were in flight. Taking out row 2, whose text differs, leaves the
        // count of row 3 at 3.
        EXPECT_EQ(c.eventsStoredBefore, (std::vector<quint32>{3, 0}));
    }
    // A file of an older recorder: every row is looked up.
    QByteArray older;
    for (quint64 seq = 1; seq <= 3; ++seq)
        older += RecorderJournal::encodeEvent(seq, event(1, QStringLiteral("e%1").arg(seq)));
    const RecorderJournal::Contents c = RecorderJournal::decode(older);
    // No generation record was read, so the generation is 0. The counts then cover all three rows
    // with 0, as nothing tells which of them were in flight.
    EXPECT_EQ(c.generation, 0u);
    EXPECT_EQ(c.eventsStoredBefore, (std::vector<quint32>{0, 0, 0}));
}

// Opening does more than read: it rewrites the file with just the owed rows. Without that, the
// torn 12 bytes would stay in front of later appends, and the finished row would stay in the file.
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
    // Opened up to other users on purpose, so that the permission check after open() has something
    // to detect.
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
        // Number 9 is above those used in the file, so this row cannot be taken for a repeat of
        // one already there.
        ASSERT_TRUE(journal.append(RecorderJournal::encodeEvent(9, event(1, QStringLiteral("c")))));
    }
    const RecorderJournal::Contents after = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    EXPECT_EQ(after.damagedBytes, 0);
    EXPECT_EQ(texts(after), QStringList({"b", "c"}));
    // The rewrite goes through a temporary file beside the journal, which must not be left behind
    // once it has taken the journal's place.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));

    RecorderJournal journal(path);
    RecorderJournal::Contents owed;
    ASSERT_TRUE(journal.open(&owed));
    ASSERT_TRUE(journal.clear());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(RecorderJournalFile, AFolderThatCannotBeWrittenIsReportedNotHidden)
{
    // No folder can be created under /proc, not even by root, so this fails on machines where the
    // tests run with full rights as well.
    RecorderJournal journal(QStringLiteral("/proc/no-such-folder/") + RecorderJournal::fileName());
    RecorderJournal::Contents owed;
    EXPECT_FALSE(journal.open(&owed));
    EXPECT_FALSE(journal.isOpen());
    // Appending to a journal that did not open has to fail too, so that a caller never takes a row
    // for written when it is not.
    EXPECT_FALSE(journal.append(RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")))));
}

TEST(RecorderJournalFile, ADamagedJournalIsKeptAsideAndTheRowsOfItsIntactRecordsGoOnInANewOne)
{
    TempFolder folder;
    const QString path = folder.filePath(RecorderJournal::fileName());
    const QByteArray damagedRecord = flipped(RecorderJournal::encodeEvent(2, event(1, QStringLiteral("b"))), 20);
    const QByteArray original = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a"))) + damagedRecord
                                + RecorderJournal::encodeEvent(3, event(1, QStringLiteral("c")))
                                + RecorderJournal::encodeHourly(4, hourly(4, 4))
                                + RecorderJournal::encodeFinished(RecorderJournal::EventKind, 1);
    // The first record is whole, so its size is the offset where the damage begins and the number
    // the log must name.
    const qint64 damagedAt = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a"))).size();

    QStringList keptAs;
    // Both runs use the same folder and the same damaged bytes, so the second one finds the first
    // kept file already there and has to choose another name.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        folder.write(RecorderJournal::fileName(), original);
        LogCapture log(false); // not passed on: standard error holds only what the journal prints there
        JournalStandardError standardError;
        RecorderJournal journal(path);
        RecorderJournal::Contents owed;
        ASSERT_TRUE(journal.open(&owed));
        EXPECT_EQ(texts(owed), QStringList({"c"}));
        EXPECT_EQ(owed.hourlyRows.size(), 1u);
        // One flipped byte costs its whole record, since the checksum covers the payload as a unit
        // and cannot tell which byte is wrong.
        EXPECT_EQ(owed.damagedBytes, damagedRecord.size());
        EXPECT_EQ(owed.damagedRegions, 1);

        // The original, byte for byte, under a dated name beside the journal.
        ASSERT_FALSE(owed.keptAs.isEmpty());
        EXPECT_EQ(QFileInfo(owed.keptAs).absolutePath(), QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFileInfo(owed.keptAs).fileName().startsWith(RecorderJournal::fileName() + u'.')) << owed.keptAs.toStdString();
        EXPECT_TRUE(owed.keptAs.endsWith(QStringLiteral(".damaged"))) << owed.keptAs.toStdString();
        QFile kept(owed.keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The kept copy still has the damaged record and the finished row, both of which the new
        // journal leaves out.
        EXPECT_EQ(kept.readAll(), original);
        keptAs << owed.keptAs;

        const QString said = log.text();
        EXPECT_TRUE(said.contains(QStringLiteral("damaged at byte %1 (a bad checksum): %2 bytes are skipped")
                                      .arg(damagedAt)
                                      .arg(damagedRecord.size())))
            << said.toStdString();
        EXPECT_TRUE(said.contains(owed.keptAs)) << said.toStdString();
        EXPECT_TRUE(standardError.text().contains(owed.keptAs)) << standardError.text().toStdString();

        // The new journal owes just those rows, without damage, and takes appends.
        ASSERT_TRUE(journal.append(RecorderJournal::encodeEvent(9, event(1, QStringLiteral("d")))));
        const RecorderJournal::Contents now = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
        EXPECT_EQ(now.damagedBytes, 0);
        EXPECT_EQ(texts(now), QStringList({"c", "d"}));
        EXPECT_EQ(now.hourlyRows.size(), 1u);
    }
    // A second damaged journal, within the same second or not, never takes the first one's place.
    EXPECT_NE(keptAs[0], keptAs[1]);
    // The journal and two kept files, sorted as the listing is. An exact list also shows that no
    // temporary file stays behind.
    QStringList expected = {RecorderJournal::fileName(), QFileInfo(keptAs[0]).fileName(), QFileInfo(keptAs[1]).fileName()};
    expected.sort();
    EXPECT_EQ(journalFolderEntries(folder), expected);
}

TEST(RecorderJournalFile, AJournalThatCannotBeReadIsKeptAsideAndANewOneIsStarted)
{
    struct Case
    {
        const char *name;
        // Puts the obstacle in place. It returns nothing because an ASSERT macro inside it needs a
        // void function; a failure there ends only this helper.
        std::function<void(const TempFolder &, const QString &)> make;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const TempFolder &folder, const QString &) {
             // Writing a file under the journal's name makes that name a folder, and gives it
             // contents that must survive the move.
             folder.write(RecorderJournal::fileName() + QStringLiteral("/inside"), "kept");
         }},
        {"a pipe in its place",
         [](const TempFolder &, const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TempFolder folder;
        const QString path = folder.filePath(RecorderJournal::fileName());
        k.make(folder, path);
        LogCapture log(false);
        JournalStandardError standardError;
        RecorderJournal journal(path);
        RecorderJournal::Contents owed;
        ASSERT_TRUE(journal.open(&owed));
        EXPECT_TRUE(owed.events.empty());
        ASSERT_FALSE(owed.keptAs.isEmpty());
        EXPECT_TRUE(owed.keptAs.endsWith(QStringLiteral(".damaged"))) << owed.keptAs.toStdString();
        EXPECT_EQ(journalFolderEntries(folder), QStringList({RecorderJournal::fileName(), QFileInfo(owed.keptAs).fileName()}));
        // Only the folder has contents to compare; for the pipe, the listing above already shows
        // that it was renamed and not deleted.
        if (QFileInfo(owed.keptAs).isDir()) {
            EXPECT_EQ(folder.read(QFileInfo(owed.keptAs).fileName() + QStringLiteral("/inside")), "kept");
        }
        EXPECT_TRUE(log.text().contains(owed.keptAs)) << log.text().toStdString();
        EXPECT_TRUE(standardError.text().contains(owed.keptAs)) << standardError.text().toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile());
        ASSERT_TRUE(journal.append(RecorderJournal::encodeEvent(1, event(1, QStringLiteral("new")))));
        EXPECT_EQ(texts(RecorderJournal::decode(folder.read(RecorderJournal::fileName()))), QStringList({"new"}));
    }
}

TEST(RecorderJournalFile, AJournalThatCannotBeKeptAsideIsLeftAsItIsAndNothingIsReplayed)
{
    // A name so long that no longer name fits beside it in the folder.
    const QString name = QString(240, u'j');
    const QByteArray damaged = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")))
                               + flipped(RecorderJournal::encodeEvent(2, event(1, QStringLiteral("b"))), 20)
                               + RecorderJournal::encodeEvent(3, event(1, QStringLiteral("c")));
    struct Case
    {
        const char *name;
        bool folderInItsPlace;
    };
    for (const Case &k : {Case{"damaged records", false}, Case{"a folder in its place", true}}) {
        SCOPED_TRACE(k.name);
        TempFolder folder;
        const QString path = folder.filePath(name);
        folder.write(k.folderInItsPlace ? name + QStringLiteral("/inside") : name, damaged);
        LogCapture log(false);
        JournalStandardError standardError;
        RecorderJournal journal(path);
        RecorderJournal::Contents owed;
        // When the old file can be neither moved nor replaced, opening has to fail: a new journal
        // in its place would destroy the only copy of the rows.
        EXPECT_FALSE(journal.open(&owed));
        EXPECT_FALSE(journal.isOpen());
        // Two whole records could be read in the first case, but they stay in the file. Handing
        // them out as well would store them now and once more at the next start.
        EXPECT_TRUE(owed.events.empty());
        EXPECT_TRUE(owed.hourlyRows.empty());
        EXPECT_EQ(journalFolderEntries(folder), QStringList({name}));
        EXPECT_EQ(folder.read(k.folderInItsPlace ? name + QStringLiteral("/inside") : name), damaged);
        EXPECT_TRUE(log.text().contains(QStringLiteral("cannot be kept aside"))) << log.text().toStdString();
        EXPECT_TRUE(standardError.text().contains(QStringLiteral("cannot be kept aside"))) << standardError.text().toStdString();
    }
}

TEST(RecorderJournalFile, AJournalThatCannotBeRewrittenKeepsItsRowsForTheNextStartAndReplaysNoneNow)
{
    const QByteArray whole = RecorderJournal::encodeEvent(1, event(1, QStringLiteral("a")))
                             + RecorderJournal::encodeEvent(2, event(1, QStringLiteral("b")))
                             + RecorderJournal::encodeHourly(3, hourly(4, 4));
    // The damaged record comes last, so both files owe the same two events and one hourly row, and
    // the same expectations serve both.
    const QByteArray damaged = whole + flipped(RecorderJournal::encodeEvent(4, event(1, QStringLiteral("c"))), 20);
    for (const QByteArray &original : {whole, damaged}) {
        SCOPED_TRACE(original.size());
        TempFolder folder;
        const QString path = folder.filePath(RecorderJournal::fileName());
        folder.write(RecorderJournal::fileName(), original);
        // The temporary file cannot be created: a folder has its name.
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".tmp")));
        {
            LogCapture log(false);
            RecorderJournal journal(path);
            RecorderJournal::Contents owed;
            EXPECT_FALSE(journal.open(&owed));
            EXPECT_TRUE(owed.events.empty()) << "replayed now and again at the next start";
            EXPECT_TRUE(owed.hourlyRows.empty());
            EXPECT_EQ(folder.read(RecorderJournal::fileName()), original);
            // With the damaged file this also shows that no kept copy is left: a failed start
            // changes nothing in the folder, however far it got.
            EXPECT_EQ(journalFolderEntries(folder),
                      QStringList({RecorderJournal::fileName(), RecorderJournal::fileName() + QStringLiteral(".tmp")}));
            EXPECT_TRUE(log.text().contains(QStringLiteral("2 event rows and 1 hourly rows stay in it for the next start")))
                << log.text().toStdString();
        }
        // With the obstacle gone, the same file opens and yields its rows, so the failed attempt
        // cost nothing.
        ASSERT_TRUE(QDir().rmdir(path + QStringLiteral(".tmp")));
        RecorderJournal journal(path);
        RecorderJournal::Contents owed;
        ASSERT_TRUE(journal.open(&owed));
        EXPECT_EQ(texts(owed), QStringList({"a", "b"}));
        EXPECT_EQ(owed.hourlyRows.size(), 1u);
    }
}

// A journal of a few pieces, numbered 1..n, whose records lie across the borders of the pieces
// it is read in; the texts repeat.
struct JournalInPieces
{
    QByteArray bytes;
    std::vector<qint64> starts; // of each record, and the end of the last
    std::vector<QString> texts;
};

JournalInPieces journalInPieces(qint64 size)
{
    const QStringList machineTexts = {QStringLiteral("Załączenie maszyny"), QStringLiteral("Wyłączenie"),
                                      QStringLiteral("Awaria czujnika: przekroczony czas cyklu na stanowisku"), QString()};
    JournalInPieces j;
    for (quint64 seq = 1; j.bytes.size() < size; ++seq) {
        // The remainder of 7 picks one of the four texts and the remainder of 5 adds a digit,
        // which gives 20 different texts in all. The digit also keeps the last entry from being
        // empty.
        const QString text = machineTexts[int(seq % 7) % machineTexts.size()] + QString::number(seq % 5);
        j.starts.push_back(j.bytes.size());
        j.texts.push_back(text);
        j.bytes += RecorderJournal::encodeEvent(seq, event(int(seq % 64), text, int(seq)));
    }
    // This extra entry makes starts one longer than texts, so the size of record r is starts[r +
    // 1] - starts[r] even for the last. The record numbered seq has the index seq - 1.
    j.starts.push_back(j.bytes.size());
    return j;
}

TEST(RecorderJournalFile, AJournalOfManyPiecesReadsAsTheSameBytesDecodedWhole)
{
    constexpr qint64 Piece = RecorderJournal::ReadChunk;
    // Three full pieces and 5000 bytes more, so there are three borders to cross and enough room
    // after the third for the stretched record below.
    JournalInPieces j = journalInPieces(3 * Piece + 5000);
    // Damage across the first border, damage whose search for the next record crosses the
    // second, and a length in range just before the third, so that the record is judged only
    // once all of it is read.
    struct Span
    {
        qint64 at;
        qint64 size;
    };
    // The first span covers 10 bytes before the first border and 20 after it. The second ends 5
    // bytes before the second border.
    const Span spans[] = {{Piece - 10, 30}, {2 * Piece - 30, 25}};
    for (const Span &s : spans)
        for (qint64 i = s.at; i < s.at + s.size; ++i)
            j.bytes[i] = char(0xFF);
    const auto recordAt = [&](qint64 offset) {
        // Finds the first start beyond the offset and steps back one, which gives the record
        // holding that byte. With starts 0, 50 and 100, offset 50 finds 100 at index 2 and returns
        // 1.
        return size_t(std::upper_bound(j.starts.begin(), j.starts.end(), offset) - j.starts.begin() - 1);
    };
    const size_t stretched = recordAt(3 * Piece - 40);
    // The length becomes 4000. Starting shortly before the third border, the record reaches past
    // it but still ends within the 5000 bytes that follow, so it has to be read on and then fails
    // by its checksum.
    j.bytes[j.starts[stretched]] = char(0xA0);
    j.bytes[j.starts[stretched] + 1] = char(0x0F);
    // Rows up to a third are finished, and the mark comes after the damage.
    const quint64 finishedThrough = quint64(j.texts.size() / 3);
    j.bytes += RecorderJournal::encodeFinished(RecorderJournal::EventKind, finishedThrough);

    std::set<size_t> lost = {stretched};
    qint64 lostBytes = j.starts[stretched + 1] - j.starts[stretched];
    for (const Span &s : spans) {
        const size_t first = recordAt(s.at);
        // A span may touch several records. Each record it touches is lost whole, so the bytes are
        // counted from the start of the first to the end of the last, not as the size of the span.
        const size_t last = recordAt(s.at + s.size - 1);
        for (size_t r = first; r <= last; ++r)
            lost.insert(r);
        lostBytes += j.starts[last + 1] - j.starts[first];
    }
    QStringList expected;
    // Index finishedThrough is the record numbered one higher, the first that the mark leaves
    // owed. The bound r + 1 keeps the loop off the extra entry at the end of starts.
    for (size_t r = finishedThrough; r + 1 < j.starts.size(); ++r)
        if (!lost.count(r))
            expected << j.texts[r];

    TempFolder folder;
    const QString path = folder.filePath(RecorderJournal::fileName());
    folder.write(RecorderJournal::fileName(), j.bytes);
    const RecorderJournal::Contents whole = RecorderJournal::decode(j.bytes);
    RecorderJournal journal(path);
    RecorderJournal::Contents owed;
    ASSERT_TRUE(journal.open(&owed));
    // The whole decode and the read in pieces are held to the same expectations, so they cannot
    // merely agree on a wrong answer.
    for (const RecorderJournal::Contents *c : {&whole, static_cast<const RecorderJournal::Contents *>(&owed)}) {
        EXPECT_EQ(texts(*c), expected);
        EXPECT_EQ(c->damagedRegions, 3);
        EXPECT_EQ(c->damagedBytes, lostBytes);
        EXPECT_EQ(c->damagedAt, j.starts[recordAt(spans[0].at)]);
    }
    ASSERT_EQ(owed.events.size(), whole.events.size());
    for (size_t i = 0; i < owed.events.size(); ++i)
        ASSERT_EQ(std::tuple(owed.events[i].czas.days(), owed.events[i].sv),
                  std::tuple(whole.events[i].czas.days(), whole.events[i].sv));

    // Rows of one text share one string.
    QHash<QString, QString> firstOfText;
    for (const TTMDM::EventRow &row : owed.events) {
        const auto it = firstOfText.constFind(row.text);
        // The first row of a text is the one the others must share their data with. Comparing the
        // texts would not do: separate copies are equal as well, but each takes its own memory.
        if (it == firstOfText.cend())
            firstOfText.insert(row.text, row.text);
        else if (!row.text.isEmpty()) {
            ASSERT_TRUE(row.text.isSharedWith(*it)) << row.text.toStdString();
        }
    }

    const RecorderJournal::Contents rewritten = RecorderJournal::decode(folder.read(RecorderJournal::fileName()));
    EXPECT_EQ(rewritten.damagedBytes, 0);
    EXPECT_EQ(texts(rewritten), expected);
}

TEST(RecorderJournalFile, AJournalLargerThanTheMemoryLeftIsReadAndRewrittenInPieces)
{
    // 64,000 rows of 200-character texts (42 MB), three in four still owed; a few texts.
    TempFolder folder;
    const QString path = folder.filePath(RecorderJournal::fileName());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray piece;
        for (quint64 seq = 1; seq <= 64000; ++seq) {
            // 199 characters of three UTF-8 bytes and one digit make 598 bytes in the file but 400
            // in memory. 48,000 separate strings would take about 19 MB, more than the limit below
            // allows. Only four texts exist, so sharing them costs next to nothing.
            const QString text = QString(199, QChar(0x20AC)) + QString::number(seq % 4);
            piece += RecorderJournal::encodeEvent(seq, event(int(seq % 64), text));
            if (piece.size() > (1 << 20)) {
                ASSERT_EQ(file.write(piece), piece.size());
                piece.clear();
            }
        }
        // Finishes rows 1 to 16,000 of 64,000, which leaves the 48,000 the child expects. The last
        // of them is row 64,000, a multiple of 4, so its text ends in 0.
        piece += RecorderJournal::encodeFinished(RecorderJournal::EventKind, 16000);
        ASSERT_EQ(file.write(piece), piece.size());
    }
    ASSERT_GT(QFileInfo(path).size(), 40'000'000);
    // In this style the child starts the test program afresh and runs this test again up to the
    // exit check, instead of continuing from a copy of the parent with its memory. Exit code 3
    // means that the limit could not be set, and 1 that the rows were not as expected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 when the rows came back within 12 MB more than it had; a read of the
    // whole file, a whole image of the new one or a string per row would not fit.
    EXPECT_EXIT(
        {
            if (!limitAddressSpace(12u << 20))
                std::_Exit(3);
            RecorderJournal journal(path);
            RecorderJournal::Contents owed;
            const bool opened = journal.open(&owed);
            std::_Exit(opened && owed.events.size() == 48000u && owed.events.back().text.endsWith(u'0') ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
