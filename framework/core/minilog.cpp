/*
 * Keeps short timed messages in a fixed-size binary record and its file. MiniLogRecord computes
 * byte offsets into one buffer and does its reading and shifting there; MiniLogFile wraps that in
 * whole-file steps. Adding reads the record, shifts one channel and replaces the file, while
 * exporting reads the same record and writes one channel as UTF-8 text. Both refuse a bad channel
 * first and stop when the read fails, so an unreadable file is not overwritten with an empty
 * record.
 */
#include "framework/core/minilog.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/tmytime.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace {

bool writeWhole(const QString &path, const QByteArray &content, QString *error)
{
    // Written beside the old file, flushed to disk and renamed over it.
    QSaveFile file(path);
    // A short write counts as a failure too; error must not be null here, unlike in read().
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString refusedChannel(int channel)
{
    return QStringLiteral("Mini-log channel %1 does not exist (channels 1..%2)").arg(channel).arg(MiniLogRecord::Channels);
}

} // namespace

MiniLogRecord::MiniLogRecord() : m_bytes(Size, '\0') {}

std::optional<MiniLogRecord> MiniLogRecord::fromBytes(QByteArrayView image)
{
    if (image.size() < Size)
        return std::nullopt;
    MiniLogRecord record;
    std::memcpy(record.m_bytes.data(), image.data(), Size);
    return record;
}

qsizetype MiniLogRecord::timeOffset(int channel, int entry)
{
    // Channel 2, entry 3 lies at 79664 + 0 + 24 = 79688. There is no range check here: the caller
    // must pass 1..4 and 0..500.
    return (channel - 1) * ChannelSize + TimesOffset + entry * 8;
}

qsizetype MiniLogRecord::textOffset(int channel, int entry)
{
    // Points at the length byte, with the characters behind it: channel 2, entry 3 gives 79664 +
    // 4008 + 3 * 151 = 84125.
    return (channel - 1) * ChannelSize + TextsOffset + entry * TextSlot;
}

TDateTime MiniLogRecord::time(int channel, int entry) const
{
    // The double's bits go through an integer so that the stored order stays little-endian on any
    // host.
    const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + timeOffset(channel, entry));
    double days;
    std::memcpy(&days, &bits, sizeof days);
    return TDateTime(days);
}

QString MiniLogRecord::text(int channel, int entry) const
{
    return Cp1250::readShortString(m_bytes, textOffset(channel, entry), TextCapacity);
}

bool MiniLogRecord::isEmpty(int channel, int entry) const
{
    return m_bytes.at(textOffset(channel, entry)) == 0;
}

void MiniLogRecord::add(int channel, TDateTime when, QStringView text)
{
    if (!isChannel(channel))
        return;
    // Non-const data() detaches the buffer first, so a copy taken from bytes() keeps its old
    // content.
    char *base = m_bytes.data() + (channel - 1) * ChannelSize;
    // Both arrays move one entry down at once; memmove copies from the top like the loop would.
    std::memmove(base + TimesOffset + 8, base + TimesOffset, (Entries - 1) * 8);
    // Only 500 of the 501 slots move, so the last text is overwritten and nothing runs into the
    // reserved bytes.
    std::memmove(base + TextsOffset + TextSlot, base + TextsOffset, (Entries - 1) * TextSlot);

    const double days = when.days();
    quint64 bits;
    std::memcpy(&bits, &days, sizeof bits);
    qToLittleEndian<quint64>(bits, base + TimesOffset);
    Cp1250::writeShortString(base + TextsOffset, TextCapacity, text);
}

QStringList MiniLogRecord::textLines(int channel) const
{
    QStringList lines;
    if (!isChannel(channel))
        return lines;
    for (int i = 0; i < Entries; ++i)
        if (!isEmpty(channel, i))
            lines << Tmytime::CzasToStr(time(channel, i), 2) + QStringLiteral(" > ") + text(channel, i);
    return lines;
}

std::optional<MiniLogRecord> MiniLogFile::read(QString *error) const
{
    QFile file(m_path);
    if (!file.exists())
        return MiniLogRecord();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Bytes beyond Size are not read, and the next add() drops them from the file.
    const QByteArray image = file.read(MiniLogRecord::Size);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Closed before the rename below, which Windows would refuse for an open file.
    file.close();
    if (std::optional<MiniLogRecord> record = MiniLogRecord::fromBytes(image))
        return record;

    // Too short to be a record: kept for whoever wants to look at it, and a fresh record begins.
    QFile::remove(setAsidePath());
    // QFile::rename() does not overwrite, hence the removal just before; an earlier set-aside file
    // is lost.
    if (!QFile::rename(m_path, setAsidePath())) {
        if (error)
            *error = QStringLiteral("The damaged mini-log %1 could not be set aside").arg(m_path);
        return std::nullopt;
    }
    qWarning().noquote() << QStringLiteral("Mini-log %1 held %2 bytes instead of %3; kept as %4, a new one begun")
                                .arg(m_path)
                                .arg(image.size())
                                .arg(MiniLogRecord::Size)
                                .arg(setAsidePath());
    return MiniLogRecord();
}

MiniLogFile::Result MiniLogFile::add(int channel, TDateTime when, QStringView text) const
{
    Result result;
    if (!MiniLogRecord::isChannel(channel)) {
        result.error = refusedChannel(channel);
        return result;
    }
    std::optional<MiniLogRecord> record = read(&result.error);
    if (!record)
        return result;
    record->add(channel, when, text);
    // The returned bool can be ignored: writeWhole() leaves its reason in error, which is what
    // ok() looks at.
    writeWhole(m_path, record->bytes(), &result.error);
    return result;
}

MiniLogFile::Result MiniLogFile::exportText(int channel, const QString &target) const
{
    Result result;
    if (!MiniLogRecord::isChannel(channel)) {
        result.error = refusedChannel(channel);
        return result;
    }
    std::optional<MiniLogRecord> record = read(&result.error);
    if (!record)
        return result;
    // A channel without texts still replaces target, with an empty file.
    const QStringList lines = record->textLines(channel);
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + '\n';
    writeWhole(target, content, &result.error);
    return result;
}
