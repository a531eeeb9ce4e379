/*
 * Turns simulation arguments (a valuation file, the money settings, a points file, a list of hit
 * counts) into checked values. Failures it catches from the lower layers are thrown again as
 * CliError, naming the file or option involved.
 */
#include "cli/SimulationArgs.h"

#include <cstdlib>
#include <filesystem>

#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "settings/ProgramSettings.h"

namespace trivenca::cli {

Percents readPercents(const std::string& path) {
    // A missing line would read as shares of 0 for every sign: the figures
    // would be absurd, and nothing would say why.
    const std::size_t lines = readTextLines(path).size();
    // A file of exactly 14 lines passes this check, and the 15th row is still read below with the
    // others.
    if (lines < 14)
        throw CliError("El fichero " + path + " tiene " + std::to_string(lines) +
                       (lines == 1 ? " línea" : " líneas") +
                       ": hacen falta los porcentajes de los 14 partidos, uno por línea (y en "
                       "la 15, los del Pleno al 15).");
    const ValuationRows rows = readValuationFile(path, valuationLayout(15));
    Percents p{};
    const char* signs[] = {"1", "X", "2"};
    // Rows are matches 1 to 15 and columns are the signs 1, X and 2 in that order, so p[2][1]
    // holds the X share of match 3.
    for (std::size_t m = 0; m < 15; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = parseDecimal(rows[m][k]);
            if (!v)
                throw CliError("El valor '" + rows[m][k] + "' del partido " +
                               std::to_string(m + 1) + " (" + signs[k] + ") de " + path +
                               " no es un número.");
            p[m][k] = *v;
        }
    return p;
}

MoneySettings readMoney() {
    const auto camino = workingFolder();
    std::vector<std::string> config;
    try {
        // Only the read is inside this try, so only a missing or unreadable config.txt gets the
        // message asking the user to configure the program.
        config = readTextLines(camino / "config.txt");
    } catch (const FileError&) {
        throw CliError("No se encuentra " + caminoText(camino) +
                       "config.txt: configure el programa (Recaudación, premios, Importe "
                       "Apuesta).");
    }
    try {
        // A MoneyError from converting the settings becomes a CliError whose text starts with
        // "config.txt: ", so the user knows which file to correct.
        return moneyFromSettings(ProgramSettings::fromLines(config));
    } catch (const MoneyError& e) {
        throw CliError(std::string("config.txt: ") + e.what());
    }
}

std::vector<PointsRule> readPointsArg(const std::string& path) {
    std::vector<PointsRule> rules = readPointsFile(path);
    try {
        std::vector<SimRecord> none;
        // A PointsError becomes a CliError prefixed with the points file's path; otherwise the
        // rules come back unchanged.
        scorePoints(none, rules, true); // the rules are checked before any record
    } catch (const PointsError& e) {
        throw CliError(path + ": " + e.what());
    }
    return rules;
}

std::array<bool, 5> parseCategories(const std::string& text, const std::string& option) {
    // Empty text ticks all five categories; a non-empty list ticks only the ones named.
    if (text.empty()) return {true, true, true, true, true};
    std::array<bool, 5> c{};
    std::size_t pos = 0;
    // Testing pos against size with <= lets the field after the last comma be parsed too.
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const auto v = parseInteger(text.substr(pos, end - pos));
        if (!v || *v < 10 || *v > 14)
            throw CliError("'" + text + "' no es un valor válido para " + option +
                           " (aciertos de 10 a 14 separados por comas).");
        // Index 0 is 14 hits and index 4 is 10, so "14,12" sets c[0] and c[2]; a repeated value
        // sets the same flag again.
        c[static_cast<std::size_t>(14 - *v)] = true;
        pos = end + 1;
    }
    return c;
}

} // namespace trivenca::cli
