#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

enum class AlgebraOperation { Union, Difference, Concatenation, Intersection, Cut, Split };

struct AlgebraSettings {
    AlgebraOperation operation = AlgebraOperation::Union;
    // Written after the 14 signs of every output line: a goal code, a sign
    // or nothing.
    std::string pleno = "21";
    // Instead of `pleno`, each row keeps the Pleno al 15 its file wrote
    // (linePlenoCode): a goal code, a sign or nothing.
    bool keepPleno = false;
    // Cut: rows from..to of file 1, counted from 1, both included.
    long long from = 1;
    long long to = 4782969;
    // Split: number of parts.
    long long parts = 1;
};

// Rows of the output files: views into the input lines (their first 14
// characters are the column). One file, or one per part when splitting.
struct AlgebraResult {
    std::vector<std::vector<std::string_view>> files;
    std::size_t count1 = 0;
    std::size_t count2 = 0;
    std::size_t finalCount = 0;
    std::size_t repeats = 0;
    bool stopped = false;
};

// Whether a text may follow the signs of an output line: a goal code ("21",
// "1M"), a sign or nothing.
bool validAlgebraPleno(std::string_view pleno);

// Empty when a split of a file of `columns` columns into `parts` parts makes
// sense (1 up to the columns, 1 for an empty file); otherwise the message
// that refuses it.
std::string splitPartsRefusal(long long parts, std::size_t columns);

// Combines the lines of two column files (only characters 1 to 14 count: two
// columns are equal when those are) by one operation, in the order of the
// plain reading: union keeps file 1 and appends each row of file 2 that file 1
// lacks (repeats inside either file stay); difference keeps the rows of file 1
// that file 2 lacks; concatenation is file 1 then file 2; intersection keeps
// the rows of file 1 that file 2 holds; cut and split work on file 1 alone.
// Every operation is linear in the rows. Throws std::invalid_argument for a
// split that splitPartsRefusal() refuses.
AlgebraResult combineColumns(const std::vector<std::string>& file1,
                             const std::vector<std::string>& file2, const AlgebraSettings& settings,
                             RunControl& control);

// Names of the part files of a split: the output without its three-letter
// extension (outputWithoutLastFour), then "_" and the part number, then
// ".txt".
std::vector<std::filesystem::path> splitPartPaths(const std::filesystem::path& output,
                                                  long long parts);

// Output lines: the first 14 characters of a row exactly as read (blanks
// included: the common reader has refused a row without 14), then the Pleno
// text, or with `keepPleno` the row's own Pleno.
std::string algebraFileBytes(const std::vector<std::string_view>& rows, const std::string& pleno,
                             bool keepPleno = false);

// Writes the result (the output file, or the part files of a split) and
// returns the summary lines of the window's "Resultado". Throws FileError.
std::vector<std::string> writeAlgebraResult(const AlgebraResult& result,
                                            const AlgebraSettings& settings,
                                            const std::filesystem::path& output);

// The whole tool on files: reads them, refuses an output that is an input
// (for a split, any part, once the input has been read and the count of
// parts checked against it), a Pleno text that is no Pleno code, combines and
// writes; a stop ends it with nothing written. Throws
// FileError (ColumnFileError for a refused input) or std::invalid_argument.
struct AlgebraRun {
    std::vector<std::string> summary;
    AlgebraResult result;
    bool stopped = false;
};
AlgebraRun runAlgebra(const std::filesystem::path& input1, const std::filesystem::path& input2,
                      const std::filesystem::path& output, const AlgebraSettings& settings,
                      RunControl& control);

// Whether an operation reads file 2.
inline bool usesSecondFile(AlgebraOperation op) {
    return op != AlgebraOperation::Cut && op != AlgebraOperation::Split;
}

} // namespace trivenca
