#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Development.h"
#include "common/ColumnStore.h"
#include "operations/Percentages.h"

namespace trivenca {

inline constexpr int kColumnsPerPage = 32;

// Lines of a page of columns shown as vertical strips: one line per match
// with the sign of each column in order, a space before the 1st, 9th, 17th
// and 25th column, and a line holding one space after matches 4, 8 and 11.
std::vector<std::string> pageLines(const std::vector<const char*>& columns);

// A page as a viewer shows it.
struct ViewerPage {
    std::vector<std::string> lines;
    std::int32_t first = 0; // ordinal of the first column shown (last + 1 when none)
    std::int32_t last = 0;  // ordinal of the last column shown
    std::int32_t total = 0; // columns there are to show
};

// Where the next page of a viewer starts (1-based).
struct Paging {
    std::int32_t nextRow = 1;
    std::int32_t nextOrdinal = 1;
    void reset() { *this = Paging{}; }
};

// The next page of live columns of the working list; after the last one a
// page without columns, leaving the paging as it is.
ViewerPage nextDevelopedPage(const ColumnStore& store, Paging& paging);

// The next page of a list of chosen columns (14-sign texts); `total` is the
// number of chosen columns ("Total Col.").
ViewerPage nextReducedPage(const std::vector<std::string>& chosen, std::int32_t total,
                           Paging& paging);

// Rows of the reduction list marked 'R'.
std::int32_t chosenCount(const ColumnStore& store);

// The columns "Guardar Columnas" writes for a reduction that listed
// `listed`: the marked rows, and the listed columns a reducer took from
// outside the survivors (which no row can mark), once each.
std::int32_t savedChosenCount(const ColumnStore& store, const std::vector<std::string>& listed);

// Share in percent of each sign at each match among the chosen columns of the
// reduction list; all 0 when none is chosen.
SignPercentages reducedSignPercentages(const ColumnStore& store);

// The base forecast a loaded file shows: per match every sign that occurs,
// '1' ticking box 1, 'X' box X and any other character box 2.
BaseForecast forecastFromColumns(const ColumnStore& store);

// Summary of the chosen columns of a reduction (key F2 of the reduced
// viewer): positions counted from the end of the packed list and the gaps
// between them; "***" marks the end of the first `stage1` and of the next
// `stage2` chosen columns.
std::vector<std::string> chosenSummary(const ColumnStore& store, int stage1, int stage2);

// "Sólo Columnas": characters 9 to 23 of each line (fewer when shorter).
std::vector<std::string> onlyColumns(const std::vector<std::string>& lines);

} // namespace trivenca
