#pragma once

// The PRO simulation read plainly: every column against every distinct draw,
// each counted as many times as it came out. The tests compare the engine with
// it and the benchmarks time it.
#include <vector>

#include "common/Nearest.h"
#include "simulation/ProSimulator.h"
#include "support/PlainSimulation.h"

namespace trivenca {

// `upTo` distinct draws (all when larger than their number).
inline PlainRun plainProSimulation(const SimulatorSettings& s, const PrizeTables& t,
                                   const ProDraws& draws, std::size_t upTo = SIZE_MAX) {
    PlainRun run;
    run.tallies.assign(s.columns.size(), {});
    std::vector<Column> cols;
    for (OutcomeIndex c : s.columns)
        cols.push_back(decodeOutcome(c));
    const double stake = static_cast<double>(s.columns.size()) * s.money.betPrice;
    for (std::size_t k = 0; k < draws.distinct.size() && k < upTo; ++k) {
        const OutcomeIndex x = draws.distinct[k].index;
        const std::uint32_t w = draws.count[x];
        const Column win = decodeOutcome(x);
        double total = 0;
        int best = -1;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            int hits = 0;
            for (int m = 0; m < kMatches; ++m)
                hits += cols[i][m] == win[m];
            if (hits < 10) continue;
            const int f = kMatches - hits;
            const double p = t.prize[f][x];
            const double added = f < 4 ? static_cast<double>(nearest(p)) : p;
            run.tallies[i].times[f] += w;
            run.tallies[i].sums[f] += w * added;
            run.counters.times[f] += w;
            run.counters.sums[f] += w * added;
            total += p;
            if (best < 0 || f < best) best = f;
        }
        if (total > stake) run.counters.profitableDraws += w;
        if (best >= 0) run.counters.bestCategoryDraws[best] += w;
        run.draws += w;
    }
    run.processed = run.draws;
    return run;
}

} // namespace trivenca
