#include "framework/helpers/localtimezone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace LocalTimeZone {

void pin()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    const char *file = "/etc/localtime";
    if (!QFileInfo::exists(QLatin1String(file)))
        return;
    // The leading colon names a zone file, the form glibc and Qt both read as the default zone.
    qputenv("TZ", QByteArray(":") + file);
    tzset();
}

} // namespace LocalTimeZone
