/*
 * Adds a Pleno al 15 goal code to each column of a file. Input lines are split into 14 signs and
 * an optional two-character code. A valuation file provides per-match sign percentages and goal
 * shares in a two-row or four-row layout, which setPlenoNumbers checks and stores in
 * PlenoSettings. assignPleno either walks the columns from most to least probable against
 * cumulative goal shares (criterion 0) or hands out whole-number quotas per result (criterion 1).
 * copyPleno copies codes from matching input columns (criterion 2). runPleno reads the input,
 * dispatches on the criterion and writes the output file in one step, writing nothing when
 * stopped.
 */
#include "pleno/PlenoGoals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

const std::array<const char*, kGoalResults> kGoalLabels = {"0-0", "0-1", "0-2", "0-M", "1-0", "1-1",
                                                           "1-2", "1-M", "2-0", "2-1", "2-2", "2-M",
                                                           "M-0", "M-1", "M-2", "M-M"};

const char* const kPlenoValuationLinesMessage =
    "El fichero debe tener 14 filas con 3 porcentajes cada uno; y para el pleno 2 filas de 4 "
    "columnas, o 4 filas y 4 columnas";

const char* const kPlenoNeedsCodesMessage =
    "Para usar este criterio debe introducir en el fichero de entrada el pleno a goles";

// result indexes kGoalLabels directly, so it must be in 0..15. Characters 0 and 2 of the label
// drop the dash, so "0-M" becomes "0M".
std::string goalCode(int result) {
    const char* label = kGoalLabels[static_cast<std::size_t>(result)];
    return {label[0], label[2]};
}

PlenoInput plenoInputFromLines(const std::vector<std::string>& lines) {
    PlenoInput in;
    in.columns.reserve(lines.size());
    in.codes.reserve(lines.size());
    for (const auto& l : lines) {
        // Longer lines are cut to their first 14 characters, and shorter lines are kept whole.
        in.columns.push_back(l.substr(0, std::min<std::size_t>(l.size(), kMatches)));
        // Only a line of exactly 16 characters carries a code. For example, "1X21X21X21X21X1M"
        // gives the signs "1X21X21X21X21X" and the code "1M".
        in.codes.push_back(l.size() == 16 ? l.substr(14, 2) : std::string());
        if (l.size() < 16) in.withCodes = false;
    }
    return in;
}

PlenoInput readPlenoInput(const std::filesystem::path& path) {
    return plenoInputFromLines(readColumnLines(path));
}

PlenoValuationTexts readPlenoValuations(const std::filesystem::path& path) {
    const auto lines = readTextLines(path);
    const int count = static_cast<int>(lines.size());
    // 16 lines means 14 sign rows plus 2 goal rows, and 18 lines means 14 sign rows plus 4 goal
    // rows.
    if (count != 16 && count != 18) throw FileError(kPlenoValuationLinesMessage);
    const auto rows = parseValuationLines(lines, valuationLayout(count));
    PlenoValuationTexts t;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m)
        for (std::size_t s = 0; s < 3; ++s)
            t.signs[m][s] = rows[m][s];
    t.fourRows = count == 18;
    // count - kMatches is 2 or 4. In the two-row case, goal rows 2 and 3 are left as empty
    // strings.
    for (std::size_t r = 0; r < static_cast<std::size_t>(count - kMatches); ++r)
        for (std::size_t c = 0; c < 4; ++c)
            t.goals[r][c] = rows[kMatches + r][c];
    return t;
}

void setPlenoNumbers(PlenoSettings& settings, const PlenoValuationTexts& texts) {
    // the bound of every other valuation, so that no share or quota can run away
    const auto number = [](const std::string& text, const std::string& where, bool goal) {
        const auto v = parseDecimal(text);
        if (!v || !std::isfinite(*v))
            throw std::invalid_argument("'" + quotable(text) + "' no es un número válido (" +
                                        where + ").");
        const std::string field =
            std::string(1, static_cast<char>(std::toupper(where[0]))) + where.substr(1);
        if (valuationOutOfRange(text))
            throw std::invalid_argument(valuationRangeMessage(field, "", text));
        // a share below nothing would take columns from the others
        if (goal && *v < 0)
            throw std::invalid_argument(field + ": el porcentaje (" + quotable(text) +
                                        ") no puede ser negativo.");
        return *v;
    };
    // These are the names used in messages for sign indexes 0, 1 and 2.
    static const char* kSignNames[3] = {"1", "X", "2"};
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m)
        for (std::size_t s = 0; s < 3; ++s)
            settings.valuations[m][s] = number(texts.signs[m][s],
                                               "valoración del partido " + std::to_string(m + 1) +
                                                   ", signo " + kSignNames[s],
                                               false);
    settings.fourRows = texts.fourRows;
    // In two-row mode only rows 0 and 1 are parsed, so rows 2 and 3 of settings.goals keep their
    // zero default.
    const std::size_t rows = texts.fourRows ? 4 : 2;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            settings.goals[r][c] = number(texts.goals[r][c],
                                          "goles, fila " + std::to_string(r + 1) + ", columna " +
                                              std::to_string(c + 1),
                                          true);
}

