/*
 * Runs the "simulate" command. Column indexes and a pleno digit from a file are fed to the classic
 * simulator, or to the PRO simulator with --pro, using the public and real percentage files and
 * the money settings. Optional fixed results, a winners file, E.M. mode and category choices shape
 * the run. Points rules are checked before the run and scored after it. The grid is written sorted
 * by the Renta field, and a summary is printed.
 */
#include <chrono>
#include <iostream>
#include <optional>

#include "cli/Cli.h"
#include "cli/SimulationArgs.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "simulation/ClassicSimulator.h"
#include "simulation/Points.h"
#include "simulation/ProSimulator.h"
#include "simulation/SimulationColumns.h"

namespace trivenca::cli {

namespace {
const char* kSimulateUsage =
    "Uso: trivenca-cli simulate COLUMNAS.txt --public APOSTADAS.txt --real REAL.txt "
    "[--draws N | --winners FICHERO] [--fixed SIGNOS] [--em] [--categories 14,13,...] "
    "[--all14] [--seed S] [--pro] [--points PUNTOS.txt] -o REJILLA.txt";
} // namespace

int runSimulate(Args args) {
    SimulatorSettings s;
    const std::string publicPath = takeOption(args, "--public");
    const std::string realPath = takeOption(args, "--real");
    const std::string winners = takeOption(args, "--winners");
    const std::string fixed = takeOption(args, "--fixed");
    const std::string output = takeOption(args, "-o");
    const std::string categories = takeOption(args, "--categories");
    const std::string points = takeOption(args, "--points");
    // --draws defaults to 100000 and accepts 1 to 100000000.
    s.draws = integerOption(args, "--draws", 100000, 1, 100000000);
    s.seed = static_cast<std::uint64_t>(
        integerOption(args, "--seed",
                      std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFFFFFF,
                      0, 0x7FFFFFFFFFFFFFFF));
    s.emMode = takeFlag(args, "--em");
    s.stopWhenAll14 = takeFlag(args, "--all14");
    const bool pro = takeFlag(args, "--pro");
    if (args.size() != 1 || publicPath.empty() || realPath.empty() || output.empty())
        throw CliError(kSimulateUsage);
    // configFile is always among the inputs, since readMoney runs on every path.
    checkOutputs({output}, {args[0], publicPath, realPath, winners, points, configFile()});
    s.categories = parseCategories(categories, "--categories");
    // --fixed fills up to 15 boxes by position. "1..X" fixes box 1 to '1' and box 4 to 'X'.
    if (fixed.size() > 15)
        throw CliError("--fixed lleva hasta 15 casillas de 1, X, 2 o '.' (sin resultado fijo).");
    for (std::size_t m = 0; m < fixed.size(); ++m) {
        // Lowercase input is raised, so 'x' counts as 'X'. A dot or a space leaves its box
        // unfixed.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(fixed[m])));
        if (c == '1' || c == 'X' || c == '2')
            s.fixed[m] = c;
        else if (c != '.' && c != ' ')
            throw CliError("--fixed lleva hasta 15 casillas de 1, X, 2 o '.' (sin resultado "
                           "fijo).");
    }
    s.publicPercents = readPercents(publicPath);
    s.realPercents = readPercents(realPath);
    s.money = readMoney();
    const SimulationColumns cols = readSimulationColumns(args[0]);
    if (cols.indexes.empty()) throw CliError("El fichero " + args[0] + " no tiene columnas.");
    s.columns = cols.indexes;
    s.plenoDigit = cols.plenoDigit;
    // The PRO conflicts are checked only after the percentages and columns are read, so file
    // errors surface first.
    if (pro && (s.emMode || s.stopWhenAll14 || !winners.empty()))
        throw CliError("El simulador PRO siempre sortea al azar, sin modo E.M. ni parada con "
                       "todos los 14: --pro no admite --em, --all14 ni --winners.");
    if (!winners.empty()) {
        s.winners = winnersFromLines(readColumnLines(winners));
        // An empty winners file is refused.
        if (s.winners->empty()) throw CliError("El fichero " + winners + " no tiene columnas.");
    }
    // In E.M. mode one pass is enough: each column lists its own prizes.
    if (s.emMode && !s.winners) s.draws = 1;

    // The rules are read before the run, so a file that cannot be used
    // costs no simulation.
    std::vector<PointsRule> rules;
    std::size_t rulesLeftOut = 0;
    if (!points.empty()) {
        // readPointsFile reports in rulesLeftOut how many rules did not fit, and the warning about
        // them comes at the end.
        rules = readPointsFile(points, &rulesLeftOut);
        try {
            std::vector<SimRecord> none;
            // Scoring an empty record list checks the rules against the chosen simulator before
            // any draw.
            scorePoints(none, rules, pro);
        } catch (const PointsError& e) {
            throw CliError(points + ": " + e.what());
        }
    }

    RunControl control = makeRunControl();
    std::int64_t distinct = 0;
    SimulatorResult r;
    if (pro) {
        ProResult p = runProSimulation(s, control);
        // Only the PRO run reports how many distinct draws it made.
        distinct = p.distinctDraws;
        r = std::move(p.run);
    } else {
        r = runSimulation(s, control);
    }
    std::optional<std::int64_t> pointsTotal;
    if (!points.empty()) {
        // the classic simulator adds a rule's points, never the field's own
        // value; the PRO one adds the value for rules marked "S"
        pointsTotal = scorePoints(r.records, rules, pro);
    }
    // The grid file is written before the summary is printed.
    writeTextLines(output, gridDiskLines(r.records, gridOrder(r.records, GridField::Renta)));

    std::cout << "Col. Analizadas: " << s.columns.size() << "\n";
    std::cout << "Simulaciones: " << r.draws << "\n";
    if (pro) {
        std::cout << "Sorteos distintos: " << distinct << "\n";
        // A stopped PRO run prints the partial-result message.
        if (r.stopped) std::cout << kProPartialMessage << "\n";
    }
    // The estimated prize line appears only when the simulator gave one.
    if (r.estimatedPrize14)
        std::cout << "Premio Prev.: " << formatDecimal(*r.estimatedPrize14, 0) << "\n";
    std::cout << padLeft("", 4) << padLeft("Veces", 10) << padLeft("%", 10)
              << padLeft("Pr. Med.", 12) << "\n";
    for (const auto& row : r.prizeSummary)
        std::cout << padLeft(row[0], 4) << padLeft(row[1], 10) << padLeft(row[2], 10)
                  << padLeft(row[3], 12) << "\n";
    std::cout << "Desviación: " << formatDecimal(r.meanDeviation, 2) << " / "
              << formatDecimal(r.maxDeviation, 2) << "\n";
    for (const auto& [label, text] : r.texts) {
        if (pro && text.empty()) continue;         // figures this simulator does not keep
        if (label == "Col. Analizadas:") continue; // already the first line
        std::string line = label;
        // A colon is added when missing, and trailing spaces are trimmed, so an empty text leaves
        // just "label:".
        if (line.back() != ':') line += ':';
        line += " " + text;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::cout << line << "\n";
    }
    // The points total and the warning follow the simulator's own lines.
    if (rulesLeftOut > 0)
        std::cout << "Aviso: sólo caben 19 reglas; no se han usado las " << rulesLeftOut
                  << " últimas de " << points << "\n";
    if (pointsTotal) std::cout << "Puntos: " << *pointsTotal << "\n";
    return 0;
}

} // namespace trivenca::cli
