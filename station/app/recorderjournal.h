// The recorder's journal: the rows it has taken and not yet committed, kept in one small file in
// the program folder so that no end of the program (SIGTERM, a crash, SIGKILL, a power cut) loses
// them while the database is away.
#pragma once

#include "station/data/ttmdm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <deque>
#include <iterator>
#include <functional>
#include <utility>
#include <vector>

// The file is a run of records, appended and flushed to disk one batch at a time, and emptied
// when everything in it has been committed. Each record is framed as
//   offset 0  u32 payload length
//   offset 4  u32 CRC-32 (IEEE) of the payload
//   offset 8  payload
// and every payload starts with its kind (u8 at 0) and a number (u64 at 1), all little-endian:
//   event row   (1): f64 czas at 9, i32 sv at 17, i32 mode at 21, u16 text length at 25,
//                    the text in UTF-8 at 27
//   hourly row  (2): f64 czas at 9, i32 zmiana at 17, i32 sv at 21, i32 d_l at 25, f32 d_g at 29,
//                    i32 d_time at 33, i32 d_none at 37, i32 d_tmp at 41
//   finished    (3): every row of the kind given at 9 (u8, 1 or 2) up to the number is
//                    committed or set aside
//   in flight   (4): the rows of the kind at 9 (u8) from the row numbered at 10 (u64) up to the
//                    record's number may be committed. u16 at 18 counts the pairs from 20, each a
//                    u32 offset from that first row and a u32 count: before any of the rows was
//                    written the table held that many rows equal to the row at the offset (none
//                    for a row with no pair)
//   generation  (5): the number names this file's numbering; the first record of every file the
//                    recorder writes. Rows set aside in the set-aside file name it with their numbers
// Rows of a kind are numbered in the order they are taken and finished in that order, so one mark
// per kind tells what is still owed; a row's record never follows a mark that covers it. A
// transaction's rows are in flight on disk before it commits, so a start can tell, by counting the
// equal rows the table holds, how many of them the last run committed without saying so. A file
// without a generation comes from an older recorder that kept no such record: each of its rows is
// looked up in the table instead. The recorder's disk thread is the only writer once it runs.
class RecorderJournal
{
public:
    enum Kind : quint8 { EventKind = 1, HourlyKind = 2, FinishedKind = 3, InFlightKind = 4, GenerationKind = 5 };

    static constexpr int FrameSize = 8;
    // No record comes near it (an event text is at most 200 characters, an in-flight record holds
    // at most InFlightRows pairs); a larger length is damage.
    static constexpr quint32 MaxPayload = 4096;
    // The most rows one in-flight record can speak for with a count each.
    static constexpr int InFlightRows = 500;

    // Event rows as they wait: the text one of a shared list, so that a day of 64 machines' rows
    // (a few texts each) takes 24 bytes a row while it is read and replayed.
    struct PackedEvent
    {
        double czas;
        qint32 sv;
        qint32 mode;
        quint32 text;
    };
    class PackedEvents
    {
    public:
        size_t size() const { return m_rows.size(); }
        bool empty() const { return m_rows.empty(); }
        TTMDM::EventRow operator[](size_t i) const { return unpack(m_rows[i]); }
        TTMDM::EventRow unpack(const PackedEvent &row) const { return {TDateTime(row.czas), row.sv, row.mode, m_texts[row.text]}; }
        void push(double czas, qint32 sv, qint32 mode, quint32 text) { m_rows.push_back({czas, sv, mode, text}); }
        quint32 addText(QString text)
        {
            m_texts.push_back(std::move(text));
            return quint32(m_texts.size() - 1);
        }
        void push(const TTMDM::EventRow &row) { push(row.czas.days(), row.sv, row.mode, addText(row.text)); }
        std::deque<PackedEvent> &rows() { return m_rows; }
        const std::deque<PackedEvent> &rows() const { return m_rows; }
        std::vector<QString> &texts() { return m_texts; }
        const std::vector<QString> &texts() const { return m_texts; }
        std::vector<TTMDM::EventRow> unpacked() const
        {
            std::vector<TTMDM::EventRow> out;
            out.reserve(m_rows.size());
            for (const PackedEvent &row : m_rows)
                out.push_back(unpack(row));
            return out;
        }

