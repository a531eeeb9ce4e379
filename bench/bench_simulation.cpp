// The prize tables, the classic simulator beside the column-by-draw loop, and
// the expected value of all 3^14 columns beside the neighbour walk.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

#include "common/HammingSpheres.h"
#include "simulation/ClassicSimulator.h"
#include "simulation/ExpectedValue.h"
#include "support/PlainSimulation.h"
#include "support/PlainSpheres.h"

namespace trivenca {
namespace {

// CPU time of every thread of the process: the "CPU" column counts only the
// thread that runs the benchmark.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
struct ProcessCpu {
    benchmark::State& state;
    double start = processCpuSeconds();
    ~ProcessCpu() { state.counters["process_cpu_s"] = processCpuSeconds() - start; }
};

std::vector<OutcomeIndex> columnsNear(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<OutcomeIndex> v;
    for (int i = 0; i < n; ++i) {
        Column c{};
        for (auto& s : c)
            s = u(rng) < 0.6 ? '1' : (u(rng) < 0.5 ? 'X' : '2');
        v.push_back(encodeOutcome(c));
    }
    return v;
}

SimulatorSettings simSettings(int columns, std::int64_t draws) {
    SimulatorSettings s;
    s.columns = columnsNear(columns, 3);
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(55, 25);
    s.draws = draws;
    s.seed = 1;
    return s;
}

void BM_PrizeTables(benchmark::State& state) {
    const SimulatorSettings s = simSettings(1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(simulatorTables(s));
}
BENCHMARK(BM_PrizeTables)->Unit(benchmark::kMillisecond)->Iterations(2);

// The run on tables built outside: draws, counts, records.
void BM_Simulation(benchmark::State& state) {
    const SimulatorSettings s = simSettings(static_cast<int>(state.range(0)), state.range(1));
    const PrizeTables t = simulatorTables(s);
    ProcessCpu cpu{state};
    for (auto _ : state) {
        RunControl rc;
        benchmark::DoNotOptimize(runSimulation(s, t, rc));
    }
}
BENCHMARK(BM_Simulation)
    ->Args({1000, 1000000})
    ->Args({10000, 1000000})
    ->Args({1000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The column-by-draw loop on the smaller case (tables built outside).
void BM_PlainSimulation(benchmark::State& state) {
    const SimulatorSettings s = simSettings(static_cast<int>(state.range(0)), state.range(1));
    const PrizeTables t = simulatorTables(s);
    const auto draws = randomDraws(simulatorRealShares(s), s.draws, s.seed);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSimulation(s, t, draws));
}
BENCHMARK(BM_PlainSimulation)->Args({1000, 100000})->Unit(benchmark::kMillisecond)->Iterations(1);

EmSettings emSettings() {
    EmSettings s;
    s.publicPercents = shares(50, 30);
    s.realPercents = shares(55, 25);
    return s;
}

// Every column of 14 triples by sphere sums (tables built outside).
void BM_EmAllColumnsSpheres(benchmark::State& state) {
    std::vector<OutcomeIndex> all(kOutcomes);
    for (OutcomeIndex i = 0; i < kOutcomes; ++i)
        all[i] = i;
    PrizeTables t;
    RunControl rc;
    computeExpectedValue(emSettings(), {0}, {}, t, rc);
    ProcessCpu cpu{state};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            computeExpectedValue(emSettings(), all, {}, t, rc, EmMethod::SphereSums));
}
BENCHMARK(BM_EmAllColumnsSpheres)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sums over the spheres of distance 0..4 of every outcome: the tiled passes
// beside one pass per match and level as first written.
std::vector<double> sphereInput() {
    std::mt19937_64 rng(4);
    std::vector<double> v(kOutcomeTableSize, 0.0);
    for (OutcomeIndex i = 0; i < kOutcomes; ++i)
        v[i] = static_cast<double>(rng() >> 11) * 0x1.0p-53;
    return v;
}
void BM_SphereSums(benchmark::State& state) {
    const auto v = sphereInput();
    std::vector<std::vector<double>> levels;
    ProcessCpu cpu{state};
    for (auto _ : state)
        sphereSums(v.data(), 4, levels);
}
BENCHMARK(BM_SphereSums)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_PlainSphereSums(benchmark::State& state) {
    const auto v = sphereInput();
    std::vector<std::vector<double>> levels;
    ProcessCpu cpu{state};
    for (auto _ : state)
        plainSphereSums(v.data(), 4, levels);
}
BENCHMARK(BM_PlainSphereSums)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 columns by the neighbour walk.
void BM_EmNeighbourWalk(benchmark::State& state) {
    const auto cols = columnsNear(static_cast<int>(state.range(0)), 9);
    PrizeTables t;
    RunControl rc;
    computeExpectedValue(emSettings(), {0}, {}, t, rc);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            computeExpectedValue(emSettings(), cols, {}, t, rc, EmMethod::NeighbourWalk));
}
BENCHMARK(BM_EmNeighbourWalk)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace trivenca
