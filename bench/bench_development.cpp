#include <benchmark/benchmark.h>

#include "app/Development.h"

using namespace trivenca;

namespace {
BaseForecast triples(int n) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m)
        f.boxes[m] = {true, m < n, m < n};
    return f;
}
} // namespace

// Developing again into the same store, as a player does after changing the
// forecast: the lists' memory is reused.
static void BM_DevelopTriples(benchmark::State& state) {
    const BaseForecast f = triples(static_cast<int>(state.range(0)));
    ColumnStore store;
    RunControl warm;
    develop(f, store, warm);
    for (auto _ : state) {
        RunControl rc;
        benchmark::DoNotOptimize(develop(f, store, rc));
        benchmark::DoNotOptimize(store.DevelopedList[store.DevelopedCount][1]);
    }
    state.counters["columns"] = static_cast<double>(countForecast(f).columns);
}
BENCHMARK(BM_DevelopTriples)->Arg(8)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

// The first development of a run: fresh lists, so the cost of the system
// handing out new pages is included.
static void BM_DevelopTriplesFreshStore(benchmark::State& state) {
    const BaseForecast f = triples(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ColumnStore store;
        RunControl rc;
        benchmark::DoNotOptimize(develop(f, store, rc));
        benchmark::DoNotOptimize(store.DevelopedList[store.DevelopedCount][1]);
    }
}
BENCHMARK(BM_DevelopTriplesFreshStore)->Arg(14)->Unit(benchmark::kMillisecond);