        TTMDM::EventRow back() const { return unpack(m_rows.back()); }

        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = TTMDM::EventRow;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = TTMDM::EventRow;

            const_iterator(const PackedEvents *rows, size_t at) : m_owner(rows), m_at(at) {}
            TTMDM::EventRow operator*() const { return (*m_owner)[m_at]; }
            const_iterator &operator++()
            {
                ++m_at;
                return *this;
            }
            bool operator!=(const const_iterator &o) const { return m_at != o.m_at; }
            bool operator==(const const_iterator &o) const { return m_at == o.m_at; }

        private:
            const PackedEvents *m_owner;
            size_t m_at;
        };
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, m_rows.size()}; }

    private:
        // A deque, so that the rows move into the recorder's queue as they are and leave it from
        // the front without a copy of the whole.
        std::deque<PackedEvent> m_rows;
        std::vector<QString> m_texts;
    };

    // Rows of one kind set aside in the set-aside file under a journal's generation: ranges of
    // numbers, first and last.
    using NumberRanges = std::vector<std::pair<quint64, quint64>>;
    struct SetAsideRows
    {
        NumberRanges events;
        NumberRanges hourly;
    };

    // What a journal still owes, in the order the rows were taken, and what of it was unreadable.
    struct Contents
    {
        PackedEvents events;
        std::vector<TTMDM::HourlyRow> hourlyRows;
        // The first rows of each kind that the last run may have committed: for each, how many
        // rows equal to it the table held before any of them was written. The rows after them
        // were certainly not committed.
        std::vector<quint32> eventsStoredBefore;
        std::vector<quint32> hourlyStoredBefore;
        // The file's generation; 0 for a file of an older recorder (or none).
        quint64 generation = 0;
        // Records that stood twice (a number not above the last read for its kind) and were read once.
        int repeatedRecords = 0;
        // Rows that the set-aside file holds already and that are no longer owed.
        int setAsideRows = 0;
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
    // storedBefore: per row of first..through, the equal rows the table held before (only the
    // rows with some need be given; offsets from first).
    static QByteArray encodeInFlight(Kind kind, quint64 first, quint64 through,
                                     const std::vector<std::pair<quint32, quint32>> &storedBefore);
    static QByteArray encodeGeneration(quint64 generation);
    // A file as open() writes back what a journal owes: its generation, then the rows numbered
    // 1..n, events first; storedBefore (when given) makes the first rows of a kind in flight.
    static QByteArray encodeRows(const std::vector<TTMDM::EventRow> &events, const std::vector<TTMDM::HourlyRow> &hourly,
                                 quint64 generation = 1, const std::vector<quint32> &eventsStoredBefore = {},
                                 const std::vector<quint32> &hourlyStoredBefore = {});
    // setAside: what the set-aside file holds of the bytes' generation.
    static Contents decode(QByteArrayView bytes, const std::function<SetAsideRows(quint64)> &setAside = {});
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
    // setAside is asked, with the file's generation, for the rows the set-aside file holds of it:
    // those are owed no more.
    bool open(Contents *owed, const std::function<SetAsideRows(quint64)> &setAside = {});
    // The generation of the file as open() or clear() left it.
    quint64 generation() const { return m_generation; }
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Appends records and flushes them to disk.
    bool append(const QByteArray &records);
    // The last append failed and could not be cut back: some of its records may be in the file.
    bool tornTail() const { return m_tornTail; }
    // Empties the file (everything in it has been committed) and starts a new generation.
    bool clear();

private:
    QString m_path;
    int m_fd = -1;
    // What the file holds: a failed append is cut back to it, so a torn record never stands in
    // front of the ones appended after it.
    qint64 m_size = 0;
    quint64 m_generation = 0;
    bool m_tornTail = false;
};
