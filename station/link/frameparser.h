// Finds the concentrator's 16-byte reply frames in the received byte stream and checks them.
#pragma once

#include <QtGlobal>

#include <array>

// One reply frame: sync bytes 0xAA 0xAC 0xEE, module bytes 3..11, key byte 12, virtual
// inputs 13..14, checksum 15 (XOR of bytes 0..14).
using TRamkaRS = std::array<quint8, 16>;

class FrameParser
{
public:
    enum class Result { Pending, GoodFrame, FaultyFrame };

    static constexpr quint8 Sync0 = 0xAA;
    static constexpr quint8 Sync1 = 0xAC;
    static constexpr quint8 Sync2 = 0xEE;

    // Takes one received byte; a complete frame is reported on its last byte.
    Result feed(quint8 byte);

    // Parser state `ls`: 0 hunting for 0xAA, 1..2 inside the sync bytes, 3..15 the byte
    // to be stored next.
    quint8 state() const { return m_ls; }
    // The frame being received, or the last one complete; bytes 0..2 are not stored.
    const TRamkaRS &frame() const { return m_inbuff; }

    // XOR of the sync bytes and bytes 3..14: what byte 15 of a good frame holds.
    static quint8 checksum(const TRamkaRS &frame);

private:
    quint8 m_ls = 0;
    TRamkaRS m_inbuff{};
};