// The index h*4+a follows kGoalLabels, so h=0, a=3 is "0-M". In two-row mode a share is the
// product of the home and away percentages. For example, home 0 at 50 and away 1 at 25 give 0.5 ×
// 0.25 × 100 = 12.5 for "0-1".
std::array<double, kGoalResults> goalShares(const PlenoSettings& settings) {
    std::array<double, kGoalResults> shares{};
    for (std::size_t h = 0; h < 4; ++h)
        for (std::size_t a = 0; a < 4; ++a)
            shares[h * 4 + a] =
                settings.fourRows ? settings.goals[h][a]
                                  : settings.goals[0][h] / 100 * (settings.goals[1][a] / 100) * 100;
    return shares;
}

double columnProbability(std::string_view column, const PlenoSettings& settings) {
    double p = 1;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        // Positions past the end of a short column read as ' ', which falls through to sign index
        // 2.
        const char c = m < column.size() ? column[m] : ' ';
        const std::size_t s = c == kHome ? 0 : (c == kDraw ? 1 : 2);
        double v = settings.valuations[m][s] / 100;
        // A zero, negative or NaN valuation becomes 0.01, so a single bad value cannot zero the
        // whole product. For example, a column with every valuation at 50 has probability 0.5^14 ≈
        // 0.000061.
        if (!(v > 0)) v = 0.01;
        p *= v;
    }
    return p;
}

namespace {

// Column positions from the most probable to the least; equal
// probabilities keep their file order.
std::vector<std::size_t> byProbability(const PlenoInput& input, const PlenoSettings& settings) {
    std::vector<double> prob(input.columns.size());
    for (std::size_t i = 0; i < prob.size(); ++i)
        prob[i] = columnProbability(input.columns[i], settings);
    std::vector<std::size_t> order(prob.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices by descending probability leaves the input untouched. stable_sort keeps file
    // order among equal probabilities.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return prob[a] > prob[b]; });
    return order;
}

// Results in ascending order of a value; equal values keep the fixed order.
template <class V> std::vector<int> ascending(const std::array<V, kGoalResults>& values) {
    std::vector<int> order(kGoalResults);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
    });
    return order;
}

std::vector<std::string> countLines(const PlenoResult& r, std::size_t n) {
    std::vector<std::string> memo = {"Total Cols: " + std::to_string(n), "",
                                     "Número Columnas:", ""};
    std::vector<int> order(kGoalResults);
    std::iota(order.begin(), order.end(), 0);
    // by count from the highest down, equal counts by label from the highest
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ca = r.counts[static_cast<std::size_t>(a)];
        const auto cb = r.counts[static_cast<std::size_t>(b)];
        // The comparator is a total order, so the listing is the same on every run. For example,
        // equal counts for "0-0" and "M-M" list "M-M" first.
        return ca != cb ? ca > cb : a > b;
    });
    for (int q : order)
        memo.push_back(std::string(kGoalLabels[static_cast<std::size_t>(q)]) + ": " +
                       std::to_string(r.counts[static_cast<std::size_t>(q)]));
    return memo;
}

} // namespace

