/*
 * Hooks the process's message handler so that each message passes through escaped(), then goes on,
 * with type and context unchanged, to the displaced handler held in an atomic.
 */
#include "framework/core/loglines.h"

#include <QtGlobal>

#include <atomic>

namespace {

// Null until install() stores the displaced handler; atomic because threads may log at the same
// time.
std::atomic<QtMessageHandler> next{nullptr};

void escapingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QtMessageHandler handler = next.load();
    if (handler)
        handler(type, context, LogLines::escaped(message));
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString LogLines::escaped(QStringView text)
{
    qsizetype first = 0;
    while (first < text.size() && !isControl(text[first].unicode()))
        ++first;
    // Text without a control character skips the rebuild below.
    if (first == text.size())
        return text.toString();
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 8);
    out.append(text.left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c)) {
            out.append(text[i]);
            continue;
        }
        switch (c) {
        case u'\n':
            out.append(u"\\n");
            break;
        case u'\r':
            out.append(u"\\r");
            break;
        case u'\t':
            out.append(u"\\t");
            break;
        case 0x2028:
            out.append(u"\\u2028");
            break;
        case 0x2029:
            out.append(u"\\u2029");
            break;
        default:
            out.append(u"\\x");
            // Only codes up to 0x9F get here, so two digits suffice: 0x1B becomes \x1b.
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

void LogLines::install()
{
    // Qt hands back the handler it replaced, its default one included, so next gets a real target.
    const QtMessageHandler previous = qInstallMessageHandler(escapingHandler);
    // Installed twice, the handler would pass every message to itself.
    if (previous != escapingHandler)
        next.store(previous);
}
