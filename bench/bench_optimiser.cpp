// The optimiser's iteration with "Beneficio" on: the figures kept up to date
// by add and remove, against add + remove + the scan over every outcome on
// 1 and 2 threads; and the building of the tables.
//   build/bench/bench_optimiser
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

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

// 1,000 selectable columns spread over the outcomes and a combination of 50.
void iterations(benchmark::State& state, bool fullScan, int threads) {
    OptimiserTables& t = tables();
    std::mt19937_64 rng(17);
    std::vector<OutcomeIndex> selectable(1000);
    for (auto& c : selectable)
        c = static_cast<OutcomeIndex>(rng() % kOutcomes);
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
BENCHMARK(BM_IterationTracked)->Unit(benchmark::kMicrosecond);

void BM_IterationFullScan(benchmark::State& state) {
    iterations(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_IterationFullScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildTables(benchmark::State& state) {
    OptimiserTables& t = tables();
    for (auto _ : state)
        t.build(shares(0.5, 0.3), shares(0.45, 0.3), optimiserPrizeParams(MoneySettings{}));
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace trivenca
