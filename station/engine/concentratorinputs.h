// The concentrator's 64 input bits as the link last received them. The link publishes the
// bits of one frame as one word, so the engine never sees half of one frame and half of
// the next.
#pragma once

#include <QtGlobal>

#include <atomic>

class ConcentratorInputs
{
public:
    // Bit (n - 1) is input n; byte m - 1 is received entry m (inputs 8(m-1)+1 .. 8m).
    void publish(quint64 bits) noexcept { m_bits.store(bits, std::memory_order_release); }
    quint64 load() const noexcept { return m_bits.load(std::memory_order_acquire); }

private:
    std::atomic<quint64> m_bits{0};
};
