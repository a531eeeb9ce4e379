// The optimiser's iteration with "Beneficio" on: the figures kept up to date
// by add and remove, against add + remove + the scan over every outcome on
// 1 and 2 threads, both over the engine's cells and over plain tables of one
// value per outcome; and the building of the tables.
//   build/bench/bench_optimiser
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "reduction/Optimiser.h"
#include "simulation/Money.h"

namespace trivenca {
namespace {

SignShares shares(double one, double draw) {
    SignShares s{};
    for (auto& m : s)
        m = {one, draw, 1 - one - draw};
    return s;
}

// Tables for the whole program: they take 420 MB.
OptimiserTables& tables() {
    static const std::unique_ptr<OptimiserTables> t = [] {
        auto p = std::make_unique<OptimiserTables>();
        p->build(shares(0.5, 0.3), shares(0.45, 0.3), optimiserPrizeParams(MoneySettings{}));
        return p;
    }();
    return *t;
}

std::vector<OutcomeIndex> selectableColumns(std::mt19937_64& rng) {
    std::vector<OutcomeIndex> selectable(1000);
    for (auto& c : selectable)
        c = static_cast<OutcomeIndex>(rng() % kOutcomes);
    return selectable;
}

// 1,000 selectable columns spread over the outcomes and a combination of 50.
void iterations(benchmark::State& state, bool fullScan, int threads) {
    OptimiserTables& t = tables();
    std::mt19937_64 rng(17);
    const std::vector<OutcomeIndex> selectable = selectableColumns(rng);
    t.setSelectable(selectable);
    OptimiserSettings s;
    s.improveBeneficio = true;
    s.threads = threads;
    Optimiser opt(t);
    opt.load(std::vector<OutcomeIndex>(selectable.begin(), selectable.begin() + 50), s);
    std::size_t next = 50;
    for (auto _ : state) {
        const std::size_t slot = rng() % 50;
        const OutcomeIndex old = opt.columns()[slot];
        const OutcomeIndex in = selectable[next++ % selectable.size()];
        if (t.cell(in).inCombination) continue;
        opt.swap(slot, in);
        benchmark::DoNotOptimize(opt.metrics(s, fullScan));
        opt.swap(slot, old);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IterationTracked(benchmark::State& state) {
    iterations(state, false, 1);
}
BENCHMARK(BM_IterationTracked)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IterationFullScan(benchmark::State& state) {
    iterations(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_IterationFullScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The straightforward layout: one flat array per table, indexed by outcome.
// Add and remove walk the 19,321 outcomes around a column through the same
// neighbour walk as the engine; the scan reads CoverageK and TotalPrize over
// every slot and RealProb where an outcome counts.
class FlatTables {
public:
    explicit FlatTables(const OptimiserTables& t, int level)
        : m_level(level), m_coverage10(kOutcomeTableSize), m_coverageK(kOutcomeTableSize),
          m_realProb(kOutcomeTableSize), m_totalPrize(kOutcomeTableSize),
          m_prize14(kOutcomeTableSize), m_prize(kOutcomeTableSize) {
        for (OutcomeIndex o = 0; o < kOutcomeTableSize; ++o) {
            m_realProb[o] = t.cell(o).realProb;
            m_prize[o] = t.cell(o).prize;
            m_prize14[o] = t.prize14(o);
        }
    }
    double add(OutcomeIndex c) { return walk<1>(c); }
    void remove(OutcomeIndex c) { walk<-1>(c); }
    ScanFigures scan(double cost, int threads) const {
        const auto ranges = scanRanges(threads);
        std::vector<ScanFigures> parts(ranges.size());
        auto run = [&](std::size_t i) {
            ScanFigures f;
            long double k = 0, b = 0;
            for (OutcomeIndex o = ranges[i].first; o <= ranges[i].second; ++o) {
                if (m_coverageK[o] > 0) {
                    ++f.count;
                    k += m_realProb[o];
                }
                if (m_totalPrize[o] > cost) b += m_realProb[o];
            }
            f.kProb = static_cast<double>(k);
            f.benefitProb = static_cast<double>(b);
            parts[i] = f;
        };
        if (ranges.size() == 1) {
            run(0);
        } else {
            std::vector<std::thread> workers;
            for (std::size_t i = 0; i < ranges.size(); ++i)
                workers.emplace_back(run, i);
            for (auto& w : workers)
                w.join();
        }
        ScanFigures total;
        for (const auto& p : parts) {
            total.count += p.count;
            total.kProb += p.kProb;
            total.benefitProb += p.benefitProb;
        }
        return total;
    }

private:
    // Returns the column's return (prizes x real probability) when adding.
    template <int Sign> double walk(OutcomeIndex c) {
        m_coverage10[c] += Sign;
        m_coverageK[c] += Sign;
        m_totalPrize[c] += Sign * m_prize14[c];
        double ret = m_prize14[c] * m_realProb[c];
        forEachWithin(c, 4, [&](OutcomeIndex e, int d) {
            const double prize = m_prize[e][static_cast<std::size_t>(d - 1)];
            m_coverage10[e] += Sign;
            if (kMatches - d >= m_level) m_coverageK[e] += Sign;
            m_totalPrize[e] += Sign * prize;
            if constexpr (Sign > 0) ret += prize * m_realProb[e];
        });
        return ret;
    }

    int m_level;
    std::vector<std::int32_t> m_coverage10, m_coverageK;
    std::vector<double> m_realProb, m_totalPrize, m_prize14;
    std::vector<std::array<double, 4>> m_prize; // 13, 12, 11, 10 hits
};

// The same iterations as above with the flat tables: remove + add, the scan
// on 1 or 2 threads and the swap back; with 0 threads only the swaps, to show
// what the scan itself costs.
void BM_IterationFlatScan(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    OptimiserTables& t = tables();
    std::mt19937_64 rng(17);
    const std::vector<OutcomeIndex> selectable = selectableColumns(rng);
    t.setSelectable(selectable);
    OptimiserSettings s;
    std::vector<OutcomeIndex> combo(selectable.begin(), selectable.begin() + 50);
    Optimiser opt(t);
    opt.load(combo, s); // the engine's figures, to check the flat ones against
    const auto flat = std::make_unique<FlatTables>(t, s.level);
    std::vector<std::uint8_t> inCombination(kOutcomeTableSize);
    for (const auto c : combo) {
        flat->add(c);
        inCombination[c] = 1;
    }
    const double cost = static_cast<double>(combo.size());
    const ScanFigures engine = t.scan(1), plain = flat->scan(cost, 1);
    if (engine.count != plain.count ||
        std::fabs(engine.benefitProb - plain.benefitProb) > 1e-9 * engine.benefitProb) {
        state.SkipWithError("the flat tables disagree with the engine");
        return;
    }
    std::size_t next = 50;
    for (auto _ : state) {
        const std::size_t slot = rng() % 50;
        const OutcomeIndex old = combo[slot];
        const OutcomeIndex in = selectable[next++ % selectable.size()];
        if (inCombination[in]) continue;
        flat->remove(old);
        benchmark::DoNotOptimize(flat->add(in));
        benchmark::DoNotOptimize(flat->scan(cost, threads));
        flat->remove(in);
        benchmark::DoNotOptimize(flat->add(old));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IterationFlatScan)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildTables(benchmark::State& state) {
    OptimiserTables& t = tables();
    for (auto _ : state)
        t.build(shares(0.5, 0.3), shares(0.45, 0.3), optimiserPrizeParams(MoneySettings{}));
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace trivenca
