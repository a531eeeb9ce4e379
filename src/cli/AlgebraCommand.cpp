/*
 * Turns the arguments of the "algebra" subcommand into AlgebraSettings, runs the operation and
 * prints its summary lines and final column count. Options are taken out of the argument list
 * first, so that only the input files are left; their number must match the operation. Output
 * paths are checked against the inputs before anything runs, and an interrupted run ends in an
 * error.
 */
#include <iostream>
#include <map>

#include "cli/Cli.h"
#include "common/Numbers.h"
#include "operations/Algebra.h"

namespace trivenca::cli {

namespace {

const char* kAlgebraUsage =
    "Uso: trivenca-cli algebra union|difference|concat|intersection COLUMNAS1.txt COLUMNAS2.txt "
    "-o SALIDA.txt [--pleno 21 | --no-pleno | --keep-pleno]\n"
    "     trivenca-cli algebra cut COLUMNAS.txt --from N --to M -o SALIDA.txt [--pleno 21 | "
    "--no-pleno | --keep-pleno]\n"
    "     trivenca-cli algebra split COLUMNAS.txt --parts P -o SALIDA.txt [--pleno 21 | "
    "--no-pleno | --keep-pleno]";

} // namespace

int runAlgebraCommand(Args args) {
    const std::map<std::string, AlgebraOperation> ops = {
        {"union", AlgebraOperation::Union},
        {"difference", AlgebraOperation::Difference},
        {"concat", AlgebraOperation::Concatenation},
        {"intersection", AlgebraOperation::Intersection},
        {"cut", AlgebraOperation::Cut},
        {"split", AlgebraOperation::Split}};
    // The first argument must name an operation; anything else, or no argument at all, gives the
    // usage text.
    if (args.empty() || !ops.count(args[0])) throw CliError(kAlgebraUsage);
    AlgebraSettings s;
    s.operation = ops.at(args[0]);
    args.erase(args.begin());
    // Each option taken here is removed from args, so the count check below sees only the input
    // files.
    const std::string out = takeOption(args, "-o");
    // Whether --pleno is present is noted before takeOption removes it; a given --pleno then
    // overrides --no-pleno whatever their order.
    bool plenoGiven = false;
    for (const auto& a : args)
        plenoGiven = plenoGiven || a == "--pleno";
    const std::string pleno = takeOption(args, "--pleno");
    if (takeFlag(args, "--no-pleno")) s.pleno.clear();
    s.keepPleno = takeFlag(args, "--keep-pleno");
    if (plenoGiven) {
        s.pleno = pleno;
        // Only ASCII lowercase letters change: "21a" becomes "21A".
        for (auto& c : s.pleno)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    s.from = integerOption(args, "--from", 1, -1000000000LL, 1000000000LL);
    s.to = integerOption(args, "--to", 4782969, -1000000000LL, 1000000000LL);
    s.parts = integerOption(args, "--parts", 1, 1, 1000000);
    // Union, difference, concat and intersection read two files; cut and split read one.
    const std::size_t files = usesSecondFile(s.operation) ? 2 : 1;
    if (out.empty() || args.size() != files) throw CliError(kAlgebraUsage);
    // A split checks its first part here; the rest are named and checked by
    // the run once the input tells how many parts it can fill.
    checkOutputs(s.operation == AlgebraOperation::Split ? splitPartPaths(out, 1)
                                                        : std::vector<std::filesystem::path>{out},
                 {args.begin(), args.end()});
    auto control = makeRunControl();
    // With a single input, the second path is passed as an empty string.
    const auto run = runAlgebra(args[0], files == 2 ? args[1] : std::string(), out, s, control);
    // A stopped run is reported as an error and prints no summary.
    if (run.stopped) throw CliError("Proceso interrumpido; no se ha escrito nada.");
    for (const auto& line : run.summary)
        std::cout << line << "\n";
    std::cout << "columnas: " << run.result.finalCount << "\n";
    return 0;
}

} // namespace trivenca::cli
