/*
 * Set operations on column files: union, difference, intersection, concatenation, cut and split.
 * runAlgebra checks the Pleno and the part count, refuses outputs that would overwrite an input,
 * reads the files and calls combineColumns. combineColumns builds the result as string_view rows
 * into those lines, and writeAlgebraResult writes the file or parts plus a summary memo. Columns
 * are compared on their first kMatches characters only, so the Pleno never decides a match.
 * Because the rows are views, the lines must outlive the result, which runAlgebra empties before
 * returning.
 */
#include "operations/Algebra.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/OutcomeIndex.h"
#include "common/TextFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

namespace {

// Returns the first kMatches characters of a line, or the whole line when it is shorter; used both
// for comparing and for writing.
std::string_view signsOf(std::string_view line) {
    return line.substr(0, std::min<std::size_t>(line.size(), kMatches));
}

// The columns of one file, for "does it hold this column?" in constant time:
// a presence table for lines of true signs, a hash set for any other text.
class ColumnSet {
public:
    // The presence table is allocated only when the first line of true signs appears, so a file of
    // other text needs no table. The hash set stores views into lines, which must outlive the set.
    explicit ColumnSet(const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            const auto s = signsOf(l);
            if (const auto i = index(s); i != kOutcomes) {
                if (m_present.empty()) m_present.assign(kOutcomeTableSize, 0);
                m_present[i] = 1;
            } else {
                m_other.insert(s);
            }
        }
    }
    // Looks the line up where the constructor would have put it; when no table was allocated, a
    // line of true signs is never contained.
    bool contains(std::string_view line) const {
        const auto s = signsOf(line);
        if (const auto i = index(s); i != kOutcomes) return !m_present.empty() && m_present[i];
        return m_other.count(s) != 0;
    }

private:
    // kOutcomes for text that is not 14 true signs.
    static OutcomeIndex index(std::string_view s) {
        // A wrong length, or any character that is not a sign, sends the text to the hash set.
        if (s.size() != kMatches) return kOutcomes;
        for (char c : s)
            if (!isSign(c)) return kOutcomes;
        return encodeOutcome(s.data());
    }
    std::vector<unsigned char> m_present;
    std::unordered_set<std::string_view> m_other;
};

} // namespace

// Returns an empty string when the part count is acceptable, and the message otherwise. For
// example, 10 columns and 12 parts gives "como mucho en 10", while an empty file still allows one
// part.
std::string splitPartsRefusal(long long parts, std::size_t columns) {
    if (parts < 1) return "El número de partes debe ser 1 o más.";
    // every part but an empty input's one takes a column at least
    const auto most = static_cast<long long>(std::max<std::size_t>(columns, 1));
    if (parts <= most) return {};
    return "El fichero tiene " + std::to_string(columns) + " columnas: no se puede trocear en " +
           std::to_string(parts) + " partes; como mucho en " + std::to_string(most) + ".";
}

// Accepts the text only if plenoCodeFromAnswer gives a code equal to the text as typed, so an
// answer that would need rewriting is refused.
bool validAlgebraPleno(std::string_view pleno) {
    const auto code = plenoCodeFromAnswer(pleno);
    return code && *code == pleno;
}

