#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ColumnFile.h"
#include "common/OutcomeIndex.h"
#include "common/RunControl.h"
#include "common/TextFile.h"

namespace trivenca {

// Share of '1', 'X' and '2' in each match, as fractions of one.
using SignProbabilities = std::array<std::array<double, 3>, kMatches>;

// A fault of the settings or of the input that stops a probability tool
// before it writes anything; what() is the message to show.
class ProbabilityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The typed valuations (percentages, rows 1..14 of '1', 'X', '2') as
// fractions. A text that is not a number throws ProbabilityError naming the
// match and the sign.
SignProbabilities probabilitiesFromTexts(const std::vector<std::vector<std::string>>& rows);

// The columns of a column file as outcome indexes. A line whose first 14
// characters are not all '1', 'X' or '2' has no probability, so it refuses
// the file (ProbabilityError naming the line). Throws FileError when the
// file cannot be read. With `plenos`, each line's Pleno al 15 as written
// (linePlenoCode), which the outputs keep.
std::vector<OutcomeIndex> readProbabilityColumns(const std::filesystem::path& path,
                                                 ColumnPlenos* plenos = nullptr);

// Product of the shares of the column's signs.
double columnProbability(OutcomeIndex column, const SignProbabilities& p);

// Refuses an output that is the input itself (same file, whatever the
// spelling of the path): writing it would destroy the columns being read.
void refuseInputAsOutput(const std::filesystem::path& input, const std::filesystem::path& output);

// ---- Limits by probability ----

struct LimitSettings {
    double percent = 90;         // cumulative probability limit, 1..100
    std::int64_t maxColumns = 0; // 0: no limit
    double minLn = -3000, maxLn = 0;
    bool reportCumulative = false; // "Informar en fichero probabilidad acumulada"
};

struct LimitResult {
    std::vector<std::string> lines; // the output file
    std::int64_t input = 0, written = 0;
    double cumulative = 0;
    double lastLn = 0; // ln of the column after the last one examined
    bool cancelled = false;
};

// Orders the columns by probability (the exchange sort, ascending) and takes
// them from the most probable down: it stops below the ln range, skips a
// column above it, and stops once the cumulative probability exceeds the
// limit or the count reaches the maximum. Each line keeps its column's Pleno.
LimitResult limitByProbability(const std::vector<OutcomeIndex>& columns, const SignProbabilities& p,
                               const LimitSettings& s, RunControl& control,
                               const ColumnPlenos& plenos = {});

// Reads `input`, limits it and writes `output` atomically (also when
// cancelled, with the columns taken so far). Throws FileError,
// ProbabilityError.
LimitResult limitFile(const std::filesystem::path& input, const std::filesystem::path& output,
                      const SignProbabilities& p, const LimitSettings& s, RunControl& control);

// Output of one input of a folder run: the output without ".txt" as a prefix,
// then the input's name without its last four characters, then ".txt".
std::filesystem::path folderOutputPath(const std::filesystem::path& output,
                                       const std::filesystem::path& input);

// The outputs of a run over `inputs`, one for each: `output` itself for a
// single file, else folderOutputPath() of each input. Refuses, before any
// file is written, an output that is any of the inputs (ProbabilityError):
// it would be replaced before it is read.
std::vector<std::filesystem::path>
limitOutputPaths(const std::filesystem::path& output,
                 const std::vector<std::filesystem::path>& inputs, bool folder);

// The log of one file.
std::vector<std::string> limitLog(const LimitResult& r, const std::string& outputName);

// ---- Selection by probability of the results hit ----

// The columns ordered by score (ascending, as the exchange sort leaves them)
// with their running totals from the most probable down.
struct ScoredColumns {
    std::vector<OutcomeIndex> columns; // ascending by score
    std::vector<double> scores;
    std::vector<double> totals;      // totals[i]: sum of scores[i..n-1]
    std::vector<std::uint32_t> rows; // the input row of each column
    ColumnPlenos plenos;             // of the input rows, written after the signs
    bool cancelled = false;
};

// Distances 0..4 whose results are added to a column's score.
using ScoreDistances = std::array<bool, 5>;

// Score of a column: the probability of every result at each chosen distance
// from it. The per-result probabilities are summed over Hamming spheres for
// all outcomes at once, so large files cost the same as small ones.
ScoredColumns scoreColumns(const std::vector<OutcomeIndex>& columns, const SignProbabilities& p,
                           const ScoreDistances& distances, RunControl& control,
                           const ColumnPlenos& plenos = {});

struct SelectionSettings {
    std::int64_t count = 0; // N, 0 when blank
    double maxTotal = 0;    // m
};

struct SelectionBlock {
    // Ranks counted from the most probable (1); first > last when empty.
    std::int64_t first = 1, last = 0;
    double total = 0;
    bool stopped = false; // the player declined to grow the block
    std::string message;  // why nothing was selected, when so
    std::int64_t size() const { return last - first + 1; }
};

// The question asked when the N most probable columns stay below m; true to
// grow the block up to m.
using AskToGrow = std::function<bool(const std::string& question)>;

// Checks of "Confirmar" before any work: N within the input, some distance.
// Throws ProbabilityError with the message to show.
void checkSelection(std::int64_t inputCount, const SelectionSettings& s,
                    const ScoreDistances& distances);

// Picks the block of N consecutive columns (from the most probable) whose
// total is brought down to m, or grows it up to m when the top N fall short.
SelectionBlock selectBlock(const ScoredColumns& scored, const SelectionSettings& s,
                           const AskToGrow& ask);

// Output lines of the block, most probable first; with `report`, each
// followed by ";" score ";" running total.
std::vector<std::string> selectionLines(const ScoredColumns& scored, const SelectionBlock& block,
                                        bool report);
// Every column, most probable first, with its score (rewriting the input).
std::vector<std::string> scoredInputLines(const ScoredColumns& scored);

// Writes the block to `output` (progress "Guardando Columnas ") and, when
// `rewrittenInput` is not empty, every column with its score to that file,
// most probable first (progress "Guardando Columnas del Fichero de Entrada
// con su Probabilidad" with the share done). Each file is replaced
// atomically; the rewritten input is encoded piece by piece, so the 4,782,969
// lines are never held as separate strings. Takes seconds on a full list:
// run it off the UI thread. Throws FileError.
void writeSelection(const ScoredColumns& scored, const SelectionBlock& block, bool report,
                    const std::filesystem::path& output,
                    const std::filesystem::path& rewrittenInput, RunControl& control);

// The report of the memo.
std::vector<std::string> selectionReport(std::int64_t inputCount, const SelectionBlock& block);

} // namespace trivenca
