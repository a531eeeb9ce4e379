/*
 * Models the prize each winning outcome would pay, using the public's sign shares. An outcome
 * index is read as base-3 digits, one sign per match, and the public's odds against each chosen
 * sign give the expected number of winners per category, which yields the prize per category and
 * the Pleno. forEachOutcomePrize walks every outcome in parallel and hands the public probability,
 * the real probability and the prize to a sink. buildPrizeTables supplies a sink that stores them
 * in flat tables indexed by outcome.
 */
#include "simulation/PrizeModel.h"

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "common/Nearest.h"
#include "common/ParallelFor.h"

namespace trivenca {

SignShares sharesFromPercents(const Percents& percents, double floor) {
    SignShares s{};
    for (std::size_t m = 0; m < s.size(); ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = percents[m][k] / 100.0;
            // Odds divides by each share, so a share of zero or less is replaced by `floor`.
            s[m][k] = v > 0 ? v : floor;
        }
    return s;
}

namespace {

struct Odds {
    std::array<std::array<double, 3>, kMatches> o{};
    explicit Odds(const SignShares& a) {
        for (int m = 0; m < kMatches; ++m)
            for (int k = 0; k < 3; ++k)
                o[m][k] = (1.0 - a[m][k]) / a[m][k];
    }
};

double winnersOf(double expected, double offset) {
    // The count is truncated and never falls below 1, so every prize divides by at least one
    // winner. An expected 2.7 with an offset of 0.5 gives trunc(3.2) = 3.
    const double w = std::trunc(expected + offset);
    return w < 1 ? 1 : w;
}

OutcomePrize prizeFromDigits(const std::array<int, kMatches>& digits, double publicProb,
                             const Odds& odds, const PrizeModelParams& p) {
    OutcomePrize r;
    // Elementary symmetric sums by suffix sums: walking the matches from the
    // last, each degree grows by the odds of this match times the sum one
    // degree lower over the matches after it.
    double e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    for (int m = kMatches - 1; m >= 0; --m) {
        const double o = odds.o[m][digits[m]];
        // Higher degrees are updated first, so each one still sees the sums over the later matches
        // only. With two matches of odds a and b, the pass at b gives e1 = b; the pass at a then
        // gives e2 = a*b and e1 = a+b.
        e4 += o * e3;
        e3 += o * e2;
        e2 += o * e1;
        e1 += o;
    }
    r.e = {1.0, e1, e2, e3, e4};
    for (int k = 0; k < kCategories; ++k)
        r.winners[k] = winnersOf(publicProb * r.e[k] * p.bets, p.winnersOffset);
    r.winners14 = r.winners[k14];
    for (int k = 0; k < kCategories; ++k)
        r.prize[k] = p.pools[k] / r.winners[k];
    // For example, 10 top winners with a plenoPublicShare of 0.3 give trunc(4) = 4 Pleno winners.
    const double w15 = std::trunc(r.winners14 * p.plenoPublicShare + 1);
    r.pleno = p.plenoPool / w15;
    if (p.roundTopPrizes) {
        r.prize[k14] = static_cast<double>(nearest(r.prize[k14]));
        r.pleno = static_cast<double>(nearest(r.pleno));
    }
    if (r.prize[k14] > p.pools[k14]) r.prize[k14] = p.pools[k14];
    if (r.pleno > p.plenoPool) r.pleno = p.plenoPool;
    if (r.prize[k10] < p.tenFloor) r.prize[k10] = 0;
    return r;
}

std::array<int, kMatches> digitsOf(OutcomeIndex c) {
    std::array<int, kMatches> d{};
    for (int m = 0; m < kMatches; ++m) {
        // Digits run least significant first: index 5 gives match 0 sign 2, match 1 sign 1, and 0
        // for the rest.
        d[m] = static_cast<int>(c % 3);
        c /= 3;
    }
    return d;
}

} // namespace

OutcomePrize outcomePrize(OutcomeIndex winner, const SignShares& publicShares,
                          const PrizeModelParams& params) {
    const auto digits = digitsOf(winner);
    double p = 1;
    for (int m = 0; m < kMatches; ++m)
        p *= publicShares[m][digits[m]];
    return prizeFromDigits(digits, p, Odds(publicShares), params);
}

bool forEachOutcomePrize(const SignShares& publicShares, const SignShares& realShares,
                         const PrizeModelParams& params, const OutcomePrizeSink& fill,
                         RunControl* control) {
    const Odds odds(publicShares);
    std::atomic<bool> stopped{false};
    const auto callerThread = std::this_thread::get_id();
    parallelFor(kOutcomes, [&](std::uint64_t begin, std::uint64_t end) {
        // Only a chunk running on the calling thread polls the stop request and reports progress,
        // measured as a fraction of that chunk. Every chunk checks the shared flag each 65536
        // outcomes and returns once it is set.
        const bool reports = std::this_thread::get_id() == callerThread;
        // The digits are computed once per chunk and then advanced by one after each fill, so they
        // always match c.
        auto digits = digitsOf(static_cast<OutcomeIndex>(begin));
        for (std::uint64_t c = begin; c < end; ++c) {
            if ((c & 0xFFFF) == 0 && control) {
                if (stopped.load(std::memory_order_relaxed)) return;
                if (reports) {
                    if (control->stopRequested()) {
                        stopped = true;
                        return;
                    }
                    control->progress("Calculando premios de los 14T... " + std::to_string(c),
                                      static_cast<double>(c - begin) /
                                          static_cast<double>(end - begin));
                }
            }
            double pub = 1, real = 1;
            for (int m = 0; m < kMatches; ++m) {
                pub *= publicShares[m][digits[m]];
                real *= realShares[m][digits[m]];
            }
            fill(static_cast<OutcomeIndex>(c), pub, real,
                 prizeFromDigits(digits, pub, odds, params));
            // next index: add one in base 3
            for (int m = 0; m < kMatches && ++digits[m] == 3; ++m)
                digits[m] = 0;
        }
    });
    return !stopped;
}

bool buildPrizeTables(const SignShares& publicShares, const SignShares& realShares,
                      const PrizeModelParams& params, PrizeTables& t, RunControl* control) {
    t.publicProb.assign(kOutcomeTableSize, 0.0);
    t.realProb.assign(kOutcomeTableSize, 0.0);
    for (auto& v : t.prize)
        v.assign(kOutcomeTableSize, 0.0);
    t.pleno.assign(kOutcomeTableSize, 0.0);
    t.winners14.assign(kOutcomeTableSize, 0.0);
    // fill runs on several threads at once, but each outcome writes only its own slot, so no two
    // calls share an element. After a stop, the outcomes not reached keep their 0.
    return forEachOutcomePrize(
        publicShares, realShares, params,
        [&t](OutcomeIndex c, double pub, double real, const OutcomePrize& r) {
            t.publicProb[c] = pub;
            t.realProb[c] = real;
            for (int k = 0; k < kCategories; ++k)
                t.prize[k][c] = r.prize[k];
            t.pleno[c] = r.pleno;
            t.winners14[c] = r.winners14;
        },
        control);
}

} // namespace trivenca