PlenoResult assignPleno(const PlenoInput& input, const PlenoSettings& settings,
                        RunControl& control) {
    // A stopped run returns a fresh result, so the lines already built are discarded and runPleno
    // writes nothing.
    const auto stoppedResult = [] {
        PlenoResult stopped;
        stopped.stopped = true;
        return stopped;
    };
    PlenoResult r;
    const std::size_t n = input.columns.size();
    const auto shares = goalShares(settings);
    // Each write appends the column's signs plus the two-character code and counts the result.
    const auto write = [&](std::size_t column, int result) {
        r.lines.push_back(input.columns[column] + goalCode(result));
        ++r.counts[static_cast<std::size_t>(result)];
    };
    if (settings.criterion == PlenoCriterion::CumulativeProbability) {
        control.progress("Calculando probabilidad de cada columna y ordenando...", 0);
        const auto columns = byProbability(input, settings);
        control.progress("Ordenando Goles...", 0.5);
        const auto order = ascending(shares);
        r.memo1 = {"Total Cols: " + std::to_string(n), "", "Porcentajes:", ""};
        // Walking the ascending order backwards lists shares from the largest down.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            r.memo1.push_back(std::string(kGoalLabels[static_cast<std::size_t>(*it)]) + ": " +
                              formatGeneral(shares[static_cast<std::size_t>(*it)]));
        // each position holds its share and every larger one
        std::array<double, kGoalResults> cumulative{};
        double sum = 0;
        // cumulative[pos] sums the shares of order[pos..15] as fractions. It grows from
        // cumulative[15], the largest share, to cumulative[0], the total of all shares.
        for (int pos = kGoalResults - 1; pos >= 0; --pos) {
            sum += shares[static_cast<std::size_t>(order[static_cast<std::size_t>(pos)])] / 100;
            cumulative[static_cast<std::size_t>(pos)] = sum;
        }
        control.progress("Recorriendo columnas y asignando Pleno...", 0.7);
        // s is the running total of the probabilities of the columns seen so far, most probable
        // first.
        double s = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // The stop flag is polled on every 4096th column, starting with the first.
            if ((k & 0xFFF) == 0 && control.stopRequested()) return stoppedResult();
            const std::size_t c = columns[k];
            s += columnProbability(input.columns[c], settings);
            // This picks the highest position whose cumulative value still exceeds s. For example,
            // with the two largest shares at 40% and 30%, columns get order[15] while s < 0.4,
            // then order[14] while s < 0.7.
            int pos = kGoalResults - 1;
            while (pos >= 0 && !(cumulative[static_cast<std::size_t>(pos)] > s))
                --pos;
            // Once s reaches the total of all shares, no position qualifies and the result with
            // the smallest share, order[0], is used.
            write(c, order[static_cast<std::size_t>(pos < 0 ? 0 : pos)]);
        }
        r.memo2 = countLines(r, n);
        return r;
    }
    // by number of columns
    control.progress("Calculando número de columnas a aplicar cada resultado del pleno...", 0);
    std::array<long long, kGoalResults> quota{};
    std::array<double, kGoalResults> rest{};
    long long given = 0;
    for (std::size_t q = 0; q < static_cast<std::size_t>(kGoalResults); ++q) {
        // no result can take more than every column; beyond that the figure
        // would not even fit the count
        const double v = std::min(static_cast<double>(n) * shares[q] / 100, static_cast<double>(n));
        // Each quota starts as the whole part and keeps the fraction as its remainder. For
        // example, n=1000 and a share of 12.345 give v=123.45, quota 123 and rest 0.45.
        quota[q] = static_cast<long long>(std::trunc(v));
        rest[q] = v - std::trunc(v);
        given += quota[q];
    }
    control.progress("Asignando restos...", 0.2);
    // thresholds 0.99, 0.98, ... 0.01, each taking the results in the fixed
    // order; at 0 every remainder qualifies, the first result first, so
    // "0-0" takes what is still missing
    const auto columnCount = static_cast<long long>(n);
    for (int step = 0; step < 99 && given < columnCount; ++step) {
        const double threshold = static_cast<double>(99 - step) / 100;
        for (std::size_t q = 0; q < static_cast<std::size_t>(kGoalResults) && given < columnCount;
             ++q) {
            // The 1e-9 tolerance lets a remainder a rounding error below a threshold still
            // qualify. Clearing the rest after an increment lets each result gain at most one
            // column here.
            if (rest[q] < threshold - 1e-9) continue;
            ++quota[q];
            rest[q] = 0;
            ++given;
        }
    }
    if (given < columnCount) quota[0] += columnCount - given;
    control.progress("Ordenando Goles...", 0.4);
    // Results are sorted by quota ascending, with equal quotas kept in the fixed label order.
    const auto order = ascending(quota);
    r.memo1 = {"Número de columnas a tratar: " + std::to_string(n), "",
               "Resultado y número Columnas:"};
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        r.memo1.push_back(std::string(kGoalLabels[static_cast<std::size_t>(*it)]) + ": " +
                          std::to_string(quota[static_cast<std::size_t>(*it)]));
    r.memo1.emplace_back();
    r.memo1.emplace_back("Que corresponden a estos porcentajes:");
    for (std::size_t h = 0; h < 4; ++h) {
        std::string line;
        for (std::size_t a = 0; a < 4; ++a) {
            // Shares are rounded to two decimals and left-padded with '0' to at least 5
            // characters, so a value formatted as "6.25" shows as "06.25".
            std::string v = formatDecimal(std::round(shares[h * 4 + a] * 100) / 100, 2);
            if (v.size() < 5) v.insert(0, 5 - v.size(), '0');
            line += std::string(a ? " " : "") + kGoalLabels[h * 4 + a] + ":" + v;
        }
        r.memo1.push_back(line);
    }
    control.progress("Recorriendo columnas y grabando", 0.6);
    std::vector<std::size_t> columns;
    if (settings.sortColumns) {
        columns = byProbability(input, settings);
    } else {
        columns.resize(n);
        std::iota(columns.begin(), columns.end(), std::size_t{0});
    }
    std::array<long long, kGoalResults> left{};
    // left is indexed by position in the ascending quota order, not by result.
    for (std::size_t pos = 0; pos < static_cast<std::size_t>(kGoalResults); ++pos)
        left[pos] = quota[static_cast<std::size_t>(order[pos])];
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if ((k & 0xFFF) == 0 && control.stopRequested()) return stoppedResult();
        const std::size_t c = columns[k];
        int pos = -1;
        // Reverse order takes the lowest position that still has quota (the smallest quota).
        // Otherwise the highest position is taken (the largest quota). A result keeps being used
        // until its quota runs out, so consecutive columns get the same code in blocks.
        if (settings.leastLikelyFirst) {
            for (int p = 0; p < kGoalResults && pos < 0; ++p)
                if (left[static_cast<std::size_t>(p)] > 0) pos = p;
        } else {
            for (int p = kGoalResults - 1; p >= 0 && pos < 0; --p)
                if (left[static_cast<std::size_t>(p)] > 0) pos = p;
        }
        if (pos < 0) break; // quotas add up to n, so never
        --left[static_cast<std::size_t>(pos)];
        write(c, order[static_cast<std::size_t>(pos)]);
    }
    r.memo2 = countLines(r, n);
    return r;
}

