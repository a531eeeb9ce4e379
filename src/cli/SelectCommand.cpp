/*
 * Runs the "select" command. Probability columns are read from the input and scored with the sign
 * probabilities from the valuations file, counting only the distances enabled by --distances.
 * selectBlock then picks a block under the --columns and --max-prob limits, and writeSelection
 * writes it, with an optional report and an optional rewrite of the input file.
 */
#include <iostream>

#include "cli/Cli.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ProbabilityLimits.h"

namespace trivenca::cli {

SignProbabilities probabilitiesArg(const std::string& path); // LimitCommand.cpp

namespace {

const char* kSelectUsage =
    "Uso: trivenca-cli select COLUMNAS.txt [--valuations VALORACIONES.txt] [--columns N] "
    "[--max-prob M] --distances 0,1,2 [--grow] [--report] [--rewrite-input] -o SALIDA.txt";

} // namespace

int runSelect(Args args) {
    const std::string output = takeOption(args, "-o");
    const std::string valuations = takeOption(args, "--valuations");
    SelectionSettings s;
    // --columns defaults to 0 and accepts up to 2^40.
    s.count = integerOption(args, "--columns", 0, 0, 1LL << 40);
    if (const std::string m = takeOption(args, "--max-prob"); !m.empty()) {
        const auto v = parseDecimal(m);
        if (!v) throw CliError("'" + m + "' no es un valor válido para --max-prob.");
        s.maxTotal = *v;
    }
    ScoreDistances distances{};
    if (const std::string d = takeOption(args, "--distances"); !d.empty()) {
        // pos <= size keeps the last field; a trailing comma leaves an empty field to parse. "0,2"
        // enables slots 0 and 2, and a repeated number is harmless.
        std::size_t pos = 0;
        while (pos <= d.size()) {
            std::size_t end = d.find(',', pos);
            if (end == std::string::npos) end = d.size();
            const auto v = parseInteger(d.substr(pos, end - pos));
            if (!v || *v < 0 || *v > 4)
                throw CliError("'" + d + "' no es un valor válido para --distances (de 0 a 4).");
            distances[static_cast<std::size_t>(*v)] = true;
            pos = end + 1;
        }
    }
    const bool grow = takeFlag(args, "--grow");
    const bool report = takeFlag(args, "--report");
    const bool rewrite = takeFlag(args, "--rewrite-input");
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw CliError("Opción desconocida: " + a + "\n" + kSelectUsage);
    // Exactly one input file and an -o are required.
    if (args.size() != 1 || output.empty()) throw CliError(kSelectUsage);
    const std::string& input = args[0];
    checkOutputs({output}, {input, valuations});
    try {
        refuseInputAsOutput(input, output);
        ColumnPlenos plenos;
        const auto columns = readProbabilityColumns(input, &plenos);
        const auto inputCount = static_cast<std::int64_t>(columns.size());
        // The settings are checked against the input count before the valuations load and before
        // scoring.
        checkSelection(inputCount, s, distances);
        const SignProbabilities p = probabilitiesArg(valuations);
        RunControl control = makeRunControl();
        const ScoredColumns scored = scoreColumns(columns, p, distances, control, plenos);
        // A cancelled scoring returns 1 with no message and no file.
        if (scored.cancelled) return 1;
        std::string question;
        // When selectBlock asks whether to grow the block, the callback keeps the question and
        // answers with --grow. A stopped block reports that question.
        const SelectionBlock block = selectBlock(scored, s, [&](const std::string& q) {
            question = q;
            return grow;
        });
        if (!block.message.empty()) throw CliError(block.message);
        if (block.stopped) throw CliError(question + "\n(--grow para seleccionar más columnas)");
        writeSelection(scored, block, report, output,
                       rewrite ? std::filesystem::path(input) : std::filesystem::path(), control);
        for (const auto& line : selectionReport(inputCount, block))
            if (!line.empty()) std::cout << line << "\n";
        std::cout << "Columnas grabadas: " << block.size() << "\n";
    } catch (const ProbabilityError& e) {
        throw CliError(e.what());
    }
    return 0;
}

} // namespace trivenca::cli
