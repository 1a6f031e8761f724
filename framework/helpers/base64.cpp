#include "framework/helpers/base64.h"

using namespace Qt::StringLiterals;

namespace Base64 {

const QString formatErrorText = u"Base64: Incorrect string format"_s;

QByteArray encode(const QByteArray &data)
{
    return data.toBase64();
}

std::optional<QByteArray> decode(const QString &text, QString *error)
{
    auto refuse = [error]() -> std::optional<QByteArray> {
        if (error)
            *error = formatErrorText;
        return std::nullopt;
    };
    if (text.size() % 4 != 0)
        return refuse();
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return refuse();
    }
    const QByteArray ascii = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again gives the same text only for a canonical one: no stray padding, no
    // leftover bits set.
    if (!decoded || decoded.decoded.toBase64() != ascii)
        return refuse();
    return decoded.decoded;
}

} // namespace Base64
