// The crash-report settings: [EurekaSets] of the program's settings ini.
#pragma once

#include "forms/settings/secretsetting.h"

#include <QStringList>

namespace qbn {

struct EurekaSettings
{
    int lmode = 1;
    QString userpath;
    int mailmode = 0;
    QString mail;
    QString smail;
    QString host;
    int port = 25;
    QString login;
    SecretSetting pass;

    static const QString Section;

    static EurekaSettings load(const QString &iniPath, const ProtectedValue &protector);

    // Writes the nine keys; typedPass is what the password edit holds and passEdited whether the
    // user changed it. Nothing is written when the password cannot be protected. Returns the
    // problems (empty: all written), each naming the key or the file.
    QStringList save(const QString &iniPath, const ProtectedValue &protector, const QString &typedPass,
                     bool passEdited) const;
};

} // namespace qbn
