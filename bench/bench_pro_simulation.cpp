// The PRO simulator beside the classic one on the same draws (same seed), and
// the plain weighted loop on a small case. Tables are built outside the runs.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

#include "simulation/ProSimulator.h"
#include "support/PlainProSimulation.h"

namespace trivenca {
namespace {

// Builds the columns from a generator seeded with 3, so every benchmark that asks for the same
// count gets the same columns; the draws themselves use seed 1.
SimulatorSettings settings(int columns, std::int64_t draws) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    SimulatorSettings s;
    for (int i = 0; i < columns; ++i) {
        Column c{};
        for (auto& sign : c)
            sign = u(rng) < 0.6 ? '1' : (u(rng) < 0.5 ? 'X' : '2');
        s.columns.push_back(encodeOutcome(c));
    }
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(55, 25);
    s.draws = draws;
    s.seed = 1;
    return s;
}

// CPU time of every thread of the process: the "CPU" column counts only the
// thread that runs the benchmark.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// Reads the process clock when constructed and writes the difference into the counter when
// destroyed, so it covers everything from its declaration to the end of the benchmark function.
struct ProcessCpu {
    benchmark::State& state;
    double start = processCpuSeconds();
    ~ProcessCpu() { state.counters["process_cpu_s"] = processCpuSeconds() - start; }
};

const PrizeTables& tables() {
    // Built on the first call from a one-column, one-draw setting, then shared by every benchmark
    // here.
    static const PrizeTables t = simulatorTables(settings(1, 1));
    return t;
}

void BM_ProSimulation(benchmark::State& state) {
    const SimulatorSettings s = settings(static_cast<int>(state.range(0)), state.range(1));
    // Called before the timer object, so building the tables stays out of the process CPU counter.
    tables();
    ProcessCpu cpu{state};
    for (auto _ : state) {
        RunControl rc;
        const ProResult r = runProSimulation(s, tables(), rc);
        // Overwritten on each iteration; with a single iteration it holds that run's count.
        state.counters["distinct"] = static_cast<double>(r.distinctDraws);
    }
}
BENCHMARK(BM_ProSimulation)
    ->Args({1000, 10000000})
    ->Args({1000, 1000000})
    ->Args({10000, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ClassicSameDraws(benchmark::State& state) {
    const SimulatorSettings s = settings(static_cast<int>(state.range(0)), state.range(1));
    tables();
    ProcessCpu cpu{state};
    for (auto _ : state) {
        RunControl rc;
        benchmark::DoNotOptimize(runSimulation(s, tables(), rc));
    }
}
// Uses the same argument pairs as the PRO benchmark, so both run on the same columns and draws.
BENCHMARK(BM_ClassicSameDraws)
    ->Args({1000, 10000000})
    ->Args({1000, 1000000})
    ->Args({10000, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Drawing alone: what the runs cannot do without.
void BM_ProDrawsOnly(benchmark::State& state) {
    const SimulatorSettings s = settings(1, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(proDraws(simulatorRealShares(s), s.draws, s.seed));
}
BENCHMARK(BM_ProDrawsOnly)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainProSimulation(benchmark::State& state) {
    const SimulatorSettings s = settings(static_cast<int>(state.range(0)), state.range(1));
    // The draws are made once outside the loop, so only the plain weighted loop is timed.
    const ProDraws d = proDraws(simulatorRealShares(s), s.draws, s.seed);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainProSimulation(s, tables(), d));
}
BENCHMARK(BM_PlainProSimulation)
    ->Args({1000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace trivenca
