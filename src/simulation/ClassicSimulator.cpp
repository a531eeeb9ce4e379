#include "simulation/ClassicSimulator.h"

#include <chrono>
#include <cmath>
#include <random>

#include "common/HammingSpheres.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/ParallelFor.h"
#include "simulation/SimulationColumns.h"

namespace trivenca {

namespace {

double uniform01(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

double round2(double v) {
    return static_cast<double>(nearest(v * 100)) / 100;
}

// Beyond this many distinct columns the per-column walk of 19,321 neighbours
// costs more than sums over Hamming spheres for every outcome.
constexpr std::size_t kWalkLimit = 3000;

} // namespace

std::vector<Draw> randomDraws(const SignShares& real, std::int64_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Draw> draws(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (auto& d : draws) {
        OutcomeIndex index = 0;
        for (int m = 0; m < 15; ++m) {
            const double u = uniform01(rng);
            const int digit = u <= real[m][0] ? 0 : (u <= real[m][0] + real[m][1] ? 1 : 2);
            if (m < kMatches)
                index += static_cast<OutcomeIndex>(digit) * kPow3[static_cast<std::size_t>(m)];
            else
                d.pleno = static_cast<std::uint8_t>(digit);
        }
        d.index = index;
    }
    return draws;
}

std::vector<Draw> winnersFromLines(const std::vector<std::string>& lines) {
    std::vector<Draw> draws;
    draws.reserve(lines.size());
    std::array<int, kMatches> digits{};
    for (const auto& line : lines) {
        OutcomeIndex index = 0;
        for (int m = 0; m < kMatches; ++m) {
            if (static_cast<std::size_t>(m) < line.size() && isSign(line[m]))
                digits[m] = signDigit(line[m]);
            index += static_cast<OutcomeIndex>(digits[m]) * kPow3[static_cast<std::size_t>(m)];
        }
        draws.push_back({index, 0});
    }
    return draws;
}

SignShares simulatorRealShares(const SimulatorSettings& s) {
    Percents real = s.realPercents;
    for (std::size_t m = 0; m < 15; ++m)
        if (isSign(s.fixed[m])) {
            const int d = signDigit(s.fixed[m]);
            for (int k = 0; k < 3; ++k)
                real[m][k] = k == d ? 100 : 0;
        }
    return sharesFromPercents(real, 1e-15);
}

namespace {
PrizeModelParams paramsOf(const SimulatorSettings& s, const SignShares& pub) {
    return simulatorPrizeParams(s.money, s.emMode ? 0.5 : 1.5,
                                pub[14][static_cast<std::size_t>(s.plenoDigit)]);
}
} // namespace

PrizeTables simulatorTables(const SimulatorSettings& s) {
    const SignShares pub = sharesFromPercents(s.publicPercents, 0.01);
    PrizeTables t;
    buildPrizeTables(pub, simulatorRealShares(s), paramsOf(s, pub), t);
    return t;
}

SimulatorResult runSimulation(const SimulatorSettings& s, RunControl& control) {
    const SignShares pub = sharesFromPercents(s.publicPercents, 0.01);
    PrizeTables t;
    if (!buildPrizeTables(pub, simulatorRealShares(s), paramsOf(s, pub), t, &control)) {
        SimulatorResult res;
        res.stopped = true;
        return res;
    }
    return runSimulation(s, t, control);
}

SimulatorResult runSimulation(const SimulatorSettings& s, const PrizeTables& t,
                              RunControl& control) {
    SimulatorResult res;
    const SignShares real = simulatorRealShares(s);
    const double takings = s.money.takings, price = s.money.betPrice;
    const double bets = truncatedBets(s.money);

    control.progress("Generando columnas ganadoras", 0);
    const std::vector<Draw> draws = s.winners ? *s.winners : randomDraws(real, s.draws, s.seed);
    const std::int64_t requested = static_cast<std::int64_t>(draws.size());
    res.requestedDraws = requested;
    // The estimate of "Premio Prev.": the mean logarithm of what the 14 pays
    // against its pool share, over the random draws.
    if (!s.winners && takings > 99999999 && requested > 999999) {
        double logs = 0;
        for (const auto& d : draws)
            logs += std::log(takings * s.money.shares[0] /
                             static_cast<double>(nearest(t.prize[k14][d.index])) / bets);
        res.estimatedPrize14 =
            takings * s.money.shares[0] / (bets * std::exp(logs / static_cast<double>(requested)));
    }

    // Columns per outcome index.
    std::vector<std::uint32_t> columnCount(kOutcomeTableSize, 0);
    std::vector<OutcomeIndex> distinct;
    for (OutcomeIndex c : s.columns)
        if (columnCount[c]++ == 0) distinct.push_back(c);

    // The draw loop keeps only the draws per outcome; the refresh points (1,
    // 2, 4 ... while the first 14 seconds last) are where it may stop.
    std::vector<std::uint32_t> drawCount(kOutcomeTableSize, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        if (s.clock) return s.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::int64_t step = 1, stopAt = 0;
    std::uint64_t reached = 0;
    for (std::int64_t n = 1; n <= requested; ++n) {
        if (n % step == 0) {
            control.progress("Analizando sorteos virtuales... " + std::to_string(n),
                             static_cast<double>(n) / static_cast<double>(requested));
            if (control.stopRequested() ||
                (s.stopWhenAll14 && !distinct.empty() && reached == distinct.size())) {
                stopAt = n;
                break;
            }
            if (seconds() <= 14) step = n;
        }
        const OutcomeIndex w = draws[static_cast<std::size_t>(n - 1)].index;
        if (drawCount[w]++ == 0 && columnCount[w] > 0) ++reached;
    }
    res.stopped = stopAt > 0;
    res.processedDraws = stopAt > 0 ? stopAt - 1 : requested;
    res.draws = stopAt > 0 ? stopAt : requested;
    const std::int64_t processed = res.processedDraws;

    // What each column collected.
    res.tallies.assign(s.columns.size(), {});
    std::vector<ColumnTally> byIndex(distinct.size());
    SimulationCounters& k = res.counters;
    if (s.emMode) {
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            for (int c = 0; c < kCategories; ++c)
                byIndex[i].ownPrizes[c] =
                    round2(t.prize[c][distinct[i]]) * static_cast<double>(processed);
            byIndex[i].winners14 = t.winners14[distinct[i]];
        }
    } else {
        // Prizes as a column adds them: 14 to 11 in whole euros.
        const auto columnPrize = [&](int c, OutcomeIndex w) {
            const double p = t.prize[c][w];
            return c < k10 ? static_cast<double>(nearest(p)) : p;
        };
        if (distinct.size() <= kWalkLimit) {
            parallelFor(distinct.size(), [&](std::uint64_t b, std::uint64_t e) {
                for (std::uint64_t i = b; i < e; ++i) {
                    ColumnTally& tally = byIndex[i];
                    const OutcomeIndex x = distinct[i];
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
            std::vector<std::vector<std::uint32_t>> counts;
            sphereSums(drawCount.data(), 4, counts);
            for (std::size_t i = 0; i < distinct.size(); ++i)
                for (int f = 0; f <= 4; ++f)
                    byIndex[i].times[f] = counts[f][distinct[i]];
            counts.clear();
            std::vector<double> weighted(kOutcomeTableSize, 0.0);
            std::vector<std::vector<double>> sums;
            for (int f = 0; f <= 4; ++f) {
                for (OutcomeIndex w = 0; w < kOutcomes; ++w)
                    weighted[w] = drawCount[w] ? drawCount[w] * columnPrize(f, w) : 0.0;
                sphereSums(weighted.data(), f, sums);
                for (std::size_t i = 0; i < distinct.size(); ++i)
                    byIndex[i].sums[f] = sums[f][distinct[i]];
            }
        }
        // What each draw paid the whole set, from the columns at distance
        // 0..4 of every outcome.
        std::vector<std::vector<std::uint32_t>> near;
        sphereSums(columnCount.data(), 4, near);
        const double stake = static_cast<double>(s.columns.size()) * price;
        for (OutcomeIndex w = 0; w < kOutcomes; ++w) {
            const std::uint32_t n = drawCount[w];
            if (!n) continue;
            double total = 0;
            int best = -1;
            for (int f = 0; f <= 4; ++f)
                if (const std::uint32_t c = near[f][w]) {
                    total += c * t.prize[f][w];
                    if (best < 0) best = f;
                }
            if (total > stake) k.profitableDraws += n;
            if (best >= 0) k.bestCategoryDraws[best] += n;
            if (columnCount[w] > 0) ++k.reached14;
        }
        for (std::int64_t n = 0; n < processed; ++n) {
            const Draw& d = draws[static_cast<std::size_t>(n)];
            if (d.pleno == s.plenoDigit && columnCount[d.index] > 0)
                k.plenoSum += columnCount[d.index] * static_cast<double>(nearest(t.pleno[d.index]));
        }
    }
    {
        // back to file order
        std::vector<std::uint32_t> slot(kOutcomeTableSize, 0);
        for (std::size_t i = 0; i < distinct.size(); ++i)
            slot[distinct[i]] = static_cast<std::uint32_t>(i);
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            res.tallies[i] = byIndex[slot[s.columns[i]]];
            for (int c = 0; c < kCategories; ++c) {
                k.times[c] += res.tallies[i].times[c];
                k.sums[c] += res.tallies[i].sums[c];
            }
        }
    }

    // The records of the grid and the estimate of each column's 14 prize.
    const std::int64_t usedDraws = res.draws;
    res.records.resize(s.columns.size());
    for (std::size_t i = 0; i < s.columns.size(); ++i) {
        if ((i & 0xFFF) == 0)
            control.progress("Rellenando Rejilla... " + std::to_string(i),
                             static_cast<double>(i) / static_cast<double>(s.columns.size()));
        const OutcomeIndex x = s.columns[i];
        const ColumnTally& tally = res.tallies[i];
        SimRecord& r = res.records[i];
        r.columna = columnSigns(x);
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
                    r.medio[c] = c < 2 ? static_cast<double>(nearest(mean)) : round2(mean);
                }
            }
        }
        recomputeRecord(r, s.categories, price, usedDraws);
        double v = 1;
        OutcomeIndex y = x;
        for (int m = 0; m < kMatches; ++m, y /= 3)
            v *= real[m][y % 3];
        double w = std::trunc(bets * t.publicProb[x] + 0.5);
        if (w < 1) w = 1;
        const double q = takings * s.money.shares[0] / w;
        r.ep = static_cast<double>(nearest(v * q * 1e6)) / 1e6;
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
        res.meanDeviation = sum / 42 * 100;
        res.maxDeviation = top * 100;
    }

    // The summary texts.
    const double cols = static_cast<double>(s.columns.size());
    const double drawsD = static_cast<double>(usedDraws);
    const char* rows[] = {"14", "13", "12", "11", "10"};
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
    const bool enough = usedDraws >= 2 && cols > 0 && price > 0;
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
    control.progress("", 1.0);
    return res;
}

} // namespace trivenca
