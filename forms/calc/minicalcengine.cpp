#include "forms/calc/minicalcengine.h"

namespace qbn {

void MiniCalcEngine::start(double value)
{
    m_pending = Op::Add;
    CalcEntry::start(value);
}

void MiniCalcEngine::operatorKey(Op op)
{
    const std::optional<double> x = readNumber(entry());
    if (!x)
        return;
    bool divisionByZero = false;
    // A second operator right after the first changes only which one waits.
    if (!newEntry() || running() == 0) {
        switch (m_pending) {
        case Op::Add: setRunning(running() + *x); break;
        case Op::Subtract: setRunning(running() - *x); break;
        case Op::Multiply: setRunning(running() * *x); break;
        case Op::Divide:
            if (*x != 0)
                setRunning(running() / *x);
            else
                divisionByZero = true;
            break;
        }
    }
    m_pending = op;
    setNewEntry(true);
    if (divisionByZero)
        showMessage(divisionByZeroText());
    else
        showRunning();
}

void MiniCalcEngine::equals()
{
    operatorKey(Op::Add);
    setNewEntry(true);
    setRunning(0);
}

void MiniCalcEngine::allClear()
{
    setEntry(QStringLiteral("0"));
    setNewEntry(true);
    setRunning(0);
    m_pending = Op::Add;
}

} // namespace qbn
