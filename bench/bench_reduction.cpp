#include <benchmark/benchmark.h>

#include "app/Development.h"
#include "reduction/BruteForce.h"
#include "support/Developed.h"
#include "support/PlainCovering.h"

using namespace trivenca;

namespace {

std::vector<std::string> triples(int n) {
    return test::developedTexts(n);
}

} // namespace

// One attempt at radius 1 and 100 %; the columns reached are reported beside
// the best known coverings of n triples at radius 1 (9, 27, 73, 186, 486 for
// n = 4..8): this greedy only picks uncovered columns and lands above them.
static void BM_BruteForceAttempt(benchmark::State& state) {
    const auto rows = triples(static_cast<int>(state.range(0)));
    ReductionRng rng(1);
    std::size_t columns = 0;
    for (auto _ : state) {
        const AttemptResult a = bruteForceAttempt(rows, 1, 0, 100, rng);
        columns = a.chosen.size();
        benchmark::DoNotOptimize(columns);
    }
    state.counters["columns"] = static_cast<double>(columns);
    const int known[] = {0, 0, 0, 0, 9, 27, 73, 186, 486};
    if (state.range(0) <= 8) state.counters["best_known"] = known[state.range(0)];
}
BENCHMARK(BM_BruteForceAttempt)->Arg(4)->Arg(6)->Arg(8)->Arg(14)->Unit(benchmark::kMillisecond);

static void BM_BruteForceAttemptPlain(benchmark::State& state) {
    const auto rows = triples(static_cast<int>(state.range(0)));
    ReductionRng rng(1);
    std::size_t columns = 0;
    for (auto _ : state) {
        std::vector<char> status;
        columns = test::plainCoveringAttempt(rows, 1, 0, 100, rng, status).size();
        benchmark::DoNotOptimize(columns);
    }
    state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_BruteForceAttemptPlain)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
