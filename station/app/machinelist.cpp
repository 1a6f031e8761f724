/*
 * Loads an order into a fixed array, edits it by swaps and shifts, and writes it back. Each edit
 * checks its position first, so callers may pass a row that is out of range. Slot 0 stays 0
 * throughout, which the defaulted comparison relies on.
 */
#include "station/app/machinelist.h"

#include <algorithm>
#include <utility>

MachineList MachineList::fromOrder(const std::array<qint32, 65> &kolejnosc)
{
    MachineList list;
    for (int p = 1; p <= Positions; ++p)
        list.m_sv[size_t(p)] = kolejnosc[size_t(p)];
    return list;
}

void MachineList::toOrder(std::array<qint32, 65> &kolejnosc) const
{
    for (int p = 1; p <= Positions; ++p)
        kolejnosc[size_t(p)] = m_sv[size_t(p)];
}

qint32 MachineList::at(int position) const
{
    return valid(position) ? m_sv[size_t(position)] : 0;
}

void MachineList::set(int position, qint32 sv)
{
    if (valid(position))
        m_sv[size_t(position)] = sv;
}

int MachineList::moveUp(int position)
{
    if (!valid(position) || position == 1)
        return position;
    std::swap(m_sv[size_t(position)], m_sv[size_t(position - 1)]);
    return position - 1;
}

int MachineList::moveDown(int position)
{
    if (!valid(position) || position == Positions)
        return position;
    std::swap(m_sv[size_t(position)], m_sv[size_t(position + 1)]);
    return position + 1;
}

int MachineList::insertAt(int position)
{
    if (!valid(position))
        return position;
    // Moved from the end backwards because the ranges overlap; at 64 the range is empty and only
    // the zeroing counts.
    std::move_backward(m_sv.begin() + position, m_sv.end() - 1, m_sv.end());
    m_sv[size_t(position)] = 0;
    return position;
}

int MachineList::removeAt(int position)
{
    if (!valid(position))
        return position;
    std::move(m_sv.begin() + position + 1, m_sv.end(), m_sv.begin() + position);
    m_sv[size_t(Positions)] = 0;
    return position;
}

void MachineList::fillWithActive(const KonfigNadzorcow &konfig)
{
    m_sv.fill(0);
    // k never overtakes n, so it stays in range: with 2 and 5 in use, positions 1 and 2 get 2 and
    // 5.
    int k = 1;
    for (int n = 1; n <= SupervisorCount; ++n)
        if (konfig[size_t(n)].Use)
            m_sv[size_t(k++)] = n;
}

QString MachineList::label(const KonfigNadzorcow &konfig, int sv)
{
    const QString name = sv >= 1 && sv <= SupervisorCount ? konfig[size_t(sv)].nazwa : QString();
    // The name goes in last, so a %1 inside it is not replaced.
    return QStringLiteral("[sv%1] %2").arg(sv, 2, 10, QLatin1Char('0')).arg(name);
}
