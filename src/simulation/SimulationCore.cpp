/*
 * Turns the draws counted per outcome into what a run reports. drawOne makes one random result
 * from the real sign shares. columnSet folds the run's columns into per-outcome counts and a list
 * of distinct outcomes. tallyByOutcome works out, for each distinct outcome, the draws and prize
 * each category gave it, either by walking neighbours or by sums over Hamming spheres.
 * spreadTallies copies those tallies back to every column in file order and totals them, and
 * finishResult builds the grid records, prize buckets, sign balance and summary texts from what
 * the earlier steps left in SimulatorResult.
 */
#include "simulation/SimulationCore.h"

#include <cmath>
#include <memory>

#include "common/DecimalRounding.h"
#include "common/HammingSpheres.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/ParallelFor.h"
#include "simulation/SimulationColumns.h"

namespace trivenca {

namespace {

// Keeps the top 53 bits of the 64-bit value and scales them by 2^-53, giving an evenly spaced
// value in [0, 1) that a double holds exactly.
double uniform01(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// Rounds to hundredths through nearest on the value times 100: 12.345 becomes nearest(1234.5) /
// 100.
double round2(double v) {
    return static_cast<double>(nearest(v * 100)) / 100;
}

// Beyond this many distinct columns the per-column walk of 19,321 neighbours
// costs more than sums over Hamming spheres for every outcome.
constexpr std::size_t kWalkLimit = 3000;

} // namespace

// Each of the 15 signs takes its own uniform value, so the generator advances 15 times per draw.
// Signs before kMatches build the outcome index in base 3, sign m weighted by kPow3[m]. Any later
// sign is stored as pleno, and the last one written stands.
Draw drawOne(std::mt19937_64& rng, const SignShares& real) {
    Draw d;
    OutcomeIndex index = 0;
    for (int m = 0; m < 15; ++m) {
        const double u = uniform01(rng);
        // A value at or below the first share gives 0, one up to the sum of the first two gives 1,
        // and any other gives 2: with shares 0.5, 0.3, 0.2, u = 0.65 gives 1 and u = 0.9 gives 2.
        const int digit = u <= real[m][0] ? 0 : (u <= real[m][0] + real[m][1] ? 1 : 2);
        if (m < kMatches)
            index += static_cast<OutcomeIndex>(digit) * kPow3[static_cast<std::size_t>(m)];
        else
            d.pleno = static_cast<std::uint8_t>(digit);
    }
    d.index = index;
    return d;
}

// Only the first occurrence of an outcome reaches distinct, so columns {5, 7, 5} give count[5] =
// 2, count[7] = 1 and distinct {5, 7}.
ColumnSet columnSet(const std::vector<OutcomeIndex>& columns) {
    ColumnSet cols;
    cols.count.assign(kOutcomeTableSize, 0);
    for (OutcomeIndex c : columns)
        if (cols.count[c]++ == 0) cols.distinct.push_back(c);
    return cols;
}

// A distinct outcome's tally serves every copy of that column. The per-draw counters are filled
// here because they need all the set's columns around each drawn outcome.
std::vector<ColumnTally> tallyByOutcome(const SimulatorSettings& s, const PrizeTables& t,
                                        const ColumnSet& cols,
                                        const std::vector<std::uint32_t>& drawCount,
                                        SimulationCounters& k) {
    const std::vector<OutcomeIndex>& distinct = cols.distinct;
    std::vector<ColumnTally> byIndex(distinct.size());
    // Prizes as a column adds them: 14 to 11 in whole euros.
    const auto columnPrize = [&](int c, OutcomeIndex w) {
        const double p = t.prize[c][w];
        return c < k10 ? static_cast<double>(nearest(p)) : p;
    };
    // Small sets walk each column's neighbours; larger ones take one sphere pass that serves every
    // outcome at once.
    const bool walk = distinct.size() <= kWalkLimit;
    // Per outcome and distance, the columns around it in the high 32 bits
    // and, for the sums over spheres, the draws in the low ones (a sum of
    // draws never reaches 2^32: kMaxSimulatorDraws), in one pass.
    {
        std::vector<std::vector<std::uint64_t>> near;
        {
            std::vector<std::uint64_t> both(kOutcomeTableSize, 0);
            parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t w = b; w < e; ++w)
                    both[w] = std::uint64_t{cols.count[w]} << 32 | (walk ? 0 : drawCount[w]);
            });
            // near[f][w] then holds, packed the same way, the sums over the outcomes at distance f
            // from w; since the draw sums stay below 2^32, the low halves never carry into the
            // high ones.
            sphereSums(both.data(), 4, near);
        }
        if (!walk)
            for (std::size_t i = 0; i < distinct.size(); ++i)
                for (int f = 0; f <= 4; ++f)
                    byIndex[i].times[f] = near[f][distinct[i]] & 0xFFFFFFFFu;
        // What each draw paid the whole set, from the columns at distance 0..4.
        const double stake = static_cast<double>(s.columns.size()) * s.money.betPrice;
        for (OutcomeIndex w = 0; w < kOutcomes; ++w) {
            const std::uint32_t n = drawCount[w];
            if (!n) continue;
            double total = 0;
            int best = -1;
            for (int f = 0; f <= 4; ++f)
                if (const auto c = static_cast<std::uint32_t>(near[f][w] >> 32)) {
                    // This total uses the table prize, not columnPrize, so it can differ slightly
                    // from the rounded sums of the tallies.
                    total += c * t.prize[f][w];
                    // The first f holding a column is the smallest distance, the highest category
                    // any column of the set reached in that draw.
                    if (best < 0) best = f;
                }
            // A draw counted n times adds n profitable draws when what all the columns won beats
            // what they cost.
            if (total > stake) k.profitableDraws += n;
            if (best >= 0) k.bestCategoryDraws[best] += n;
            // Counts a drawn outcome once, however often it was drawn, when one of the columns is
            // that outcome.
            if (cols.count[w] > 0) ++k.reached14;
        }
    }
    if (walk) {
        parallelFor(distinct.size(), [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t i = b; i < e; ++i) {
                ColumnTally& tally = byIndex[i];
                const OutcomeIndex x = distinct[i];
                // Distance 0 is the column's own outcome; only outcomes that were drawn add
                // anything.
                if (const std::uint32_t n0 = drawCount[x]) {
                    tally.times[0] = n0;
                    tally.sums[0] = n0 * columnPrize(0, x);
                }
                for (int f = 1; f <= 4; ++f)
                    forEachNeighbour(x, f, [&](OutcomeIndex w) {
                        if (const std::uint32_t n = drawCount[w]) {
                            tally.times[f] += n;
                            tally.sums[f] += n * columnPrize(f, w);
                        }
                    });
            }
        });
    } else {
        // One set of level tables for the prize sums of every category.
        std::vector<std::unique_ptr<double[]>> owned;
        std::vector<double*> lv;
        for (int f = 0; f <= 4; ++f) {
            // Each table holds kOutcomes doubles and is freed with `owned` when the block ends; lv
            // passes the raw pointers the sphere routine takes.
            owned.emplace_back(new double[kOutcomes]);
            lv.push_back(owned.back().get());
        }
        for (int f = 0; f <= 4; ++f) {
            parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t w = b; w < e; ++w)
                    lv[0][w] = drawCount[w] ? drawCount[w] * columnPrize(f, w) : 0.0;
                // Only levels 1 to f are cleared, the ones a pass of depth f is given; they still
                // hold the previous category's values.
                for (int g = 1; g <= f; ++g)
                    std::fill(lv[g] + b, lv[g] + e, 0.0);
            });
            // After the pass, lv[f] at a column's outcome is the sum of level 0 over the outcomes
            // at distance f, which is that column's category-f prize total.
            sphereSumsInPlace(lv.data(), f);
            for (std::size_t i = 0; i < distinct.size(); ++i)
                byIndex[i].sums[f] = lv[f][distinct[i]];
        }
    }
    return byIndex;
}

