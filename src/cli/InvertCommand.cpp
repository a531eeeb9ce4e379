/*
 * Checks that the single input and the -o output are distinct and writable, then lets invertFile
 * write the output and prints the row count.
 */
#include <iostream>

#include "cli/Cli.h"
#include "operations/FileTools.h"

namespace trivenca::cli {

int runInvert(Args args) {
    const std::string out = takeOption(args, "-o");
    if (out.empty() || args.size() != 1)
        throw CliError("Uso: trivenca-cli invert FICHERO.txt -o SALIDA.txt");
    checkOutputs({out}, {args[0]});
    auto control = makeRunControl();
    const auto n = invertFile(args[0], out, control);
    // An empty count means the run was stopped and nothing was written.
    if (!n) throw CliError("Proceso interrumpido; no se ha escrito nada.");
    std::cout << "Filas Grabadas " << *n << "\n";
    return 0;
}

} // namespace trivenca::cli
