// The database-connection error report as it goes to a text file or the clipboard.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qbn {

struct ConnectionReport
{
    QDate date;
    QString application;
    QString database;
    QString error;
    QString iniPath;
    QString iniText;
};

// Keys whose values the report never quotes, in any case.
bool isSecretIniKey(QStringView key);
// A "key=value" line of a secret key with a value keeps everything up to the '=' and shows
// "*****" for the value; every other line comes back as it is.
QString maskSecretIniLine(const QString &line);

// The report as it goes to a file or the clipboard, line by line; the ini file's secrets masked.
QStringList connectionReportLines(const ConnectionReport &report);

} // namespace qbn
