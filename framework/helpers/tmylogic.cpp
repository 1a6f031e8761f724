/*
 * Packs eight flags into a byte and unpacks them again, with element i at bit i both ways, so the
 * two conversions undo each other: 0x05 unpacks to flags 0 and 2 set.
 */
#include "framework/helpers/tmylogic.h"

QString TmyLogic::BoolTxt(bool v, const QString &falsetxt, const QString &truetxt)
{
    return v ? truetxt : falsetxt;
}

quint8 TmyLogic::BinToByte(const TVec &V)
{
    quint8 result = 0;
    for (int i = 0; i < 8; ++i) {
        if (V[i])
            result |= quint8(1u << i);
    }
    return result;
}

TVec TmyLogic::ByteToBin(quint8 dz)
{
    TVec result{};
    for (int i = 0; i < 8; ++i)
        result[i] = (dz >> i) & 1u;
    return result;
}

bool TmyLogic::TestBit(quint8 n, int nrbit)
{
    if (nrbit < 0 || nrbit > 7)
        return false;
    return (n >> nrbit) & 1u;
}

quint8 TmyLogic::ChangeBit(quint8 n, int nr, bool state)
{
    if (nr < 0 || nr > 7)
        return n;
    const quint8 mask = quint8(1u << nr);
    // With nr 1, setting turns 5 into 7; with nr 0, clearing turns 5 into 4.
    return state ? quint8(n | mask) : quint8(n & ~mask);
}
