/*
 * Implements two tools over columns of signs weighted by per-match sign shares. The limit tool
 * sorts columns by the product of their shares and keeps the most probable until a cumulative
 * limit or column count is reached; limitOutputPaths, limitFile and limitLog wrap it for single
 * files, folders and the log. The selection tool scores every column by summing outcome
 * probabilities at the chosen Hamming distances, sorts ascending and builds suffix totals.
 * selectBlock then picks a range of ranks, which selectionLines, scoredInputLines and
 * writeSelection emit. Rank 1 is the last element of the sorted arrays, so every rank r is read at
 * index n - r.
 */
#include "reduction/ProbabilityLimits.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include "common/ColumnFile.h"
#include "common/HammingSpheres.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/PackedColumn.h"
#include "common/ParallelFor.h"
#include "common/ValuationFile.h"
#include "reduction/ExchangeSort.h"

namespace trivenca {

namespace {

// Indexed like the inner arrays of SignProbabilities, so the message names the sign being parsed.
const char* const kSignNames[3] = {"1", "X", "2"};

// Probability of every outcome, filled over every core.
std::vector<double> outcomeProbabilities(const SignProbabilities& p) {
    // Entries past kOutcomes, if the table is larger, stay 0. Each worker writes only the indexes
    // of the range it is given.
    std::vector<double> prob(kOutcomeTableSize, 0.0);
    parallelFor(kOutcomes, [&](std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t x = b; x < e; ++x) {
            // The base-3 digits of the index, lowest first, pick the sign of matches 0, 1, 2 and
            // so on. For example, x = 5 has digits 2, 1, 0, …, giving p[0][2] * p[1][1] * p[2][0]
            // * …
            std::uint64_t v = x;
            double q = 1;
            for (int m = 0; m < kMatches; ++m) {
                q *= p[static_cast<std::size_t>(m)][v % 3];
                v /= 3;
            }
            prob[x] = q;
        }
    });
    return prob;
}

} // namespace

SignProbabilities probabilitiesFromTexts(const std::vector<std::vector<std::string>>& rows) {
    SignProbabilities p{};
    for (int m = 0; m < kMatches; ++m)
        for (int s = 0; s < 3; ++s) {
            // Missing rows or cells are checked as an empty text rather than skipped, so every one
            // of the 42 cells is validated.
            const std::string text = static_cast<std::size_t>(m) < rows.size() &&
                                             static_cast<std::size_t>(s) < rows[m].size()
                                         ? rows[m][s]
                                         : std::string{};
            // Parsing comes before the range check, so a non-number is reported as such. The value
            // is a percentage, so 25 is stored as 0.25.
            const auto v = parseDecimal(text);
            if (!v)
                throw ProbabilityError("'" + quotable(text) + "' no es un número válido (partido " +
                                       std::to_string(m + 1) + ", signo " + kSignNames[s] + ").");
            if (valuationOutOfRange(text))
                throw ProbabilityError(valuationRangeMessage(
                    "Partido " + std::to_string(m + 1) + ", signo " + kSignNames[s], "", text));
            p[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = *v / 100.0;
        }
    return p;
}

std::vector<OutcomeIndex> readProbabilityColumns(const std::filesystem::path& path,
                                                 ColumnPlenos* plenos) {
    // Lines may be two characters longer when Plenos are wanted, so readColumnLines is given the
    // length to accept.
    const auto lines = readColumnLines(path, plenos ? kMatches + 2 : kMatches);
    std::vector<OutcomeIndex> columns;
    columns.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool plain = true;
        // packColumn is called only to learn, through plain, whether the signs are all 1, X or 2.
        // Its result is discarded, and the line is encoded with encodeOutcome.
        packColumn(lines[i], &plain);
        if (!plain)
            throw ProbabilityError(pathText(path) + ": la línea " + std::to_string(i + 1) +
                                   " no es una columna de signos 1, X y 2.");
        columns.push_back(encodeOutcome(lines[i].data()));
        // Plenos are added in line order, so entry i of plenos belongs to column i.
        if (plenos) plenos->add(linePlenoCode(lines[i]));
    }
    return columns;
}

// Uses the same base-3 walk as outcomeProbabilities, for one column. A sign valued 0 makes the
// product 0.
double columnProbability(OutcomeIndex column, const SignProbabilities& p) {
    double q = 1;
    for (int m = 0; m < kMatches; ++m) {
        q *= p[static_cast<std::size_t>(m)][column % 3];
        column /= 3;
    }
    return q;
}

