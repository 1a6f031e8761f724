// What the windows show of the station after one main tick: the shown machines' records and
// counters, the link's state and the time, taken in one hold of the counters lock.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <vector>

struct StationSnapshot
{
    struct Machine
    {
        int sv = 0;
        TPPNadzorca record;
        TSVStan stan;
    };

    TDateTime czas;
    // In the machine grid's order.
    std::vector<Machine> machines;
    bool linkMode = false;
    bool portError = false;

    // The machine with supervisor sv; null when it is not shown.
    const Machine *find(int sv) const
    {
        for (const Machine &m : machines)
            if (m.sv == sv)
                return &m;
        return nullptr;
    }
};
