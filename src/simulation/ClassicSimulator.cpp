/*
 * Runs the classic simulation and the helpers around it: fixed results override the real sign
 * shares, prize tables are built from public and real shares, and a DrawStream yields random draws
 * or a winners file's. The draw loop keeps only a count of draws per outcome index, plus running
 * figures for the refresh callback, and polls the stop flag at refresh points whose spacing
 * doubles during the first 14 seconds. Per-column tallies come afterwards from those counts (or
 * from each column's own prizes in E.M. mode) and are spread back to the columns by spreadTallies
 * and finishResult. Text helpers read and write cgs.txt's fixed boxes and decode winners files
 * into base-3 outcome indexes.
 */
#include "simulation/ClassicSimulator.h"

#include <chrono>
#include <cmath>
#include <random>

#include "common/HammingSpheres.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/Sign.h"
#include "simulation/SimulationColumns.h"
#include "simulation/SimulationCore.h"

namespace trivenca {

namespace {

// Scales by 100, passes the value through nearest and divides back, keeping two decimals.
double round2(double v) {
    return static_cast<double>(nearest(v * 100)) / 100;
}

} // namespace

std::string maxDrawsText() {
    return "Indique un número de simulaciones no mayor que " +
           formatDecimal(static_cast<double>(kMaxSimulatorDraws), 0) + ".";
}

std::vector<Draw> randomDraws(const SignShares& real, std::int64_t count, std::uint64_t seed) {
    DrawStream stream(real, seed);
    // A negative count gives an empty vector.
    std::vector<Draw> draws(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (auto& d : draws)
        d = stream.next();
    return draws;
}

FixedResults fixedResultsFromLines(const std::vector<std::string>& lines) {
    FixedResults fixed;
    fixed.fill(' ');
    // Only the first line counts; a short line leaves its remaining boxes blank.
    const std::string line = lines.empty() ? std::string() : lines.front();
    for (std::size_t m = 0; m < fixed.size() && m < line.size(); ++m)
        if (isSign(line[m])) fixed[m] = line[m];
    return fixed;
}

std::string fixedResultsLine(const FixedResults& fixed) {
    std::string line;
    for (char c : fixed)
        line += isSign(c) ? c : ' ';
    return line;
}

std::vector<Draw> winnersFromLines(const std::vector<std::string>& lines) {
    std::vector<Draw> draws;
    draws.reserve(lines.size());
    // Declared outside the line loop so that a non-sign character keeps the previous line's digit
    // for that match; zero before any line.
    std::array<int, kMatches> digits{};
    for (const auto& line : lines) {
        OutcomeIndex index = 0;
        for (int m = 0; m < kMatches; ++m) {
            if (static_cast<std::size_t>(m) < line.size() && isSign(line[m]))
                digits[m] = signDigit(line[m]);
            // Base 3 with match m weighted by kPow3[m]: digit 2 at match 0 and 0 elsewhere gives
            // index 2.
            index += static_cast<OutcomeIndex>(digits[m]) * kPow3[static_cast<std::size_t>(m)];
        }
        // Every winners-file draw gets Pleno digit 0.
        draws.push_back({index, 0});
    }
    return draws;
}

SignShares simulatorRealShares(const SimulatorSettings& s) {
    Percents real = s.realPercents;
    // All 15 matches, the Pleno's included, may be fixed; a fixed sign forces 100, 0, 0 whatever
    // the typed percents.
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
    // E.M. mode passes 0.5 where the classic run passes 1.5; the last argument is the public share
    // of the chosen Pleno digit at match 15 (index 14).
    return simulatorPrizeParams(s.money, s.emMode ? 0.5 : 1.5,
                                pub[14][static_cast<std::size_t>(s.plenoDigit)]);
}
} // namespace

PrizeTables simulatorTables(const SimulatorSettings& s) {
    const SignShares pub = publicShares(s.publicPercents);
    PrizeTables t;
    buildPrizeTables(pub, simulatorRealShares(s), paramsOf(s, pub), t);
    return t;
}

SimulatorRefreshTexts refreshTexts(const SimulatorRefresh& r, std::size_t columns, double price) {
    SimulatorRefreshTexts out;
    const double draws = static_cast<double>(r.draws);
    // Count of 14s, percent of draws whose best was a 14, and the mean 14 prize, left empty when
    // no 14 came.
    out.row14 = {std::to_string(r.times14),
                 formatDecimal(r.draws > 0 ? static_cast<double>(r.bestIs14) * 100 / draws : 0, 2),
                 r.times14 > 0 ? formatDecimal(r.sum14 / static_cast<double>(r.times14), 2)
                               : std::string()};
    // Recovered over stake per column per draw: 300 recovered, price 1, 10 draws, 5 columns gives
    // "600.00 %  ".
    if (r.draws >= 2 && columns > 0 && price > 0)
        out.recovered =
            formatDecimal(r.recovered / price * 100 / draws / static_cast<double>(columns), 2) +
            " %  ";
    if (r.draws > 0)
        out.profit = formatDecimal(static_cast<double>(r.profitable) * 100 / draws, 2) + " %";
    out.reached14 = std::to_string(r.reached14);
    return out;
}

SimulatorResult runSimulation(const SimulatorSettings& s, RunControl& control) {
    const SignShares pub = publicShares(s.publicPercents);
    PrizeTables t;
    // A stop while the tables are built returns a result with only `stopped` set.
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
    const double takings = s.money.takings;
    const double bets = truncatedBets(s.money);

    // The draws come one block at a time, so memory does not grow with the
    // number asked for and a stop is seen however many that is.
    const std::int64_t requested = s.winners ? static_cast<std::int64_t>(s.winners->size())
                                             : std::max<std::int64_t>(s.draws, 0);
    res.requestedDraws = requested;
    DrawStream stream(real, s.seed, s.winners ? &*s.winners : nullptr);
    // The estimate of "Premio Prev.": the mean logarithm of what the 14 pays
    // against its pool share, over the random draws (those made, when stopped).
    const bool estimate = !s.winners && takings > 99999999 && requested > 999999;
    double logs = 0;

    // Columns per outcome index.
    const ColumnSet cols = columnSet(s.columns);
    const std::vector<std::uint32_t>& columnCount = cols.count;
    const std::vector<OutcomeIndex>& distinct = cols.distinct;

    // The draw loop keeps only the draws per outcome; the refresh points (1,
    // 2, 4 ... while the first 14 seconds last) are where it may stop.
    std::vector<std::uint32_t> drawCount(kOutcomeTableSize, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        if (s.clock) return s.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The running figures of the refresh points need what each draw pays:
    // the columns at distance 0..4 of every outcome.
    const bool running = s.refresh && !s.emMode;
    std::vector<std::vector<std::uint32_t>> near;
    if (running) sphereSums(columnCount.data(), 4, near);
    const double stake = static_cast<double>(s.columns.size()) * s.money.betPrice;
    SimulatorRefresh live;
    std::int64_t step = 1, stopAt = 0;
    std::uint64_t reached = 0;
    double plenoSum = 0;
    for (std::int64_t n = 1; n <= requested; ++n) {
        // step starts at 1 and takes the value n at each refresh point while 14 seconds have not
        // passed, so points fall at 1, 2, 4, 8 ...; afterwards step stays fixed and points come
        // every step draws.
        if (n % step == 0) {
            control.progress("Analizando sorteos virtuales... " + std::to_string(n),
                             static_cast<double>(n) / static_cast<double>(requested));
            if (s.refresh) {
                // The check runs before draw n is made, so n - 1 draws are counted.
                live.draws = n - 1;
                live.reached14 = reached;
                s.refresh(live);
            }
            // reached counts distinct outcome indexes holding columns that have been drawn, so
            // with this option the run ends once every distinct column has scored a 14.
            if (control.stopRequested() ||
                (s.stopWhenAll14 && !distinct.empty() && reached == distinct.size())) {
                stopAt = n;
                break;
            }
            if (seconds() <= 14) step = n;
        }
        const Draw& d = stream.next();
        const OutcomeIndex w = d.index;
        if (estimate)
            logs += std::log(takings * s.money.shares[0] /
                             static_cast<double>(nearest(t.prize[k14][w])) / bets);
        // The post-increment test is true only on an outcome's first draw, so each distinct column
        // index adds to reached at most once.
        if (drawCount[w]++ == 0 && columnCount[w] > 0) ++reached;
        if (running) {
            double paid = 0, total = 0;
            for (int f = 0; f < kCategories; ++f)
                if (const std::uint32_t c = near[static_cast<std::size_t>(f)][w]) {
                    const double p = t.prize[f][w];
                    total += c * p;
                    // the columns' sums count 14..11 in whole euros
                    paid += c * (f < k10 ? static_cast<double>(nearest(p)) : p);
                }
            live.recovered += paid;
            // Profit compares the unrounded total with the stake, columns times bet price, not the
            // rounded `paid`.
            if (total > stake) ++live.profitable;
            if (const std::uint32_t c = near[0][w]) {
                live.times14 += c;
                live.sum14 += c * static_cast<double>(nearest(t.prize[k14][w]));
                ++live.bestIs14;
            }
        }
        // The Pleno pays only when the draw's Pleno digit matches the file's and some column sits
        // on that outcome.
        if (d.pleno == s.plenoDigit && columnCount[w] > 0)
            plenoSum += columnCount[w] * static_cast<double>(nearest(t.pleno[w]));
    }
    res.stopped = stopAt > 0;
    res.processedDraws = stopAt > 0 ? stopAt - 1 : requested;
    // When stopped, the figures use stopAt, one more than the draws processed.
    res.draws = stopAt > 0 ? stopAt : requested;
    const std::int64_t processed = res.processedDraws;
    if (estimate && processed > 0)
        res.estimatedPrize14 =
            takings * s.money.shares[0] / (bets * std::exp(logs / static_cast<double>(processed)));

    // What each column collected.
    std::vector<ColumnTally> byIndex;
    SimulationCounters& k = res.counters;
    // E.M. mode ignores drawCount: each distinct index gets its own prize per category, at two
    // decimals, times the draws processed.
    if (s.emMode) {
        byIndex.resize(distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            for (int c = 0; c < kCategories; ++c)
                byIndex[i].ownPrizes[c] =
                    round2(t.prize[c][distinct[i]]) * static_cast<double>(processed);
            byIndex[i].winners14 = t.winners14[distinct[i]];
        }
    } else {
        // The classic tally works from the per-outcome draw counts; plenoSum is only kept here.
        byIndex = tallyByOutcome(s, t, cols, drawCount, k);
        k.plenoSum = plenoSum;
    }
    spreadTallies(s.columns, cols, byIndex, res);
    finishResult(s, t, res, control);
    control.progress("", 1.0);
    return res;
}

} // namespace trivenca
