#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/OutcomeIndex.h"
#include "common/RunControl.h"

namespace trivenca {

// Shares of '1', 'X' and '2' per match, as fractions of one: [m][digit],
// m = 0..13 for matches 1..14 and 14 for the Pleno al 15.
using SignShares = std::array<std::array<double, 3>, 15>;

// Percentages as typed (0..100), match 1..15 x '1', 'X', '2'.
using Percents = std::array<std::array<double, 3>, 15>;

// Percentages (as typed, 0..100) to fractions; any value not greater than 0
// becomes `floor` (a fraction).
SignShares sharesFromPercents(const Percents& percents, double floor);

// The public shares every prize estimate reads (the simulators, the expected
// value and the scrutiny): a percentage not above 0 counts as 1 %.
inline constexpr double kPublicShareFloor = 0.01;
inline SignShares publicShares(const Percents& percents) {
    return sharesFromPercents(percents, kPublicShareFloor);
}

// Prize categories in table order.
enum PrizeCategory { k14 = 0, k13, k12, k11, k10 };
inline constexpr int kCategories = 5;

// The tools estimate prizes the same way and differ only in these figures.
// Pools are in the tool's unit (money, or bets when every bet counts as 1).
struct PrizeModelParams {
    double bets = 0;               // bets in the pool (N)
    std::array<double, 5> pools{}; // 14, 13, 12, 11, 10 hits
    double plenoPool = 0;          // Pleno al 15
    double winnersOffset = 1.5;    // d: winners = Int(expected + d), at least 1
    bool roundTopPrizes = false;   // 14 and Pleno prizes to the nearest integer
    double tenFloor = 2;           // a 10-hit prize below this is not paid (0)
    double plenoPublicShare = 0;   // public share of the file's Pleno sign
};

// The prize estimate of one winning outcome.
struct OutcomePrize {
    std::array<double, 5> prize{}; // 14, 13, 12, 11, 10 hits
    double pleno = 0;              // Pleno al 15
    double winners14 = 0;          // expected 14-hit winners, at least 1
    std::array<double, 5> winners{};
    std::array<double, 5> e{}; // e0 = 1, e1..e4 of the odds (1 - q) / q
};

// The estimate for one outcome, from the public shares of its signs.
OutcomePrize outcomePrize(OutcomeIndex winner, const SignShares& publicShares,
                          const PrizeModelParams& params);

// Per-outcome tables, flat and indexed by OutcomeIndex (kOutcomeTableSize
// entries, the spare one 0). The full scans read one field at a time, so each
// field is its own array.
struct PrizeTables {
    std::vector<double> publicProb;           // product of the public shares of the signs
    std::vector<double> realProb;             // product of the real shares
    std::array<std::vector<double>, 5> prize; // by PrizeCategory
    std::vector<double> pleno;
    std::vector<double> winners14;

    bool empty() const { return publicProb.empty(); }
};

// Fills every table for the 3^14 outcomes over every core (about 350 MB).
// Returns false (tables partly filled) when the run control asks to stop.
// May run off the UI thread; progress is reported from the calling thread.
bool buildPrizeTables(const SignShares& publicShares, const SignShares& realShares,
                      const PrizeModelParams& params, PrizeTables& tables,
                      RunControl* control = nullptr);

// Calls fill(outcome, public probability, real probability, prize) once for
// every one of the 3^14 outcomes, spread over every core: a tool that keeps
// its own table layout fills it here with the one prize model. `fill` must
// write only what belongs to its outcome. Returns false when the run control
// asks to stop (some outcomes not visited).
using OutcomePrizeSink =
    std::function<void(OutcomeIndex, double publicProb, double realProb, const OutcomePrize&)>;
bool forEachOutcomePrize(const SignShares& publicShares, const SignShares& realShares,
                         const PrizeModelParams& params, const OutcomePrizeSink& fill,
                         RunControl* control = nullptr);

} // namespace trivenca
