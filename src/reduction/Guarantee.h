#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// How a set of played columns fares against every column of a set of
// possible results: per result, the best prize (14 to 10 hits, or none) and,
// for the lower prizes, how many played columns earn each.
struct PrizeEvaluation {
    std::int64_t results = 0;              // rows evaluated (survivors, or mother columns)
    std::int64_t played = 0;               // reducing (or daughter) columns
    std::array<std::int64_t, 6> classes{}; // best prize 14, 13, 12, 11, 10, none
    // For results whose best prize is 13, 12, 11, 10 (index 0..3): least and
    // most played columns with 13, 12, 11, 10 hits (index 0..3); least starts
    // at 5000 and most at 0.
    std::array<std::array<std::array<int, 2>, 4>, 4> ranges{};
    bool cancelled = false;
};

// Hits: positions 1..14 with equal characters. Cost results x played, with
// packed signs and popcount; polls the stop flag. May run off the UI thread.
PrizeEvaluation evaluatePrizes(const std::vector<std::string>& results,
                               const std::vector<std::string>& played, RunControl& control);

// Lines of the reduced viewer's figures: the share of the results in each
// class of best prize (the 14 line too), all with two decimals; the
// no-prize line ends with "         Sin Premio".
struct ReductionPercentages {
    std::string p14, p13, p12, p11, p10, none;
};
ReductionPercentages reductionPercentages(const PrizeEvaluation& e);

// The "Clásicas" report.
std::vector<std::string> classicGuaranteeLines(const PrizeEvaluation& e);

// The "Saltos" report: the distinct profiles of hits (played columns with 1
// to 14 hits) over the results, with how often each occurs, highest key
// (7^6 h14 + 7^5 h13 + ... + 7 h9) first. Empty result when cancelled.
std::vector<std::string> jumpGuaranteeLines(const std::vector<std::string>& results,
                                            const std::vector<std::string>& played,
                                            RunControl& control);

} // namespace trivenca
