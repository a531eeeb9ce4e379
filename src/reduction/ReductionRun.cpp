// The reduction run of the main window's Reducir: the condition run, then
// "Fuerza Bruta", progressive differences or the optimal reduction over its
// survivors, then the figures of the chosen columns.
#include "reduction/ReductionRun.h"

#include <chrono>

#include "conditions/ConditionRun.h"
#include "reduction/Annealing.h"

namespace trivenca {

ReductionRunResult runReductionJob(ReductionJob job, ColumnStore& storeRef,
                                   const std::atomic<bool>* stop, std::atomic<bool>* rearm,
                                   const ReductionHooks& hooks) {
    const bool progressive = job.method == ReductionMethod::Progressive;
    const bool optimal = job.method == ReductionMethod::Optimal;
    ConditionSettings& conditions = job.conditions;
    const BruteForceSettings& fuerza = job.fuerza;
    const ProgressiveSettings& distances = job.distances;
    const OptimalSettings& optima = job.optima;
    const bool evaluate = job.evaluate;
    const std::uint64_t seed = job.seed;
    const auto& progress = hooks.progress;
    const auto& status = hooks.status;
    const auto& report = hooks.report;
    const auto& coverReport = hooks.coverReport;
    ColumnStore* store = &storeRef;
    ReductionRunResult r;
    RunControl control(progress, stop);
    // the reduction works on the survivors of the current conditions
    std::atomic<bool> never{false};
    RunControl conditionControl(progress, &never);
    const ConditionOutcome c = runConditions(conditions, *store, conditionControl);
    if (!c.completed) {
        r.failure = c.message;
        return r;
    }
    r.conditioned = c.conditioned;
    if (c.conditioned == 0) {
        r.empty = true;
        return r;
    }
    if (progressive) {
        packSurvivors(*store);
        r.distances = runProgressive(*store, distances, control, status);
        r.chosen = r.distances.chosen;
        store->BestReduction = static_cast<std::int32_t>(r.chosen.size());
    } else if (optimal) {
        packSurvivors(*store);
        std::vector<std::string> survivors;
        for (std::int32_t i = 1; i <= store->SurvivorCount; ++i)
            survivors.emplace_back(&store->ReductionList[i][1], kMatches);
        r.optimal = std::make_shared<OptimalResult>(
            runOptimalCover(survivors, optima, control, coverReport));
        if (r.optimal->end == OptimalResult::End::Failed) {
            r.failure = r.optimal->message;
            return r;
        }
        r.chosen = r.optimal->columns;
        // played columns outside the survivors follow the marked ones
        markReduction(*store, r.chosen);
        // F7 ended the search and keeps its best: the figures of that
        // cover are still made, and a second F7 skips them
        if (r.optimal->end == OptimalResult::End::Stopped) rearm->store(false);
    } else {
        ReductionRng rng(seed);
        const auto started = std::chrono::steady_clock::now();
        *r.fuerza = runBruteForce(
            *store, fuerza, rng, control,
            [started] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                    .count();
            },
            report);
        r.chosen = r.fuerza->chosen;
    }
    const bool reached = progressive ? !r.distances.cancelled
                         : optimal   ? !r.chosen.empty()
                                     : r.fuerza->reached();
    if (reached && evaluate) {
        std::vector<std::string> survivors;
        for (std::int32_t i = 1; i <= store->SurvivorCount; ++i)
            survivors.emplace_back(&store->ReductionList[i][1], kMatches);
        RunControl evaluation(progress, stop);
        r.evaluation =
            std::make_shared<PrizeEvaluation>(evaluatePrizes(survivors, r.chosen, evaluation));
        if (r.evaluation->cancelled)
            r.evaluation.reset(); // F7 during the figures: shown without them
    }
    return r;
}

} // namespace trivenca
