// The auto-login password of one copy of the program, as the settings ini keeps it:
// [spec_sys_set] dxsk, a protected value.
#pragma once

#include "framework/helpers/protectedvalue.h"

#include <QString>

class TIniFile;

namespace qbn {

class AutoLoginPassword
{
public:
    static const QString section;
    static const QString key;

    explicit AutoLoginPassword(ProtectedValue protector = ProtectedValue()) : m_protector(std::move(protector)) {}

    // The password; "" when there is none. An older value (the Base64 of the password's code page
    // 1250 text) is read strictly: one that is no Base64, or a protected value that does not
    // open, is no password.
    QString read(const TIniFile &ini) const;

    // Writes the protected form (an empty text writes an empty value); false, nothing written and
    // error set when protecting or writing fails.
    bool write(TIniFile &ini, const QString &password, QString *error = nullptr) const;

private:
    ProtectedValue m_protector;
};

} // namespace qbn
