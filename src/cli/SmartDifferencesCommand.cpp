/*
 * Runs the smart-differences command. It moves every option out of the argument list into a
 * SmartSettings, rejects leftovers, checks the output against the inputs, reads the list files,
 * then reads the EM file and runs the engine with a progress-reporting RunControl, printing its
 * log. Options must be taken before the positional check, because the only argument left
 * afterwards has to be the EM file. With --variations, -o names a folder that is created to hold
 * the outputs; without it, -o is the single output file.
 */
#include <filesystem>
#include <iostream>

#include "cli/Cli.h"
#include "common/AtomicFileWriter.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "reduction/SmartDifferences.h"

namespace trivenca::cli {

namespace {

const char* kSmartUsage =
    "Uso: trivenca-cli smart-differences EM.txt --columns W [--variation V] "
    "[--criterion em|desviacion] [--stages S1,S2,S3] [--min a,b,c,d] [--max a,b,c,d] "
    "[--patterns PorcentajesDistancias.txt | --adjust] [--variations variaciones.txt "
    "[--prefix C]] -o SALIDA.txt\n"
    "     con --variations, -o es la carpeta de las salidas";

// Parses exactly N comma-separated integers in [low, high]; empty text returns the fallback. Extra
// values fail inside the loop (k >= N) and missing ones after it: "--min 1,2,3" with N = 4 ends
// with k = 3 and the second error.
template <std::size_t N, class T>
std::array<T, N> numberList(const std::string& text, const std::string& name, T low, T high,
                            std::array<T, N> fallback) {
    if (text.empty()) return fallback;
    std::array<T, N> v = fallback;
    std::size_t pos = 0, k = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const auto n = parseInteger(text.substr(pos, end - pos));
        if (k >= N || !n || *n < low || *n > high)
            throw CliError("'" + text + "' no es un valor válido para " + name + " (" +
                           std::to_string(N) + " valores de " + std::to_string(low) + " a " +
                           std::to_string(high) + ").");
        v[k++] = static_cast<T>(*n);
        pos = end + 1;
    }
    if (k != N)
        throw CliError("'" + text + "' no es un valor válido para " + name + " (" +
                       std::to_string(N) + " valores).");
    return v;
}

} // namespace

int runSmartDiff(Args args) {
    SmartSettings s;
    const std::string output = takeOption(args, "-o");
    s.columnsText = takeOption(args, "--columns");
    s.variationText = takeOption(args, "--variation");
    // When --variation is omitted, the variation text is "1".
    if (s.variationText.empty()) s.variationText = "1";
    const std::string criterion = takeOption(args, "--criterion");
    // "em" or no --criterion leaves leastDeviation as SmartSettings sets it; only "desviacion"
    // turns it on.
    if (criterion == "desviacion")
        s.leastDeviation = true;
    else if (!criterion.empty() && criterion != "em")
        throw CliError("'" + criterion +
                       "' no es un valor válido para --criterion (em o desviacion).");
    // Each of the three stage sizes must be 0 to 99999; without --stages all three are 99999.
    const auto stages = numberList<3, std::int64_t>(takeOption(args, "--stages"), "--stages", 0,
                                                    99999, {99999, 99999, 99999});
    for (std::size_t k = 0; k < 3; ++k)
        s.sizes[k] = stages[k];
    // The fallback is the value SmartSettings already holds, so an omitted --min or --max leaves
    // it unchanged.
    s.minimum = numberList<4, int>(takeOption(args, "--min"), "--min", 1, 9, s.minimum);
    s.maximum = numberList<4, int>(takeOption(args, "--max"), "--max", 1, 14, s.maximum);
    const std::string patterns = takeOption(args, "--patterns");
    const std::string variations = takeOption(args, "--variations");
    const std::string prefix = takeOption(args, "--prefix");
    if (!prefix.empty()) s.prefix = prefix;
    s.adjust = takeFlag(args, "--adjust");
    // At this point every known option has been removed. Any argument left that starts with '-'
    // and is longer than one character is unknown, including a repeated option, since takeOption
    // removes only the first.
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw CliError("Opción desconocida: " + a + "\n" + kSmartUsage);
    // Exactly one positional argument, the EM file, and a -o value are required.
    if (args.size() != 1 || output.empty()) throw CliError(kSmartUsage);
    s.input = args[0];
    s.listFiles = {patterns, variations};
    // A single output goes to checkOutputs with the EM and patterns files. With --variations, -o
    // is a folder, so only refuseOutputOverInputs runs, with the variations file among the inputs.
    if (variations.empty())
        checkOutputs({output}, {args[0], patterns});
    else
        refuseOutputOverInputs({output}, {args[0], patterns, variations});
    if (s.adjust && !patterns.empty())
        throw CliError("--adjust genera sus propias distancias: no lleva --patterns.");
    if (!patterns.empty()) {
        s.byPatterns = true;
        s.patterns = readListFile(patterns);
    }
    // --adjust also turns on pattern mode, with the distances produced by the engine rather than
    // read.
    s.byPatterns = s.byPatterns || s.adjust;
    if (!variations.empty()) {
        s.automatic = true;
        s.variations = readListFile(variations);
        s.autoFolder = output;
        // The folder is created before checkSmartSettings and the input read, so a run rejected
        // there can still leave it behind.
        makeOutputFolder(output);
    } else {
        s.output = output;
    }
    try {
        checkSmartSettings(s);
        const SmartInput in = readSmartInput(s.input);
        std::cout << "Columnas leídas: " << in.size() << "\n";
        RunControl control = makeRunControl();
        const SmartOutcome out = runSmartDifferences(in, s, control);
        for (const auto& line : out.log)
            if (line.rfind("Proceso Terminado", 0) != 0) std::cout << line << "\n";
        // A cancelled run exits with 1 and prints no count.
        if (out.cancelled) return 1;
        // The count is the text from character 19 on of the last run's third log line; with no
        // runs it is "0".
        const std::string last = out.runs.empty() ? "0" : out.runs.back().log[2].substr(19);
        std::cout << "Columnas grabadas: " << last << "\n";
    } catch (const SmartError& e) {
        throw CliError(e.what());
    }
    return 0;
}

} // namespace trivenca::cli
