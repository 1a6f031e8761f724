#include "station/app/recorderjournal.h"

#include "station/app/durableappend.h"

#include <QFile>
#include <QtDebug>
#include <QtEndian>

#include <array>
#include <bit>
#include <cerrno>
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

constexpr std::array<quint32, 256> crcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

void putU32(char *p, int off, quint32 v) { qToLittleEndian<quint32>(v, p + off); }
void putI32(char *p, int off, qint32 v) { qToLittleEndian<qint32>(v, p + off); }
void putU64(char *p, int off, quint64 v) { qToLittleEndian<quint64>(v, p + off); }
void putF64(char *p, int off, double v) { putU64(p, off, std::bit_cast<quint64>(v)); }
void putF32(char *p, int off, float v) { putU32(p, off, std::bit_cast<quint32>(v)); }

quint32 getU32(const char *p, int off) { return qFromLittleEndian<quint32>(p + off); }
qint32 getI32(const char *p, int off) { return qFromLittleEndian<qint32>(p + off); }
quint64 getU64(const char *p, int off) { return qFromLittleEndian<quint64>(p + off); }
double getF64(const char *p, int off) { return std::bit_cast<double>(getU64(p, off)); }
float getF32(const char *p, int off) { return std::bit_cast<float>(getU32(p, off)); }

// The payload in its frame: length, checksum, payload.
QByteArray framed(const QByteArray &payload)
{
    QByteArray record(RecorderJournal::FrameSize, '\0');
    putU32(record.data(), 0, quint32(payload.size()));
    putU32(record.data(), 4, RecorderJournal::crc32(payload));
    return record + payload;
}

QByteArray payloadOf(RecorderJournal::Kind kind, quint64 seq, int size)
{
    QByteArray payload(size, '\0');
    payload[0] = char(kind);
    putU64(payload.data(), SeqOffset, seq);
    return payload;
}

} // namespace

