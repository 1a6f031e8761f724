#include "framework/users/autologin.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmystr.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace AutoLogin {

namespace {
// RFC 4648 with "=" padding, nothing else: a length that is not a multiple of 4 or any foreign
// character is refused.
bool strictBase64(const QString &text, QByteArray *decoded)
{
    if (text.size() % 4 != 0)
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *decoded = result.decoded;
    return true;
}
} // namespace

QString readPassword(const QString &settingsIniPath)
{
    TIniFile ini(settingsIniPath);
    const QString stored = TmyStr::BezSpacjiZPrawej(ini.ReadString(Section, Key, QString()));
    if (stored.isEmpty())
        return QString();
    const ProtectedValue protector;
    if (ProtectedValue::isProtected(stored)) {
        const ProtectedValue::Result opened = protector.unprotect(stored);
        return opened.ok() ? opened.text : QString();
    }
    QByteArray bytes;
    if (!strictBase64(stored, &bytes))
        return QString();
    const QString password = Cp1250::decode(bytes);
    const ProtectedValue::Result written = protector.writeSecret(ini, Section, Key, password);
    if (!written.ok())
        qWarning("The auto-login password in %s could not be stored protected", qUtf8Printable(settingsIniPath));
    return password;
}

bool markerAllows(const QString &markerPath)
{
    const QByteArray path = QFile::encodeName(markerPath);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_size != 1)
        return false;
    QFile file(markerPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.read(2);
    return content.size() == 1 && content.at(0) == 1;
}

} // namespace AutoLogin
