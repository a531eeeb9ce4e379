// "Reducción óptima" against the best known coverings of n triples at
// radius 1 (9, 27, 73, 186, 486 for n = 4..8; 59,049 for 13), and against
// the crystalliser on the shipped example. Each iteration is one seed (the
// iteration number), on every core; the time is the wall clock. Targets:
// 6 triples reach 73 in under 10 s (median); 7 triples at most 195 and 8
// triples at most 520 within 10 minutes; 4 and 13 triples at once. The
// counters: columns (mean), worst, reached (share of seeds at the target),
// start (the first cover's size) and seconds (mean, to the end).
//   build/bench/bench_optimal_cover --benchmark_filter=SixTriples
// TRIVENCA_BENCH_SECONDS shortens the 10-minute cap (a loaded machine).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/CombinationFile.h"
#include "app/Development.h"
#include "conditions/ConditionRun.h"
#include "reduction/Annealing.h"
#include "reduction/OptimalCover.h"
#include "support/Developed.h"

using namespace trivenca;

namespace {

double capSeconds(double fallback) {
    if (const char* s = std::getenv("TRIVENCA_BENCH_SECONDS")) return std::atof(s);
    return fallback;
}

void coverTriples(benchmark::State& state, int n, std::int32_t wanted, double seconds) {
    const auto survivors = test::developedTexts(n);
    std::uint64_t seed = 0;
    double columns = 0, reached = 0, worst = 0, start = 0, secs = 0;
    for (auto _ : state) {
        OptimalSettings s;
        s.wanted = wanted;
        s.seconds = seconds;
        s.seed = ++seed;
        RunControl control;
        const OptimalResult r = runOptimalCover(survivors, s, control);
        columns += static_cast<double>(r.columns.size());
        start += r.start;
        secs += r.seconds;
        worst = std::max(worst, static_cast<double>(r.columns.size()));
        reached += r.end == OptimalResult::End::Wanted || r.end == OptimalResult::End::Optimal;
    }
    state.counters["columns"] = benchmark::Counter(columns, benchmark::Counter::kAvgIterations);
    state.counters["worst"] = worst;
    state.counters["reached"] = benchmark::Counter(reached, benchmark::Counter::kAvgIterations);
    state.counters["start"] = benchmark::Counter(start, benchmark::Counter::kAvgIterations);
    state.counters["seconds"] = benchmark::Counter(secs, benchmark::Counter::kAvgIterations);
}

} // namespace

static void BM_SixTriples(benchmark::State& state) {
    coverTriples(state, 6, 73, capSeconds(600));
}
BENCHMARK(BM_SixTriples)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);

static void BM_SevenTriples(benchmark::State& state) {
    coverTriples(state, 7, 195, capSeconds(600));
}
BENCHMARK(BM_SevenTriples)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);

static void BM_EightTriples(benchmark::State& state) {
    coverTriples(state, 8, 520, capSeconds(600));
}
BENCHMARK(BM_EightTriples)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);

// The same without a target: what the search makes of its start (486, the
// best known) in a short time.
static void BM_EightTriplesShortCap(benchmark::State& state) {
    coverTriples(state, 8, 0, capSeconds(20));
}
BENCHMARK(BM_EightTriplesShortCap)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);

static void BM_PerfectCodes(benchmark::State& state) {
    coverTriples(state, static_cast<int>(state.range(0)), 0, 600);
}
BENCHMARK(BM_PerfectCodes)
    ->Arg(4)
    ->Arg(13)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The survivors of the shipped example: the reduction gets `seconds`, then
// the crystalliser gets as long to cover them all with one column fewer.
// crystalliser_percent below 100 means it did not beat the reduction.
static void BM_ShippedExample(benchmark::State& state) {
    const double seconds = capSeconds(60);
    const std::filesystem::path file = std::filesystem::path(TRIVENCA_EXAMPLES) / "ejemplo.trv";
    Combination c = readCombination(file, Combination{});
    ColumnStore store;
    RunControl quiet;
    develop(c.forecast, store, quiet);
    runConditions(c.conditions, store, quiet);
    const std::vector<std::string> survivors = liveColumns(store);
    std::uint64_t seed = 0;
    double optimal = 0, crystal = 0;
    for (auto _ : state) {
        OptimalSettings s;
        s.seconds = seconds;
        s.seed = ++seed;
        const OptimalResult r = runOptimalCover(survivors, s, quiet);
        optimal = static_cast<double>(r.columns.size());
        AnnealingCandidates pool;
        pool.internal = survivors;
        pool.external = externalCandidates(store, 1, quiet);
        AnnealingSettings a;
        a.columns = static_cast<int>(r.columns.size()) - 1;
        a.radius = 1;
        AnnealingControl control;
        control.deadline = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
        ReductionRng rng(seed);
        crystal = a.columns >= 1 ? runAnnealing(pool, a, rng, control).bestPercent : 0;
    }
    state.counters["survivors"] = static_cast<double>(survivors.size());
    state.counters["optimal_columns"] = optimal;
    state.counters["crystalliser_percent"] = crystal;
}
BENCHMARK(BM_ShippedExample)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
