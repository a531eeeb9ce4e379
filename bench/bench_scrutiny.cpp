// The scrutiny of all 3^14 columns: once with the result complete, once with
// four matches open (each sign typed while matches are played scrutinises
// again), and the first lines of the listing the window shows.
#include <benchmark/benchmark.h>

#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "scrutiny/Scrutiny.h"

using namespace trivenca;

namespace {

const std::vector<ScrutinyFile>& fourteenTriples() {
    static const std::vector<ScrutinyFile> files = [] {
        ScrutinyFile all;
        all.name = "14T.txt";
        all.packed.resize(kOutcomes);
        all.pleno.assign(kOutcomes, {'2', '1'});
        for (OutcomeIndex i = 0; i < kOutcomes; ++i)
            all.packed[i] = packColumn(columnText(decodeOutcome(i)));
        return std::vector<ScrutinyFile>{std::move(all)};
    }();
    return files;
}

void BM_ScrutinyComplete(benchmark::State& state) {
    const auto& files = fourteenTriples();
    const MatchResult r = parseMatchResult("1X21X21X21X21X", "2-1");
    for (auto _ : state)
        benchmark::DoNotOptimize(scrutinise(files, r, {1000, 100, 10, 5, 2, 5000}).prize);
}
BENCHMARK(BM_ScrutinyComplete)->Unit(benchmark::kMillisecond);

void BM_ScrutinyLive(benchmark::State& state) {
    const auto& files = fourteenTriples();
    const MatchResult r = parseMatchResult("1X21X21X21????", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(scrutinise(files, r, {}).alive);
}
BENCHMARK(BM_ScrutinyLive)->Unit(benchmark::kMillisecond);

void BM_ScrutinyListing(benchmark::State& state) {
    const auto& files = fourteenTriples();
    const Scrutiny s = scrutinise(files, parseMatchResult("1X21X21X21????", ""), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(scrutinyListing(files, s, 2000).size());
}
BENCHMARK(BM_ScrutinyListing)->Unit(benchmark::kMillisecond);

} // namespace
