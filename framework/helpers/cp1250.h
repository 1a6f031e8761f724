// Code page 1250 codec for the 8-bit texts kept in records, blobs and files, and the records' length-prefixed string fields.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Cp1250 {

// Every character outside the code page becomes one '?', a surrogate pair included.
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);
// The text as a code-page-1250 field or column keeps it: each character the page lacks is one '?',
// so every character left is one stored byte.
QString storable(QStringView text);
// A text file's contents: UTF-8 after a byte order mark (dropped), else strict UTF-8, else the
// page (files copied from the Windows installation). `hadBom`, when given, says whether the mark was there.
QString decodeText(QByteArrayView bytes, bool *hadBom = nullptr);

// A string[capacity] field: one length byte, then `capacity` bytes (capacity 0..255).
// Writing cuts the encoded text to `capacity` bytes and zeroes the bytes behind it.
void writeShortString(char *dest, int capacity, QStringView text);
// A stored length above `capacity` is read as `capacity`; the bytes behind the text are ignored.
QString readShortString(const char *src, int capacity);

// The same on a field at `offset` of a raw record. Writing returns false and leaves the record
// alone when the field does not fit; reading takes missing bytes beyond the record's end as absent.
bool writeShortString(QByteArray &record, qsizetype offset, int capacity, QStringView text);
QString readShortString(QByteArrayView record, qsizetype offset, int capacity);

} // namespace Cp1250