void refuseInputAsOutput(const std::filesystem::path& input, const std::filesystem::path& output) {
    if (sameFile(input, output))
        throw ProbabilityError("El fichero de salida no puede ser el de entrada: " +
                               pathText(output.filename()) + ".");
}

LimitResult limitByProbability(const std::vector<OutcomeIndex>& columns, const SignProbabilities& p,
                               const LimitSettings& s, RunControl& control,
                               const ColumnPlenos& plenos) {
    LimitResult r;
    r.input = static_cast<std::int64_t>(columns.size());
    control.progress("Calculando probabilidad de cada columna...", 0);
    // Works on a copy. rows records each column's input row so its Pleno can follow it through the
    // sort.
    std::vector<OutcomeIndex> order = columns;
    std::vector<std::uint32_t> rows(order.size());
    std::vector<double> prob(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        prob[i] = columnProbability(order[i], p);
        rows[i] = static_cast<std::uint32_t>(i);
    }
    // exchangeSort orders prob ascending and calls the lambda on each swap, so order and rows stay
    // aligned with prob. The emptiness guard keeps it from getting the range 0..-1.
    if (!order.empty())
        exchangeSort(
            prob, 0, static_cast<std::ptrdiff_t>(order.size()) - 1,
            [&](std::ptrdiff_t i, std::ptrdiff_t j) {
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
                std::swap(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
            });
    const double limit = s.percent / 100.0;
    // Walks from the end, which is the most probable column, toward the least probable.
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(order.size()) - 1;
    for (std::size_t seen = 0; i >= 0; --i, ++seen) {
        // Progress is reported and cancellation is polled on the first column and then every 4096
        // columns.
        if ((seen & 0xFFF) == 0) {
            control.progress("Procesando...",
                             static_cast<double>(seen) / static_cast<double>(order.size()));
            if (control.stopRequested()) {
                r.cancelled = true;
                break;
            }
        }
        const double q = prob[static_cast<std::size_t>(i)];
        // Probabilities only fall from here on, so once ln drops below minLn no later column can
        // qualify. A zero probability gives -infinity and ends the walk. Columns above maxLn are
        // skipped, not counted.
        const double ln = std::log(q);
        if (ln < s.minLn) break;
        if (ln > s.maxLn) continue;
        std::string line = columnText(decodeOutcome(order[static_cast<std::size_t>(i)])) +
                           plenos.of(rows[static_cast<std::size_t>(i)]);
        // the cumulative figure on the line is the one before this column
        if (s.reportCumulative) line += "  " + formatDecimal(r.cumulative, 8);
        r.lines.push_back(std::move(line));
        r.cumulative += q;
        ++r.written;
        // The column that pushes the total past the limit is still written. For example, with a
        // limit of 0.5 and columns of 0.3 then 0.25, both are written and cumulative is 0.55. i is
        // stepped past that column so lastLn reads the next one.
        if (r.cumulative > limit || (s.maxColumns != 0 && r.written >= s.maxColumns)) {
            --i;
            break;
        }
    }
    // The column after the last one examined; past the end of the list the
    // last one examined stands in for it.
    if (i >= 0)
        r.lastLn = std::log(prob[static_cast<std::size_t>(i)]);
    else if (!prob.empty())
        r.lastLn = std::log(prob.front());
    control.progress("", 1.0);
    return r;
}

LimitResult limitFile(const std::filesystem::path& input, const std::filesystem::path& output,
                      const SignProbabilities& p, const LimitSettings& s, RunControl& control) {
    // The check comes before any reading. The output is written even when the run was cancelled,
    // with the lines taken so far.
    refuseInputAsOutput(input, output);
    control.progress("Leyendo fichero...", 0);
    ColumnPlenos plenos;
    const auto columns = readProbabilityColumns(input, &plenos);
    LimitResult r = limitByProbability(columns, p, s, control, plenos);
    writeTextLines(output, r.lines);
    return r;
}

std::filesystem::path folderOutputPath(const std::filesystem::path& output,
                                       const std::filesystem::path& input) {
    // The output keeps its folder, because its whole path is the prefix. For example, output
    // "res.txt" and input "a/col.txt" give "rescol.txt". The input's last four characters are
    // dropped whatever they are, and a shorter name becomes empty.
    std::string prefix = output.string();
    if (prefix.size() >= 4 && prefix.compare(prefix.size() - 4, 4, ".txt") == 0)
        prefix.resize(prefix.size() - 4);
    std::string name = input.filename().string();
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return std::filesystem::path(prefix + name + ".txt");
}

std::vector<std::filesystem::path>
limitOutputPaths(const std::filesystem::path& output,
                 const std::vector<std::filesystem::path>& inputs, bool folder) {
    std::vector<std::filesystem::path> outputs;
    outputs.reserve(inputs.size());
    for (const auto& in : inputs)
        outputs.push_back(folder ? folderOutputPath(output, in) : output);
    // One full form per file, so a folder of many files is not compared pair
    // by pair; limitFile() still compares each output with its own input.
    auto fullForm = [](const std::filesystem::path& p) {
        // weakly_canonical resolves the parts that exist. If it fails, the absolute, lexically
        // normalised path is compared instead.
        std::error_code ec;
        auto full = std::filesystem::weakly_canonical(p, ec);
        return ec ? std::filesystem::absolute(p, ec).lexically_normal() : full;
    };
    // Inputs go into a set, so each output costs one lookup.
    std::set<std::filesystem::path> read;
    for (const auto& in : inputs)
        read.insert(fullForm(in));
    for (const auto& out : outputs)
        if (read.count(fullForm(out)) != 0)
            throw ProbabilityError("El fichero de salida no puede ser el de entrada: " +
                                   pathText(out.filename()) + ".");
    return outputs;
}

namespace {

// The logarithm of a probability as the log shows it: a column of
// probability 0 (a sign valued 0) has no logarithm to show, nor has a
// negative product of valuations.
std::string lnText(double ln) {
    if (std::isfinite(ln)) return formatDecimal(ln, 4);
    // The log of a negative product is NaN. +infinity comes from a product too large for a double.
    if (std::isnan(ln)) return "ninguno (probabilidad negativa)";
    return ln < 0 ? "ninguno (probabilidad 0)" : "ninguno (probabilidad demasiado grande)";
}

} // namespace

std::vector<std::string> limitLog(const LimitResult& r, const std::string& outputName) {
    if (r.cancelled) return {"Proceso cancelado"};
    // The share is a percentage, and an empty input gives 0 instead of a division by zero.
    const double share =
        r.input > 0 ? static_cast<double>(r.written) * 100.0 / static_cast<double>(r.input) : 0.0;
    return {"Datos del Proceso",
            "-----------------",
            "Columnas Iniciales: " + std::to_string(r.input),
            "Columnas Grabadas : " + std::to_string(r.written),
            "% Cols. grabadas: " + formatDecimal(share, 2),
            "",
            "Probabil. acumulada: " + formatDecimal(r.cumulative * 100.0, 4),
            "Máximo LN: " + lnText(r.lastLn),
            "Salida: " + outputName,
            "",
            "************************",
            ""};
}

ScoredColumns scoreColumns(const std::vector<OutcomeIndex>& columns, const SignProbabilities& p,
                           const ScoreDistances& distances, RunControl& control,
                           const ColumnPlenos& plenos) {
    ScoredColumns sc;
    // farthest is the highest chosen distance. With none chosen, the result is empty and not
    // marked cancelled.
    int farthest = -1;
    for (int d = 0; d < 5; ++d)
        if (distances[static_cast<std::size_t>(d)]) farthest = d;
    if (farthest < 0) return sc;
    control.progress("Calculando probabilidad individual...", 0);
    // Every outcome's probability is computed once, so each column's score is table lookups.
    std::vector<double> prob = outcomeProbabilities(p);
    if (control.stopRequested()) {
        sc.cancelled = true;
        return sc;
    }
    control.progress("Calculando la probabilidad de cada columna... ", 0.2);
    std::vector<std::vector<double>> levels;
    // levels[d][column] is read below as the sum at distance d. It is built only when a distance
    // above 0 is chosen.
    if (farthest > 0) sphereSums(prob.data(), farthest, levels);
    sc.columns = columns;
    sc.plenos = plenos;
    sc.rows.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        sc.rows[i] = static_cast<std::uint32_t>(i);
    sc.scores.assign(columns.size(), 0.0);
    // "Porcentaje procesado" moves on every 1 % of the input (every column of
    // an input under 100); the stop flag is polled as often
    const std::size_t onePercent = std::max<std::size_t>(columns.size() / 100, 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Distance 0 contributes the column's own probability. Each other chosen distance adds its
        // level.
        double score = distances[0] ? prob[columns[i]] : 0.0;
        for (int d = 1; d <= farthest; ++d)
            if (distances[static_cast<std::size_t>(d)])
                score += levels[static_cast<std::size_t>(d)][columns[i]];
        sc.scores[i] = score;
        if (i % onePercent == 0) {
            // The shown percentage is integer, for example 1234 of 5000 shows 24. The bar moves
            // from 0.5 to 0.8 over this loop.
            control.progress("Porcentaje procesado: " + std::to_string(i * 100 / columns.size()),
                             0.5 + 0.3 * static_cast<double>(i) /
                                       static_cast<double>(columns.size()));
            if (control.stopRequested()) {
                sc.cancelled = true;
                return sc;
            }
        }
    }
    control.progress("Ordenar y acumular probabilidades " + std::to_string(columns.size()), 0.8);
    // Sorts ascending by score, carrying columns and input rows with each swap.
    if (!sc.columns.empty())
        exchangeSort(sc.scores, 0, static_cast<std::ptrdiff_t>(sc.columns.size()) - 1,
                     [&](std::ptrdiff_t i, std::ptrdiff_t j) {
                         std::swap(sc.columns[static_cast<std::size_t>(i)],
                                   sc.columns[static_cast<std::size_t>(j)]);
                         std::swap(sc.rows[static_cast<std::size_t>(i)],
                                   sc.rows[static_cast<std::size_t>(j)]);
                     });
    sc.totals.assign(sc.columns.size(), 0.0);
    double running = 0;
    // Builds suffix sums from the end. For example, scores 0.1, 0.2 and 0.3 give totals 0.6, 0.5
    // and 0.3, so totals[k] is the total of ranks 1..n - k.
    for (std::size_t k = sc.columns.size(); k-- > 0;) {
        running += sc.scores[k];
        sc.totals[k] = running;
    }
    control.progress("", 1.0);
    return sc;
}

void checkSelection(std::int64_t inputCount, const SelectionSettings& s,
                    const ScoreDistances& distances) {
    // The checks run in this order: count above the input, negative count, no distance. Only the
    // first failure is reported.
    if (s.count > inputCount)
        throw ProbabilityError(
            "No puede indicar más columnas de las que tenga el fichero de Entrada.");
    if (s.count < 0) throw ProbabilityError("El número de columnas no puede ser negativo.");
    bool any = false;
    for (bool d : distances)
        any = any || d;
    if (!any)
        throw ProbabilityError(
            "Debe seleccionar por lo menos una Distancia para calcular la probabilidad");
}

SelectionBlock selectBlock(const ScoredColumns& scored, const SelectionSettings& s,
                           const AskToGrow& ask) {
    const std::int64_t n = static_cast<std::int64_t>(scored.scores.size());
    // total of the ranks first..last counted from the most probable (1)
    auto score = [&](std::int64_t rank) {
        // Rank r is read at index n - r, so rank 1 is the last, most probable column.
        return scored.scores[static_cast<std::size_t>(n - rank)];
    };
    SelectionBlock b;
    // N is capped at the number of scored columns.
    const std::int64_t count = std::min(s.count, n);
    b.first = 1;
    b.last = count;
    for (std::int64_t r = 1; r <= count; ++r)
        b.total += score(r);
    const double m = s.maxTotal;
    // When the top N already reach m, the window of N ranks slides one rank toward less probable
    // columns at a time, until the total is at most m or the list ends. For example, with scores
    // by rank 0.4, 0.3, 0.2, 0.1, N = 2 and m = 0.45: 0.7, then ranks 2–3 give 0.5, then ranks 3–4
    // give 0.3. A total exactly equal to m is kept as it is.
    if (b.total >= m) {
        // bring the total down to m, one place at a time
        while (b.total > m && b.last < n) {
            b.total += score(b.last + 1) - score(b.first);
            ++b.first;
            ++b.last;
        }
        // If the total is still above m at the end of the list, nothing is selected. The block is
        // reset to 1..0, and message keeps the lowest total reached.
        if (b.total > m) {
            b.message = "Para ese número de columnas no puede bajarse de una probabilidad de " +
                        formatDecimal(b.total, 8);
            b.first = 1;
            b.last = 0;
        }
        return b;
    }
    // When N is 0 there is no question to ask, and the block grows from rank 1.
    if (count > 0) {
        const std::string question =
            "La Probabilidad de las " + std::to_string(count) +
            " primeras columnas más probables (" + formatDecimal(b.total, 8) + ")" +
            " es menor que la indicada. ¿ Desea seleccionar más columnas en caso de que se pueda " +
            "hasta alcanzar la probabilidad de " + formatNumber(m) +
            ", o en su defecto la máxima probabilidad posible ?";
        // A missing callback or a refusal gives an empty block marked stopped.
        if (!ask || !ask(question)) {
            b.stopped = true;
            b.first = 1;
            b.last = 0;
            return b;
        }
    }
    // Adds the next rank until m is reached or every column is taken, so the final total can
    // exceed m.
    while (b.total < m && b.last < n) {
        ++b.last;
        b.total += score(b.last);
    }
    return b;
}

namespace {
// The signs of a sorted column and the Pleno its input line had.
std::string columnPleno(const ScoredColumns& sc, std::size_t k) {
    // When rows has no entry for k, only the signs are returned.
    return columnText(decodeOutcome(sc.columns[k])) +
           (k < sc.rows.size() ? sc.plenos.of(sc.rows[k]) : std::string());
}

std::string scoredLine(const ScoredColumns& sc, std::size_t k) {
    return columnPleno(sc, k) + ";" + formatDecimal(sc.scores[k], 9) + ";" +
           formatDecimal(sc.totals[k], 9);
}
} // namespace

std::vector<std::string> selectionLines(const ScoredColumns& scored, const SelectionBlock& block,
                                        bool report) {
    std::vector<std::string> lines;
    const std::int64_t n = static_cast<std::int64_t>(scored.columns.size());
    // Ranks map to index n - r, so lines come out most probable first. An empty block (first >
    // last) gives no lines.
    for (std::int64_t r = block.first; r <= block.last; ++r) {
        const auto k = static_cast<std::size_t>(n - r);
        lines.push_back(report ? scoredLine(scored, k) : columnPleno(scored, k));
    }
    return lines;
}

std::vector<std::string> scoredInputLines(const ScoredColumns& scored) {
    std::vector<std::string> lines;
    lines.reserve(scored.columns.size());
    // Goes from index n - 1 down to 0, so the most probable column comes first.
    for (std::size_t k = scored.columns.size(); k-- > 0;)
        lines.push_back(scoredLine(scored, k));
    return lines;
}

void writeSelection(const ScoredColumns& scored, const SelectionBlock& block, bool report,
                    const std::filesystem::path& output,
                    const std::filesystem::path& rewrittenInput, RunControl& control) {
    control.progress("Guardando Columnas ", 0);
    writeTextLines(output, selectionLines(scored, block, report));
    if (rewrittenInput.empty()) return;
    const std::string status = "Guardando Columnas del Fichero de Entrada con su Probabilidad";
    control.progress(status, 0);
    const std::size_t n = scored.columns.size();
    // Lines are built 65,536 at a time and encoded into one byte string, so at most one piece of
    // line strings exists at once.
    constexpr std::size_t kPiece = 1 << 16;
    std::string bytes;
    std::vector<std::string> piece;
    piece.reserve(std::min(n, kPiece));
    for (std::size_t done = 0; done < n;) {
        piece.clear();
        for (; done < n && piece.size() < kPiece; ++done)
            piece.push_back(scoredLine(scored, n - 1 - done));
        // Reserves once, sized from the first line's length plus two bytes for each of the n
        // lines. Lines of other lengths only change how close that estimate is.
        if (bytes.empty()) bytes.reserve((piece.front().size() + 2) * n);
        bytes += encodeTextLines(piece);
        control.progress(status, static_cast<double>(done) / static_cast<double>(n));
    }
    // The rewritten input is written in one atomic step after every piece is encoded. This loop
    // has no stop check.
    writeFileAtomic(rewrittenInput, bytes);
}

std::vector<std::string> selectionReport(std::int64_t inputCount, const SelectionBlock& block) {
    // The count is clamped at 0 for an empty block, while the range line still shows first and
    // last as stored, for example "1 - 0".
    return {"Número de Columnas Entrada: ",
            std::to_string(inputCount),
            "",
            "Número de Columnas Seleccionadas: ",
            std::to_string(std::max<std::int64_t>(0, block.size())),
            "",
            "Probabilidad Máxima: ",
            formatDecimal(block.total, 9),
            "",
            "Rango de selección de las Columnas",
            "de entradas después de la ordenación: ",
            std::to_string(block.first) + " - " + std::to_string(block.last)};
}

} // namespace trivenca
