// The auto-login password of one copy of the program, as the settings ini keeps it:
// [spec_sys_set] dxsk, a protected value. Read by the program's login and read and written by
// the forms library's auto-login dialog.
#pragma once

#include "framework/helpers/protectedvalue.h"

#include <QString>

class TIniFile;

class AutoLoginPassword
{
public:
    static const QString section;
    static const QString key;

    explicit AutoLoginPassword(ProtectedValue protector = ProtectedValue()) : m_protector(std::move(protector)) {}

    // The password; "" when there is none or the value cannot be read. An older value that is not
    // protected holds the Base64 of the password's code-page-1250 text and is decoded strictly:
    // a damaged one, or a protected value that does not open, is no password. The older value is
    // left in the file as it is.
    QString read(const TIniFile &ini) const;

    // The same for a login: an older value that decodes is written back protected at once, so it
    // stays readable by anyone only until its first use. A damaged one is left as it is.
    QString readForLogin(TIniFile &ini) const;

    // Writes the protected form (an empty text writes an empty value); false, nothing written and
    // error set when protecting or writing fails.
    bool write(TIniFile &ini, const QString &password, QString *error = nullptr) const;

private:
    struct Stored
    {
        QString password;
        bool wasPlain = false;
    };
    Stored readStored(const TIniFile &ini) const;

    ProtectedValue m_protector;
};
