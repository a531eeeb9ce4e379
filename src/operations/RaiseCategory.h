#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// Name of the file of every column, in the program's folder.
inline constexpr const char* kAllColumnsFile = "14T.txt";

// The development of 14 triples in its fixed order (match 1 changes
// fastest, "1" before "X" before "2"): line i is the column of outcome
// index i. 4,782,969 lines of 16 bytes. Written through the atomic helper;
// returns false when stopped (nothing written). Throws FileError.
bool writeAllColumnsFile(const std::filesystem::path& path, RunControl& control);

// Smallest distance from each outcome to any of the input columns, 255 when
// it is larger than `limit`. Inputs with characters other than signs are
// honoured as the character comparison reads them: such a cell differs from
// every sign. Linear in the 3^14 outcomes (a distance transform, match by
// match), whatever the number of inputs.
std::vector<std::uint8_t> nearestInputDistance(const std::vector<std::string>& inputs, int limit,
                                               RunControl& control);

struct RaiseCategoryResult {
    std::size_t inputs = 0;
    std::size_t linesRead = 0;
    std::size_t written = 0;
};

// "Subir Categoría": every line of the file of all columns (in its order,
// written as read) that lies within `distance` (1..14) of some input column.
// Lines of that file that are not 14 signs are compared character by
// character with every input, as the plain loop does. nullopt when stopped
// (nothing written). Refuses an output that is an input; throws FileError.
std::optional<RaiseCategoryResult> raiseCategory(const std::filesystem::path& input,
                                                 const std::filesystem::path& allColumns,
                                                 const std::filesystem::path& output, int distance,
                                                 RunControl& control);

// The same on lines already read, returning the lines written.
std::vector<std::string> raiseCategoryLines(const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& allColumns,
                                            int distance);

// The window's "Resultado" lines.
std::vector<std::string> raiseCategorySummary(const RaiseCategoryResult& result);

} // namespace trivenca
