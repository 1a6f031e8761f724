/*
 * Converts between Unicode and the single-byte Windows-1250 page, and reads and writes
 * length-prefixed strings in fixed-size fields. Encoding tries the whole text at once and falls
 * back to one character at a time when the result does not match the input; what the page lacks
 * becomes "?". The short-string functions build on encode and decode, with checked overloads for a
 * field inside a record.
 */
#include "framework/helpers/cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *codecName = "windows-1250";
constexpr char replacement = '?';
// What the ICU converter writes for a character it cannot map.
constexpr char icuSubstitute = '\x1A';
constexpr int maxCapacity = 255;

// QStringEncoder and QStringDecoder carry state, so each thread has its own pair.
QStringEncoder &encoder()
{
    thread_local QStringEncoder enc(codecName, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        qFatal("Cp1250: the text codec \"%s\" is missing (Qt built without ICU?)", codecName);
    enc.resetState();
    return enc;
}

QStringDecoder &decoder()
{
    thread_local QStringDecoder dec(codecName, QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        qFatal("Cp1250: the text codec \"%s\" is missing (Qt built without ICU?)", codecName);
    dec.resetState();
    return dec;
}

bool hasSurrogate(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// One byte per code point. Needed when the converter's output does not line up with the input:
// ICU writes 0x1A for unmapped characters and silently drops default-ignorable ones (U+200B, U+FEFF).
QByteArray encodeEachCharacter(QStringView text)
{
    QStringEncoder &enc = encoder();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            // Nothing outside the basic plane is in the page; a pair is one character.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            out.append(replacement);
            continue;
        }
        const QByteArray b = enc.encode(text.sliced(i, 1));
        // U+200B yields no byte and an unmapped letter yields 0x1A, so both become "?"; a real
        // U+001A in the text is kept.
        const bool mapped = b.size() == 1 && (b[0] != icuSubstitute || c.unicode() == 0x1A);
        out.append(mapped ? b[0] : replacement);
    }
    return out;
}

} // namespace

namespace Cp1250 {

QByteArray encode(QStringView text)
{
    if (!hasSurrogate(text)) {
        QByteArray out = encoder().encode(text);
        // Equal length rules out dropped characters and the missing 0x1A rules out unmapped ones.
        // A text with a genuine 0x1A merely takes the slower way.
        if (out.size() == text.size() && !out.contains(icuSubstitute))
            return out;
    }
    return encodeEachCharacter(text);
}

QString decode(QByteArrayView bytes)
{
    return decoder().decode(bytes);
}

// Shows what a text will look like after being stored: characters outside the page come back as
// "?".
QString storable(QStringView text)
{
    return decode(encode(text));
}

QString decodeText(QByteArrayView bytes, bool *hadBom)
{
    static constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");
    const bool bom = bytes.startsWith(utf8Bom);
    if (hadBom)
        *hadBom = bom;
    if (bom)
        return QString::fromUtf8(bytes.sliced(utf8Bom.size()));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A lone byte 0xB9, "ą" in the page, is not valid UTF-8, so the whole text is decoded again as
    // Windows-1250.
    if (utf8.hasError())
        text = decode(bytes);
    return text;
}

// dest must have room for capacity + 1 bytes. "abc" at capacity 5 gives 03 61 62 63 00 00; a
// longer text is cut, which cannot split a character at one byte each.
void writeShortString(char *dest, int capacity, QStringView text)
{
    Q_ASSERT(capacity >= 0 && capacity <= maxCapacity);
    capacity = std::clamp(capacity, 0, maxCapacity);
    const QByteArray bytes = encode(text).left(capacity);
    dest[0] = char(bytes.size());
    std::memcpy(dest + 1, bytes.constData(), size_t(bytes.size()));
    std::memset(dest + 1 + bytes.size(), 0, size_t(capacity - bytes.size()));
}

QString readShortString(const char *src, int capacity)
{
    Q_ASSERT(capacity >= 0 && capacity <= maxCapacity);
    capacity = std::clamp(capacity, 0, maxCapacity);
    // The cast keeps lengths above 127 from turning negative, and the minimum keeps a damaged
    // length byte from reading past the field.
    const int length = std::min(int(static_cast<unsigned char>(src[0])), capacity);
    return decode(QByteArrayView(src + 1, length));
}

bool writeShortString(QByteArray &record, qsizetype offset, int capacity, QStringView text)
{
    // The whole field must fit: capacity 10 at offset 4 needs 15 bytes. Otherwise the record stays
    // untouched.
    if (capacity < 0 || capacity > maxCapacity || offset < 0 || offset + 1 + capacity > record.size())
        return false;
    writeShortString(record.data() + offset, capacity, text);
    return true;
}

QString readShortString(QByteArrayView record, qsizetype offset, int capacity)
{
    if (capacity < 0 || offset < 0 || offset >= record.size())
        return {};
    // A field cut off by the record's end is read as far as it goes: 10 bytes with offset 6 leave
    // 3 for text.
    capacity = int(std::min<qsizetype>({capacity, maxCapacity, record.size() - offset - 1}));
    const int length = std::min(int(static_cast<unsigned char>(record[offset])), capacity);
    return decode(record.sliced(offset + 1, length));
}

} // namespace Cp1250
