#include <benchmark/benchmark.h>

#include "app/Development.h"

using namespace trivenca;

// Development of n triples (the rest single): 3^n columns into a fresh store.
static void BM_DevelopTriples(benchmark::State& state) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m) f.boxes[m] = {true, m < state.range(0), m < state.range(0)};
    for (auto _ : state) {
        ColumnStore store;
        RunControl rc;
        benchmark::DoNotOptimize(develop(f, store, rc));
        benchmark::DoNotOptimize(store.DevelopedList[store.DevelopedCount][1]);
    }
    state.counters["columns"] = static_cast<double>(countForecast(f).columns);
}
BENCHMARK(BM_DevelopTriples)->Arg(8)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
