/*
 * Reads lines of 14 signs followed by three tab-separated figures (E.M., probability, deviation)
 * into parallel vectors, then picks columns greedily: a candidate must keep its distance to every
 * accepted column inside the band of the stage reached. Within a block of candidates whose
 * probability stays within a percentage of the block opener's, it keeps the least deviation or the
 * highest E.M. runSmartDifferences repeats the pick for every variation and, optionally, every
 * distance pattern line, writing each run's signs to a file and adding log lines. With automatic
 * adjustment, AdjustCounters builds the pattern lines, moving one point to a lower distance after
 * each run that comes up short.
 */
#include "reduction/SmartDifferences.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "common/AtomicFileWriter.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/PackedColumn.h"
#include "common/Sign.h"
#include "common/TextFile.h"

namespace trivenca {

namespace {

// Local wall-clock time as HH:MM:SS, the log stamp used when runSmartDifferences gets no clock.
std::string timeOfDay() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
    return buf;
}

// Nearest whole number, halves to the even neighbour.
std::int64_t nearestEven(double v) {
    // Examples: 2.5 gives 2 (floor 2 is even), 3.5 gives 4, 2.6 gives 3, and -2.5 gives -2 because
    // floor -3 is odd and is stepped up.
    const double f = std::floor(v);
    const double diff = v - f;
    std::int64_t r = static_cast<std::int64_t>(f);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
    return r;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A figure as the expected-value tool writes it: a decimal comma or point,
// and the shortest form may carry an exponent ("1,5e-05").
std::optional<double> figure(std::string_view text) {
    // Commas become points, so "1,5e-05" reads as 1.5e-05. The whole trimmed text must be
    // consumed, and infinities and NaN are refused.
    std::string t = trimmed(text);
    for (char& c : t)
        if (c == ',') c = '.';
    if (t.empty() || t.front() == '+') return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

// Errors name the line as i + 1, so the first line is "La línea 1".
SmartInput parseSmartInput(const std::vector<std::string>& lines) {
    SmartInput in;
    const std::size_t n = lines.size();
    in.packed.reserve(n);
    in.signs.reserve(n);
    in.em.reserve(n);
    in.probability.reserve(n);
    in.deviation.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        auto fault = [&](const std::string& why) {
            return SmartError("La línea " + std::to_string(i + 1) + " " + why);
        };
        // plain enters as false for a line shorter than kMatches. The line is refused whenever it
        // comes back false.
        bool plain = line.size() >= kMatches;
        const std::uint32_t packed = packColumn(line, &plain);
        if (!plain) throw fault("no empieza con 14 signos 1, X y 2.");
        // The tab is searched for from position kMatches, so the figures begin after the first tab
        // that follows the 14 signs.
        const std::size_t tab = line.find('\t', kMatches);
        if (tab == std::string::npos)
            throw fault("no trae la E.M., la probabilidad y la desviación.");
        std::array<double, 3> v{};
        std::size_t from = tab + 1;
        // The first two figures must end in a tab. The third ends at the next tab or at the end of
        // the line, so anything after a fourth tab is ignored.
        for (int k = 0; k < 3; ++k) {
            std::size_t end = line.find('\t', from);
            if (end == std::string::npos) {
                if (k < 2) throw fault("no trae la E.M., la probabilidad y la desviación.");
                end = line.size();
            }
            const auto value = figure(std::string_view(line).substr(from, end - from));
            if (!value || !std::isfinite(*value))
                throw fault("tiene un valor que no es un número: '" +
                            line.substr(from, end - from) + "'.");
            v[static_cast<std::size_t>(k)] = *value;
            from = end + 1;
        }
        // All five vectors grow together, so one index names the same column in each of them.
        in.packed.push_back(packed);
        in.signs.push_back(line.substr(0, kMatches));
        in.em.push_back(v[0]);
        in.probability.push_back(v[1]);
        in.deviation.push_back(v[2]);
    }
    return in;
}

// A parse error is thrown again with the file name in front; read failures from readColumnLines
// pass through unchanged.
SmartInput readSmartInput(const std::filesystem::path& path) {
    try {
        return parseSmartInput(readColumnLines(path));
    } catch (const SmartError& e) {
        throw SmartError(pathText(path.filename()) + ": " + e.what());
    }
}

// The first column is accepted without any band check and counts towards run.wanted. An empty
// input gives an empty selection.
SmartSelection selectSmart(const SmartInput& in, const SmartRun& run) {
    SmartSelection sel;
    const std::size_t n = in.size();
    if (n == 0) return sel;
    sel.accepted.push_back(0);
    const std::int64_t s1 = run.sizes[0], s12 = s1 + run.sizes[1], s123 = s12 + run.sizes[2];
    std::vector<std::uint32_t> accepted{in.packed[0]};
    auto passes = [&](std::size_t k) {
        const auto a = static_cast<std::int64_t>(accepted.size());
        // The stage follows the accepted count. With sizes {10,20,30}, counts 0–9 use stage 0,
        // 10–29 stage 1, 30–59 stage 2, and anything after uses stage 3, so minimum and maximum
        // need four entries.
        const int stage = a < s1 ? 0 : a < s12 ? 1 : a < s123 ? 2 : 3;
        const int lo = run.minimum[static_cast<std::size_t>(stage)];
        const int hi = run.maximum[static_cast<std::size_t>(stage)];
        for (std::uint32_t c : accepted) {
            const int d = packedDistance(in.packed[k], c);
            if (d < lo || d > hi) return false;
        }
        return true;
    };
    std::vector<std::size_t> block;
    for (std::size_t i = 1; i < n && static_cast<std::int64_t>(accepted.size()) < run.wanted; ++i) {
        if (!passes(i)) continue;
        // One-based position of the latest block opener, even when another member of its block is
        // the one kept.
        sel.maxPosition = i + 1;
        const double x = in.probability[i];
        // With probability 0.02 and variation 10, the threshold is 0.018. The block grows while
        // later probabilities stay at or above it, and it stops at the first one below.
        const double threshold = x - x * run.variation / 100.0;
        block.assign(1, i);
        // the last column of the file never joins a block another one opened
        for (std::size_t j = i + 1; j + 1 < n; ++j) {
            if (in.probability[j] < threshold) break;
            if (passes(j)) block.push_back(j);
        }
        std::size_t chosen = block.front();
        // The least deviation starts from 100 and the highest E.M. from 0, so a block whose values
        // all miss that start keeps its opener. Ties keep the earlier column.
        if (run.leastDeviation) {
            double best = 100;
            for (std::size_t k : block)
                if (in.deviation[k] < best) {
                    best = in.deviation[k];
                    chosen = k;
                }
        } else {
            double best = 0;
            for (std::size_t k : block)
                if (in.em[k] > best) {
                    best = in.em[k];
                    chosen = k;
                }
        }
        // Counts the picks where a later block member replaced the opener. The walk then resumes
        // at i + 1, not after the chosen column.
        if (chosen != block.front()) ++sel.orderChanges;
        sel.accepted.push_back(chosen);
        accepted.push_back(in.packed[chosen]);
    }
    return sel;
}

// Accepts an optional label before ':' and then exactly four items "P%Dd", where P has one to
// three digits and d is one digit from 1 to 9. "A:25%D3;25%D4;40%D5;10%D7" gives label A, percents
// {25,25,40,10} and distances {3,4,5,7}. Only blanks may follow a final ';'.
std::optional<DistancePattern> parsePattern(std::string_view line) {
    DistancePattern p;
    std::string text = trimmed(line);
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        p.label = text.substr(0, colon);
        text = text.substr(colon + 1);
    }
    std::size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) {
            if (k < 3) return std::nullopt;
            end = text.size();
        }
        const std::string item = trimmed(std::string_view(text).substr(pos, end - pos));
        const auto mark = item.find("%D");
        // mark > 3 allows at most three percent digits, and the size test leaves exactly one
        // distance digit after "%D".
        if (mark == std::string::npos || mark == 0 || mark > 3 || item.size() != mark + 3)
            return std::nullopt;
        for (std::size_t c = 0; c < mark; ++c)
            if (!isDigit(item[c])) return std::nullopt;
        const char d = item[mark + 2];
        if (d < '1' || d > '9') return std::nullopt;
        p.percent[static_cast<std::size_t>(k)] = std::stoi(item.substr(0, mark));
        p.distance[static_cast<std::size_t>(k)] = d - '0';
        pos = end + 1;
    }
    if (pos < text.size() && !trimmed(std::string_view(text).substr(pos)).empty())
        return std::nullopt;
    return p;
}

