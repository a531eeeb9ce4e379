/*
 * Simulates draws against every column file in a folder, or only those listed in --files, and
 * writes a ranking CSV. Options fill an AnalysisSettings, and the metric, weights and correction
 * are checked. Every file the run will read is collected and checked against the output before any
 * is opened; the percentage files and money settings are read after that. runMultipleAnalysis
 * prints its lines as it goes, and the ranking is written even when the analysis was cancelled.
 */
#include <chrono>
#include <iostream>

#include "cli/Cli.h"
#include "cli/SimulationArgs.h"
#include "common/AtomicFileWriter.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "simulation/MultipleAnalysis.h"

namespace trivenca::cli {

namespace {
const char* kRankUsage =
    "Uso: trivenca-cli rank CARPETA [--files A.txt,B.txt] --public APOSTADAS.txt --real REAL.txt "
    "--draws N [--repetitions R] [--metric renta|premio|puntos] [--weights 30,20,50] "
    "[--points PUNTOS.txt] [--max-desv] [--correction FACTOR] [--seed S] -o RANKING.csv";

// Splits at each comma and trims each part. 'a, b,' gives 'a', 'b' and an empty part, and an empty
// text gives one empty part.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(
            trimmed(text.substr(from, comma == std::string::npos ? comma : comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}
} // namespace

int runRank(Args args) {
    AnalysisSettings a;
    const std::string files = takeOption(args, "--files");
    const std::string publicPath = takeOption(args, "--public");
    const std::string realPath = takeOption(args, "--real");
    const std::string metric = takeOption(args, "--metric");
    const std::string weights = takeOption(args, "--weights");
    const std::string correction = takeOption(args, "--correction");
    const std::string pointsPath = takeOption(args, "--points");
    const std::string output = takeOption(args, "-o");
    // The default of 0 lies outside 1..100000000, so it stands for an absent --draws, which the
    // usage check refuses.
    a.simulator.draws = integerOption(args, "--draws", 0, 1, 100000000);
    a.repetitions = static_cast<int>(integerOption(args, "--repetitions", 3, 1, 1000));
    // The default seed is the system clock's count masked to its low 47 bits. The range allows
    // values up to the largest signed 64-bit number.
    a.simulator.seed = static_cast<std::uint64_t>(
        integerOption(args, "--seed",
                      std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFFFFFF,
                      0, 0x7FFFFFFFFFFFFFFF));
    a.maxDeviation = takeFlag(args, "--max-desv");
    if (args.size() != 1 || publicPath.empty() || realPath.empty() || output.empty() ||
        a.simulator.draws == 0)
        throw CliError(kRankUsage);
    a.folder = args[0];
    // An empty --metric means renta.
    if (metric.empty() || metric == "renta")
        a.metric = RankMetric::Renta;
    else if (metric == "premio")
        a.metric = RankMetric::Premio;
    else if (metric == "puntos")
        a.metric = RankMetric::Puntos;
    else
        throw CliError("--metric es renta, premio o puntos.");
    if (!weights.empty()) {
        const auto parts = splitCommas(weights);
        std::array<double, 3> w{};
        // Exactly three parts, each a decimal from 0 to 1e6, are required. For example, 30,20,50
        // sets renta 30, premio 20 and beneficio 50.
        bool ok = parts.size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i) {
            const auto v = parseDecimal(parts[i]);
            ok = v && *v >= 0 && *v <= 1e6;
            if (ok) w[i] = *v;
        }
        if (!ok)
            throw CliError("--weights lleva tres pesos (rentabilidad, premio y beneficio) "
                           "separados por comas, por ejemplo 30,20,50.");
        a.options.rentaWeight = w[0];
        a.options.premioWeight = w[1];
        a.options.beneWeight = w[2];
    }
    if (!correction.empty()) {
        const auto f = parseDecimal(correction);
        if (!f || *f < 0 || *f > 1e6)
            throw CliError("--correction lleva el factor de la corrección, por ejemplo 25.");
        // The correction is enabled only when --correction is given.
        a.options.correction = true;
        a.options.factor = *f;
    }
    if (a.metric == RankMetric::Puntos && pointsPath.empty())
        throw CliError("La métrica puntos necesita las reglas: --points PUNTOS.txt.");
    std::error_code ec;
    // The error-code overload returns false instead of throwing when the folder cannot be
    // examined.
    if (!std::filesystem::is_directory(a.folder, ec))
        throw CliError("La carpeta " + args[0] + " no existe.");
    {
        // every file of the folder the run reads, the scan's first lines
        // included, before any of them is read
        std::vector<std::filesystem::path> inputs = {publicPath, realPath, pointsPath,
                                                     configFile()};
        if (files.empty()) {
            for (const auto& path : scannedFiles(a.folder))
                inputs.push_back(path);
        } else {
            a.files = splitCommas(files);
            // Each listed name must be a regular file inside the folder; an empty name, such as
            // one from a trailing comma, is refused.
            for (const std::string& f : a.files) {
                if (f.empty() || !std::filesystem::is_regular_file(a.folder / f, ec))
                    throw CliError("El fichero " + f + " no está en la carpeta " + args[0] + ".");
                inputs.push_back(a.folder / f);
            }
        }
        checkOutputs({output}, inputs);
    }
    if (!pointsPath.empty()) a.pointsRules = readPointsArg(pointsPath);
    // The column-file scan runs only after the output check. With --files, the list parsed above
    // is kept instead.
    if (files.empty()) a.files = scanColumnFiles(a.folder);
    if (a.files.empty())
        throw CliError("La carpeta " + args[0] + " no tiene ficheros de columnas.");
    a.simulator.publicPercents = readPercents(publicPath);
    a.simulator.realPercents = readPercents(realPath);
    a.simulator.money = readMoney();

    RunControl control = makeRunControl();
    const AnalysisResult r =
        runMultipleAnalysis(a, control, [](const std::string& line) { std::cout << line << "\n"; });
    // Records are ordered by position before the CSV lines are made.
    writeTextLines(output, rankingCsvLines(r.records, rankOrder(r.records, RankField::Posicion)));
    // The message comes after the CSV is written, which then holds only the files already
    // processed.
    if (r.cancelled) std::cout << "Análisis cancelado: se ordenan los ficheros ya tratados.\n";
    std::cout << "Mejor fichero: " << (r.bestLine.empty() ? "ninguno" : r.bestLine) << "\n";
    return 0;
}

} // namespace trivenca::cli
