#pragma once

#include <string>
#include <vector>

#include "conditions/ConditionRun.h"

namespace trivenca {

// A grid of texts, row 0 and (for most grids) column 0 holding headings; an
// empty cell stands for 0.
using TextGrid = std::vector<std::vector<std::string>>;

struct AnalysisGrids {
    TextGrid SGG;       // "V", "X", "2" by 0..12 and +12
    TextGrid SGI;       // interruptions "0-1", 2..12, "13-14"
    TextGrid SGseg;     // longest runs of 1, X, 2, V by 0..11 and +11
    TextGrid SGF1;      // formats 11, 1X, 12, X1, XX by 0..5 and +5
    TextGrid SGF2;      // formats X2, 21, 2X, 22
    TextGrid sgPares;   // pair figures 1111111 .. 52
    TextGrid SgTrios;   // trio figures
    std::string Label2; // "Figura 61 y 7 : " + count, empty for 0
};

AnalysisGrids analysisGrids(const ConditionAnalysis& analysis);

// First data column of a grid (0 for the one-row grids without row headings).
int firstDataColumn(const TextGrid& grid);

// Each data row as shares of its own total: non-empty cells become
// cell x 100 / total with one decimal; empty cells stay empty; headings are
// copied.
TextGrid percentageGrid(const TextGrid& counts);

// Largest count of a grid (the window draws grids past 99999 smaller).
std::int64_t largestCount(const TextGrid& grid);

// Share of the survivors holding a sign at a match, rounded, right-aligned
// in at least two characters (" 7", "50", "100").
std::string matchShareText(std::int64_t count, std::int64_t survivors);

// Texts of a minimum or maximum edit; empty when the condition is not active.
std::string minMaxText(const MinMax& range, bool minimum);

// The whole analysis as labelled text (trivenca-cli condition --analysis).
std::vector<std::string> analysisText(const ConditionAnalysis& analysis);

} // namespace trivenca
