#include "station/link/frameparser.h"

FrameParser::Result FrameParser::feed(quint8 byte)
{
    switch (m_ls) {
    case 0:
        if (byte == Sync0)
            m_ls = 1;
        return Result::Pending;
    // A wrong byte inside the sync drops back to hunting without being tested as a new
    // start, so AA AA AC EE is not a frame start.
    case 1:
        m_ls = byte == Sync1 ? 2 : 0;
        return Result::Pending;
    case 2:
        m_ls = byte == Sync2 ? 3 : 0;
        return Result::Pending;
    case 15:
        m_inbuff[15] = byte;
        m_ls = 0;
        return checksum(m_inbuff) == byte ? Result::GoodFrame : Result::FaultyFrame;
    default:
        m_inbuff[m_ls] = byte;
        ++m_ls;
        return Result::Pending;
    }
}

quint8 FrameParser::checksum(const TRamkaRS &frame)
{
    quint8 sum = Sync0 ^ Sync1 ^ Sync2;
    for (int i = 3; i <= 14; ++i)
        sum ^= frame[i];
    return sum;
}