// With wanted 30 and percents 25,25,40,10: 7.5→8, 7.5→8, 12, 3, which sums to 31, so the last
// stage drops to 2. Percents need not add to 100, and the last stage absorbs the difference.
std::array<std::int64_t, 4> patternSizes(const DistancePattern& p, std::int64_t wanted) {
    std::array<std::int64_t, 4> s{};
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        s[k] = nearestEven(static_cast<double>(p.percent[k]) * static_cast<double>(wanted) / 100.0);
        sum += s[k];
    }
    if (sum != wanted) s[3] += wanted - sum;
    return s;
}

AdjustCounters::AdjustCounters(int startDistance) {
    // A start distance outside 2–9 puts 100 nowhere.
    if (startDistance >= 2 && startDistance <= 9) c[static_cast<std::size_t>(startDistance)] = 100;
}

// Takes as top h the highest distance from 9 down to 5 that holds a count, else 4 if c[4] holds
// one, and writes the four distances h-3..h. A start of 7 gives "0%D4;0%D5;0%D6;100%D7;". A start
// of 2 or 3 gives an empty line.
std::string AdjustCounters::pattern() const {
    int h = 0;
    for (int d = 9; d >= 5 && h == 0; --d)
        if (c[static_cast<std::size_t>(d)] >= 1) h = d;
    if (h == 0) {
        if (c[4] > 0)
            h = 4;
        else
            return {};
    }
    std::string line;
    for (int d = h - 3; d <= h; ++d)
        line += std::to_string(c[static_cast<std::size_t>(d)]) + "%D" + std::to_string(d) + ";";
    return line;
}

