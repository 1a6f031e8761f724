/*
 * Keeps the auto-login password under one ini key and reads both the protected form and an older
 * Base64 form. readStored opens the value and tells which form it met; read ignores that mark,
 * while readForLogin uses it to rewrite an older value protected.
 */
#include "framework/helpers/autologinpassword.h"

#include "framework/helpers/base64.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmystr.h"

using namespace Qt::StringLiterals;

const QString AutoLoginPassword::section = u"spec_sys_set"_s;
const QString AutoLoginPassword::key = u"dxsk"_s;

// A missing, unopenable or damaged value gives an empty result with wasPlain false, so
// readForLogin never overwrites it.
AutoLoginPassword::Stored AutoLoginPassword::readStored(const TIniFile &ini) const
{
    // A quoted value may carry blanks behind it; neither a protected value nor Base64 ends in one.
    const QString stored = TmyStr::BezSpacjiZPrawej(ini.ReadString(section, key, QString()));
    if (stored.isEmpty())
        return {};
    const ProtectedValue::Result opened = m_protector.unprotect(stored);
    if (!opened.ok())
        return {};
    if (!opened.wasPlain)
        return {opened.text, false};
    const std::optional<QByteArray> bytes = Base64::decode(opened.text);
    if (!bytes)
        return {};
    return {Cp1250::decode(*bytes), true};
}

QString AutoLoginPassword::read(const TIniFile &ini) const
{
    return readStored(ini).password;
}

QString AutoLoginPassword::readForLogin(TIniFile &ini) const
{
    const Stored stored = readStored(ini);
    if (stored.wasPlain) {
        const ProtectedValue::Result written = m_protector.writeSecret(ini, section, key, stored.password);
        // A failed rewrite brings only a warning: the password is already known, so the login can
        // go on.
        if (!written.ok())
            qWarning("The auto-login password in %s could not be stored protected", qUtf8Printable(ini.FileName()));
    }
    return stored.password;
}

bool AutoLoginPassword::write(TIniFile &ini, const QString &password, QString *error) const
{
    const ProtectedValue::Result written = m_protector.writeSecret(ini, section, key, password);
    if (!written.ok()) {
        if (error)
            *error = written.error;
        return false;
    }
    return true;
}
