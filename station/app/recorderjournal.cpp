#include "station/app/recorderjournal.h"

#include "station/app/durableappend.h"
#include "framework/core/loglines.h"
#include "framework/helpers/foldersync.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QtDebug>
#include <QtEndian>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int SeqOffset = 1;
constexpr int BodyOffset = 9;
constexpr int EventTextOffset = 27;
constexpr int HourlySize = 45;
constexpr int FinishedSize = 10;
constexpr int GenerationSize = 10;
constexpr int InFlightPairsOffset = 20;
constexpr int InFlightPairSize = 8;
// Damaged regions past this many are counted, not each logged.
constexpr int LoggedRegions = 20;
// The compacted file goes to disk in pieces of about this size.
constexpr qsizetype WriteChunk = 1 << 20;

// CRC-32 eight bytes at a time ("slicing by 8"): a journal of a hundred megabytes is checked
// twice at every start.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

constexpr CrcTables crcTables()
{
    CrcTables t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

void putU32(char *p, int off, quint32 v) { qToLittleEndian<quint32>(v, p + off); }
void putI32(char *p, int off, qint32 v) { qToLittleEndian<qint32>(v, p + off); }
void putU64(char *p, int off, quint64 v) { qToLittleEndian<quint64>(v, p + off); }
void putF64(char *p, int off, double v) { putU64(p, off, std::bit_cast<quint64>(v)); }
void putF32(char *p, int off, float v) { putU32(p, off, std::bit_cast<quint32>(v)); }

quint16 getU16(const char *p, int off) { return qFromLittleEndian<quint16>(p + off); }
quint32 getU32(const char *p, int off) { return qFromLittleEndian<quint32>(p + off); }
qint32 getI32(const char *p, int off) { return qFromLittleEndian<qint32>(p + off); }
quint64 getU64(const char *p, int off) { return qFromLittleEndian<quint64>(p + off); }
double getF64(const char *p, int off) { return std::bit_cast<double>(getU64(p, off)); }
float getF32(const char *p, int off) { return std::bit_cast<float>(getU32(p, off)); }

// Appends one framed record of the given payload size; fill writes the payload after its kind
// and number.
template <typename Fill>
void appendRecord(QByteArray &out, RecorderJournal::Kind kind, quint64 seq, qsizetype size, Fill fill)
{
    const qsizetype at = out.size();
    out.resize(at + RecorderJournal::FrameSize + size);
    char *record = out.data() + at;
    char *p = record + RecorderJournal::FrameSize;
    p[0] = char(kind);
    putU64(p, SeqOffset, seq);
    fill(p);
    putU32(record, 0, quint32(size));
    putU32(record, 4, RecorderJournal::crc32(QByteArrayView(p, size)));
}

// text: the row's text in UTF-8, already cut to the column.
void appendEvent(QByteArray &out, quint64 seq, const TTMDM::EventRow &row, QByteArrayView text)
{
    appendRecord(out, RecorderJournal::EventKind, seq, EventTextOffset + text.size(), [&](char *p) {
        putF64(p, BodyOffset, row.czas.days());
        putI32(p, 17, row.sv);
        putI32(p, 21, row.mode);
        qToLittleEndian<quint16>(quint16(text.size()), p + 25);
        if (!text.isEmpty())
            std::memcpy(p + EventTextOffset, text.data(), size_t(text.size()));
    });
}

QByteArray eventText(const TTMDM::EventRow &row)
{
    // The column keeps 200 characters; a longer text is cut here as the insert would cut it.
    return row.text.left(TTMDM::EventTextLength).toUtf8();
}

void appendHourly(QByteArray &out, quint64 seq, const TTMDM::HourlyRow &row)
{
    appendRecord(out, RecorderJournal::HourlyKind, seq, HourlySize, [&](char *p) {
        putF64(p, BodyOffset, row.czas.days());
        putI32(p, 17, row.zmiana);
        putI32(p, 21, row.sv);
        putI32(p, 25, row.d_l);
        putF32(p, 29, row.d_g);
        putI32(p, 33, row.d_time);
        putI32(p, 37, row.d_none);
        putI32(p, 41, row.d_tmp);
    });
}

// One intact record as read: its payload stays in the reader's buffer.
struct Record
{
    quint8 kind;
    quint64 seq;
    const char *payload;
    quint32 length;
    // Found inside what a damaged record before it claims as its own: it may be bytes of that
    // record's text.
    bool insideDamaged;
};

// The hourly row of a record's payload.
TTMDM::HourlyRow hourlyAt(const char *p)
{
    TTMDM::HourlyRow row;
    row.czas = TDateTime(getF64(p, BodyOffset));
    row.zmiana = getI32(p, 17);
    row.sv = getI32(p, 21);
    row.d_l = getI32(p, 25);
    row.d_g = getF32(p, 29);
    row.d_time = getI32(p, 33);
    row.d_none = getI32(p, 37);
    row.d_tmp = getI32(p, 41);
    return row;
}

enum class Fit { Intact, Short, Bad };

bool lengthInRange(quint32 length)
{
    return length >= quint32(FinishedSize) && length <= RecorderJournal::MaxPayload;
}

// Whether an intact record starts at p, with avail bytes from there; Short when more bytes are
// needed to tell. The cheap tests (length, kind, the size of the kind) go before the checksum, so
// the search through a long damaged run seldom computes one.
Fit fitAt(const char *p, qint64 avail)
{
    if (avail < RecorderJournal::FrameSize)
        return Fit::Short;
    const quint32 length = getU32(p, 0);
    if (!lengthInRange(length))
        return Fit::Bad;
    if (avail < RecorderJournal::FrameSize + 1)
        return Fit::Short;
    const char *payload = p + RecorderJournal::FrameSize;
    switch (quint8(payload[0])) {
    case RecorderJournal::EventKind:
        if (length < quint32(EventTextOffset))
            return Fit::Bad;
        if (avail < RecorderJournal::FrameSize + EventTextOffset)
            return Fit::Short;
        if (length != quint32(EventTextOffset) + getU16(payload, 25))
            return Fit::Bad;
        break;
    case RecorderJournal::HourlyKind:
        if (length != quint32(HourlySize))
            return Fit::Bad;
        break;
    case RecorderJournal::FinishedKind:
        if (length != quint32(FinishedSize))
            return Fit::Bad;
        if (avail < RecorderJournal::FrameSize + FinishedSize)
            return Fit::Short;
        if (payload[BodyOffset] != char(RecorderJournal::EventKind) && payload[BodyOffset] != char(RecorderJournal::HourlyKind))
            return Fit::Bad;
        break;
    case RecorderJournal::InFlightKind:
        if (length < quint32(InFlightPairsOffset))
            return Fit::Bad;
        if (avail < RecorderJournal::FrameSize + InFlightPairsOffset)
            return Fit::Short;
        if (payload[BodyOffset] != char(RecorderJournal::EventKind) && payload[BodyOffset] != char(RecorderJournal::HourlyKind))
            return Fit::Bad;
        if (length != quint32(InFlightPairsOffset) + quint32(getU16(payload, 18)) * InFlightPairSize)
            return Fit::Bad;
        break;
    case RecorderJournal::GenerationKind:
        if (length != quint32(GenerationSize))
            return Fit::Bad;
        break;
    default:
        return Fit::Bad;
    }
    if (avail < RecorderJournal::FrameSize + qint64(length))
        return Fit::Short;
    return RecorderJournal::crc32(QByteArrayView(payload, qsizetype(length))) == getU32(p, 4) ? Fit::Intact : Fit::Bad;
}

// Why the record at p does not fit, in the order a reader finds out: its frame, then its
// checksum, then its contents. p holds the whole record the length claims, or the file ends.
const char *whyNot(const char *p, qint64 avail)
{
    if (avail < RecorderJournal::FrameSize)
        return "a record cut short";
    const quint32 length = getU32(p, 0);
    if (!lengthInRange(length))
        return "an impossible record length";
    if (avail < RecorderJournal::FrameSize + qint64(length))
        return "a record cut short";
    if (RecorderJournal::crc32(QByteArrayView(p + RecorderJournal::FrameSize, qsizetype(length))) != getU32(p, 4))
        return "a bad checksum";
    return "an unknown record";
}

struct Damage
{
    qint64 at;
    qint64 bytes;
    const char *why;
};

// Finds the records in the bytes of a journal handed to it piece by piece. A record that does
// not check out starts a damaged region; the search goes on byte by byte to the next offset where
// a record does, so one bad record costs only its own bytes.
class RecordScanner
{
public:
    // bytes start at byte base of the file and follow the bytes handed before; end: nothing
    // follows them. Each intact record goes to onRecord and each damaged region, once it has
    // ended, to onDamage. Returns how many bytes were used; the rest (the start of a record
    // that goes on past them) must come again at the front of the next call.
    template <typename OnRecord, typename OnDamage>
    qint64 feed(QByteArrayView bytes, qint64 base, bool end, OnRecord &&onRecord, OnDamage &&onDamage)
    {
        const char *data = bytes.data();
        const qint64 size = bytes.size();
        qint64 at = 0;
        while (at < size) {
            const char *p = data + at;
            const qint64 avail = size - at;
            // Where records follow one another the whole record its length claims is awaited, so
            // that damage is told apart from a record split between two pieces.
            if (!end && m_damageAt < 0
                && (avail < RecorderJournal::FrameSize
                    || (lengthInRange(getU32(p, 0)) && avail < RecorderJournal::FrameSize + qint64(getU32(p, 0)))))
                break;
            const Fit fit = fitAt(p, avail);
            if (fit == Fit::Short && !end)
                break;
            if (fit == Fit::Intact) {
                const bool insideDamaged = m_damageAt >= 0 && m_damagedClaims > base + at;
                if (m_damageAt >= 0) {
                    onDamage(Damage{m_damageAt, base + at - m_damageAt, m_why});
                    m_damageAt = -1;
                }
                const quint32 length = getU32(p, 0);
                const char *payload = p + RecorderJournal::FrameSize;
                onRecord(Record{quint8(payload[0]), getU64(payload, SeqOffset), payload, length, insideDamaged});
                at += RecorderJournal::FrameSize + qint64(length);
            } else {
                if (m_damageAt < 0) {
                    m_damageAt = base + at;
                    m_why = whyNot(p, avail);
                    // Where the damaged record would end, had its length been right.
                    m_damagedClaims = avail >= 4 && lengthInRange(getU32(p, 0))
                                          ? m_damageAt + RecorderJournal::FrameSize + qint64(getU32(p, 0))
                                          : -1;
                }
                ++at;
            }
        }
        if (end && m_damageAt >= 0) {
            onDamage(Damage{m_damageAt, base + size - m_damageAt, m_why});
            m_damageAt = -1;
        }
        return at;
    }

private:
    qint64 m_damageAt = -1;
    qint64 m_damagedClaims = -1;
    const char *m_why = nullptr;
};

// Which row records count: a kind's numbers rise strictly within a file, so a record whose number
// is not above the last one read for its kind stands twice (an append retried after one that could
// not be cut back) and is read once. Both readings decide alike, as they see the same records.
class RowOrder
{
public:
    bool take(const Record &r)
    {
        quint64 &last = m_last[r.kind];
        if (r.seq <= last && m_seen[r.kind])
            return false;
        last = r.seq;
        m_seen[r.kind] = true;
        return true;
    }
    // The highest row number of the kind read so far.
    quint64 last(quint8 kind) const { return m_last[kind]; }

private:
    quint64 m_last[3] = {0, 0, 0};
    bool m_seen[3] = {false, false, false};
};

// The in-flight record of a kind: its range and the counts given for its rows.
struct InFlight
{
    quint64 first = 0;
    quint64 through = 0;
    std::vector<std::pair<quint32, quint32>> storedBefore;

    bool covers(quint64 seq) const { return through != 0 && seq >= first && seq <= through; }
    quint32 countAt(quint64 seq) const
    {
        const quint32 offset = quint32(seq - first);
        for (const auto &[at, count] : storedBefore)
            if (at == offset)
                return count;
        return 0;
    }
};

// The first reading: what is finished, what is in flight, what was damaged, and a bound on the
// rows still owed. A mark or an in-flight record speaks only for rows read before it: the rows
// of a kind are numbered as they are taken and a row's record never follows a mark of it, so a
// number above every row read before it, or one of a row read after it, is not the recorder's.
class Survey
{
public:
    void record(const Record &r)
    {
        ++m_records;
        if (r.kind == RecorderJournal::GenerationKind) {
            if (m_records == 1)
                m_generation = r.seq;
            return;
        }
        if (r.kind == RecorderJournal::FinishedKind || r.kind == RecorderJournal::InFlightKind) {
            // Within the bytes a damaged record claims, it may be a frame that the record's text
            // carries: trusted, it could mark rows done that are owed. Should it be the
            // recorder's after all (a torn record that could not be cut back), the rows it
            // marked are written again rather than lost.
            if (r.insideDamaged)
                return;
            const quint8 kind = quint8(r.payload[BodyOffset]);
            const quint64 bound = std::min(r.seq, m_order.last(kind));
            if (r.kind == RecorderJournal::FinishedKind) {
                m_marks.push_back({kind, bound});
                m_pending[kind].push_back(m_marks.size() - 1);
            } else {
                InFlight f;
                f.first = getU64(r.payload, 10);
                f.through = bound;
                const int pairs = getU16(r.payload, 18);
                for (int i = 0; i < pairs; ++i)
                    f.storedBefore.emplace_back(getU32(r.payload, InFlightPairsOffset + i * InFlightPairSize),
                                                getU32(r.payload, InFlightPairsOffset + i * InFlightPairSize + 4));
                m_inFlight[kind] = std::move(f);
                m_inFlightPending[kind] = true;
            }
            return;
        }
        if (!m_order.take(r)) {
            ++m_repeated;
            return;
        }
        for (size_t i : m_pending[r.kind])
            m_marks[i].through = std::min(m_marks[i].through, r.seq - 1);
        m_pending[r.kind].clear();
        if (m_inFlightPending[r.kind]) {
            m_inFlight[r.kind].through = std::min(m_inFlight[r.kind].through, r.seq - 1);
            m_inFlightPending[r.kind] = false;
        }
        m_rows[r.kind].add(r.seq);
    }
    void damage(const Damage &d, RecorderJournal::Contents *out)
    {
        if (out->damagedRegions == 0) {
            out->damagedAt = d.at;
            out->damage = QString::fromLatin1(d.why);
        }
        ++out->damagedRegions;
        out->damagedBytes += d.bytes;
    }
    quint64 generation() const { return m_generation; }
    int repeated() const { return m_repeated; }
    quint64 finished(quint8 kind) const
    {
        quint64 f = 0;
        for (const Mark &m : m_marks)
            if (m.kind == kind)
                f = std::max(f, m.through);
        return f;
    }
    InFlight inFlight(quint8 kind) const
    {
        const InFlight &f = m_inFlight[kind];
        return f.through > finished(kind) ? f : InFlight{};
    }
    // No more than this many rows of the kind are still owed.
    size_t owedBound(quint8 kind) const { return m_rows[kind].above(finished(kind)); }

private:
    // The rows of a kind in blocks of consecutive records, each with its highest number: a block
    // whose highest number is finished is finished whole. Rows are numbered in the order they are
    // appended, so at most one block is counted too many.
    class RowBlocks
    {
    public:
        void add(quint64 seq)
        {
            if (m_blocks.empty() || m_blocks.back().count == BlockRows)
                m_blocks.push_back({seq, 0});
            Block &b = m_blocks.back();
            b.highest = std::max(b.highest, seq);
            ++b.count;
        }
        size_t above(quint64 mark) const
        {
            size_t n = 0;
            for (const Block &b : m_blocks)
                if (b.highest > mark)
                    n += b.count;
            return n;
        }

    private:
        static constexpr size_t BlockRows = 1024;
        struct Block
        {
            quint64 highest;
            size_t count;
        };
        std::vector<Block> m_blocks;
    };
    struct Mark
    {
        quint8 kind;
        quint64 through;
    };

    RowOrder m_order;
    quint64 m_records = 0;
    quint64 m_generation = 0;
    int m_repeated = 0;
    std::vector<Mark> m_marks;
    std::vector<size_t> m_pending[3];
    InFlight m_inFlight[3];
    bool m_inFlightPending[3] = {false, false, false};
    RowBlocks m_rows[3];
};

bool inRanges(const RecorderJournal::NumberRanges &ranges, quint64 seq)
{
    for (const auto &[first, last] : ranges)
        if (seq >= first && seq <= last)
            return true;
    return false;
}

// The second reading: the rows still owed, in the order they were taken, and for those the last
// run may have committed, the equal rows the table held before them.
class Collector
{
public:
    Collector(const Survey &survey, const RecorderJournal::SetAsideRows &setAside, RecorderJournal::Contents *out)
        : m_setAside(setAside), m_out(out)
    {
        for (quint8 kind : {quint8(RecorderJournal::EventKind), quint8(RecorderJournal::HourlyKind)}) {
            m_finished[kind] = survey.finished(kind);
            m_inFlight[kind] = survey.inFlight(kind);
        }
        out->hourlyRows.reserve(survey.owedBound(RecorderJournal::HourlyKind));
        out->generation = survey.generation();
        out->repeatedRecords = survey.repeated();
    }
    void record(const Record &r)
    {
        if (r.kind != RecorderJournal::EventKind && r.kind != RecorderJournal::HourlyKind)
            return;
        if (!m_order.take(r))
            return;
        const bool events = r.kind == RecorderJournal::EventKind;
        const InFlight &inFlight = m_inFlight[r.kind];
        const bool setAside = inRanges(events ? m_setAside.events : m_setAside.hourly, r.seq);
        if (r.seq <= m_finished[r.kind] || setAside) {
            if (setAside && r.seq > m_finished[r.kind])
                ++m_out->setAsideRows;
            // Rows of the range before those still owed: committed (or refused), they explain
            // equal rows the table holds.
            if (inFlight.covers(r.seq))
                ++m_explained[r.kind][keyOf(r)];
            return;
        }
        const char *p = r.payload;
        if (events) {
            m_out->events.push(getF64(p, BodyOffset), getI32(p, 17), getI32(p, 21),
                               m_texts.text(p + EventTextOffset, qsizetype(r.length) - EventTextOffset, m_out->events));
        } else {
            m_out->hourlyRows.push_back(hourlyAt(p));
        }
        // A file of an older recorder says nothing of what is in flight: every row is looked up.
        const bool legacy = m_out->generation == 0;
        if (legacy || inFlight.covers(r.seq)) {
            Uncertain u;
            u.index = (events ? m_out->events.size() : m_out->hourlyRows.size()) - 1;
            u.storedBefore = legacy ? 0 : inFlight.countAt(r.seq);
            if (!legacy)
                u.key = keyOf(r);
            m_uncertain[r.kind].push_back(std::move(u));
        }
    }
    // Once every record is read.
    void finish()
    {
        for (quint8 kind : {quint8(RecorderJournal::EventKind), quint8(RecorderJournal::HourlyKind)}) {
            std::vector<quint32> &storedBefore =
                kind == RecorderJournal::EventKind ? m_out->eventsStoredBefore : m_out->hourlyStoredBefore;
            const std::vector<Uncertain> &uncertain = m_uncertain[kind];
            if (uncertain.empty())
                continue;
            // The rows in flight are the first still owed; any owed before them (none the
            // recorder leaves) are looked up as well, with nothing known of them.
            storedBefore.assign(uncertain.back().index + 1, 0);
            for (const Uncertain &u : uncertain) {
                quint32 explained = 0;
                if (!u.key.isEmpty()) {
                    const auto it = m_explained[kind].constFind(u.key);
                    explained = it == m_explained[kind].cend() ? 0 : *it;
                }
                storedBefore[u.index] = u.storedBefore + explained;
            }
        }
    }

private:
    // The row as the table stores it, for telling equal rows apart from others.
    static QByteArray keyOf(const Record &r)
    {
        const char *p = r.payload;
        if (r.kind == RecorderJournal::EventKind) {
            TTMDM::EventRow row{TDateTime(getF64(p, BodyOffset)), getI32(p, 17), getI32(p, 21),
                                QString::fromUtf8(p + EventTextOffset, qsizetype(r.length) - EventTextOffset)};
            return TTMDM::storedKey(row);
        }
        return TTMDM::storedKey(hourlyAt(p));
    }

    struct Uncertain
    {
        size_t index;
        quint32 storedBefore;
        QByteArray key;
    };

    // Event texts repeat (a few per machine), so the rows read share one string per text instead
    // of each holding a copy of its own. Bounded: when full it starts afresh, and the texts
    // already handed out stay as they are.
    class TextPool
    {
    public:
        quint32 text(const char *utf8, qsizetype size, RecorderJournal::PackedEvents &events)
        {
            const auto it = m_texts.constFind(QByteArray::fromRawData(utf8, size));
            if (it != m_texts.cend())
                return *it;
            const quint32 number = events.addText(QString::fromUtf8(utf8, size));
            if (m_texts.size() >= MaxTexts)
                m_texts.clear();
            m_texts.insert(QByteArray(utf8, size), number);
            return number;
        }

    private:
        static constexpr qsizetype MaxTexts = 4096;
        QHash<QByteArray, quint32> m_texts;
    };

    const RecorderJournal::SetAsideRows &m_setAside;
    RecorderJournal::Contents *m_out;
    RowOrder m_order;
    quint64 m_finished[3] = {0, 0, 0};
    InFlight m_inFlight[3];
    QHash<QByteArray, quint32> m_explained[3];
    std::vector<Uncertain> m_uncertain[3];
    TextPool m_texts;
};

// Hands the file behind fd, from its start, to feed in pieces of ReadChunk bytes; what feed did
// not use comes again in front of the next piece. False with errno on a read error.
template <typename Feed>
bool readInChunks(int fd, Feed feed)
{
    // Room for one piece and what a record split at its end left over.
    std::vector<char> buffer(size_t(RecorderJournal::ReadChunk + RecorderJournal::FrameSize + RecorderJournal::MaxPayload));
    qint64 kept = 0;
    qint64 base = 0;
    for (;;) {
        ssize_t n;
        do
            n = ::pread(fd, buffer.data() + kept, size_t(RecorderJournal::ReadChunk), base + kept);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return false;
        const qint64 avail = kept + n;
        const qint64 used = feed(QByteArrayView(buffer.data(), qsizetype(avail)), base, n == 0);
        if (n == 0)
            return true;
        kept = avail - used;
        std::memmove(buffer.data(), buffer.data() + used, size_t(kept));
        base += used;
    }
}

QByteArray inFlightRecord(RecorderJournal::Kind kind, quint64 first, const std::vector<quint32> &storedBefore)
{
    std::vector<std::pair<quint32, quint32>> pairs;
    for (size_t i = 0; i < storedBefore.size(); ++i)
        if (storedBefore[i])
            pairs.emplace_back(quint32(i), storedBefore[i]);
    return RecorderJournal::encodeInFlight(kind, first, first + storedBefore.size() - 1, pairs);
}

// Writes the rows as the compacted journal of the given generation, numbered 1..n, events first,
// a piece at a time, and what of them is in flight after them.
bool writeCompacted(int fd, const RecorderJournal::Contents &rows, quint64 generation)
{
    // An empty file has no generation yet: its first append writes it.
    QByteArray piece = rows.events.empty() && rows.hourlyRows.empty() ? QByteArray() : RecorderJournal::encodeGeneration(generation);
    piece.reserve(WriteChunk + RecorderJournal::FrameSize + RecorderJournal::MaxPayload);
    const auto flushIfFull = [&](bool last) {
        if (piece.size() < WriteChunk && !last)
            return true;
        const bool ok = DurableAppend::writeAll(fd, piece.constData(), piece.size());
        piece.resize(0);
        return ok;
    };
    // Rows read back share few texts: each is encoded once.
    QHash<quint32, QByteArray> utf8;
    quint64 seq = 0;
    for (const RecorderJournal::PackedEvent &row : rows.events.rows()) {
        auto it = utf8.constFind(row.text);
        if (it == utf8.cend()) {
            if (utf8.size() >= 4096)
                utf8.clear();
            it = utf8.insert(row.text, rows.events.texts()[row.text].left(TTMDM::EventTextLength).toUtf8());
        }
        appendEvent(piece, ++seq, TTMDM::EventRow{TDateTime(row.czas), row.sv, row.mode, QString()}, *it);
        if (!flushIfFull(false))
            return false;
    }
    for (const TTMDM::HourlyRow &row : rows.hourlyRows) {
        appendHourly(piece, ++seq, row);
        if (!flushIfFull(false))
            return false;
    }
    if (!rows.eventsStoredBefore.empty())
        piece += inFlightRecord(RecorderJournal::EventKind, 1, rows.eventsStoredBefore);
    if (!rows.hourlyStoredBefore.empty())
        piece += inFlightRecord(RecorderJournal::HourlyKind, rows.events.size() + 1, rows.hourlyStoredBefore);
    return flushIfFull(true);
}

quint64 newGeneration()
{
    return QRandomGenerator::system()->generate64() | 1;
}

// How the file was set aside, so that it can be put back.
enum class Aside { None, Linked, Renamed };

// Keeps the file at path under a dated name beside it that no other file has. A regular file is
// given the second name first (a hard link): the journal stays where it is until its replacement
// is renamed over it, so no crash in between leaves the folder without it.
Aside keepAside(const QByteArray &path, bool regularFile, QByteArray *keptAs)
{
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")).toLatin1();
    for (int n = 1; n < 1000; ++n) {
        const QByteArray name = path + '.' + stamp + (n > 1 ? '-' + QByteArray::number(n) : QByteArray()) + ".damaged";
        if (regularFile) {
            if (::link(path.constData(), name.constData()) == 0) {
                *keptAs = name;
                return Aside::Linked;
            }
            if (errno == EEXIST)
                continue;
            // A file system without hard links: the file is moved instead.
        }
        if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0) {
            *keptAs = name;
            return Aside::Renamed;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL)
            return Aside::None;
        // A file system that cannot refuse to replace: asked first.
        struct stat st;
        if (::lstat(name.constData(), &st) == 0)
            continue;
        if (::rename(path.constData(), name.constData()) == 0) {
            *keptAs = name;
            return Aside::Renamed;
        }
        return Aside::None;
    }
    errno = EEXIST;
    return Aside::None;
}

} // namespace

