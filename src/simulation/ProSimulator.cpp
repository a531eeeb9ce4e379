#include "simulation/ProSimulator.h"

#include <algorithm>
#include <chrono>

#include "simulation/SimulationCore.h"

namespace trivenca {

ProDraws proDraws(const SignShares& real, std::int64_t count, std::uint64_t seed,
                  RunControl* control) {
    ProDraws d;
    d.count.assign(kOutcomeTableSize, 0);
    d.distinct.reserve(static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(kOutcomes))));
    std::mt19937_64 rng(seed);
    // Drawn a block at a time, so that the counting's scattered reads of the
    // table do not wait on one another.
    constexpr std::int64_t kBlock = 4096;
    std::vector<Draw> block(kBlock);
    for (std::int64_t n = 0; n < count; n += kBlock) {
        if ((n & 0xFFFF) == 0 && control) {
            control->progress("Generando columnas ganadoras",
                              static_cast<double>(n) / static_cast<double>(count) * 0.99);
            if (control->stopRequested()) break;
        }
        const std::int64_t size = std::min(kBlock, count - n);
        for (std::int64_t i = 0; i < size; ++i)
            block[static_cast<std::size_t>(i)] = drawOne(rng, real);
        for (std::int64_t i = 0; i < size; ++i) {
            const Draw& draw = block[static_cast<std::size_t>(i)];
            if (d.count[draw.index]++ == 0) d.distinct.push_back(draw);
        }
        d.drawn += size;
    }
    return d;
}

SimulatorSettings proSettings(SimulatorSettings s) {
    s.emMode = false;
    s.stopWhenAll14 = false;
    s.winners.reset();
    return s;
}

ProResult runProSimulation(const SimulatorSettings& settings, RunControl& control) {
    const SimulatorSettings s = proSettings(settings);
    const SignShares pub = publicShares(s.publicPercents);
    PrizeTables t;
    if (!buildPrizeTables(pub, simulatorRealShares(s), simulatorPrizeParams(s.money, 1.5, 0), t,
                          &control)) {
        ProResult res;
        res.run.stopped = true;
        return res;
    }
    return runProSimulation(s, t, control);
}

ProResult runProSimulation(const SimulatorSettings& settings, const PrizeTables& t,
                           RunControl& control) {
    const SimulatorSettings s = proSettings(settings);
    ProResult out;
    SimulatorResult& res = out.run;
    ProDraws draws = proDraws(simulatorRealShares(s), s.draws, s.seed, &control);
    out.distinctDraws = static_cast<std::int64_t>(draws.distinct.size());
    res.requestedDraws = std::max<std::int64_t>(s.draws, 0);

    // A stop while drawing keeps the draws made: they are all counted. After
    // the drawing, the loop over the distinct draws only adds up their counts;
    // its refresh points are where a stop is seen.
    const bool stoppedDrawing = draws.drawn < s.draws;
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        if (s.clock) return s.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::size_t distinct = draws.distinct.size();
    std::size_t step = 1, done = 0;
    std::int64_t counted = 0;
    for (; done < distinct; ++done) {
        const std::size_t n = done + 1;
        if (n % step == 0) {
            control.progress("Analizando sorteos virtuales... " + std::to_string(counted + 1),
                             static_cast<double>(n) / static_cast<double>(distinct));
            if (!stoppedDrawing && control.stopRequested()) {
                res.stopped = true;
                break;
            }
            if (seconds() <= 14) step = n;
        }
        // the counts lie all over the table: ask for them a little ahead
        if (done + 16 < distinct) __builtin_prefetch(&draws.count[draws.distinct[done + 16].index]);
        counted += draws.count[draws.distinct[done].index];
    }
    if (stoppedDrawing) res.stopped = true;
    // Draws after the stop point do not count.
    for (std::size_t i = done; i < distinct; ++i)
        draws.count[draws.distinct[i].index] = 0;
    res.draws = counted;
    res.processedDraws = counted;

    const ColumnSet cols = columnSet(s.columns);
    const std::vector<ColumnTally> byIndex = tallyByOutcome(s, t, cols, draws.count, res.counters);
    spreadTallies(s.columns, cols, byIndex, res);
    finishResult(s, t, res, control);
    // No Pleno prize and no count of columns with a 14 in this simulator.
    for (auto& [label, text] : res.texts)
        if (label == "% Recuperado(15)" || label == "con 14 ac.") text.clear();
    control.progress("", 1.0);
    return out;
}

} // namespace trivenca
