// The installation's emergency and special login passwords: settings of the settings ini that an
// installer may write in the clear and that the program keeps only in the stored password form.
#pragma once

#include <QString>

namespace LoginSecrets {

inline const QString Section = QStringLiteral("serwis");
// The emergency password of both users objects.
inline const QString EmergencyKey = QStringLiteral("haslo_awaryjne");
// The special password of the users object over ZR_USERS.
inline const QString SpecialKey = QStringLiteral("haslo_spec");

// Replaces a clear value of either key by its stored form, so a password an installer wrote stays
// readable only until the next start. False when a clear value could not be rewritten.
bool protect(const QString &settingsIniPath);

struct Stored
{
    // Stored forms; empty: that login is off.
    QString emergency;
    QString special;
};

Stored read(const QString &settingsIniPath);

// A stored login password never matches an empty typed text, and an empty one matches nothing.
bool matches(const QString &typed, const QString &stored);

} // namespace LoginSecrets
