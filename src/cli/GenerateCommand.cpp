/*
 * Builds the generator's settings from a 15-row valuation file and the five combo options. It adds
 * the prize figures from the working folder's config.txt and, with --fixture, match names for the
 * report memo. It then prints the generator's grid followed by its text lines. Nothing is written
 * to disk.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "cli/Cli.h"
#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "conditions/Generator.h"
#include "fixture/Fixture.h"
#include "settings/ProgramSettings.h"

namespace trivenca::cli {

namespace {

// An absent option keeps the settings' default; a given one must be a whole number from 0 to 14.
int comboValue(Args& args, const std::string& name, int fallback) {
    const std::string text = takeOption(args, name);
    if (text.empty()) return fallback;
    const auto v = parseInteger(text);
    if (!v || *v < 0 || *v > 14)
        throw CliError("El valor de " + name + " debe estar entre 0 y 14.");
    return *v;
}

} // namespace

int runGenerate(Args args) {
    GeneratorSettings s;
    s.cba = comboValue(args, "--cba", s.cba);
    s.cbb = comboValue(args, "--cbb", s.cbb);
    s.cbc = comboValue(args, "--cbc", s.cbc);
    s.gra = comboValue(args, "--gra", s.gra);
    s.grb = comboValue(args, "--grb", s.grb);
    const std::string fixture = takeOption(args, "--fixture");
    if (args.size() != 1) {
        throw CliError(
            "Uso: trivenca-cli generate VALORACIONES.txt [--cba N --cbb N --cbc N --gra N --grb N] "
            "[--fixture partidos.txt]");
    }
    // Only the first three values of each of the 15 rows are copied into the settings.
    const ValuationRows rows = readValuationFile(args[0], valuationLayout(15));
    for (std::size_t r = 0; r < 15; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            s.values[r][k] = rows[r][k];

    // The money figures come from the program's config.txt, as in the window.
    const auto camino = workingFolder();
    std::vector<std::string> config;
    try {
        config = readTextLines(camino / "config.txt");
    } catch (const FileError&) {
        // A file that is there but cannot be read says why; only a missing one
        // asks for the settings to be made.
        std::error_code ec;
        // status with an error_code reports a failure through ec rather than throwing. Any file
        // type other than not_found rethrows the original FileError.
        if (std::filesystem::status(camino / "config.txt", ec).type() !=
            std::filesystem::file_type::not_found)
            throw;
        throw CliError(
            "No se encuentra " + caminoText(camino) +
            "config.txt: configure el programa (Recaudación, Para el 14, Importe Apuesta).");
    }
    const ProgramSettings settings = ProgramSettings::fromLines(config);
    PrizeSettings prizes;
    try {
        prizes = {moneyValue(settings, MoneyField::Takings),
                  moneyValue(settings, MoneyField::Share14),
                  moneyValue(settings, MoneyField::BetPrice)};
    } catch (const SettingsError& e) {
        // Settings and generator faults are rethrown as CliError, so main prints their message and
        // exits 1.
        throw CliError(e.what());
    }
    std::vector<std::string> memo;
    if (!fixture.empty()) memo = fixtureMemoFromFile(readTextLines(fixture));
    GeneratorReport report;
    try {
        report = generatorReport(s, memo, prizes);
    } catch (const GeneratorError& e) {
        throw CliError(e.what());
    }
    for (const auto& row : report.grid) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // column 0 holds the names, already 23 characters wide, under
            // an empty heading
            line += c ? " " + padLeft(row[c], 6) : (row[c].empty() ? std::string(23, ' ') : row[c]);
        }
        std::cout << line << "\n";
    }
    std::cout << "\n";
    for (const auto& line : report.lines)
        std::cout << line << "\n";
    return 0;
}

} // namespace trivenca::cli
