#include "framework/users/autologin.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace AutoLogin {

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
