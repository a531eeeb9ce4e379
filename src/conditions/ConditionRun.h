#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ColumnStore.h"
#include "common/RunControl.h"
#include "conditions/ConditionSettings.h"

namespace trivenca {

struct ConditionOutcome {
    bool completed = false; // false: the run ended early, `message` says why
    std::string message;
    std::int32_t conditioned = 0; // survivors, set only when completed
    // Drawings (x * 15 + y) of the columns that survived every filter before
    // the drawing filter.
    std::array<std::uint8_t, kDrawingSlots> DrawingPresent{};
    // Tables whose empty matches were given 33 / 33 / 33 (product mode).
    std::array<bool, 3> productSubstituted{};
};

// Smallest and largest value of a quantity over the survivors, for a
// condition that is active (empty otherwise).
struct MinMax {
    bool active = false;
    double minimum = 0;
    double maximum = 0;
};

// How the survivors of a run are spread over every quantity the conditions
// speak of.
struct ConditionAnalysis {
    std::int64_t survivors = 0;
    std::array<std::array<std::int64_t, 15>, 3> signCounts{}; // variants, X, 2 -> count 0..14
    std::array<std::array<std::int64_t, 15>, 4>
        runs{}; // 1, X, 2, variants -> longest run (0: none)
    std::array<std::int64_t, 15> interruptions{};
    std::array<std::array<std::int64_t, 8>, kPairFormats> formats{}; // kPairFormatNames order
    std::array<std::int64_t, 15> pairFigures{};                      // kPairFigures order
    std::array<std::int64_t, 7> trioFigures{};                       // kTrioFigures order
    std::array<std::array<MinMax, 3>, 3> groups{};                   // group -> variants, X, 2
    std::array<MinMax, 4> baseColumns{};                             // hits
    std::array<MinMax, 3> valuations{};                              // sums, or ln of the product
    std::array<std::array<std::int64_t, 3>, kMatches> signsByMatch{};
    std::array<std::int64_t, kDrawingSlots> drawings{};
};

inline constexpr const char* kNoSurvivorsMessage =
    "Ha impuesto una o varias condiciones que dan como reesultado 0 columnas.";

// Checks that can refuse a run before it starts; empty when the run may go
// on. Numbers outside the range of their control (symmetry matches outside
// 1..14, bounds of groups, base columns and valuation tables) are refused
// here, naming the field; texts that are no number are left to the run.
std::string checkConditions(const ConditionSettings& settings);

// The condition run: restores the working list from the master, applies every
// active filter in the fixed order (counts of variants, X and 2; longest runs
// of 1, X, 2 and variants; symmetries; formats; groups A-C; base columns A-D;
// interruptions; valuations A-C; pair and trio figures; related base columns;
// drawings), eliminating a column by writing '0' into its cell 1, and counts
// the survivors. A filter reads its settings once, when it starts; a text
// that must be a number and is not ends the run there (eliminations made so
// far stay, the count is not set). Product-mode tables get their "33"
// substitution written back into `settings`. Polls the stop flag between
// filters; may run off the UI thread.
//
// With `analysis`, the run ends by describing its survivors there; with no
// survivor it then ends with kNoSurvivorsMessage instead (count not set).
ConditionOutcome runConditions(ConditionSettings& settings, ColumnStore& store, RunControl& control,
                               ConditionAnalysis* analysis = nullptr);

// The same run, telling for each row (1..DevelopedCount) which filter
// eliminated it: its place in the fixed order (see conditionStageName), -1
// for a survivor. Used to judge a condition set against past results.
ConditionOutcome runConditionsTraced(ConditionSettings& settings, ColumnStore& store,
                                     RunControl& control, std::vector<std::int8_t>& eliminatedBy);

// The player's name of the filter at a place of the fixed order ("Variantes",
// "Grupo A", "Columna base C", ...); empty outside it.
const char* conditionStageName(int stage);

// Pair and trio figures of a column (e.g. "322", "41"); kinds of pairs
// (1,2)...(13,14) and trios (1,2,3)...(13,14,1).
std::string pairFigure(const Sign* signs);
std::string trioFigure(const Sign* signs);

// Count of each format kind (order of kPairFormatNames) of a column.
std::array<int, kPairFormats> formatCounts(const Sign* signs);

// Lines of the list "Dibujos que darían 13 aciertos": drawings present but not
// accepted that are one sign change away from an accepted drawing, grouped by
// their number of variants.
std::vector<std::string>
drawingNeighbourLines(const std::array<std::uint8_t, kDrawingSlots>& present,
                      const std::array<std::uint8_t, kDrawingSlots>& accepted);

} // namespace trivenca
