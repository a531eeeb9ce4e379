#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// How many columns have their nearest other column at distance 0..14.
using DistanceCounts = std::array<std::int64_t, 15>;

struct DistanceInfo {
    DistanceCounts counts{};
    bool cancelled = false;
};

// For every column (first 14 characters of each text), its smallest distance
// to every other column; a repeated column counts at 0. A single column has no
// other to measure against and is not counted. Spread over `threads` threads
// (0: every core); every thread polls the stop flag, and a stop seen before
// the last column was measured makes the result cancelled.
DistanceInfo nearestDistances(const std::vector<std::string>& columns, RunControl& control,
                              unsigned threads = 0);

// The 15 lines of the listing: "03 : 17" below 10, "12 : 4" above.
std::vector<std::string> distanceLines(const DistanceCounts& counts);

} // namespace trivenca
