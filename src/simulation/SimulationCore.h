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

// The draws of a run in order, made a block at a time so that memory stays the
// same however many are asked for: random ones from a generator seeded with
// `seed` (the same draws as randomDraws), or those of a winners file when
// `given` is set (read in place). next() past the end of `given` is not
// allowed.
class DrawStream {
public:
    DrawStream(const SignShares& real, std::uint64_t seed, const std::vector<Draw>* given = nullptr)
        : m_real(real), m_rng(seed), m_given(given) {}

    const Draw& next() {
        if (m_given) return (*m_given)[m_taken++];
        if (m_at == m_block.size()) refill();
        return m_block[m_at++];
    }

private:
    static constexpr std::size_t kBlock = 4096;
    void refill() {
        m_block.resize(kBlock);
        for (Draw& d : m_block)
            d = drawOne(m_rng, m_real);
        m_at = 0;
    }
    SignShares m_real;
    std::mt19937_64 m_rng;
    const std::vector<Draw>* m_given;
    std::size_t m_taken = 0;
    std::vector<Draw> m_block;
    std::size_t m_at = 0;
};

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
