/*
 * Raises the category of a column file at a distance of 1 to 14, using the file of all columns.
 * raiseCategory writes the output, and a summary is printed. The all-columns file defaults to
 * kAllColumnsFile in the program folder and is created only with --write-all when it is missing.
 */
#include <cstdlib>
#include <iostream>

#include "cli/Cli.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "operations/RaiseCategory.h"

namespace trivenca::cli {

int runRaise(Args args) {
    const std::string out = takeOption(args, "-o");
    // The distance defaults to 1.
    const int distance = static_cast<int>(integerOption(args, "--distance", 1, 1, 14));
    std::string all = takeOption(args, "--all");
    const bool writeAll = takeFlag(args, "--write-all");
    if (out.empty() || args.size() != 1)
        throw CliError("Uso: trivenca-cli raise COLUMNAS.txt --distance 1..14 -o SALIDA.txt "
                       "[--all 14T.txt] [--write-all]");
    // Without --all, the program folder is found as in the history command: TRIVENCA_HOME, or the
    // binary's folder, or the current directory.
    std::filesystem::path allPath = all;
    if (all.empty()) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        allPath = findCamino(std::getenv("TRIVENCA_HOME"),
                             ec ? std::filesystem::current_path() : exe.parent_path()) /
                  kAllColumnsFile;
    }
    // The file of all columns is an input when it is there, and an output
    // when the run is to write it.
    const bool writesAll = writeAll && !std::filesystem::exists(allPath);
    checkOutputs({out, writesAll ? allPath : std::filesystem::path()},
                 {args[0], writesAll ? std::filesystem::path() : allPath});
    auto control = makeRunControl();
    // The file is created before raiseCategory reads it, and a stopped creation ends the command
    // with nothing written.
    if (!std::filesystem::exists(allPath)) {
        if (!writeAll)
            throw CliError("No se encuentra el fichero de todas las columnas " + pathText(allPath) +
                           "; añada --write-all para crearlo.");
        if (!writeAllColumnsFile(allPath, control))
            throw CliError("Proceso interrumpido; no se ha escrito nada.");
        std::cout << "Creado " << pathText(allPath) << "\n";
    }
    const auto result = raiseCategory(args[0], allPath, out, distance, control);
    // An empty result means the run was stopped.
    if (!result) throw CliError("Proceso interrumpido; no se ha escrito nada.");
    for (const auto& line : raiseCategorySummary(*result))
        std::cout << line << "\n";
    std::cout << "columnas: " << result->written << "\n";
    return 0;
}

} // namespace trivenca::cli
