#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ColumnStore.h"
#include "common/RunControl.h"
#include "conditions/ConditionSettings.h"
#include "reduction/BruteForce.h"
#include "reduction/Guarantee.h"
#include "reduction/OptimalCover.h"
#include "reduction/Progressive.h"

namespace trivenca {

// One reduction of the main window's Reducir: the conditions are run first
// (the reduction works on their survivors), then the chosen method, then the
// figures of the chosen columns when they were asked for.
enum class ReductionMethod { BruteForce, Progressive, Optimal };

struct ReductionJob {
    ReductionMethod method = ReductionMethod::BruteForce;
    ConditionSettings conditions;
    BruteForceSettings fuerza;
    ProgressiveSettings distances;
    OptimalSettings optima;
    bool evaluate = false;  // the figures of the chosen columns
    std::uint64_t seed = 0; // of the "Fuerza Bruta" search
};

// What the run tells while it works; each may be empty.
struct ReductionHooks {
    RunControl::ProgressFn progress;
    std::function<void(const std::string&)> status;          // progressive differences
    std::function<void(const BruteForceProgress&)> report;   // "Fuerza Bruta"
    std::function<void(const OptimalProgress&)> coverReport; // optimal reduction
};

struct ReductionRunResult {
    std::string failure; // the conditions or the search refused: shown as it is
    bool empty = false;  // no column meets the conditions
    std::shared_ptr<BruteForceOutcome> fuerza = std::make_shared<BruteForceOutcome>();
    ProgressiveResult distances;
    std::shared_ptr<OptimalResult> optimal;
    std::vector<std::string> chosen;
    std::shared_ptr<PrizeEvaluation> evaluation; // empty when not asked or stopped
    std::int32_t conditioned = 0;
};

// Runs off the UI thread on the main window's column store. `stop` ends the
// search; `rearm` is set back to false when F7 ended an optimal search, so
// the figures of its best cover are still made and a second F7 skips them.
ReductionRunResult runReductionJob(ReductionJob job, ColumnStore& store,
                                   const std::atomic<bool>* stop, std::atomic<bool>* rearm,
                                   const ReductionHooks& hooks);

} // namespace trivenca
