/*
 * Runs mass-change in one of three modes. cambios works on the given column files, while azar and
 * controlado take no input files. After parsing, the outputs from massChangeOutputs are checked
 * against the inputs and the valuations file. The optional valuations are then parsed into a
 * 14-by-3 table, and runMassChange does the work and returns the log printed here.
 */
#include <chrono>
#include <iostream>

#include "cli/Cli.h"
#include "common/Numbers.h"
#include "common/ValuationFile.h"
#include "operations/MassChange.h"

namespace trivenca::cli {

int runMassChangeCommand(Args args) {
    const char* usage =
        "Uso: trivenca-cli mass-change --mode cambios|azar|controlado [COLUMNAS.txt...] "
        "-o SALIDA.txt [--valuations VALORACIONES.txt] [--columns N] [--files F] [--seed S]";
    const std::string out = takeOption(args, "-o");
    const std::string mode = takeOption(args, "--mode");
    const std::string valuations = takeOption(args, "--valuations");
    MassChangeSettings s;
    s.columns = integerOption(args, "--columns", 100, 1, 100000000);
    s.files = integerOption(args, "--files", 25, 1, 100000);
    const std::string seedText = takeOption(args, "--seed");
    // The seed defaults to the steady clock's tick count, so runs differ unless --seed is given. A
    // negative --seed value is cast to uint64 and wraps.
    s.seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!seedText.empty()) {
        const auto v = parseInteger(seedText);
        if (!v) throw CliError("'" + seedText + "' no es una semilla válida.");
        s.seed = static_cast<std::uint64_t>(*v);
    }
    if (mode == "cambios")
        s.mode = MassChangeMode::Change;
    else if (mode == "azar")
        s.mode = MassChangeMode::Random;
    else if (mode == "controlado")
        s.mode = MassChangeMode::ControlledRandom;
    else
        throw CliError(usage);
    // Comparing the two booleans rejects cambios without files, and azar or controlado with any
    // files.
    if (out.empty() || (s.mode == MassChangeMode::Change) == args.empty()) throw CliError(usage);
    {
        std::vector<std::filesystem::path> inputs(args.begin(), args.end());
        const auto outputs = massChangeOutputs(s, inputs, out);
        inputs.push_back(valuations);
        checkOutputs(outputs, inputs);
    }
    if (!valuations.empty()) {
        const auto rows = readValuationFile(valuations, valuationLayout(15));
        // Only rows 0 to 13 and their three entries are read, each as a decimal. The first bad
        // entry is reported with its 1-based line.
        for (std::size_t m = 0; m < 14; ++m)
            for (std::size_t k = 0; k < 3; ++k) {
                const auto v = parseDecimal(rows[m][k]);
                if (!v)
                    throw CliError("'" + rows[m][k] + "' no es un número (valoraciones, línea " +
                                   std::to_string(m + 1) + ").");
                s.valuations[m][k] = *v;
            }
    }
    std::vector<std::filesystem::path> inputs(args.begin(), args.end());
    auto control = makeRunControl();
    const auto result = runMassChange(s, inputs, out, control);
    // A stopped run raises the stop text instead of printing the log.
    if (result.stopped) throw CliError(massChangeStopText(result));
    for (const auto& line : result.log)
        std::cout << line << "\n";
    // In change mode the count is the number of inputs; otherwise it is the --files value, 25 by
    // default.
    std::cout << "ficheros: "
              << (s.mode == MassChangeMode::Change ? static_cast<long long>(inputs.size())
                                                   : s.files)
              << "\n";
    return 0;
}

} // namespace trivenca::cli