quint32 RecorderJournal::crc32(QByteArrayView bytes)
{
    static constexpr CrcTables t = crcTables();
    quint32 c = 0xFFFFFFFFu;
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        const quint32 lo = getU32(p, 0) ^ c;
        const quint32 hi = getU32(p, 4);
        c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; n > 0; ++p, --n)
        c = t[0][(c ^ quint8(*p)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString RecorderJournal::fileName()
{
    return QStringLiteral("msvdb.jrn");
}

QByteArray RecorderJournal::encodeEvent(quint64 seq, const TTMDM::EventRow &row)
{
    QByteArray out;
    appendEvent(out, seq, row, eventText(row));
    return out;
}

QByteArray RecorderJournal::encodeHourly(quint64 seq, const TTMDM::HourlyRow &row)
{
    QByteArray out;
    appendHourly(out, seq, row);
    return out;
}

QByteArray RecorderJournal::encodeRows(const std::vector<TTMDM::EventRow> &events,
                                       const std::vector<TTMDM::HourlyRow> &hourly, quint64 generation,
                                       const std::vector<quint32> &eventsStoredBefore,
                                       const std::vector<quint32> &hourlyStoredBefore)
{
    QByteArray bytes = encodeGeneration(generation);
    quint64 seq = 0;
    for (const TTMDM::EventRow &row : events)
        bytes += encodeEvent(++seq, row);
    for (const TTMDM::HourlyRow &row : hourly)
        bytes += encodeHourly(++seq, row);
    if (!eventsStoredBefore.empty())
        bytes += inFlightRecord(EventKind, 1, eventsStoredBefore);
    if (!hourlyStoredBefore.empty())
        bytes += inFlightRecord(HourlyKind, events.size() + 1, hourlyStoredBefore);
    return bytes;
}

QByteArray RecorderJournal::encodeFinished(Kind kind, quint64 through)
{
    QByteArray out;
    appendRecord(out, FinishedKind, through, FinishedSize, [&](char *p) { p[BodyOffset] = char(kind); });
    return out;
}

QByteArray RecorderJournal::encodeInFlight(Kind kind, quint64 first, quint64 through,
                                           const std::vector<std::pair<quint32, quint32>> &storedBefore)
{
    // A transaction holds at most InFlightRows rows, so its pairs always fit.
    const size_t pairs = std::min(storedBefore.size(), size_t((MaxPayload - InFlightPairsOffset) / InFlightPairSize));
    QByteArray out;
    appendRecord(out, InFlightKind, through, InFlightPairsOffset + qsizetype(pairs) * InFlightPairSize, [&](char *p) {
        p[BodyOffset] = char(kind);
        putU64(p, 10, first);
        qToLittleEndian<quint16>(quint16(pairs), p + 18);
        for (size_t i = 0; i < pairs; ++i) {
            putU32(p, InFlightPairsOffset + int(i) * InFlightPairSize, storedBefore[i].first);
            putU32(p, InFlightPairsOffset + int(i) * InFlightPairSize + 4, storedBefore[i].second);
        }
    });
    return out;
}

QByteArray RecorderJournal::encodeGeneration(quint64 generation)
{
    QByteArray out;
    appendRecord(out, GenerationKind, generation, GenerationSize, [&](char *p) { p[BodyOffset] = 1; });
    return out;
}

RecorderJournal::Contents RecorderJournal::decode(QByteArrayView bytes, const std::function<SetAsideRows(quint64)> &setAside)
{
    Contents out;
    Survey survey;
    RecordScanner first;
    first.feed(bytes, 0, true, [&](const Record &r) { survey.record(r); }, [&](const Damage &d) { survey.damage(d, &out); });
    const SetAsideRows aside = setAside && survey.generation() ? setAside(survey.generation()) : SetAsideRows{};
    Collector collector(survey, aside, &out);
    RecordScanner second;
    second.feed(bytes, 0, true, [&](const Record &r) { collector.record(r); }, [](const Damage &) {});
    collector.finish();
    return out;
}

RecorderJournal::RecorderJournal(QString path) : m_path(std::move(path)) {}

RecorderJournal::~RecorderJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecorderJournal::open(Contents *owed, const std::function<SetAsideRows(quint64)> &setAside)
{
    *owed = {};
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray shownPath = m_path.toUtf8();
    const char *shown = shownPath.constData();
    const auto rowsOwed = [&] {
        return std::pair(static_cast<long long>(owed->events.size()), static_cast<long long>(owed->hourlyRows.size()));
    };
    // Nothing is replayed from a journal that is left as it was: its rows are the next start's.
    const auto leaveRows = [&] {
        owed->events = {};
        owed->hourlyRows = {};
        owed->eventsStoredBefore = {};
        owed->hourlyStoredBefore = {};
    };

    // Read twice, a piece at a time: first for what is finished and what is damaged, then for
    // the rows still owed.
    bool exists = true;
    bool regular = false;
    QByteArray unreadable;
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        exists = errno != ENOENT;
        if (exists)
            unreadable = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        unreadable = "not a regular file";
    } else {
        regular = true;
        const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            unreadable = std::strerror(errno);
        } else {
            Survey survey;
            RecordScanner first;
            const auto onDamage = [&](const Damage &d) {
                survey.damage(d, owed);
                if (owed->damagedRegions <= LoggedRegions)
                    qWarning("The recorder's journal %s is damaged at byte %lld (%s): %lld bytes are skipped", shown,
                             static_cast<long long>(d.at), d.why, static_cast<long long>(d.bytes));
            };
            bool read = readInChunks(in, [&](QByteArrayView bytes, qint64 base, bool end) {
                return first.feed(bytes, base, end, [&](const Record &r) { survey.record(r); }, onDamage);
            });
            if (read) {
                const SetAsideRows aside = setAside && survey.generation() ? setAside(survey.generation()) : SetAsideRows{};
                Collector collector(survey, aside, owed);
                RecordScanner second;
                read = readInChunks(in, [&](QByteArrayView bytes, qint64 base, bool end) {
                    return second.feed(bytes, base, end, [&](const Record &r) { collector.record(r); }, [](const Damage &) {});
                });
                collector.finish();
            }
            if (!read) {
                unreadable = std::strerror(errno);
                *owed = {};
            }
            ::close(in);
        }
    }
    if (owed->damagedRegions > LoggedRegions)
        qWarning("The recorder's journal %s has %d damaged regions in all, %lld bytes that are skipped", shown,
                 owed->damagedRegions, static_cast<long long>(owed->damagedBytes));
    if (!unreadable.isEmpty())
        qWarning("The recorder's journal %s cannot be read: %s", shown, unreadable.constData());

    // The new image, beside the old file until it is whole on disk.
    const QByteArray temporary = path + ".tmp";
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const quint64 generation = newGeneration();
    bool written = out >= 0 && ::fchmod(out, S_IRUSR | S_IWUSR) == 0 && writeCompacted(out, *owed, generation)
                   && ::fsync(out) == 0;
    int error = errno;
    if (out >= 0 && ::close(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        if (exists) {
            const auto [events, hourly] = rowsOwed();
            qWarning("The recorder's journal %s cannot be rewritten (%s): it is left as it is, and its %lld event rows "
                     "and %lld hourly rows stay in it for the next start",
                     shown, std::strerror(error), events, hourly);
        } else {
            qWarning("The recorder's journal %s cannot be written: %s", shown, std::strerror(error));
        }
        leaveRows();
        return false;
    }

    // A file that could not be read whole is never replaced: it is kept for a person to look into.
    const bool keepOld = !unreadable.isEmpty() || owed->damagedRegions > 0;
    QByteArray keptAs;
    Aside aside = Aside::None;
    if (keepOld) {
        aside = keepAside(path, regular, &keptAs);
        if (aside == Aside::None) {
            error = errno;
            ::unlink(temporary.constData());
            const QByteArray said = QByteArrayLiteral("The recorder's journal ") + shown
                                    + (unreadable.isEmpty() ? QByteArrayLiteral(" is damaged") : QByteArrayLiteral(" cannot be read"))
                                    + " and cannot be kept aside (" + std::strerror(error)
                                    + "): it is left as it is and nothing is replayed from it";
            qWarning("%s", said.constData());
            std::fprintf(stderr, "%s\n", LogLines::escaped(QString::fromUtf8(said)).toUtf8().constData());
            leaveRows();
            return false;
        }
    }
    if (::rename(temporary.constData(), path.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        // The old file back where it was, under its one name.
        if (aside == Aside::Linked)
            ::unlink(keptAs.constData());
        else if (aside == Aside::Renamed)
            ::rename(keptAs.constData(), path.constData());
        const auto [events, hourly] = rowsOwed();
        qWarning("The recorder's journal %s cannot be rewritten (%s): it is left as it is, and its %lld event rows "
                 "and %lld hourly rows stay in it for the next start",
                 shown, std::strerror(error), events, hourly);
        leaveRows();
        return false;
    }
    syncFolderOf(m_path);
    if (keepOld) {
        owed->keptAs = QFile::decodeName(keptAs);
        if (regular)
            ::chmod(keptAs.constData(), S_IRUSR | S_IWUSR);
        const auto [events, hourly] = rowsOwed();
        QByteArray said = QByteArrayLiteral("The recorder's journal ") + shown;
        if (!unreadable.isEmpty())
            said += " cannot be read (" + unreadable + "): it is kept as " + keptAs + " and a new, empty journal is started";
        else
            said += " is damaged (" + QByteArray::number(owed->damagedBytes) + " bytes skipped in "
                    + QByteArray::number(owed->damagedRegions) + (owed->damagedRegions == 1 ? " region" : " regions")
                    + "): it is kept as " + keptAs + " and the new journal holds the "
                    + QByteArray::number(events) + " event rows and " + QByteArray::number(hourly)
                    + " hourly rows its intact records still owe";
        qWarning("%s", said.constData());
        std::fprintf(stderr, "%s\n", LogLines::escaped(QString::fromUtf8(said)).toUtf8().constData());
    }

    m_fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct stat written_st;
    if (m_fd < 0 || ::fstat(m_fd, &written_st) != 0) {
        qWarning("The recorder's journal %s cannot be opened for appending: %s; its rows stay in it for the next start",
                 shown, std::strerror(errno));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        leaveRows();
        return false;
    }
    m_size = written_st.st_size;
    m_generation = generation;
    if (owed->repeatedRecords > 0)
        qWarning("The recorder's journal %s held %d records twice; each was read once", shown, owed->repeatedRecords);
    return true;
}

bool RecorderJournal::append(const QByteArray &records)
{
    if (m_fd < 0)
        return false;
    bool cutBack = true;
    m_tornTail = false;
    if (DurableAppend::append(m_fd, m_size == 0 ? encodeGeneration(m_generation) + records : records, &m_size, &cutBack))
        return true;
    m_tornTail = !cutBack;
    if (!cutBack)
        qWarning("The recorder's journal %s could not be cut back after a failed write", qUtf8Printable(m_path));
    return false;
}

bool RecorderJournal::clear()
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    m_size = 0;
    // Numbers of the emptied file may come again under a new generation (written with the first
    // append): rows set aside under the old one must not stand for them. Not flushed: a crash
    // before the next append's flush leaves the old records, which owe nothing that is not
    // committed, or an empty file.
    m_generation = newGeneration();
    return true;
}