AlgebraResult combineColumns(const std::vector<std::string>& file1,
                             const std::vector<std::string>& file2, const AlgebraSettings& settings,
                             RunControl& control) {
    AlgebraResult r;
    r.count1 = file1.size();
    r.count2 = file2.size();
    // Reports progress and polls for a stop only when i is a multiple of 65536, i=0 included. An
    // empty input reports 1.0 instead of dividing by zero; returns false once a stop is requested.
    const auto step = [&](const char* text, std::size_t i, std::size_t n) {
        if ((i & 0xFFFF) != 0) return true;
        control.progress(text, n ? static_cast<double>(i) / static_cast<double>(n) : 1.0);
        return !control.stopRequested();
    };
    std::vector<std::string_view> out;
    switch (settings.operation) {
    // Union keeps all of file1, its repeats included, then appends each line of file2 not found in
    // file1. Only file1 is searched, so a column repeated within file2 is appended each time it
    // appears.
    case AlgebraOperation::Union: {
        control.progress("Pasando Combinación1 a la final", 0);
        out.assign(file1.begin(), file1.end());
        control.progress("Encontradas: " + std::to_string(out.size()), 0);
        const ColumnSet in1(file1);
        for (std::size_t i = 0; i < file2.size(); ++i) {
            if (!step("Recorriendo Combinación2 y si no está añadirla", i, file2.size())) {
                r.stopped = true;
                return r;
            }
            if (in1.contains(file2[i]))
                ++r.repeats;
            else
                out.emplace_back(file2[i]);
        }
        break;
    }
    case AlgebraOperation::Difference:
    case AlgebraOperation::Intersection: {
        // Both keep file1's lines in their order: intersection keeps those found in file2,
        // difference those not found.
        const bool keepCommon = settings.operation == AlgebraOperation::Intersection;
        const ColumnSet in2(file2);
        for (std::size_t i = 0; i < file1.size(); ++i) {
            const std::string text = keepCommon ? "Buscando Columnas Comunes"
                                     : i == 0 ? "Buscando Columnas de Comb1 que estén en la Comb2"
                                              : "Admitidas: " + std::to_string(out.size());
            if (!step(text.c_str(), i, file1.size())) {
                r.stopped = true;
                return r;
            }
            if (in2.contains(file1[i]) == keepCommon) out.emplace_back(file1[i]);
        }
        if (!keepCommon) control.progress("Admitidas: " + std::to_string(out.size()), 0);
        break;
    }
    case AlgebraOperation::Concatenation:
        out.assign(file1.begin(), file1.end());
        out.insert(out.end(), file2.begin(), file2.end());
        break;
    case AlgebraOperation::Cut: {
        const long long from = std::max(settings.from, 1LL);
        const long long to = std::min<long long>(settings.to, static_cast<long long>(file1.size()));
        for (long long i = from; i <= to; ++i)
            out.emplace_back(file1[static_cast<std::size_t>(i - 1)]);
        break;
    }
    // Split gives each part n/parts lines and the last part the remainder, so 10 lines in 3 parts
    // give 3, 3 and 4. It returns here, with finalCount set to all of file1.
    case AlgebraOperation::Split: {
        if (const auto refused = splitPartsRefusal(settings.parts, file1.size()); !refused.empty())
            throw std::invalid_argument(refused);
        const auto parts = static_cast<std::size_t>(settings.parts);
        const std::size_t each = file1.size() / parts;
        std::size_t next = 0;
        for (std::size_t p = 1; p <= parts; ++p) {
            const std::size_t end = p == parts ? file1.size() : next + each;
            r.files.emplace_back(file1.begin() + static_cast<long>(next),
                                 file1.begin() + static_cast<long>(end));
            next = end;
        }
        r.finalCount = file1.size();
        return r;
    }
    }
    r.finalCount = out.size();
    r.files.push_back(std::move(out));
    return r;
}

// Part p is named prefix_p.txt for p from 1 to parts, where the prefix is
// outputWithoutLastFour(output).
std::vector<std::filesystem::path> splitPartPaths(const std::filesystem::path& output,
                                                  long long parts) {
    const std::string prefix = outputWithoutLastFour(output);
    std::vector<std::filesystem::path> names;
    for (long long p = 1; p <= parts; ++p)
        names.emplace_back(prefix + "_" + std::to_string(p) + ".txt");
    return names;
}

// Each row is written as its signs, then either its own Pleno code (keepPleno) or the given pleno,
// then CRLF.
std::string algebraFileBytes(const std::vector<std::string_view>& rows, const std::string& pleno,
                             bool keepPleno) {
    std::string out;
    out.reserve(rows.size() * (kMatches + 2 + pleno.size()));
    for (const auto row : rows) {
        // the 14 characters as they are: trimming a blank would let the Pleno
        // slide into the signs and make another column
        out += signsOf(row);
        out += keepPleno ? linePlenoCode(row) : pleno;
        out += "\r\n";
    }
    return out;
}

