/*
 * Merges the values the caller passes in with two entries from the ini, and judges whether the
 * link can run on the result. A malformed key does not stop the load: it is recorded as a flag
 * beside a zero key. problem() later turns that flag and portmode into one reason, which the text
 * functions word for the operator. The zero key alone does not reveal a malformed entry, so ask
 * problem() before using it.
 */
#include "station/link/linksettings.h"

#include "framework/helpers/tinifile.h"

#include <QStringList>
#include <QtGlobal>

QString LinkSettings::portName() const
{
    if (!device.isEmpty())
        return device;
    // Port numbers count from 1 but device names from 0, so portNr 1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(int(portNr) - 1);
}

namespace {

// On false the key may be partly filled, so the caller must discard it: "1,2,300,4" fails with 1
// and 2 already stored.
bool parseKey(const QString &text, DescramblingKey &key)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != int(key.size()))
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const QString part = parts[int(i)].trimmed();
        if (part.isEmpty() || part.size() > 3)
            return false;
        // toInt() would accept a sign, so "+5" has to be refused here.
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const int value = part.toInt();
        if (value > 255)
            return false;
        key[i] = quint8(value);
    }
    return true;
}

} // namespace

std::optional<DescramblingKey> descramblingKeyFromText(const QString &text)
{
    DescramblingKey key{};
    if (text.trimmed().isEmpty())
        return key;
    if (!parseKey(text, key))
        return std::nullopt;
    return key;
}

LinkSettings::Problem LinkSettings::problem() const
{
    // Tested first, so portmode 7 with a malformed key reports Portmode.
    if (portmode > 4)
        return Problem::Portmode;
    if (portmode != 0 && keyMalformed)
        return Problem::Key;
    return Problem::None;
}

QString LinkSettings::problemStatusText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::Portmode:
        return QStringLiteral("Błędny portmode");
    case Problem::Key:
        return QStringLiteral("Błędny klucz");
    }
    return QString();
}

QString LinkSettings::problemMonitorText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::Portmode:
        return QStringLiteral("Błędny portmode w ustawieniach [interface] - wejścia wyłączone");
    case Problem::Key:
        return QStringLiteral("Błędny klucz w ustawieniach [interface] - port zamknięty");
    }
    return QString();
}

LinkSettings readLinkSettings(const QString &iniPath, quint8 portmode, quint8 portNr, qint32 timeout)
{
    const TIniFile ini(iniPath);
    const QString section = QStringLiteral("interface");
    LinkSettings s;
    s.portmode = portmode;
    s.portNr = portNr;
    s.timeout = timeout;
    s.device = ini.ReadString(section, QStringLiteral("device"), QString()).trimmed();
    const std::optional<DescramblingKey> key =
        descramblingKeyFromText(ini.ReadString(section, QStringLiteral("klucz"), QString()));
    s.keyMalformed = !key;
    s.key = key.value_or(DescramblingKey{});
    return s;
}