// Moves one point from the highest distance holding one to the next lower one. From 100 at 7 this
// gives 99 at 7 and 1 at 6.
void AdjustCounters::shift() {
    for (int d = 9; d >= 2; --d)
        if (c[static_cast<std::size_t>(d)] >= 1) {
            --c[static_cast<std::size_t>(d)];
            ++c[static_cast<std::size_t>(d) - 1];
            return;
        }
}

// The variation is only checked to read as a decimal, and only in manual mode. The column count
// must be an integer of at least 1.
void checkSmartSettings(const SmartSettings& s) {
    const auto w = parseInteger(s.columnsText);
    if (trimmed(s.columnsText).empty() || !w || *w < 1)
        throw SmartError("Indique número de columnas que desea.");
    if (!s.automatic && !parseDecimal(s.variationText))
        throw SmartError("El Bloque de Columnas será entre 1 y 100");
}

namespace {

// In automatic mode the name is the prefix, the label, the input name without its last four
// characters, "_" and the variation with its first comma removed. Prefix "S", label "A", input
// "datos.txt" and variation "2,5" give "SAdatos_25.txt".
std::filesystem::path runOutputPath(const SmartSettings& s, const std::string& label,
                                    const std::string& variation) {
    if (!s.automatic) return s.output;
    std::string stem = pathText(s.input.filename());
    stem.resize(stem.size() >= 4 ? stem.size() - 4 : 0);
    std::string v = variation;
    if (const auto comma = v.find(','); comma != std::string::npos) v.erase(comma, 1);
    return s.autoFolder / std::filesystem::u8path(s.prefix + label + stem + "_" + v + ".txt");
}

// An output that is the input file or any list file is refused before anything is written to it.
void refuseInput(const SmartSettings& s, const std::filesystem::path& out) {
    if (!s.input.empty() && sameFile(s.input, out))
        throw SmartError(
            "El fichero de salida no puede ser el de entrada: " + pathText(out.filename()) + ".");
    for (const auto& list : s.listFiles)
        if (!list.empty() && sameFile(list, out))
            throw SmartError("El fichero de salida " + pathText(out.filename()) +
                             " es también de entrada; elija otro fichero de salida.");
}

} // namespace

