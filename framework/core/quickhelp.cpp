/*
 * Collects a topic's text in one pass, with each opener switching collection on or off.
 */
#include "framework/core/quickhelp.h"

QString QuickHelp::topic(const QStringList &lines, int nr)
{
    const QLatin1String opener("###");
    QString text;
    bool inTopic = false;
    for (const QString &line : lines) {
        if (line.startsWith(opener)) {
            bool ok = false;
            // "###0012" reads as 12; an unreadable number ends the topic before it.
            const int number = line.mid(opener.size(), 4).toInt(&ok, 10);
            inTopic = ok && number == nr;
        } else if (inTopic && !line.startsWith(QLatin1Char('#'))) {
            text += line;
        }
    }
    return text;
}
