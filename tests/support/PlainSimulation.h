#pragma once

// The classic simulation read plainly: every column against every draw. The
// tests compare the engine with it and the benchmarks time both.
#include <random>
#include <set>
#include <vector>

#include "common/Nearest.h"
#include "simulation/ClassicSimulator.h"

namespace trivenca {

// Columns near the likeliest result, so that every category is reached.
inline std::vector<OutcomeIndex> nearColumns(int count, std::uint32_t seed, double keep) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<OutcomeIndex> v;
    for (int i = 0; i < count; ++i) {
        Column c{};
        for (auto& sign : c)
            sign = u(rng) < keep ? '1' : (u(rng) < 0.5 ? 'X' : '2');
        v.push_back(encodeOutcome(c));
    }
    return v;
}

// The same shares of 1, X and 2 (in percent) at every match.
inline Percents shares(double one, double draw) {
    Percents p{};
    for (auto& m : p)
        m = {one, draw, 100 - one - draw};
    return p;
}

// The draws as the simulator first made them, all at once: per draw and per
// sign (14 matches, then the Pleno) a uniform u in [0, 1) from the top 53 bits
// of the generator; '1' when u <= R1, 'X' when u <= R1 + RX, else '2'.
inline std::vector<Draw> plainRandomDraws(const SignShares& real, std::int64_t count,
                                          std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Draw> draws;
    for (std::int64_t n = 0; n < count; ++n) {
        Draw d;
        for (int m = 0; m < 15; ++m) {
            const double u = static_cast<double>(rng() >> 11) * 0x1.0p-53;
            const int digit = u <= real[m][0] ? 0 : (u <= real[m][0] + real[m][1] ? 1 : 2);
            if (m < kMatches)
                d.index += static_cast<OutcomeIndex>(digit) * kPow3[static_cast<std::size_t>(m)];
            else
                d.pleno = static_cast<std::uint8_t>(digit);
        }
        draws.push_back(d);
    }
    return draws;
}

// The straightforward loop: every column against every draw, refreshing at
// draws 1, 2, 4, 8 ... (a clock that never passes 14 seconds).
struct PlainRun {
    std::vector<ColumnTally> tallies;
    SimulationCounters counters;
    std::int64_t processed = 0, draws = 0;
};

inline PlainRun plainSimulation(const SimulatorSettings& s, const PrizeTables& t,
                                const std::vector<Draw>& draws) {
    PlainRun run;
    run.tallies.assign(s.columns.size(), {});
    std::vector<Column> cols;
    for (OutcomeIndex c : s.columns)
        cols.push_back(decodeOutcome(c));
    std::set<OutcomeIndex> distinct(s.columns.begin(), s.columns.end()), reached;
    const double stake = static_cast<double>(s.columns.size()) * s.money.betPrice;
    std::int64_t step = 1, n = 1;
    const std::int64_t count = static_cast<std::int64_t>(draws.size());
    for (; n <= count; ++n) {
        if (n % step == 0) {
            if (s.stopWhenAll14 && reached.size() == distinct.size()) break;
            step = n;
        }
        const Draw& d = draws[static_cast<std::size_t>(n - 1)];
        const Column w = decodeOutcome(d.index);
        double total = 0;
        int best = -1;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            int hits = 0;
            for (int m = 0; m < kMatches; ++m)
                hits += cols[i][m] == w[m];
            if (hits < 10) continue;
            const int f = kMatches - hits;
            const double p = t.prize[f][d.index];
            const double added = f < 4 ? static_cast<double>(nearest(p)) : p;
            ++run.tallies[i].times[f];
            run.tallies[i].sums[f] += added;
            ++run.counters.times[f];
            run.counters.sums[f] += added;
            total += p;
            if (best < 0 || f < best) best = f;
            if (hits == 14) {
                if (d.pleno == s.plenoDigit)
                    run.counters.plenoSum += static_cast<double>(nearest(t.pleno[d.index]));
                reached.insert(s.columns[i]);
            }
        }
        if (total > stake) ++run.counters.profitableDraws;
        if (best >= 0) ++run.counters.bestCategoryDraws[best];
    }
    run.counters.reached14 = reached.size();
    run.processed = n - 1;
    run.draws = n <= count ? n : count;
    return run;
}

} // namespace trivenca
