/*
 * Turns a ConnectionReport into text lines: heading, application, database, the error between
 * dashed rules, then the ini file's path and contents. Each ini line passes through
 * maskSecretIniLine, which takes the part before the first '=' as the key and asks isSecretIniKey
 * about it. The functions hold no state and touch no file; the texts come in with the report, and
 * a caller gets the finished lines back.
 */
#include "forms/settings/connectionreport.h"

#include "framework/helpers/formatpatterns.h"

using namespace Qt::StringLiterals;

namespace qbn {

namespace {
const QString DashLine = QString(43, u'-');
} // namespace

bool isSecretIniKey(QStringView key)
{
    for (const QString &secret : {u"key"_s, u"pass"_s, u"password"_s, u"ServerPassword"_s}) {
        if (key.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString maskSecretIniLine(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return line;
    const QStringView key = QStringView(line).left(eq).trimmed();
    if (key.isEmpty() || key.front() == u';' || key.front() == u'#' || key.front() == u'[')
        return line;
    if (!isSecretIniKey(key) || QStringView(line).mid(eq + 1).trimmed().isEmpty())
        return line;
    // With "Pass = abc" the '=' is at index 5, so left(6) keeps "Pass =" and the result is "Pass
    // =*****".
    return line.left(eq + 1) + u"*****"_s;
}

QStringList connectionReportLines(const ConnectionReport &report)
{
    QStringList lines;
    const TDateTime day = TDateTime::encodeDate(report.date.year(), report.date.month(), report.date.day());
    lines << u"Raport o błędnym połączeniu wygenerowany "_s + FormatDateTime(formatSettings().shortDateFormat, day);
    lines << u"Aplikacja: "_s + report.application;
    lines << u"Aplikacja usiłowała podłączyć się do bazy "_s + report.database;
    lines << DashLine << u"Kod błędu:"_s << DashLine;
    lines << report.error.split(u'\n');
    lines << DashLine;
    lines << u"plik ini: "_s + report.iniPath;
    if (!report.iniText.isEmpty()) {
        QString ini = report.iniText;
        ini.replace(u"\r\n"_s, u"\n"_s);
        // Without this a final newline would make split add an empty last line.
        if (ini.endsWith(u'\n'))
            ini.chop(1);
        for (const QString &line : ini.split(u'\n'))
            lines << maskSecretIniLine(line);
    }
    return lines;
}

} // namespace qbn
