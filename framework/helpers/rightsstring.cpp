/*
 * Turns a stored text into rights and options and back. Both directions rely on the same 1-based
 * positions, so a change of layout has to be made in both.
 */
#include "framework/helpers/rightsstring.h"

namespace {

constexpr int separatorPos = 31; // 1-based
constexpr int firstOptionPos = 32;

} // namespace

PersonRights PersonRights::decode(const QString &stored)
{
    PersonRights r;
    const qsizetype len = stored.size();
    for (int k = 1; k <= rightCount; ++k)
        r.granted[k - 1] = k <= len && stored.at(k - 1) == u'.';
    for (int n = 0; n < optionCount; ++n) {
        // Option n = 3 is at position 35, index 34; in a text of 33 characters it is skipped and
        // keeps its initial 0.
        const int pos = firstOptionPos + n;
        if (pos > len)
            continue;
        const QChar c = stored.at(pos - 1);
        // Only ASCII digits: QChar::isDigit would take other scripts' digits too.
        r.options[n] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
    }
    return r;
}

QString PersonRights::encode(const PersonRights &rights)
{
    QString out;
    out.reserve(firstOptionPos - 1 + optionCount);
    for (bool g : rights.granted)
        out += g ? u'.' : u',';
    Q_ASSERT(out.size() == separatorPos - 1);
    out += u'x';
    for (int o : rights.options)
        out += (o >= 0 && o < maxOptionEntries) ? QChar(u'0' + o) : QChar(u'0');
    return out;
}
