// Base64 of 8-bit texts (RFC 4648, standard alphabet, "=" padding), strict both ways.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Base64 {

// The error text of a text that is no Base64.
extern const QString formatErrorText;

QByteArray encode(const QByteArray &data);

// The bytes of a canonical Base64 text; nothing (error set to formatErrorText) for a text whose
// length is not a multiple of 4, that holds a character outside the alphabet or a line break,
// padding anywhere but at the end, or bits left over that a coder never writes. An empty text
// gives empty data.
std::optional<QByteArray> decode(const QString &text, QString *error = nullptr);

} // namespace Base64
