#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "common/Sign.h"

namespace trivenca {

// The 16 goal results of the Pleno al 15 in their fixed order, home goals
// first: "0-0", "0-1", ..., "M-M".
inline constexpr int kGoalResults = 16;
extern const std::array<const char*, kGoalResults> kGoalLabels;

// The two goal characters written for a result ("0M" for "0-M").
std::string goalCode(int result);

// The columns of the input: their 14 signs and, for lines of exactly 16
// characters, the goal code in characters 15 and 16. `withCodes` is false as
// soon as one line is shorter than 16 characters.
struct PlenoInput {
    std::vector<std::string> columns;
    std::vector<std::string> codes;
    bool withCodes = true;
};
PlenoInput plenoInputFromLines(const std::vector<std::string>& lines);
PlenoInput readPlenoInput(const std::filesystem::path& path);

// A valuation file of the tool as texts: 14 lines of the 1, X, 2 percentages,
// then two goal rows (16 lines: home goals 0, 1, 2, M; away goals) or four
// (18 lines: row = home goals, column = away goals). Throws FileError with
// the tool's message for any other line count.
struct PlenoValuationTexts {
    std::array<std::array<std::string, 3>, kMatches> signs;
    bool fourRows = false;
    std::array<std::array<std::string, 4>, 4> goals;
};
PlenoValuationTexts readPlenoValuations(const std::filesystem::path& path);
extern const char* const kPlenoValuationLinesMessage;

enum class PlenoCriterion { CumulativeProbability = 0, ColumnCount = 1, CopyFromInput = 2 };

struct PlenoSettings {
    PlenoCriterion criterion = PlenoCriterion::CumulativeProbability;
    // Criterion 1: take the columns from the most probable down (else in
    // file order), and hand the results out from the largest quota down
    // (else from the smallest up).
    bool sortColumns = true;
    bool leastLikelyFirst = false;
    // Percentages of '1', 'X', '2' per match.
    std::array<std::array<double, 3>, kMatches> valuations{};
    bool fourRows = false;
    // Two-row mode: row 0 home goals, row 1 away goals. Four-row mode: the
    // share of every result, row = home goals.
    std::array<std::array<double, 4>, 4> goals{};
};

// The numbers of the texts of the window's edits; an empty or non-numeric
// value, one beyond the bound of every valuation (kMaxValuation) and a
// negative goal share are refused with std::invalid_argument naming the field.
void setPlenoNumbers(PlenoSettings& settings, const PlenoValuationTexts& texts);

// Share in percent of each result.
std::array<double, kGoalResults> goalShares(const PlenoSettings& settings);

// Probability of a column: the product over its matches of the valuation of
// its sign / 100 (anything but '1' and 'X' read as '2'; values not above 0
// as 0.01).
double columnProbability(std::string_view column, const PlenoSettings& settings);

struct PlenoResult {
    std::vector<std::string> lines; // the output file's lines
    std::vector<std::string> memo1, memo2;
    std::array<long long, kGoalResults> counts{};
    std::size_t notFound = 0;
    bool stopped = false; // the stop flag ended the work: nothing was written
};

// Criteria 0 and 1 on the input's columns; polls the stop flag.
PlenoResult assignPleno(const PlenoInput& input, const PlenoSettings& settings,
                        RunControl& control);

// Criterion 2: each line of an existing file of columns takes the goal code
// of the first input column with its 14 signs; lines without one stay as they
// are and are listed. Throws std::invalid_argument when the input carries no
// goal codes.
PlenoResult copyPleno(const PlenoInput& input, const std::vector<std::string>& outputLines);
extern const char* const kPlenoNeedsCodesMessage;

// The tool on files: reads the input (and, for criterion 2, the output),
// refuses an output that is the input, computes and writes (nothing when
// stopped). Throws FileError or std::invalid_argument.
PlenoResult runPleno(const std::filesystem::path& input, const std::filesystem::path& output,
                     const PlenoSettings& settings, RunControl& control);

} // namespace trivenca