// slot maps an outcome to its place in cols.distinct, so cols must come from these same columns;
// an outcome missing from distinct would read slot 0. Each copy of a repeated column adds its
// tally again, so the run's times and sums count per column, not per distinct outcome.
void spreadTallies(const std::vector<OutcomeIndex>& columns, const ColumnSet& cols,
                   const std::vector<ColumnTally>& byIndex, SimulatorResult& res) {
    SimulationCounters& k = res.counters;
    res.tallies.assign(columns.size(), {});
    std::vector<std::uint32_t> slot(kOutcomeTableSize, 0);
    for (std::size_t i = 0; i < cols.distinct.size(); ++i)
        slot[cols.distinct[i]] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        res.tallies[i] = byIndex[slot[columns[i]]];
        for (int c = 0; c < kCategories; ++c) {
            k.times[c] += res.tallies[i].times[c];
            k.sums[c] += res.tallies[i].sums[c];
        }
    }
}

void finishResult(const SimulatorSettings& s, const PrizeTables& t, SimulatorResult& res,
                  RunControl& control) {
    const SignShares real = simulatorRealShares(s);
    const double takings = s.money.takings, price = s.money.betPrice;
    const double bets = truncatedBets(s.money);
    const SimulationCounters& k = res.counters;
    const std::int64_t requested = res.requestedDraws;

    // The records of the grid and the estimate of each column's 14 prize.
    const std::int64_t usedDraws = res.draws;
    res.records.resize(s.columns.size());
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        // Progress is reported once every 4096 columns, at i = 0, 4096, 8192 and so on.
        if ((i & 0xFFF) == 0)
            control.progress("Rellenando Rejilla... " + std::to_string(i),
                             static_cast<double>(i) / static_cast<double>(s.columns.size()));
        const OutcomeIndex x = s.columns[i];
        const ColumnTally& tally = res.tallies[i];
        SimRecord& r = res.records[i];
        r.columna = columnSigns(x);
        // In EM mode the record takes the column's own prizes and its 14 winners, and the
        // per-category loop is skipped.
        if (s.emMode) {
            r.medio = tally.ownPrizes;
            r.veces[0] = static_cast<std::int64_t>(tally.winners14);
        } else {
            for (std::size_t c = 0; c < 5; ++c) {
                r.veces[c] = static_cast<std::int64_t>(tally.times[c]);
                r.premio[c] =
                    c < 4 ? static_cast<double>(nearest(tally.sums[c])) : round2(tally.sums[c]);
                if (r.veces[c] > 0) {
                    const double mean = r.premio[c] / static_cast<double>(r.veces[c]);
                    // two decimals as the mean reads: 2169 / 200 is 10.85,
                    // though its double lies just below 10.845
                    r.medio[c] = c < 2 ? static_cast<double>(nearest(mean)) : roundDecimal(mean, 2);
                }
            }
        }
        // recomputeRecord then fills the fields derived from veces, premio, the chosen categories,
        // the price and the draws used.
        recomputeRecord(r, s.categories, price, usedDraws);
        double v = 1;
        OutcomeIndex y = x;
        // v is the column's chance under the real shares: the product of the share of its sign in
        // each match, so shares 0.5, 0.4 and 0.6 over three matches would give 0.12.
        for (int m = 0; m < kMatches; ++m, y /= 3)
            v *= real[m][y % 3];
        // w estimates the winning bets as the public's share of all bets, rounded half up and kept
        // at 1 or more so that q never divides by zero.
        double w = std::trunc(bets * t.publicProb[x] + 0.5);
        if (w < 1) w = 1;
        // q is the 14 prize per winner: the takings times the category 0 share, split among w
        // winners.
        const double q = takings * s.money.shares[0] / w;
        // ep is chance times prize, rounded to six decimals.
        r.ep = static_cast<double>(nearest(v * q * 1e6)) / 1e6;
        // The thresholds match the chart's ranges: q = 150000 falls in bucket 2 and q = 20000 in
        // bucket 1.
        const int bucket = q < 20000 ? 0 : q < 100000 ? 1 : q < 300000 ? 2 : q < 500000 ? 3 : 4;
        ++res.prizeBuckets[bucket];
    }

    // The sign balance of the columns against the real shares.
    if (!s.columns.empty()) {
        std::array<std::array<double, 3>, kMatches> share{};
        for (OutcomeIndex x : s.columns)
            for (int m = 0; m < kMatches; ++m, x /= 3)
                share[m][x % 3] += 1;
        double sum = 0, top = 0;
        for (int m = 0; m < kMatches; ++m)
            for (int c = 0; c < 3; ++c) {
                const double d =
                    std::abs(share[m][c] / static_cast<double>(s.columns.size()) - real[m][c]);
                sum += d;
                top = std::max(top, d);
            }
        // Both are in percentage points: the summed gaps divided by 42, and the largest single
        // gap.
        res.meanDeviation = sum / 42 * 100;
        res.maxDeviation = top * 100;
    }

    // The summary texts.
    const double cols = static_cast<double>(s.columns.size());
    const double drawsD = static_cast<double>(usedDraws);
    const char* rows[] = {"14", "13", "12", "11", "10"};
    // Each row gives the category, its prize count, the share of requested draws where it was the
    // best category, and its mean prize, left empty when it has no prizes.
    for (int c = 0; c < kCategories; ++c) {
        res.prizeSummary.push_back(
            {rows[c], std::to_string(k.times[c]),
             requested > 0 ? formatDecimal(static_cast<double>(k.bestCategoryDraws[c]) * 100 /
                                               static_cast<double>(requested),
                                           2)
                           : formatDecimal(0, 2),
             k.times[c] > 0 ? formatDecimal(k.sums[c] / static_cast<double>(k.times[c]), 2)
                            : std::string()});
    }
    std::uint64_t prizes = 0;
    double total = 0;
    for (int c = 0; c < kCategories; ++c) {
        prizes += k.times[c];
        total += k.sums[c];
    }
    // enough guards the recovery percentages, which divide by draws, columns and price.
    const bool enough = usedDraws >= 2 && cols > 0 && price > 0;
    // Gasto is draws times price times columns; "% Recuperado(15)" adds the pleno prizes to the
    // category totals before the same division as "% Recuperado".
    res.texts = {
        {"Col. Analizadas:", std::to_string(s.columns.size())},
        {"con 14 ac.", std::to_string(k.reached14)},
        {"Gasto:", formatDecimal(drawsD * price * cols, 1) + " euros "},
        {"Nº Premios", std::to_string(prizes)},
        {"Premio Total:", formatDecimal(total, 1) + " euros"},
        {"% Beneficio",
         usedDraws > 0
             ? formatDecimal(static_cast<double>(k.profitableDraws) * 100 / drawsD, 2) + " %"
             : std::string()},
        {"% Recuperado(15)",
         enough ? formatDecimal((total + k.plenoSum) / price * 100 / drawsD / cols, 1) + " %  "
                : std::string()},
        {"% Recuperado",
         enough ? formatDecimal(total / price * 100 / drawsD / cols, 2) + " %  " : std::string()},
    };
}

} // namespace trivenca
