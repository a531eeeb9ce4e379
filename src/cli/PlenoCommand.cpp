/*
 * Chooses the criterion, checks the output against the inputs, and loads valuations unless the
 * criterion copies from the input. The work is then handed to the library's runPleno, after which
 * its two memo blocks and the column count are printed.
 */
#include <iostream>

#include "cli/Cli.h"
#include "pleno/PlenoGoals.h"

namespace trivenca::cli {

int runPleno(Args args) {
    const char* usage =
        "Uso: trivenca-cli pleno COLUMNAS.txt --criterion probabilidad|cantidad|copiar "
        "[--valuations VALORACIONES.txt] [--file-order] [--least-first] -o SALIDA.txt";
    const std::string out = takeOption(args, "-o");
    const std::string criterion = takeOption(args, "--criterion");
    const std::string valuations = takeOption(args, "--valuations");
    PlenoSettings s;
    // Columns are sorted unless --file-order keeps them in file order.
    s.sortColumns = !takeFlag(args, "--file-order");
    s.leastLikelyFirst = takeFlag(args, "--least-first");
    // A missing --criterion means the cumulative-probability criterion.
    if (criterion == "probabilidad" || criterion.empty())
        s.criterion = PlenoCriterion::CumulativeProbability;
    else if (criterion == "cantidad")
        s.criterion = PlenoCriterion::ColumnCount;
    else if (criterion == "copiar")
        s.criterion = PlenoCriterion::CopyFromInput;
    else
        throw CliError(usage);
    if (out.empty() || args.size() != 1) throw CliError(usage);
    checkOutputs({out}, {args[0], valuations});
    // Only the copy criterion runs without valuations; the other criteria require --valuations.
    if (s.criterion != PlenoCriterion::CopyFromInput) {
        if (valuations.empty())
            throw CliError("Falta el fichero de valoraciones (--valuations) para este criterio.");
        setPlenoNumbers(s, readPlenoValuations(valuations));
    }
    auto control = makeRunControl();
    // The qualified name calls the library function rather than this command's runPleno.
    const auto r = trivenca::runPleno(args[0], out, s, control);
    if (r.stopped) throw CliError("Proceso interrumpido; no se ha escrito nada.");
    for (const auto& line : r.memo1)
        std::cout << line << "\n";
    for (const auto& line : r.memo2)
        std::cout << line << "\n";
    std::cout << "columnas: " << r.lines.size() << "\n";
    return 0;
}

} // namespace trivenca::cli
