#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/OutcomeIndex.h"

namespace trivenca {

// A column file as the optimiser reads it: the first 14 characters of each
// line are the column; a line of exactly 16 characters also carries the
// Pleno al 15 in characters 15 and 16 ('0', '1', '2' or 'M' each).
struct OptimiserColumns {
    std::vector<OutcomeIndex> columns;
    // Pleno codes per line: goals 0, 1, 2, 3 for 'M'; 4 when the line has none.
    std::vector<std::array<int, 2>> plenos;
    bool hasPlenos = false;
    // Characters other than '1', 'X', '2' among the first 14 (read as '1').
    int badSigns = 0;
};

inline constexpr const char* kBadSignText = "Fichero con símbolo no permitido: distinto de 1/X/2";

OptimiserColumns parseOptimiserColumns(const std::vector<std::string>& lines);
// Through readColumnLines: short lines refuse the file (FileError).
OptimiserColumns readOptimiserColumns(const std::filesystem::path& path);

// The lines of the result file: each column of the combination in slot order,
// followed by its Pleno when the selectable columns carry Plenos and hold it.
std::vector<std::string> optimiserResultLines(const std::vector<OutcomeIndex>& combination,
                                              const OptimiserColumns& selectable);

} // namespace trivenca
