// Bit helpers: a byte as eight flags and back, single bits, Boolean captions.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Element i stands for bit i of a byte (element 0 = the lowest bit).
using TVec = std::array<bool, 8>;

class TmyLogic
{
public:
    static QString BoolTxt(bool v, const QString &falsetxt, const QString &truetxt);
    static quint8 BinToByte(const TVec &V);
    static TVec ByteToBin(quint8 dz);
    // Bit numbers outside 0..7 name no bit: TestBit gives false, ChangeBit leaves n as it is.
    static bool TestBit(quint8 n, int nrbit);
    static quint8 ChangeBit(quint8 n, int nr, bool state);
};
