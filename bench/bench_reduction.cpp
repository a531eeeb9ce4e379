#include <benchmark/benchmark.h>

#include "app/Development.h"
#include "reduction/Annealing.h"
#include "reduction/BruteForce.h"
#include "support/Developed.h"
#include "support/PlainAnnealing.h"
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

// Moves a second of the annealing search on 8 triples (6,561 survivors),
// each move followed by its undo, through the neighbour lists and through
// the plain reading (every survivor compared with the columns that leave
// and enter). Radius 1 and 2.
namespace {

struct MoveBench {
    AnnealingCandidates candidates;
    std::vector<std::int32_t> solution;
    MoveBench(int radius) : candidates{triples(8), {}} {
        (void)radius;
        ReductionRng rng(3);
        for (std::int32_t i = 0; i < 486; ++i)
            solution.push_back(static_cast<std::int32_t>(rng() % candidates.internal.size()));
    }
};

void runMoves(benchmark::State& state, CoverageModel& model, const MoveBench& b) {
    for (const std::int32_t c : b.solution)
        model.add(c);
    ReductionRng rng(1);
    const auto n = b.candidates.internal.size();
    std::int64_t moves = 0;
    for (auto _ : state) {
        const std::int32_t out = b.solution[rng() % b.solution.size()];
        const auto in = static_cast<std::int32_t>(rng() % n);
        model.remove(out);
        model.add(in);
        benchmark::DoNotOptimize(model.covered());
        model.remove(in);
        model.add(out);
        ++moves;
    }
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}

} // namespace

static void BM_AnnealingMove(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    MoveBench b(radius);
    auto model = makeNeighbourCoverage(b.candidates, radius);
    runMoves(state, *model, b);
}
BENCHMARK(BM_AnnealingMove)->Arg(1)->Arg(2);

static void BM_AnnealingMovePlain(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    MoveBench b(radius);
    test::PlainCoverage model(b.candidates, radius);
    runMoves(state, model, b);
}
BENCHMARK(BM_AnnealingMovePlain)->Arg(1)->Arg(2);

// The whole search (moves, decisions, schedule) for two seconds on 8
// triples with 486 columns at radius 1: moves a second and the best share.
static void BM_AnnealingSearch(benchmark::State& state) {
    AnnealingCandidates candidates{triples(8), {}};
    AnnealingSettings s;
    s.columns = 486;
    s.cooling = 0.9;
    s.growth = 1.1;
    s.maxLevels = 60;
    s.maxLevelsWithoutImprovement = 5;
    s.acceptance = 0.5;
    double best = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        ReductionRng rng(1);
        AnnealingControl control;
        control.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        const AnnealingResult r = runAnnealing(candidates, s, rng, control);
        best = r.bestPercent;
        moves += r.moves;
    }
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["best_percent"] = best;
}
BENCHMARK(BM_AnnealingSearch)->Iterations(1)->Unit(benchmark::kSecond);
