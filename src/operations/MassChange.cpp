/*
 * Rewrites existing column files, or generates new ones, by drawing each match's sign against
 * per-match percentages. runMassChange first checks the settings with massChangeProblem and names
 * the outputs with massChangeOutputs. It then refuses any output that is an input. For each output
 * it either redraws every input line through changedColumn or builds a fresh file with
 * generatedColumns. Each file gets its own generator seeded with seed plus the file index, so a
 * run can be repeated and no file depends on the draws of the files before it.
 */
#include "operations/MassChange.h"

#include <cmath>
#include <stdexcept>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

namespace {

// Builds a fresh distribution on each call; only gen's sequence decides the values drawn.
double uniform(std::mt19937_64& gen) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

} // namespace

std::string changedColumn(std::string_view original,
                          const std::array<std::array<double, 3>, kMatches>& valuations,
                          std::mt19937_64& gen) {
    std::string out(kMatches, ' ');
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        const double p1 = valuations[m][0] / 100, px = valuations[m][1] / 100,
                     p2 = valuations[m][2] / 100;
        // A match whose three valuations are all 0 is left alone: its original sign is kept, or a
        // blank when the line is too short.
        if (p1 + px + p2 == 0) {
            out[m] = m < original.size() ? original[m] : ' ';
            continue;
        }
        const double u = uniform(gen);
        // The unit interval is split into [0,p1], (p1,p1+px] and the rest. For 50/30/20, u=0.6
        // gives X and u=0.85 gives 2. Mode Change does not check that the sum is 100, so a sum
        // below 100 gives the extra share to '2'.
        out[m] = u <= p1 ? kHome : (u <= p1 + px ? kDraw : kAway);
    }
    return out;
}

SignQuotas controlledQuotas(const std::array<std::array<double, 3>, kMatches>& valuations,
                            long long columns) {
    SignQuotas q{};
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m)
        for (std::size_t s = 0; s < 3; ++s)
            q[m][s] = static_cast<long long>(std::trunc(
                          static_cast<double>(columns) * valuations[m][s] / 100 + 0.01)) +
                      1;
    return q;
}

std::string massChangeProblem(const MassChangeSettings& s) {
    // Mode Change uses only the valuations, and they are not checked there.
    if (s.mode == MassChangeMode::Change) return {};
    if (s.columns < 1) return "El número de columnas por fichero debe ser 1 o más.";
    if (s.files < 1) return "El número de ficheros debe ser 1 o más.";
    if (s.mode != MassChangeMode::ControlledRandom) return {};
    for (int m = 0; m < kMatches; ++m) {
        const auto& v = s.valuations[static_cast<std::size_t>(m)];
        const double sum = v[0] + v[1] + v[2];
        // The 0.01 tolerance lets entries such as 33.33+33.33+33.34 pass despite rounding.
        if (std::fabs(sum - 100) > 0.01)
            return "En la generación al azar controlada las valoraciones de cada partido deben "
                   "sumar 100; las del partido " +
                   std::to_string(m + 1) + " suman " + formatGeneral(sum) + ".";
    }
    return {};
}

std::vector<std::string> generatedColumns(const MassChangeSettings& settings, std::uint64_t seed) {
    std::mt19937_64 gen(seed);
    const bool controlled = settings.mode == MassChangeMode::ControlledRandom;
    // The quotas are computed in every mode but are only consulted when the mode is controlled.
    SignQuotas q = controlledQuotas(settings.valuations, settings.columns);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(settings.columns));
    for (long long i = 0; i < settings.columns; ++i) {
        std::string col(kMatches, kHome);
        for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
            const double p1 = settings.valuations[m][0] / 100, px = settings.valuations[m][1] / 100;
            auto& qm = q[m];
            // a sign that the draw can still reach: '1' only through its
            // own share, 'X' through the shares of '1' and 'X', '2' always
            if (controlled &&
                !((qm[0] >= 1 && p1 > 0) || (qm[1] >= 1 && p1 + px > 0) || qm[2] >= 1))
                throw std::invalid_argument("Las cuotas del partido " + std::to_string(m + 1) +
                                            " se han agotado antes de completar el fichero.");
            // Redraws until the draw lands on a sign with quota left. A u in a spent sign's share
            // falls through to the next test, and '2' takes the rest, so s stays 3 only when '2'
            // is also spent. The reachability check above ensures that some draw ends the loop.
            for (;;) {
                const double u = uniform(gen);
                std::size_t s = 3;
                // For example, with p1=0.5, px=0.3 and the '1' quota spent, u=0.4 skips '1' and,
                // being at most 0.8, takes 'X'.
                if (u <= p1 && (!controlled || qm[0] >= 1))
                    s = 0;
                else if (u <= p1 + px && (!controlled || qm[1] >= 1))
                    s = 1;
                else if (!controlled || qm[2] >= 1)
                    s = 2;
                if (s == 3) continue;
                // Spends one place of the chosen sign, so later columns of this file have fewer
                // places left for it.
                --qm[s];
                col[m] = digitSign(static_cast<int>(s));
                break;
            }
        }
        out.push_back(std::move(col));
    }
    return out;
}

