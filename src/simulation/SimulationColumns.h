#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ColumnFile.h"
#include "common/OutcomeIndex.h"

namespace trivenca {

// A character in matches 1..14 of a column line that is not a sign; it is
// read as "1".
struct SignFault {
    std::int64_t line = 0; // from 1
    int position = 0;      // 1..14
    char character = 0;
};

// The columns of a column file as the simulators and the E.M. read them, by
// the common rule of column files (forEachColumnLine: a line shorter than 14
// signs refuses the file naming it, blank lines at the end are dropped):
// characters 1..14 of each line ('1', 'X', '2'; anything else counts as '1'
// and is reported as a fault); the Pleno al 15 of each line as written
// (linePlenoCode), which the E.M. writes back; and the simulators' Pleno
// sign, the 15th character of the last line when that line is exactly 15
// characters long, else '1' (digit 0).
struct SimulationColumns {
    std::vector<OutcomeIndex> indexes;
    ColumnPlenos plenos;
    int plenoDigit = 0;
    std::vector<SignFault> faults; // at most kMaxFaults are kept
    std::int64_t faultCount = 0;
    static constexpr std::size_t kMaxFaults = 100;
};

// Parses the bytes of a file named `name` (for the refusal). Fast enough for
// the 4,782,969 lines of a full development. Throws ColumnFileError.
SimulationColumns parseSimulationColumns(std::string_view bytes,
                                         const std::string& name = "de columnas");

// Reads a file. Throws FileError (ColumnFileError for a refused file).
SimulationColumns readSimulationColumns(const std::filesystem::path& path);

// The message for one fault, in the program's words.
std::string signFaultMessage(const SignFault& fault);

// 14 signs of an index.
std::string columnSigns(OutcomeIndex index);

} // namespace trivenca
