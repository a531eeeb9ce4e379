/*
 * Converts a vertical file into column lines using the pleno sign from --pleno (1, X or 2), writes
 * them to -o and prints their count.
 */
#include <iostream>

#include "cli/Cli.h"
#include "common/TextFile.h"
#include "operations/FileTools.h"

namespace trivenca::cli {

int runAscii(Args args) {
    const std::string out = takeOption(args, "-o");
    const std::string pleno = takeOption(args, "--pleno");
    if (out.empty() || args.size() != 1)
        throw CliError("Uso: trivenca-cli ascii VERTICAL.txt --pleno 1|X|2 -o SALIDA.txt");
    // The output is checked against the input before anything is read.
    checkOutputs({out}, {args[0]});
    const auto sign = plenoSignFromAnswer(pleno);
    if (!sign) throw CliError("El pleno al 15 debe ser 1, X o 2.");
    const auto lines = verticalToLines(readTextLines(args[0]), *sign);
    writeTextLines(out, lines);
    std::cout << "columnas: " << lines.size() << "\n";
    return 0;
}

} // namespace trivenca::cli
