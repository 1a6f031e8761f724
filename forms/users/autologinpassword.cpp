/*
 * Keeps one password in an ini file through ProtectedValue and still decodes values stored there
 * in plain Base64.
 */
#include "forms/users/autologinpassword.h"

#include "forms/users/base64.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/tinifile.h"

using namespace Qt::StringLiterals;

namespace qbn {

const QString AutoLoginPassword::section = u"spec_sys_set"_s;
const QString AutoLoginPassword::key = u"dxsk"_s;

QString AutoLoginPassword::read(const TIniFile &ini) const
{
    const ProtectedValue::Result stored = m_protector.readSecret(ini, section, key);
    // A failed read gives the same empty text as a missing password; the caller gets no reason.
    if (!stored.ok())
        return QString();
    if (!stored.wasPlain)
        return stored.text;
    // The ini is const here, so an older value stays as it is until the next write() stores the
    // protected form.
    const std::optional<QByteArray> bytes = Base64Decode(stored.text);
    return bytes ? Cp1250::decode(*bytes) : QString();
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

} // namespace qbn