PlenoResult copyPleno(const PlenoInput& input, const std::vector<std::string>& outputLines) {
    if (!input.withCodes) throw std::invalid_argument(kPlenoNeedsCodesMessage);
    std::unordered_map<std::string, std::size_t> first;
    // emplace does not overwrite an existing key, so repeated signs map to the first input column
    // that has them.
    for (std::size_t i = 0; i < input.columns.size(); ++i)
        first.emplace(input.columns[i], i);
    PlenoResult r;
    r.lines.reserve(outputLines.size());
    for (const auto& line : outputLines) {
        // The lookup uses only the first 14 characters of the output line. A matching line is
        // rewritten as those signs plus the input's code, so anything after them is replaced.
        const std::string signs = line.substr(0, std::min<std::size_t>(line.size(), kMatches));
        const auto it = first.find(signs);
        if (it == first.end()) {
            // Unmatched lines go to the output unchanged and are listed with a running number,
            // each followed by a blank line.
            ++r.notFound;
            r.lines.push_back(line);
            r.memo1.push_back("No encontrada " + std::to_string(r.notFound) + ": " + line);
            r.memo1.emplace_back();
            continue;
        }
        r.lines.push_back(signs + input.codes[it->second]);
    }
    r.memo2 = {"Total Cols: " + std::to_string(outputLines.size()),
               "No encontradas: " + std::to_string(r.notFound)};
    return r;
}

PlenoResult runPleno(const std::filesystem::path& input, const std::filesystem::path& output,
                     const PlenoSettings& settings, RunControl& control) {
    refuseOutputOverInput(output, {input});
    control.progress("Leyendo fichero...", 0);
    const auto in = readPlenoInput(input);
    control.progress(std::to_string(in.columns.size()) + " columnas leídas.", 0);
    PlenoResult r;
    if (settings.criterion == PlenoCriterion::CopyFromInput) {
        // Checking here fails before the output file is read, in addition to copyPleno's own
        // check.
        if (!in.withCodes) throw std::invalid_argument(kPlenoNeedsCodesMessage);
        // For criterion 2 the existing output file supplies the columns to update, and it is then
        // overwritten with the result.
        r = copyPleno(in, readColumnLines(output));
    } else {
        r = assignPleno(in, settings, control);
        // A stopped run returns before writeFileAtomic, so the output file is left as it was.
        if (r.stopped) return r;
    }
    writeFileAtomic(output, joinLines(r.lines));
    control.progress("proceso finalizado", 1);
    return r;
}

} // namespace trivenca
