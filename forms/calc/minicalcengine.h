// The mini calculator's keys without a screen: four operations applied left to right as each
// operator key comes, on top of the shared entry keys.
#pragma once

#include "forms/calc/calcentry.h"

namespace qbn {

class MiniCalcEngine : public CalcEntry
{
public:
    enum class Op { Add, Subtract, Multiply, Divide };

    static QString divisionByZeroText() { return QStringLiteral("Division by Zero!"); }

    void start(double value);
    Op pending() const { return m_pending; }

    // An operator key: the pending operation takes the entry (when a number was typed since the
    // last operator, or the running value is 0), then op waits for the next number.
    void operatorKey(Op op);
    // "=": as "+", then the running value starts again from 0 while the entry keeps the result.
    void equals();
    // "AC": entry "0", a new entry next, running value 0, "+" pending.
    void allClear();

private:
    Op m_pending = Op::Add;
};

} // namespace qbn
