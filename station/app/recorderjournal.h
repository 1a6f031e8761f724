// The recorder's journal: the rows it has taken and not yet committed, kept in one small file in
// the program folder so that no end of the program (SIGTERM, a crash, SIGKILL, a power cut) loses
// them while the database is away.
#pragma once

#include "station/data/ttmdm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The file is a run of records, appended and flushed to disk one batch at a time, and truncated
// when everything in it has been committed. Each record is framed as
//   offset 0  u32 payload length
//   offset 4  u32 CRC-32 (IEEE) of the payload
//   offset 8  payload
// and every payload starts with its kind (u8 at 0) and a sequence number (u64 at 1), all
// little-endian:
//   event row   (1): f64 czas at 9, i32 sv at 17, i32 mode at 21, u16 text length at 25,
//                    the text in UTF-8 at 27
//   hourly row  (2): f64 czas at 9, i32 zmiana at 17, i32 sv at 21, i32 d_l at 25, f32 d_g at 29,
//                    i32 d_time at 33, i32 d_none at 37, i32 d_tmp at 41
//   finished    (3): every row of the kind given at 9 (u8, 1 or 2) up to the sequence number is
//                    committed, set aside or dropped
// Rows of one kind are finished in the order of their numbers, so one mark per kind is enough to
// tell what is still owed. Only the recorder's thread touches the file.
class RecorderJournal
{
public:
    enum Kind : quint8 { EventKind = 1, HourlyKind = 2, FinishedKind = 3 };

    static constexpr int FrameSize = 8;
    // No record comes near it (an event text is at most 200 characters); a larger length is damage.
    static constexpr quint32 MaxPayload = 4096;

    // What a journal still owes, in the order the rows were taken, and what of it was unreadable.
    struct Contents
    {
        std::vector<TTMDM::EventRow> events;
        std::vector<TTMDM::HourlyRow> hourlyRows;
        // Damaged records (cut short, a bad checksum, an impossible length, an unknown kind) are
        // skipped up to the next record that checks out: the bytes skipped in all, the damaged
        // regions they form, and where the first one starts and why it failed.
        qint64 damagedBytes = 0;
        int damagedRegions = 0;
        qint64 damagedAt = 0;
        QString damage;
        // Set by open() when the file could not be read whole: the name it is kept under beside
        // the journal, for a person to look into.
        QString keptAs;
    };

    // The file is read in pieces of this size, so that a journal of millions of rows is never
    // held whole in memory.
    static constexpr qint64 ReadChunk = 1 << 20;

    static QByteArray encodeEvent(quint64 seq, const TTMDM::EventRow &row);
    static QByteArray encodeHourly(quint64 seq, const TTMDM::HourlyRow &row);
    static QByteArray encodeFinished(Kind kind, quint64 through);
    // Rows numbered 1..n, events first, as open() writes back what a journal owes.
    static QByteArray encodeRows(const std::vector<TTMDM::EventRow> &events, const std::vector<TTMDM::HourlyRow> &hourly);
    static Contents decode(QByteArrayView bytes);
    static quint32 crc32(QByteArrayView bytes);

    // "msvdb.jrn", beside the counters file.
    static QString fileName();

    explicit RecorderJournal(QString path);
    ~RecorderJournal();
    RecorderJournal(const RecorderJournal &) = delete;
    RecorderJournal &operator=(const RecorderJournal &) = delete;

    // Reads what the file owes (logging any damage), writes it back compacted under new numbers
    // 1..n (events first, then hourly rows) through a temporary file and a rename, and opens the
    // file for appending. A file that cannot be read whole (unreadable, or with damaged records)
    // is first kept aside under a dated name beside it; the rows it still owes from its intact
    // records go into the new file. False when the file cannot be kept aside, rewritten or
    // opened: the recorder then keeps its rows in memory only, nothing is returned and the file
    // is left as it was, so that its rows are replayed at the next start and only then.
    bool open(Contents *owed);
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Appends records and flushes them to disk.
    bool append(const QByteArray &records);
    // Empties the file: everything in it has been committed.
    bool clear();

private:
    QString m_path;
    int m_fd = -1;
    // What the file holds: a failed append is cut back to it, so a torn record never stands in
    // front of the ones appended after it.
    qint64 m_size = 0;
};
