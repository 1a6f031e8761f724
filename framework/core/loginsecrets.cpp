/*
 * Keeps two login passwords of a settings INI file in hashed form and checks typed ones against
 * them. protect() rewrites values not yet hashed, read() fetches both stored texts, and matches()
 * compares a typed password with one of them.
 */
#include "framework/core/loginsecrets.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"

#include <QDebug>

#include <new>

using namespace Qt::StringLiterals;

namespace LoginSecrets {

namespace {
bool protectKey(TIniFile &ini, const QString &key)
{
    const QString value = ini.ReadString(Section, key, QString()).trimmed();
    // Hashing a hash would lose the password, so a finished value is left alone.
    if (value.isEmpty() || StoredPassword::isHashed(Cp1250::encode(value)))
        return true;
    QByteArray hashed;
    try {
        hashed = StoredPassword::make(value);
    } catch (const std::bad_alloc &) {
        // The start goes on with the value as it is; it is hashed at a later start.
        qWarning().noquote() << u"The [%1] %2 password was not hashed: no memory for hashing"_s.arg(Section, key);
        return false;
    }
    return ini.WriteString(Section, key, QString::fromLatin1(hashed));
}
} // namespace

bool protect(const QString &settingsIniPath)
{
    TIniFile ini(settingsIniPath);
    // Both calls run before the results are joined; a direct && would skip the second key when the
    // first failed.
    const bool emergency = protectKey(ini, EmergencyKey);
    const bool special = protectKey(ini, SpecialKey);
    return emergency && special;
}

Stored read(const QString &settingsIniPath)
{
    const TIniFile ini(settingsIniPath);
    return {ini.ReadString(Section, EmergencyKey, QString()).trimmed(),
            ini.ReadString(Section, SpecialKey, QString()).trimmed()};
}

bool matches(const QString &typed, const QString &stored)
{
    // An unset password matches nothing, not even empty input.
    if (typed.isEmpty() || stored.isEmpty())
        return false;
    return StoredPassword::match(typed, Cp1250::encode(stored));
}

} // namespace LoginSecrets
