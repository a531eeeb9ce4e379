#pragma once

#include <cstdint>
#include <vector>

#include "common/RunControl.h"
#include "simulation/ClassicSimulator.h"

namespace trivenca {

// Shown when the PRO run is stopped before its last draw.
inline constexpr const char* kProPartialMessage =
    "Los resultados parciales no son fiables en esta versión del Simulador";

// The draws of a PRO run: how many times each result came out, and the
// distinct results in the order they first came out (the Pleno sign of the
// first occurrence).
struct ProDraws {
    std::vector<std::uint32_t> count; // per OutcomeIndex, kOutcomeTableSize entries
    std::vector<Draw> distinct;
    std::int64_t drawn = 0; // fewer than asked when stopped while drawing
};

// Draws `count` results exactly as randomDraws() does with the same seed and
// keeps only the distinct ones with their counts. Polls the stop flag now and
// then; a stop ends the drawing early.
ProDraws proDraws(const SignShares& real, std::int64_t count, std::uint64_t seed,
                  RunControl* control = nullptr);

struct ProResult {
    SimulatorResult run;            // as the classic simulator's, with no Pleno figures
    std::int64_t distinctDraws = 0; // lbSimuReales
};

// The PRO run: the classic simulator's tables (winners offset 1.5, never the
// E.M. mode nor the stop at all 14s, always random draws), each distinct draw
// processed once and counted as many times as it came out. A stop while
// drawing keeps the draws made and counts them all; after the drawing a stop
// is seen at the refresh points of the distinct draws (1, 2, 4 ... while the
// first 14 seconds last) and the draws counted before that point are used.
// Either way run.stopped is set (show kProPartialMessage) and run.draws holds
// the draws counted. A stop during the final tally is not seen: the result is
// whole and run.stopped stays false. The texts of the Pleno return and of the
// columns with a 14 are empty.
ProResult runProSimulation(const SimulatorSettings& settings, const PrizeTables& tables,
                           RunControl& control);
ProResult runProSimulation(const SimulatorSettings& settings, RunControl& control);

// The settings the PRO run actually uses: no E.M. mode, no stop at all 14s,
// no winners file.
SimulatorSettings proSettings(SimulatorSettings settings);

} // namespace trivenca
