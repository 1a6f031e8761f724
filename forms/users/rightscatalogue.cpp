/*
 * Keeps the rights catalogue and the copy buffer as function-local statics, built on first use and
 * shared by reference, and splits comma texts into option entries.
 */
#include "forms/users/rightscatalogue.h"

#include "framework/helpers/rightsstring.h"

namespace qbn {

TSet_uprawnienia &set_upr()
{
    static TSet_uprawnienia catalogue;
    return catalogue;
}

std::array<bool, 30> &rightsCopyBuffer()
{
    static std::array<bool, 30> buffer{};
    return buffer;
}

QStringList optionEntries(const QString &text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto separator = [](QChar c) { return c == u',' || c.isSpace(); };
    while (i < n && out.size() < PersonRights::maxOptionEntries) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString entry;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
            // Text directly after a closing quote joins the same entry: "a b"c becomes a bc.
            while (i < n && !separator(text.at(i)))
                entry += text.at(i++);
        } else {
            while (i < n && !separator(text.at(i)))
                entry += text.at(i++);
        }
        out << entry;
        // Blanks and then at most one comma are consumed, so a , b gives two entries, a,,b gives
        // an empty one in the middle, and a trailing comma adds none.
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i < n && text.at(i) == u',')
            ++i;
    }
    return out;
}

} // namespace qbn
