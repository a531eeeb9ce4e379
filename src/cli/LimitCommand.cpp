/*
 * Filters one or more column files by their probability under the given sign valuations. All
 * options are taken first, and any leftover argument that starts with a dash is rejected as
 * unknown. Every output path is then checked against all inputs, including the valuations file,
 * before anything is read. Each input then goes through limitFile in turn; its log lines are
 * echoed and the written counts are added into one total.
 */
#include <filesystem>
#include <iostream>

#include "cli/Cli.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "reduction/ProbabilityLimits.h"

namespace trivenca::cli {

namespace {

const char* kLimitUsage =
    "Uso: trivenca-cli limit COLUMNAS.txt... [--valuations VALORACIONES.txt] [--percent 1..100] "
    "[--max-columns N] [--ln-range MIN:MAX] [--report] -o SALIDA.txt\n"
    "     con varios ficheros de entrada, SALIDA.txt sin \".txt\" es el prefijo de cada salida";

} // namespace

// The valuations of a 15-line file, or 50/25/25 in every match.
SignProbabilities probabilitiesArg(const std::string& path) {
    // Without --valuations, each of the kMatches rows gets the texts 50/25/25. A given file is
    // read with the 15-line layout.
    std::vector<std::vector<std::string>> rows(kMatches, {"50", "25", "25"});
    if (!path.empty()) rows = readValuationFile(path, valuationLayout(15));
    try {
        return probabilitiesFromTexts(rows);
    } catch (const ProbabilityError& e) {
        throw CliError(path + ": " + e.what());
    }
}

int runLimit(Args args) {
    const std::string output = takeOption(args, "-o");
    const std::string valuations = takeOption(args, "--valuations");
    LimitSettings s;
    s.percent = static_cast<double>(integerOption(args, "--percent", 90, 1, 100));
    s.maxColumns = integerOption(args, "--max-columns", 0, 0, 1LL << 40);
    // Both ends must parse. For example, '1.5:3' sets minLn 1.5 and maxLn 3. Without a colon, hi
    // stays nullopt, so a lone '2' is refused.
    if (const std::string r = takeOption(args, "--ln-range"); !r.empty()) {
        const auto colon = r.find(':');
        const auto lo = parseDecimal(r.substr(0, colon));
        const auto hi =
            colon == std::string::npos ? std::nullopt : parseDecimal(r.substr(colon + 1));
        if (!lo || !hi)
            throw CliError("'" + r + "' no es un valor válido para --ln-range (MIN:MAX).");
        s.minLn = *lo;
        s.maxLn = *hi;
    }
    s.reportCumulative = takeFlag(args, "--report");
    // A lone '-' passes as a file name, because only arguments longer than one character that
    // start with '-' count as options.
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw CliError("Opción desconocida: " + a + "\n" + kLimitUsage);
    if (args.empty() || output.empty()) throw CliError(kLimitUsage);
    const bool multi = args.size() > 1;
    {
        std::vector<std::filesystem::path> inputs(args.begin(), args.end()), outputs;
        // With several inputs, each output path comes from the -o prefix and the input's name.
        // With one input, the -o path is used as it is.
        for (const auto& in : inputs)
            outputs.push_back(multi ? folderOutputPath(output, in) : std::filesystem::path(output));
        inputs.push_back(valuations);
        checkOutputs(outputs, inputs);
    }
    const SignProbabilities p = probabilitiesArg(valuations);
    RunControl control = makeRunControl();
    std::int64_t total = 0;
    try {
        const std::vector<std::filesystem::path> inputs(args.begin(), args.end());
        // The paths written are computed again here from the same prefix, inputs and multi flag.
        const auto outputs = limitOutputPaths(output, inputs, multi);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto& out = outputs[i];
            const LimitResult r = limitFile(inputs[i], out, p, s, control);
            for (const auto& line : limitLog(r, pathText(out.filename())))
                if (!line.empty() && line[0] != '*') std::cout << line << "\n";
            total += r.written;
            // A cancelled file ends the command with status 1 after its log. Later inputs and the
            // total line are skipped.
            if (r.cancelled) return 1;
        }
    } catch (const ProbabilityError& e) {
        throw CliError(e.what());
    }
    std::cout << "Columnas grabadas: " << total << "\n";
    return 0;
}

} // namespace trivenca::cli
