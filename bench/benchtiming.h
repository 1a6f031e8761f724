// The clock of the benches that give medians: milliseconds since a start, and the median of five
// timed runs after one untimed warm-up run.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using SteadyClock = std::chrono::steady_clock;

inline double msSince(SteadyClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

inline double median(const std::function<double()> &once)
{
    once();
    std::vector<double> runs;
    for (int k = 0; k < 5; ++k)
        runs.push_back(once());
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
