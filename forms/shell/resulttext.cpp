#include "forms/shell/resulttext.h"

#include <cstring>

namespace qbn {

void ResultText::wipe() noexcept
{
    if (!m_bytes.empty())
        explicit_bzero(m_bytes.data(), m_bytes.size());
}

TDLL_Text ResultText::set(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    const TDLL_Text held = set(QByteArrayView(utf8));
    if (!utf8.isEmpty())
        explicit_bzero(utf8.data(), size_t(utf8.size()));
    return held;
}

TDLL_Text ResultText::set(QByteArrayView utf8)
{
    wipe();
    if (utf8.isEmpty())
        return empty();
    // Storage big enough is reused; a larger text reallocates, and the old block was wiped above.
    m_bytes.assign(utf8.begin(), utf8.end());
    m_bytes.push_back('\0');
    return m_bytes.data();
}

} // namespace qbn