std::vector<std::filesystem::path>
massChangeOutputs(const MassChangeSettings& settings,
                  const std::vector<std::filesystem::path>& inputs,
                  const std::filesystem::path& output) {
    std::vector<std::filesystem::path> names;
    const std::string prefix = outputPrefix(output);
    if (settings.mode == MassChangeMode::Change) {
        if (inputs.size() == 1 && !settings.multiFile) return {output};
        for (const auto& in : inputs) {
            std::string name = pathText(in.filename());
            // Drops the last four characters, an extension such as ".txt"; a name of four
            // characters or fewer adds an empty part.
            name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
            names.emplace_back(prefix + name + ".txt");
        }
        return names;
    }
    for (long long f = 1; f <= settings.files; ++f)
        names.emplace_back(prefix + std::to_string(f) + ".txt");
    return names;
}

MassChangeResult runMassChange(const MassChangeSettings& settings,
                               const std::vector<std::filesystem::path>& inputs,
                               const std::filesystem::path& output, RunControl& control) {
    if (const auto problem = massChangeProblem(settings); !problem.empty())
        throw std::invalid_argument(problem);
    const bool change = settings.mode == MassChangeMode::Change;
    if (change && inputs.empty()) throw std::invalid_argument("Falta el fichero de entrada.");
    // The random modes pass no inputs, so their names come from the file count alone, but the
    // check below still compares them with every input given.
    const auto outputs =
        massChangeOutputs(settings, change ? inputs : std::vector<std::filesystem::path>{}, output);
    // Every output is checked before anything is written, so a clash refuses the run with no file
    // touched.
    for (const auto& out : outputs)
        refuseOutputOverInput(out, inputs);
    MassChangeResult result;
    for (std::size_t f = 0; f < outputs.size(); ++f) {
        // A stop is checked only between files, so each file listed in `written` is complete.
        if (control.stopRequested()) {
            result.stopped = true;
            return result;
        }
        control.progress("Procesando...",
                         static_cast<double>(f) / static_cast<double>(outputs.size()));
        std::vector<std::string> columns;
        if (change) {
            // The same seed-plus-index rule as in the random modes: file f draws the same signs
            // for the same seed.
            std::mt19937_64 gen(settings.seed + f);
            // each changed column keeps the Pleno al 15 its line had
            for (const auto& line : readColumnLines(inputs[f], kMatches + 2))
                columns.push_back(changedColumn(line, settings.valuations, gen) +
                                  linePlenoCode(line));
        } else {
            result.log.push_back("Iteracion " + std::to_string(f + 1));
            columns = generatedColumns(settings, settings.seed + f);
        }
        // Each file is written atomically and recorded before the next one starts, so the files
        // already listed survive a later stop.
        writeFileAtomic(outputs[f], joinLines(columns));
        result.written.push_back(outputs[f]);
        if (change) result.log.emplace_back("Proceso terminado.");
    }
    if (!change) result.log.emplace_back("Proceso terminado.");
    control.progress("Procesando...", 1);
    return result;
}

std::string massChangeStopText(const MassChangeResult& result) {
    const std::size_t n = result.written.size();
    // The text depends only on how many files were finished: none, one (named), or several
    // (counted, with the last one named).
    if (n == 0) return "Proceso interrumpido; no se ha escrito nada.";
    const std::string last = pathText(result.written.back().filename());
    if (n == 1) return "Proceso interrumpido; se conserva el fichero ya terminado " + last + ".";
    return "Proceso interrumpido; se conservan los " + std::to_string(n) +
           " ficheros ya terminados, hasta " + last + ".";
}

} // namespace trivenca
