/*
 * Develops the full forecast of 14 triples into a column store once, outside the timed loop. Each
 * iteration then times one runConditions pass over settings where every condition family is
 * switched on yet accepts almost every column. The survivor count of the last pass is reported as
 * a counter.
 */
#include <benchmark/benchmark.h>

#include "app/Development.h"
#include "conditions/ConditionRun.h"

using namespace trivenca;

namespace {

// Every family active and accepting almost everything, so that each filter
// makes a full pass over the 4,782,969 columns of 14 triples.
ConditionSettings everyFamilyActive() {
    ConditionSettings s;
    for (CountFlags* f :
         {&s.VariantsAccepted, &s.EquisAccepted, &s.DosAccepted, &s.InterruptionsAccepted,
          &s.RunOnesAccepted, &s.RunEquisAccepted, &s.RunDosAccepted, &s.RunVariantsAccepted})
        f->fill(1);
    // The fourteen symmetry entries get the texts "1" to "14", one per match.
    for (int i = 0; i < 14; ++i)
        s.symmetryMatches[i] = std::to_string(i + 1);
    s.SymmetryAccepted.fill(1);
    for (auto& row : s.PairFormatAccepted)
        row.fill(1);
    for (auto& g : s.groups) {
        for (int m = 0; m < 7; ++m)
            g.boxes[m] = {true, false, false};
        g.bounds = {"0", "13", "0", "13", "0", "13"};
    }
    for (auto& b : s.baseColumns) {
        for (auto& m : b.boxes)
            m = {true, true, false};
        b.minimum = "1";
    }
    for (int t = 0; t < 3; ++t) {
        auto& v = s.valuations[t];
        for (auto& row : v.values)
            row = {"50", "30", "20"};
        // Only the third valuation has its sums switched off and a minimum of -2999; the first two
        // require at least 1.
        if (t == 2) {
            v.setSums(false);
            v.minimum = "-2999";
        } else {
            v.minimum = "1";
        }
    }
    s.pairFiguresActive = true;
    s.pairFigures.fill(true);
    s.trioFiguresActive = true;
    s.trioFigures.fill(true);
    for (auto& r : s.relatedColumns)
        for (auto& m : r)
            m = {true, false, true};
    for (auto& list : s.RelatedListAccepted)
        for (int c = 0; c < 15; ++c)
            list[c] = 1;
    s.drawingActive = true;
    s.DrawingAccepted.fill(1);
    return s;
}

} // namespace

static void BM_ConditionRunFourteenTriples(benchmark::State& state) {
    BaseForecast f;
    // All three signs in every match give 3^14 = 4,782,969 developed columns.
    for (auto& b : f.boxes)
        b = {true, true, true};
    ColumnStore store;
    RunControl rc;
    develop(f, store, rc);
    const ConditionSettings base = everyFamilyActive();
    std::int32_t survivors = 0;
    for (auto _ : state) {
        // A fresh copy is made each iteration, so nothing runConditions does to the settings
        // carries into the next pass.
        ConditionSettings s = base;
        const ConditionOutcome out = runConditions(s, store, rc);
        survivors = out.conditioned;
        benchmark::DoNotOptimize(survivors);
    }
    state.counters["survivors"] = survivors;
}
BENCHMARK(BM_ConditionRunFourteenTriples)->Unit(benchmark::kMillisecond);
