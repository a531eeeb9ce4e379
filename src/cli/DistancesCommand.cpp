#include <iostream>

#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "reduction/DistanceInfo.h"

namespace trivenca::cli {

// Reads a column file, computes nearest-distance counts for its columns and prints the report
// lines and the column count. With -o it also saves the report. A stopped run writes nothing.
int runDistances(Args args) {
    const std::string output = takeOption(args, "-o");
    // After -o is taken, any argument of two or more characters starting with '-' is unknown; a
    // lone "-" is still taken as a file name.
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw CliError("Opción desconocida: " + a +
                           "\nUso: trivenca-cli distances COLUMNAS.txt [-o INFORME.txt]");
    if (args.size() != 1)
        throw CliError("Uso: trivenca-cli distances COLUMNAS.txt [-o INFORME.txt]");
    checkOutputs({output}, {args[0]});
    const auto columns = readColumnLines(args[0], kMatches);
    RunControl control = makeRunControl();
    const DistanceInfo info = nearestDistances(columns, control);
    if (info.cancelled) throw CliError("Proceso parado; no se ha escrito nada.");
    const auto lines = distanceLines(info.counts);
    for (const auto& l : lines)
        std::cout << l << "\n";
    if (!output.empty()) writeTextLines(output, lines);
    std::cout << "Columnas: " << columns.size() << "\n";
    return 0;
}

} // namespace trivenca::cli
