#pragma once

// The pieces the classic and the PRO simulator share once the draws are
// counted per outcome: what every column collected, the counters of the run,
// the records of the results grid and the summary texts.
#include <cstdint>
#include <random>
#include <vector>

#include "simulation/ClassicSimulator.h"

namespace trivenca {

// One result drawn with the sign thresholds of the real shares (15 signs).
Draw drawOne(std::mt19937_64& rng, const SignShares& real);

// The columns of a run per outcome index and their distinct indexes in order
// of first appearance.
struct ColumnSet {
    std::vector<std::uint32_t> count; // kOutcomeTableSize entries
    std::vector<OutcomeIndex> distinct;
};
ColumnSet columnSet(const std::vector<OutcomeIndex>& columns);

// What each distinct column collected from the draws counted in `drawCount`
// (per outcome), in the order of `cols.distinct`; a draw counted n times
// counts as n draws. Also fills the counters of `counters` that follow each
// draw's total: profitable draws, best category per draw and the distinct
// columns that scored 14.
std::vector<ColumnTally> tallyByOutcome(const SimulatorSettings& s, const PrizeTables& t,
                                        const ColumnSet& cols,
                                        const std::vector<std::uint32_t>& drawCount,
                                        SimulationCounters& counters);

// Puts the tallies of the distinct columns back in file order into
// res.tallies and adds them to the run's counts and sums.
void spreadTallies(const std::vector<OutcomeIndex>& columns, const ColumnSet& cols,
                   const std::vector<ColumnTally>& byIndex, SimulatorResult& res);

// The grid records, the 14-prize buckets, the sign balance and the summary
// from res.tallies, res.counters, res.requestedDraws and res.draws.
void finishResult(const SimulatorSettings& s, const PrizeTables& t, SimulatorResult& res,
                  RunControl& control);

} // namespace trivenca
