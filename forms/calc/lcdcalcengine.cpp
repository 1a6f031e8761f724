/*
 * Builds on the shared entry with a panel text, a remembered start value and m_blokada, which
 * makes digits ignored while it is set.
 */
#include "forms/calc/lcdcalcengine.h"

#include "framework/helpers/formatpatterns.h"

namespace qbn {

// Shows at most two decimals: 2.456 reads "2.46".
QString LCDCalcEngine::panelText(double value)
{
    QString text = FormatFloat(QStringLiteral("0.##"), value);
    const QChar separator = formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(separator, QLatin1Char('.'));
    return text;
}

void LCDCalcEngine::start(double value)
{
    m_start = value;
    m_blokada = false;
    CalcEntry::start(value);
}

void LCDCalcEngine::digit(int d)
{
    if (!m_blokada)
        CalcEntry::digit(d);
}

void LCDCalcEngine::clear()
{
    setEntry(QStringLiteral("0"));
    setNewEntry(true);
    setRunning(0);
}

void LCDCalcEngine::recallStart()
{
    // The running value is read back from the panel's text, so it matches what the entry shows.
    const QString text = panel();
    setEntry(text);
    takeNumber(text);
}

} // namespace qbn
