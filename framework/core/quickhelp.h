// The quick-help file's topics: a line "###" followed by a four-digit number opens a topic,
// lines starting with "#" are remarks, the topic's other lines are HTML joined as they stand.
#pragma once

#include <QString>
#include <QStringList>

class QuickHelp
{
public:
    // The text of topic nr, "" when the lines hold no such topic. A topic that appears twice
    // gives both parts.
    static QString topic(const QStringList &lines, int nr);
};
