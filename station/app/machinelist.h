// The main window's machine list being edited: 64 positions, each a supervisor number or 0 (empty).
#pragma once

#include "station/engine/stationdata.h"

#include <QString>

#include <array>

class MachineList
{
public:
    static constexpr int Positions = SupervisorCount;

    MachineList() = default;
    // Positions 1..64 from the settings' order; numbers outside 0..64 are kept as they are.
    static MachineList fromOrder(const std::array<qint32, 65> &kolejnosc);
    // Writes positions 1..64 into the order; entry 0 is left alone.
    void toOrder(std::array<qint32, 65> &kolejnosc) const;

    // Position p is 1..64; anything else reads 0 and is not written.
    qint32 at(int position) const;
    void set(int position, qint32 sv);

    // Each returns the position the moved or edited entry is at afterwards (the current row
    // follows it); a step that cannot be done changes nothing and returns the position given.
    int moveUp(int position);
    int moveDown(int position);
    // An empty position at `position`; the entry at 64 drops out.
    int insertAt(int position);
    // The entry at `position` goes; the rest move up and 64 becomes empty.
    int removeAt(int position);

    // Every supervisor in use, in number order, from position 1; the rest empty.
    void fillWithActive(const KonfigNadzorcow &konfig);

    // "[svNN] name" of supervisor sv, as the list and its drop-down show it.
    static QString label(const KonfigNadzorcow &konfig, int sv);

    bool operator==(const MachineList &) const = default;

private:
    static bool valid(int position) { return position >= 1 && position <= Positions; }

    // Index 0 unused, so that index = position.
    std::array<qint32, Positions + 1> m_sv{};
};
