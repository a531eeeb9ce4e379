/*
 * Implements two subcommands over the recorded winning columns. history prints a report of the
 * rows in an optional date range, and backtest runs a combination's conditions against those rows.
 * Both commands take --from and --to before checking the leftover arguments, so the options can
 * appear anywhere on the command line. The history is loaded from the program folder, which is
 * found through TRIVENCA_HOME or the executable's own folder, and the command stops with an error
 * when no source file is found.
 */
#include <iostream>

#include "app/CombinationFile.h"
#include "cli/Cli.h"
#include "common/ProgramFolder.h"
#include "scrutiny/History.h"

namespace trivenca::cli {

namespace {

// The running binary is found through /proc/self/exe; if that link cannot be read, findCamino gets
// the current directory instead of the binary's folder.
std::filesystem::path programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return findCamino(std::getenv("TRIVENCA_HOME"),
                      ec ? std::filesystem::current_path() : exe.parent_path());
}

// An absent or empty option gives nullopt, which leaves that end of the range open. A present
// option must parse as dd/mm/yyyy, or the command fails and names both the text and the option.
std::optional<Date> dateOption(Args& args, const std::string& name) {
    const std::string text = takeOption(args, name);
    if (text.empty()) return std::nullopt;
    const auto d = parseShortDate(text);
    if (!d) throw CliError("'" + text + "' no es una fecha válida para " + name + " (dd/mm/aaaa).");
    return d;
}

WinnerHistory history() {
    WinnerHistory h = loadWinnerHistory(programFolder());
    // An empty source means no history file was found.
    if (h.source.empty())
        throw CliError("No hay columnas ganadoras: falta Estadistica.dat (o Ganadoras1x2.txt) en " +
                       caminoText(programFolder()) + ".");
    // Skipped records only produce a warning on stderr, and the command goes on with the rest.
    if (h.skipped > 0)
        std::cerr << h.skipped << " registros de " << h.source
                  << " no son columnas de 14 signos y no se cuentan.\n";
    return h;
}

} // namespace

int runHistory(Args args) {
    const auto from = dateOption(args, "--from");
    const auto to = dateOption(args, "--to");
    if (!args.empty())
        throw CliError("Uso: trivenca-cli history [--from dd/mm/aaaa] [--to dd/mm/aaaa]");
    const WinnerHistory h = history();
    // Either bound may be nullopt, which leaves that end of the date range unlimited.
    const auto rows = rowsInRange(h.rows, from, to);
    for (const auto& line : historyReport(rows, winnerDistributions(rows)))
        std::cout << line << "\n";
    return 0;
}

int runBacktest(Args args) {
    const auto from = dateOption(args, "--from");
    const auto to = dateOption(args, "--to");
    if (args.size() != 1)
        throw CliError("Uso: trivenca-cli backtest COMBINACION.trv [--from dd/mm/aaaa] [--to "
                       "dd/mm/aaaa]");
    const Combination combination = readCombinationArg(args[0]);
    const WinnerHistory h = history();
    const auto rows = rowsInRange(h.rows, from, to);
    RunControl rc = makeRunControl();
    const Backtest b = backtestConditions(rows, combination.conditions, rc);
    // An incomplete backtest stops with its own message before any report line is printed.
    if (!b.completed) throw CliError(b.message);
    for (const auto& line : backtestReport(rows, b))
        std::cout << line << "\n";
    return 0;
}

} // namespace trivenca::cli
