// One logged message, one line: texts that reach the log from outside (a machine's name, a switch
// text, a file name, the database's reason) cannot split a line or forge one of their own.
#pragma once

#include <QString>
#include <QStringView>

class LogLines
{
public:
    // The text with every control character written out: line ends and tabs as \n, \r, \t, the
    // rest of C0, DEL and C1 as \xHH, the Unicode line and paragraph separators as \u2028 and
    // \u2029. Everything else, Polish letters included, stays as it is.
    static QString escaped(QStringView text);
    // Puts escaped() in front of the message handler in place (Qt's own when none was installed),
    // for every message of the process. Installed once, before the first message.
    static void install();
};
