/*
 * Reads the about box and caption texts from one ini section, leaving a text empty when its key is
 * missing.
 */
#include "station/app/installationtexts.h"

#include "framework/helpers/tinifile.h"

#include <QDir>

InstallationTexts InstallationTexts::read(const QString &iniPath, const QString &programFolder)
{
    const TIniFile ini(iniPath);
    const QString section = QStringLiteral("info");
    InstallationTexts t;
    t.www = ini.ReadString(section, QStringLiteral("www"), QString()).trimmed();
    t.notice = ini.ReadString(section, QStringLiteral("nota"), QString());
    t.company = ini.ReadString(section, QStringLiteral("firma"), QString());
    t.maker = ini.ReadString(section, QStringLiteral("producent"), QString());
    const QString picture = ini.ReadString(section, QStringLiteral("obraz"), QString()).trimmed();
    // An empty name must stay empty: absoluteFilePath would turn it into the program folder
    // itself.
    if (!picture.isEmpty())
        t.picture = QDir(programFolder).absoluteFilePath(picture);
    return t;
}
