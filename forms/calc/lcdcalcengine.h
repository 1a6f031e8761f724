// The LCD calculator's keys without a screen: an entry keypad with +1 and -1 steps, the start value
// on its upper panel, and the lock that ignores keys while the form closes.
#pragma once

#include "forms/calc/calcentry.h"

namespace qbn {

class LCDCalcEngine : public CalcEntry
{
public:
    // The upper panel's text of a start value: "0.##".
    static QString panelText(double value);

    void start(double value);
    double startValue() const { return m_start; }
    QString panel() const { return panelText(m_start); }

    // While set (Enter or Esc closing the form), digits are ignored.
    bool blokada() const { return m_blokada; }
    void setBlokada(bool on) { m_blokada = on; }

    void digit(int d);
    // "C": entry "0", a new entry next, running value 0.
    void clear();
    // The small button on the upper panel: the entry takes the panel's text and its value.
    void recallStart();

private:
    double m_start = 0;
    bool m_blokada = false;
};

} // namespace qbn
