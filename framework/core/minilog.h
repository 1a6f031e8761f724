// The local mini-log: four channels of the 501 newest entries each, kept as one fixed binary
// record in a file that every write replaces whole, so a crash leaves the old record or the new.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The record as raw bytes, little-endian, read and written at explicit offsets. Channels are
// numbered 1..4 and entries 0..500, entry 0 the newest.
class MiniLogRecord
{
public:
    static constexpr int Channels = 4;
    static constexpr int Entries = 501;
    // Text bytes per entry (code page 1250), behind a length byte.
    static constexpr int TextCapacity = 150;
    static constexpr qsizetype TimesOffset = 0;
    static constexpr qsizetype TextsOffset = Entries * 8;
    static constexpr qsizetype TextSlot = 1 + TextCapacity;
    static constexpr qsizetype ReservedOffset = TextsOffset + Entries * TextSlot;
    static constexpr qsizetype ChannelSize = ReservedOffset + 5;
    static constexpr qsizetype Size = Channels * ChannelSize;
    static_assert(TextsOffset == 4008);
    static_assert(ReservedOffset == 79659);
    static_assert(ChannelSize == 79664);
    static_assert(Size == 318656);

    // Every time 0, every text empty.
    MiniLogRecord();
    // The first Size bytes of image; nothing when it is shorter.
    static std::optional<MiniLogRecord> fromBytes(QByteArrayView image);

    const QByteArray &bytes() const { return m_bytes; }

    static bool isChannel(int channel) { return channel >= 1 && channel <= Channels; }
    static qsizetype timeOffset(int channel, int entry);
    static qsizetype textOffset(int channel, int entry);

    TDateTime time(int channel, int entry) const;
    QString text(int channel, int entry) const;
    bool isEmpty(int channel, int entry) const;

    // Moves the channel's entries one down (the oldest drops out) and puts this one first, its
    // text cut to what the page keeps in 150 bytes.
    void add(int channel, TDateTime when, QStringView text);

    // "dd-mm hh:nn > text" per entry with a text, newest first.
    QStringList textLines(int channel) const;

private:
    QByteArray m_bytes;
};

// The file that holds the record.
class MiniLogFile
{
public:
    struct Result
    {
        // Empty when the call succeeded; otherwise why not.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    explicit MiniLogFile(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }
    // Where a file too short to hold a record is kept aside.
    QString setAsidePath() const { return m_path + QStringLiteral(".bad"); }

    // The stored record; an empty one when there is no file. A file too short to hold a record
    // is moved aside and read as an empty record, so one damaged file does not stop every later
    // write. A file that cannot be read gives nothing, with error set.
    std::optional<MiniLogRecord> read(QString *error = nullptr) const;

    // Reads, adds the entry and writes the whole record back. A channel outside 1..4 is refused
    // before the file is touched.
    Result add(int channel, TDateTime when, QStringView text) const;

    // The channel's lines written to target, replacing it.
    Result exportText(int channel, const QString &target) const;

private:
    QString m_path;
};
