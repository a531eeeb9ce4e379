#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/BigArray.h"
#include "common/ColumnFile.h"
#include "common/OutcomeIndex.h"
#include "common/RunControl.h"
#include "simulation/Money.h"
#include "simulation/PrizeModel.h"

namespace trivenca {

// What the expected value needs to know; the window's controls.
struct EmSettings {
    Percents publicPercents{}; // matches 1..14 used
    Percents realPercents{};
    MoneySettings money;
    bool plusOneWinner = true;                                     // "+1 acertantes"
    std::array<bool, 5> categories{true, true, true, true, true};  // cb14..cb10
    std::array<bool, 5> distances{true, true, true, false, false}; // cbD0..cbD4
};

// The figures of one column (its result row): [0]..[4] the E.M. of 14..10
// hits, [5] the probability sum over the ticked distances, [6] its own 14
// prize, [7] unused, [8] its own 14-hit winners.
using EmRow = std::array<double, 9>;
using EmFigures = BigArray<double>;

// Columns with their figures and the statistics the score standardises by.
// The E.M. of all 3^14 columns holds millions of rows, read in ranked order
// all over memory: each column's figures sit side by side, only those the
// run was asked to keep, so that a row of eight fills one cache line.
struct EmData {
    std::vector<OutcomeIndex> columns;
    ColumnPlenos plenos; // each column's Pleno al 15 as its file wrote it
    EmFigures figures;   // `stride` per column
    std::size_t stride = 0;
    // Where element q of the row is kept among a column's figures, -1 when
    // it is not (it reads 0): [7] after a calculation, [1]..[4] beyond the
    // deepest category, [0]..[4] when only their sum is kept.
    std::array<int, 9> place{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Where the E.M. of `valueCategories` is kept, when the run kept that sum
    // instead of each category's own.
    int valuePlace = -1;
    std::array<bool, 5> valueCategories{};
    std::array<double, 3> mean{}; // of ln(row[5]), ln(C), ln(row[6])
    std::array<double, 3> sd{};   // sample standard deviations
    bool stopped = false;

    std::size_t size() const { return columns.size(); }
    // Room for `n` columns keeping the elements `kept` of each row (and the
    // sum, when `sum`), left unset for the caller to fill.
    void layout(std::size_t n, const std::vector<int>& kept, bool sum);
    double at(std::size_t q, std::size_t i) const {
        return place[q] < 0 ? 0.0 : figures[i * stride + static_cast<std::size_t>(place[q])];
    }
    // An element or the sum that is kept, to fill.
    double& cell(std::size_t q, std::size_t i) {
        return figures[i * stride + static_cast<std::size_t>(place[q])];
    }
    double& sumCell(std::size_t i) {
        return figures[i * stride + static_cast<std::size_t>(valuePlace)];
    }
    EmRow row(std::size_t i) const; // every element (a kept sum alone gives [0]..[4] as 0)
    // Adds a column with every element of its row.
    void add(OutcomeIndex column, std::string_view pleno, const EmRow& row);
    // C of the categories: the kept sum, or the elements added in order.
    // Throws std::logic_error for other categories than a kept sum's.
    double em(std::size_t i, const std::array<bool, 5>& categories) const;
};

// The prize tables of the expected value (pools in bets, winners offset 1.5
// or 0.5): public and real shares with their floor of 1 %.
PrizeModelParams emPrizeParams(const EmSettings& s);
SignShares emShares(const Percents& percents);

// How the rows are found.
enum class EmMethod {
    Automatic,     // the neighbour walk for small files, sphere sums for large ones
    NeighbourWalk, // each column visits its neighbours up to the depth
    SphereSums,    // sums over Hamming spheres for all 3^14 outcomes at once
};

// The rows of every column. `tables` are built when they hold no real
// probabilities, with only what the E.M. reads: real probabilities, prizes and
// 14-hit winners (then kept, so several files reuse them). The depth is that of the lowest ticked
// category; only 14 ticked visits no neighbour. Both methods agree to 1e-9 relative. Returns with
// `stopped` set when the run control asks to stop. Off the UI thread is fine.
// With `releaseTables` each table is freed (or used in place) as soon as the
// run has read it for the last time (tables left empty: the caller needs them
// no more), which lowers the peak of a large run. Without `keepCategories`
// only the sum of the ticked categories is kept (EmData::valuePlace), not each
// category's E.M.: enough for every output but the data file.
EmData computeExpectedValue(const EmSettings& s, std::vector<OutcomeIndex> columns,
                            ColumnPlenos plenos, PrizeTables& tables, RunControl& control,
                            EmMethod method = EmMethod::Automatic, bool releaseTables = false,
                            bool keepCategories = true);

// The score written for a column with a figure of 0 (below every other).
inline constexpr const char* kNoScoreText = "nula";

// C: the E.M. of the ticked categories.
double emValue(const EmRow& row, const std::array<bool, 5>& categories);

// Means and sample standard deviations of the three logarithms, over the
// columns where the figure is above 0.
void emStatistics(EmData& data, const std::array<bool, 5>& categories);

// Ranking, filters and output.
struct EmOutput {
    int weightProb = 58, weightEm = 32, weightPrize = 10;
    bool orderProb = true, orderEm = true, orderPrize = true;
    double emLow = 0, emHigh = 99999;
    double winnersLow = 0, winnersHigh = 99999;
    std::optional<double> minScore;         // "Puntuación Mín."
    std::optional<std::int64_t> maxColumns; // "Máxima Columnas:"
    bool positiveProbOnly = false;          // "Sólo valores de Probabilidad +"
    bool addInformation = false;            // "Añadir Información al Fichero"
    bool dataFile = false;                  // "Generar Fichero de Datos"
    std::array<bool, 5> categories{true, true, true, true, true};
    Percents realPercents{}; // for the expected number of misses
};

struct EmWritten {
    std::string bytes;     // the output file
    std::string dataBytes; // the .dce file when asked
    std::int64_t input = 0, rejected = 0, written = 0;
};

// Scores, orders (highest key first; equal keys keep the column order) and
// filters the columns into the output lines (and the data file), handed to
// the sinks a large piece at a time (`data` may be empty when out.dataFile is
// not set). Returns the counts; the bytes of EmWritten stay empty.
using ByteSink = std::function<void(std::string_view)>;
EmWritten rankAndWrite(const EmData& data, const EmOutput& out, const ByteSink& output,
                       const ByteSink& dataFile);
// The same, collecting the bytes in memory (small files).
EmWritten rankAndWrite(const EmData& data, const EmOutput& out);
// The same, streamed to the output file and, when asked, the data file, each
// replaced only when complete. Throws FileError.
EmWritten rankAndWriteFiles(const EmData& data, const EmOutput& out,
                            const std::filesystem::path& output,
                            const std::filesystem::path& dataFile);

// The Pleno of a line of the .dce file: a sign as its digit (0, 1, 2), a goal
// code as written, nothing when the column had none.
std::string plenoDataText(const std::string& code);

// The .dce file of a column file: the name with its last three characters
// replaced by "dce".
std::filesystem::path dataFilePath(const std::filesystem::path& columnFile);

// Reads .dce bytes (adds to `data`): per line the 14 sign digits, the Pleno
// (plenoDataText) and ";", then nine figures each ended by ";". Throws
// FileError on a line it cannot read.
void appendDataFile(std::string_view bytes, const std::string& name, EmData& data);

// The log lines after a write: the time stamp and the counts, then the path.
std::vector<std::string> emWriteLog(const EmWritten& w, const std::string& path);

// Output name when none was chosen: the input's folder and the weights.
std::filesystem::path emDefaultOutput(const std::filesystem::path& input, const EmOutput& out);

// Output name of joined data files when none was chosen: the folder of the
// last data file, the probability and prize weights, "F" and the lowest E.M.
// as typed with ',' written '.' ("5810F0.txt", "5810F1.5.txt").
std::filesystem::path emFilesDefaultOutput(const std::filesystem::path& dataFile,
                                           const EmOutput& out, std::string lowestEm);

// The log's time stamp "[hh:mm:ss]".
std::string logTime();

// Shortest text that reads back as the same double, with the decimal
// separator of the program; exponents as "e-05".
std::string shortestNumber(double v);

// The text formatDecimal(v, decimals) gives, made the way the large files
// make theirs.
std::string fixedNumber(double v, int decimals);

} // namespace trivenca
