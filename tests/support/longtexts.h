// Texts the operator or the data may make long, for holding windows and printouts to them: a
// machine named with the 100 characters the editor allows, and a path of 250 characters.
#pragma once

#include <QString>

inline QString longMachineName()
{
    return QStringLiteral("Szlifierka do wałków rozrządu, linia montażowa nr 2 (hala północna), stanowisko kontroli "
                          "jakości 107");
}

// A path of length characters under base (which it starts with), in folders of Polish names.
inline QString longPathUnder(const QString &base, qsizetype length = 250)
{
    QString path = base;
    for (int i = 0; path.size() < length; ++i)
        path += QStringLiteral("/Raporty_zmiany_popołudniowej_%1").arg(i);
    path.truncate(length);
    return path;
}
