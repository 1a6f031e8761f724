/*
 * Carries a protected password from the ini file to a dialog's edit and back. read yields either
 * the plain text to show or a note that the stored value cannot be read; toStore later uses that
 * outcome, with the typed text, to choose between keeping the old value, clearing it and
 * protecting a new one. Nothing here writes the file.
 */
#include "forms/settings/secretsetting.h"

#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"

using namespace Qt::StringLiterals;

namespace qbn {

SecretSetting SecretSetting::read(const ProtectedValue &protector, const TIniFile &ini, const QString &section,
                                  const QString &key)
{
    SecretSetting s;
    const ProtectedValue::Result r = protector.readSecret(ini, section, key);
    if (r.ok()) {
        s.shown = r.text;
        return s;
    }
    s.unreadable = true;
    s.note = u"Zapisanego hasła nie można odczytać (%1). Zostanie zachowane, jeśli nie wpiszesz nowego."_s.arg(r.error);
    return s;
}

SecretSetting::Stored SecretSetting::toStore(const ProtectedValue &protector, const QString &typed, bool edited) const
{
    Stored out;
    if (unreadable && !edited) {
        out.keep = true;
        return out;
    }
    // The default Stored has keep false and an empty value, which tells the caller to write an
    // empty password.
    if (typed.isEmpty())
        return out;
    const ProtectedValue::Result r = protector.protect(typed);
    if (!r.ok())
        out.error = r.error;
    else
        out.value = r.text;
    return out;
}

QString SecretSetting::problem(const QString &section, const QString &key, const QString &error)
{
    return u"Hasło (%1 w sekcji [%2]) nie zostało zapisane: %3"_s.arg(key, section, error);
}

} // namespace qbn
