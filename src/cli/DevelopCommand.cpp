#include <cctype>
#include <filesystem>
#include <iostream>

#include "app/Development.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"

namespace trivenca::cli {

namespace {

BaseForecast readBase(const std::string& base) {
    // The extension is compared in lower case. A name of four characters or fewer has no
    // extension: "a.trv" gives ".trv", but ".trv" alone falls through to the sign-set reading.
    std::string extension = base.size() > 4 ? base.substr(base.size() - 4) : std::string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".trv") { // "X.TRV" too, as a Windows folder may name it
        const auto lines = readTextLines(base);
        if (lines.size() < 2) {
            throw CliError("El fichero " + base + " no es una combinación: le falta la línea 2.");
        }
        // a 43rd digit would shift every box: the line holds 42 and blanks
        const std::string& line = lines[1];
        const auto last = line.find_last_not_of(" \t");
        // A last non-blank character at index 3*kMatches or beyond means the line has too many
        // digits; trailing blanks are allowed.
        if (last != std::string::npos && last >= 3 * kMatches) {
            throw CliError("El fichero " + base +
                           " no es una combinación: la línea 2 debe tener 42 dígitos 0 o 1 y es "
                           "más larga.");
        }
        if (auto f = forecastFromDigits(line)) return *f;
        throw CliError("El fichero " + base +
                       " no es una combinación: la línea 2 debe empezar con 42 dígitos 0 o 1.");
    }
    // Anything that is not a .trv file is read as sign sets, and forecastFromSignSets fills error
    // with the reason it refused.
    std::string error;
    if (auto f = forecastFromSignSets(base, error)) return *f;
    throw CliError(error);
}

} // namespace

int runDevelop(Args args) {
    const std::string out = takeOption(args, "-o");
    if (args.size() != 1 || out.empty()) {
        throw CliError("Uso: trivenca-cli develop BASE -o FICHERO");
    }
    checkOutputs({out}, {args[0]});
    const BaseForecast forecast = readBase(args[0]);
    ColumnStore store;
    RunControl control = makeRunControl();
    // Only Done goes on to write. Cancelled and OutOfMemory become CliErrors before -o is touched,
    // and the memory message quotes the forecast's column count.
    switch (develop(forecast, store, control)) {
    case DevelopOutcome::Cancelled:
        throw CliError("Desarrollo cancelado.");
    case DevelopOutcome::OutOfMemory:
        throw CliError("No hay memoria suficiente para desarrollar " +
                       std::to_string(countForecast(forecast).columns) + " columnas.");
    case DevelopOutcome::Done:
        break;
    }
    writeFileAtomic(out, columnFileBytes(store.DevelopedMaster, store.DevelopedCount));
    const ForecastCounts counts = countForecast(forecast);
    std::cout << "dobles: " << counts.doubles << "\n"
              << "triples: " << counts.triples << "\n"
              << "columnas: " << store.DevelopedCount << "\n";
    return 0;
}

} // namespace trivenca::cli
