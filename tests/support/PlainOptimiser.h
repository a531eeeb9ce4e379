#pragma once

// The optimiser's figures read plainly: the scan over every outcome after
// each swap, and the coverage of an outcome counted column by column. The
// tests compare the engine's tracked figures with them and the benchmark
// times both.
#include <vector>

#include "reduction/Optimiser.h"

namespace trivenca {

// The scan as written: one thread, every slot, double sums of the probabilities.
inline ScanFigures plainScan(const OptimiserTables& t, double cost, bool internalOnly) {
    ScanFigures f;
    for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o) {
        const OptimiserCell& c = t.cell(o);
        if (c.coverage10 <= 0) continue;
        const bool counts = c.inSelectable || !internalOnly;
        if (c.coverageK > 0) {
            f.kProb += c.realProb;
            if (counts) ++f.count;
        }
        if (counts && c.totalPrize > t.prizeUnits(cost)) f.benefitProb += c.realProb;
    }
    return f;
}

inline int plainDistance(OutcomeIndex a, OutcomeIndex b) {
    int d = 0;
    for (int m = 0; m < kMatches; ++m, a /= 3, b /= 3)
        d += a % 3 != b % 3;
    return d;
}

// Coverage10, CoverageK and the prize won on one outcome, from the columns.
struct PlainCell {
    int coverage10 = 0, coverageK = 0;
    std::int64_t totalPrize = 0; // prize units
};
inline PlainCell plainCell(const OptimiserTables& t, const std::vector<OutcomeIndex>& columns,
                           OutcomeIndex o, int level) {
    PlainCell p;
    for (const OutcomeIndex c : columns) {
        const int d = plainDistance(c, o);
        if (d > 4) continue;
        ++p.coverage10;
        if (14 - d >= level) ++p.coverageK;
        p.totalPrize +=
            t.prizeUnits(d == 0 ? t.prize14(o) : t.cell(o).prize[static_cast<std::size_t>(d - 1)]);
    }
    return p;
}

} // namespace trivenca