SmartOutcome runSmartDifferences(const SmartInput& in, const SmartSettings& s, RunControl& control,
                                 const std::function<void(const SmartRunReport&)>& onRun,
                                 const std::function<std::string()>& clock) {
    SmartOutcome out;
    std::vector<std::string> variations;
    if (s.automatic) {
        for (const auto& v : s.variations)
            if (!trimmed(v).empty()) variations.push_back(trimmed(v));
    } else {
        variations.push_back(s.variationText);
    }
    std::vector<std::string> patterns;
    const bool byPatterns = s.byPatterns || s.adjust;
    if (byPatterns && !s.adjust)
        for (const auto& p : s.patterns)
            if (!trimmed(p).empty()) patterns.push_back(p);
    // Without patterns a single empty entry gives one run per variation with the settings' own
    // sizes and minimums.
    if (!byPatterns)
        patterns.emplace_back();
    else
        out.patternsAfter = patterns;
    // With adjustment the pattern loop is capped at 999 runs per variation.
    const std::size_t patternCount = s.adjust ? 999 : patterns.size();
    AdjustCounters counters(s.minimum[3]);
    if (!s.automatic && s.output.empty())
        throw SmartError("Falta seleccionar el fichero de salida.");
    // Lists that give no run would end with nothing made and nothing said.
    if (variations.empty())
        throw SmartError("La lista de variaciones no tiene ninguna línea con valor: no se ha "
                         "hecho ninguna selección.");
    if (byPatterns && !s.adjust && patterns.empty())
        throw SmartError("La lista de distancias por porcentajes no tiene ninguna línea: no se "
                         "ha hecho ninguna selección.");
    if (s.adjust && counters.pattern().empty())
        throw SmartError("El ajuste automático de distancias no puede formar ninguna línea con "
                         "una distancia mínima de " +
                         std::to_string(s.minimum[3]) +
                         " en las últimas columnas: indique 4 o más. No se ha hecho ninguna "
                         "selección.");
    // an output that cannot be written is told before the runs, not after
    // the first of them; with automatic names, their folder is checked
    if (!variations.empty()) checkOutputWritable(runOutputPath(s, "", variations.front()));

    for (const std::string& variation : variations) {
        for (std::size_t p = 0; p < patternCount; ++p) {
            // Each variation is checked again in manual form, so a bad entry in the automatic list
            // throws at its run, after the files of earlier runs are written.
            SmartSettings check = s;
            check.variationText = variation;
            check.automatic = false;
            checkSmartSettings(check);
            SmartRun run;
            run.wanted = *parseInteger(s.columnsText);
            run.variation = *parseDecimal(variation);
            run.leastDeviation = s.leastDeviation;
            run.sizes = s.sizes;
            run.minimum = s.minimum;
            run.maximum = s.maximum;
            std::string label;
            if (byPatterns) {
                // With adjustment the list grows by the pattern of the counters
                // at every run, and each variation walks it again from its
                // first line; the counters go on from where they stand.
                if (s.adjust) {
                    if (std::string next = counters.pattern(); !next.empty())
                        out.patternsAfter.push_back(std::move(next));
                    // A variation whose index has passed every line built so far stops walking
                    // patterns.
                    if (p >= out.patternsAfter.size()) break; // no line left to take
                }
                const std::string line = s.adjust ? out.patternsAfter[p] : patterns[p];
                const auto pattern = parsePattern(line);
                if (!pattern)
                    throw SmartError("La línea de distancias '" + trimmed(line) +
                                     "' no tiene la forma 25%D3;25%D4;40%D5;10%D7");
                label = pattern->label;
                // The pattern replaces the stage sizes and the minimum distances; the maximum
                // distances still come from the settings.
                run.sizes = patternSizes(*pattern, run.wanted);
                for (std::size_t k = 0; k < 4; ++k)
                    run.minimum[k] = pattern->distance[k];
            }
            control.progress("Calculando " + variation, 0);
            const SmartSelection sel = selectSmart(in, run);
            const std::filesystem::path path = runOutputPath(s, label, variation);
            refuseInput(s, path);
            std::vector<std::string> lines;
            lines.reserve(sel.accepted.size());
            for (std::size_t k : sel.accepted)
                lines.push_back(in.signs[k]);
            writeTextLines(path, lines);

            SmartRunReport report;
            report.variationText = variation;
            report.run = run;
            const auto a = static_cast<std::int64_t>(sel.accepted.size());
            report.log = {"Fichero: " + pathText(path.filename()),
                          "Variacion: " + variation,
                          "Columnas Grabadas: " + std::to_string(a),
                          "Cambios de orden: " + std::to_string(sel.orderChanges),
                          "Máxima Posición: " + std::to_string(sel.maxPosition) + " de " +
                              std::to_string(in.size()) + " cols",
                          "Proceso Terminado - " + (clock ? clock() : timeOfDay())};
            if (a < run.wanted)
                report.log.emplace_back("SE HAN GRABADO MENOS COLUMNAS DE LAS INDICADAS");
            report.log.emplace_back("------------------------------------");
            out.log.insert(out.log.end(), report.log.begin(), report.log.end());
            if (onRun) onRun(report);
            out.runs.push_back(std::move(report));
            // A stop is seen only between runs, after the current file and its log are written.
            if (control.stopRequested()) {
                out.cancelled = true;
                break;
            }
            if (s.adjust) {
                // A run that reaches the wanted count ends this variation's patterns. A short run
                // shifts the counters, so the next pattern line moves one point lower.
                if (a >= run.wanted) break;
                counters.shift();
            }
        }
        if (out.cancelled) break;
    }
    // The closing mark is added even when the runs were cancelled.
    out.log.emplace_back("*** F I N ***");
    control.progress("", 1.0);
    return out;
}

// A list file is read as plain text lines with no parsing.
std::vector<std::string> readListFile(const std::filesystem::path& path) {
    return readTextLines(path);
}

} // namespace trivenca
