// Event rows as the station's machines leave them, for the recorder's benchmarks: one every 50 ms
// from a start, across the given number of machines, with the few texts a floor repeats.
#pragma once

#include "station/data/ttmdm.h"

#include <vector>

inline std::vector<TTMDM::EventRow> benchEventRows(TDateTime start, int count, int machines)
{
    static const QString texts[] = {QStringLiteral("Praca"), QStringLiteral("Postój"),
                                    QStringLiteral("Wznowienie pracy po 00:05:12")};
    std::vector<TTMDM::EventRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({TDateTime(start.days() + (i * 0.05) / TDateTime::SecondsPerDay), 1 + i % machines, 1 + i % 2,
                        texts[i % 3]});
    return rows;
}
