// Little-endian field access at fixed offsets of a raw record image, and the whole-record wrappers, for the record codecs.
#pragma once

#include "framework/helpers/cp1250.h"
#include "framework/helpers/tdatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <bit>
#include <cstring>
#include <optional>

namespace RecordFields {

inline void putU8(char *rec, int off, quint8 v) { rec[off] = static_cast<char>(v); }
inline void putBool(char *rec, int off, bool v) { putU8(rec, off, v ? 1 : 0); }
inline void putU16(char *rec, int off, quint16 v) { qToLittleEndian<quint16>(v, rec + off); }
inline void putI32(char *rec, int off, qint32 v) { qToLittleEndian<qint32>(v, rec + off); }
inline void putF32(char *rec, int off, float v) { qToLittleEndian<quint32>(std::bit_cast<quint32>(v), rec + off); }
inline void putDateTime(char *rec, int off, TDateTime v)
{
    qToLittleEndian<quint64>(std::bit_cast<quint64>(v.days()), rec + off);
}
inline void putString(char *rec, int off, int capacity, const QString &v)
{
    Cp1250::writeShortString(rec + off, capacity, v);
}
inline void zero(char *rec, int off, int count) { std::memset(rec + off, 0, size_t(count)); }

inline quint8 getU8(const char *rec, int off) { return static_cast<quint8>(rec[off]); }
// The records' Boolean bytes: any non-zero byte is True.
inline bool getBool(const char *rec, int off) { return rec[off] != 0; }
inline quint16 getU16(const char *rec, int off) { return qFromLittleEndian<quint16>(rec + off); }
inline qint32 getI32(const char *rec, int off) { return qFromLittleEndian<qint32>(rec + off); }
inline float getF32(const char *rec, int off) { return std::bit_cast<float>(qFromLittleEndian<quint32>(rec + off)); }
inline TDateTime getDateTime(const char *rec, int off)
{
    return TDateTime(std::bit_cast<double>(qFromLittleEndian<quint64>(rec + off)));
}
inline QString getString(const char *rec, int off, int capacity) { return Cp1250::readShortString(rec + off, capacity); }

// The Size-byte image of a record through its encodeTo(char *).
template <typename T>
QByteArray encodeRecord(const T &record)
{
    QByteArray bytes(T::Size, '\0');
    record.encodeTo(bytes.data());
    return bytes;
}

// A record through its static decodeFrom(const char *); nullopt when fewer than Size bytes are
// given, bytes beyond Size are ignored.
template <typename T>
std::optional<T> decodeRecord(QByteArrayView bytes)
{
    if (bytes.size() < T::Size)
        return std::nullopt;
    return T::decodeFrom(bytes.data());
}

} // namespace RecordFields
