/*
 * Reads the column lines of one file, computes the percentage of each sign, and prints them,
 * labelled with fixture match names when --fixture is given.
 */
#include <iostream>

#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "fixture/Fixture.h"
#include "operations/Percentages.h"

namespace trivenca::cli {

int runPercentages(Args args) {
    const std::string fixture = takeOption(args, "--fixture");
    if (args.size() != 1)
        throw CliError("Uso: trivenca-cli percentages COLUMNAS.txt [--fixture partidos.txt]");
    const auto lines = readColumnLines(args[0]);
    std::vector<std::string> memo;
    // Without --fixture the memo stays empty.
    if (!fixture.empty()) memo = fixtureMemoFromFile(readTextLines(fixture));
    for (const auto& line : percentageLines(signPercentages(lines), memo))
        std::cout << line << "\n";
    return 0;
}

} // namespace trivenca::cli