// Split writes one file per part and lists their paths. Any other operation writes files.at(0) to
// output, then adds lines by operation: union its repeats, intersection the share of each input,
// cut one line, difference and concatenation the three counts.
std::vector<std::string> writeAlgebraResult(const AlgebraResult& result,
                                            const AlgebraSettings& settings,
                                            const std::filesystem::path& output) {
    std::vector<std::string> memo;
    const auto counts = [&] {
        memo.push_back("Columnas de la Combinación 1: " + std::to_string(result.count1));
        memo.push_back("Columnas de la Combinación 2: " + std::to_string(result.count2));
        memo.push_back("Columnas de la Combinación FINAL: " + std::to_string(result.finalCount));
    };
    if (settings.operation == AlgebraOperation::Split) {
        const auto names = splitPartPaths(output, static_cast<long long>(result.files.size()));
        for (std::size_t p = 0; p < names.size(); ++p) {
            memo.push_back(pathText(names[p]));
            writeFileAtomic(names[p],
                            algebraFileBytes(result.files[p], settings.pleno, settings.keepPleno));
        }
        memo.emplace_back("Ficheros generados.");
        return memo;
    }
    writeFileAtomic(output,
                    algebraFileBytes(result.files.at(0), settings.pleno, settings.keepPleno));
    switch (settings.operation) {
    case AlgebraOperation::Union:
        counts();
        memo.push_back("Número de Columnas Repetidas: " + std::to_string(result.repeats));
        break;
    case AlgebraOperation::Intersection: {
        counts();
        memo.emplace_back();
        // Gives the final count as a share of an input, with two decimals; 250 of 1000 gives 25
        // with two decimals, and an empty input gives 0.
        const auto pct = [&](std::size_t k) {
            return formatDecimal(
                k ? static_cast<double>(result.finalCount) * 100.0 / static_cast<double>(k) : 0.0,
                2);
        };
        memo.push_back("Porcentaje respecto Columnas1: " + pct(result.count1));
        memo.push_back("Porcentaje respecto Columnas2: " + pct(result.count2));
        break;
    }
    case AlgebraOperation::Cut:
        memo.emplace_back("Fichero generado.");
        break;
    default:
        counts();
        break;
    }
    return memo;
}

AlgebraRun runAlgebra(const std::filesystem::path& input1, const std::filesystem::path& input2,
                      const std::filesystem::path& output, const AlgebraSettings& settings,
                      RunControl& control) {
    // The Pleno is checked before any file is read, so a bad one fails at once.
    if (!validAlgebraPleno(settings.pleno))
        throw std::invalid_argument("El pleno al 15 '" + settings.pleno +
                                    "' no vale: escriba un resultado a goles (como 21 o 1M), "
                                    "un signo 1, X o 2, o nada.");
    const bool split = settings.operation == AlgebraOperation::Split;
    // A part count below 1 is refused before reading; the full check against the column count
    // waits until the input has been read.
    if (split && settings.parts < 1)
        throw std::invalid_argument(splitPartsRefusal(settings.parts, 0));
    const bool second = usesSecondFile(settings.operation);
    std::vector<std::filesystem::path> inputs{input1};
    if (second) inputs.push_back(input2);
    // Split is left out here because its outputs are the part paths, which are checked one by one
    // below.
    if (!split) refuseOutputOverInput(output, inputs);
    AlgebraRun run;
    // the files are read here, at "Confirmar": each count is told as it is
    control.progress("Tratando fichero...", 0);
    // With keepPleno, lines are kept to kMatches+2 characters, so the characters after the signs
    // stay available when the rows are written.
    const std::size_t keep = settings.keepPleno ? kMatches + 2 : kMatches;
    const auto lines1 = readColumnLines(input1, keep);
    control.progress("Columnas leídas: " + std::to_string(lines1.size()), 0);
    const auto lines2 = second ? readColumnLines(input2, keep) : std::vector<std::string>{};
    if (second) control.progress("Columnas leídas: " + std::to_string(lines2.size()), 0);
    if (split) {
        // The parts are named only once the input says how many it can fill
        // (a count typed by mistake would otherwise name and write millions
        // of empty files), and the stop is polled while they are checked.
        if (const auto refused = splitPartsRefusal(settings.parts, lines1.size()); !refused.empty())
            throw std::invalid_argument(refused);
        const auto parts = splitPartPaths(output, settings.parts);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // The stop is polled on every 256th part path, starting with the first.
            if ((p & 0xFF) == 0 && control.stopRequested()) {
                run.stopped = true;
                return run;
            }
            refuseOutputOverInput(parts[p], inputs);
        }
    }
    run.result = combineColumns(lines1, lines2, settings, control);
    // A stopped run writes nothing and returns without a summary.
    if (run.result.stopped) {
        run.stopped = true;
        return run;
    }
    control.progress("Generando Fichero de salida.", 1);
    run.summary = writeAlgebraResult(run.result, settings, output);
    run.result.files.clear(); // views into lines that end here
    return run;
}

} // namespace trivenca
