/*
 * Keeps a typed text and a running value for the keypad calculators. Digits, the point and the
 * sign edit only the text; back(), step() and takeEntry() pass it through readNumber() to the
 * running value. start() and step() also go the other way and rewrite the text from the running
 * value. The new-entry and message flags decide whether a key extends the text, replaces it or is
 * ignored.
 */
#include "forms/calc/calcentry.h"

#include "framework/helpers/formatpatterns.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace qbn {

std::optional<double> CalcEntry::readNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString CalcEntry::show(double value)
{
    // The pattern has no grouping, so the only separator in the text is the decimal one, which
    // follows the shared format settings; the entry always carries ".".
    QString text = FormatFloat(QStringLiteral("#0.####"), value);
    const QChar separator = formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(separator, QLatin1Char('.'));
    return text;
}

float CalcEntry::floatResult(double value)
{
    // Converting a double beyond the float range is undefined; say what the hardware would.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Infinities and NaN skip this branch, as the cast carries them over unchanged.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? infinity : -infinity;
    return static_cast<float>(value);
}

std::int32_t CalcEntry::intResult(double value)
{
    // nearbyint under the default rounding mode takes halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(rounded))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (rounded <= low)
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= high)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

void CalcEntry::start(double value)
{
    m_running = value;
    m_newEntry = true;
    showRunning();
}

void CalcEntry::digit(int d)
{
    if (d < 0 || d > 9)
        return;
    if (m_newEntry) {
        m_entry.clear();
        m_newEntry = false;
        m_message = false;
    }
    m_entry += QChar(u'0' + d);
}

void CalcEntry::point()
{
    if (!m_pointAllowed || m_message || m_entry.contains(QLatin1Char('.')))
        return;
    m_entry += QLatin1Char('.');
}

void CalcEntry::toggleSign()
{
    if (m_message)
        return;
    if (m_entry.contains(QLatin1Char('-')))
        m_entry.remove(QLatin1Char('-'));
    else
        m_entry.prepend(QLatin1Char('-'));
}

void CalcEntry::back()
{
    if (m_message || m_entry.size() <= 1)
        return;
    m_entry.chop(1);
    // "12" becomes "1" and the running value 1; "-5" becomes "-", which is no number, so the value
    // stays.
    takeNumber(m_entry);
}

void CalcEntry::step(int delta)
{
    // With 12 typed, a step of +1 gives 13 whatever the running value was before.
    takeEntry();
    m_running += delta;
    showRunning();
}

void CalcEntry::takeEntry()
{
    if (m_entry.isEmpty() || m_entry == QLatin1String("."))
        return;
    takeNumber(m_entry);
}

void CalcEntry::showMessage(const QString &text)
{
    m_entry = text;
    m_message = true;
}

void CalcEntry::takeNumber(const QString &text)
{
    if (const std::optional<double> value = readNumber(text))
        m_running = *value;
}

} // namespace qbn