quint32 RecorderJournal::crc32(QByteArrayView bytes)
{
    static constexpr std::array<quint32, 256> table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString RecorderJournal::fileName()
{
    return QStringLiteral("msvdb.jrn");
}

QByteArray RecorderJournal::encodeEvent(quint64 seq, const TTMDM::EventRow &row)
{
    // The column keeps 200 characters; a longer text is cut here as the insert would cut it.
    const QByteArray text = row.text.left(TTMDM::EventTextLength).toUtf8();
    QByteArray payload = payloadOf(EventKind, seq, EventTextOffset);
    char *p = payload.data();
    putF64(p, BodyOffset, row.czas.days());
    putI32(p, 17, row.sv);
    putI32(p, 21, row.mode);
    qToLittleEndian<quint16>(quint16(text.size()), p + 25);
    return framed(payload + text);
}

QByteArray RecorderJournal::encodeHourly(quint64 seq, const TTMDM::HourlyRow &row)
{
    QByteArray payload = payloadOf(HourlyKind, seq, HourlySize);
    char *p = payload.data();
    putF64(p, BodyOffset, row.czas.days());
    putI32(p, 17, row.zmiana);
    putI32(p, 21, row.sv);
    putI32(p, 25, row.d_l);
    putF32(p, 29, row.d_g);
    putI32(p, 33, row.d_time);
    putI32(p, 37, row.d_none);
    putI32(p, 41, row.d_tmp);
    return framed(payload);
}

QByteArray RecorderJournal::encodeFinished(Kind kind, quint64 through)
{
    QByteArray payload = payloadOf(FinishedKind, through, FinishedSize);
    payload[BodyOffset] = char(kind);
    return framed(payload);
}

RecorderJournal::Contents RecorderJournal::decode(QByteArrayView bytes)
{
    struct Numbered
    {
        quint64 seq;
        TTMDM::EventRow event;
        TTMDM::HourlyRow hourly;
    };
    std::vector<Numbered> events;
    std::vector<Numbered> hourly;
    quint64 finished[3] = {0, 0, 0};
    Contents out;

    qint64 at = 0;
    const qint64 size = bytes.size();
    const auto damaged = [&](const char *why) {
        out.damagedAt = at;
        out.damagedBytes = size - at;
        out.damage = QString::fromLatin1(why);
    };
    while (at < size) {
        if (size - at < FrameSize) {
            damaged("a record cut short");
            break;
        }
        const char *frame = bytes.data() + at;
        const quint32 length = getU32(frame, 0);
        if (length > MaxPayload || length < FinishedSize) {
            damaged("an impossible record length");
            break;
        }
        if (size - at - FrameSize < qint64(length)) {
            damaged("a record cut short");
            break;
        }
        const QByteArrayView payload(frame + FrameSize, qsizetype(length));
        if (crc32(payload) != getU32(frame, 4)) {
            damaged("a bad checksum");
            break;
        }
        const char *p = payload.data();
        const quint8 kind = quint8(p[0]);
        const quint64 seq = getU64(p, SeqOffset);
        if (kind == EventKind && length >= quint32(EventTextOffset)
            && length == quint32(EventTextOffset) + qFromLittleEndian<quint16>(p + 25)) {
            Numbered n{seq, {}, {}};
            n.event.czas = TDateTime(getF64(p, BodyOffset));
            n.event.sv = getI32(p, 17);
            n.event.mode = getI32(p, 21);
            n.event.text = QString::fromUtf8(p + EventTextOffset, qsizetype(length) - EventTextOffset);
            events.push_back(std::move(n));
        } else if (kind == HourlyKind && length == quint32(HourlySize)) {
            Numbered n{seq, {}, {}};
            n.hourly.czas = TDateTime(getF64(p, BodyOffset));
            n.hourly.zmiana = getI32(p, 17);
            n.hourly.sv = getI32(p, 21);
            n.hourly.d_l = getI32(p, 25);
            n.hourly.d_g = getF32(p, 29);
            n.hourly.d_time = getI32(p, 33);
            n.hourly.d_none = getI32(p, 37);
            n.hourly.d_tmp = getI32(p, 41);
            hourly.push_back(std::move(n));
        } else if (kind == FinishedKind && length == quint32(FinishedSize)
                   && (p[BodyOffset] == char(EventKind) || p[BodyOffset] == char(HourlyKind))) {
            quint64 &mark = finished[quint8(p[BodyOffset])];
            mark = std::max(mark, seq);
        } else {
            damaged("an unknown record");
            break;
        }
        at += FrameSize + qint64(length);
    }
    for (Numbered &n : events)
        if (n.seq > finished[EventKind])
            out.events.push_back(std::move(n.event));
    for (Numbered &n : hourly)
        if (n.seq > finished[HourlyKind])
            out.hourlyRows.push_back(n.hourly);
    return out;
}

RecorderJournal::RecorderJournal(QString path) : m_path(std::move(path)) {}

RecorderJournal::~RecorderJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecorderJournal::open(Contents *owed)
{
    *owed = {};
    QFile file(m_path);
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            *owed = decode(file.readAll());
        } else {
            qWarning("The recorder's journal %s cannot be read: %s", qUtf8Printable(m_path), qUtf8Printable(file.errorString()));
        }
        file.close();
    }
    if (owed->damagedBytes > 0)
        qWarning("The recorder's journal %s is damaged at byte %lld (%s): the last %lld bytes are skipped",
                 qUtf8Printable(m_path), static_cast<long long>(owed->damagedAt), qUtf8Printable(owed->damage),
                 static_cast<long long>(owed->damagedBytes));

    // Written back whole: a damaged tail must not stay in front of the records appended next.
    QByteArray image;
    quint64 seq = 0;
    for (const TTMDM::EventRow &row : owed->events)
        image += encodeEvent(++seq, row);
    for (const TTMDM::HourlyRow &row : owed->hourlyRows)
        image += encodeHourly(++seq, row);

    const QString temporary = m_path + QStringLiteral(".tmp");
    const QByteArray tmp = QFile::encodeName(temporary);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && DurableAppend::writeAll(fd, image.constData(), image.size())
              && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.constData(), QFile::encodeName(m_path).constData()) == 0;
    if (!ok) {
        qWarning("The recorder's journal %s cannot be written: %s", qUtf8Printable(m_path), std::strerror(errno));
        ::unlink(tmp.constData());
        return false;
    }
    DurableAppend::syncFolderOf(m_path);
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    m_size = image.size();
    return m_fd >= 0;
}

bool RecorderJournal::append(const QByteArray &records)
{
    if (m_fd < 0)
        return false;
    bool cutBack = true;
    if (DurableAppend::append(m_fd, records, &m_size, &cutBack))
        return true;
    if (!cutBack)
        qWarning("The recorder's journal %s could not be cut back after a failed write", qUtf8Printable(m_path));
    return false;
}

bool RecorderJournal::clear()
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    m_size = 0;
    return ::fdatasync(m_fd) == 0;
}
