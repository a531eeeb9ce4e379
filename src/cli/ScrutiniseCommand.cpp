/*
 * Runs the "scrutinise" command: one or more column files are checked against a result, with an
 * optional pleno. Prizes are given with --prizes, estimated from a --public percentages file with
 * the money settings, or left at zero. The command prints the prizes, the winners per category for
 * each file, the column count, the reachable winners when the result is incomplete and the total
 * prize. It can also write a text report and a CSV.
 */
#include <iostream>

#include "cli/Cli.h"
#include "cli/SimulationArgs.h"
#include "common/TextFile.h"
#include "scrutiny/Scrutiny.h"

namespace trivenca::cli {

int runScrutinise(Args args) {
    const std::string result = takeOption(args, "--result");
    const std::string pleno = takeOption(args, "--pleno");
    const std::string prizesText = takeOption(args, "--prizes");
    const std::string publicFile = takeOption(args, "--public");
    const std::string output = takeOption(args, "-o");
    const std::string csv = takeOption(args, "--csv");
    if (args.empty() || result.empty())
        throw CliError("Uso: trivenca-cli scrutinise COLUMNAS.txt... --result SIGNOS [--pleno "
                       "GOLES] [--prizes p14,p13,p12,p11,p10,p15 | --public APOSTADAS.txt] [-o "
                       "INFORME.txt] [--csv INFORME.csv]");
    // Any leftover longer than one character that starts with '-' is unknown, so a lone "-" stays
    // a file name.
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-') throw CliError("Opción desconocida: " + a);
    {
        std::vector<std::filesystem::path> inputs(args.begin(), args.end());
        // configFile joins the inputs only with --public, the only path that calls readMoney.
        inputs.insert(inputs.end(), {publicFile, publicFile.empty() ? "" : configFile()});
        checkOutputs({output, csv}, inputs);
    }
    try {
        const MatchResult r = parseMatchResult(result, pleno);
        CategoryPrizes prizes{};
        std::string source = "sin premios";
        // --prizes wins when both sources are given. With neither, every prize stays zero.
        if (!prizesText.empty()) {
            prizes = parsePrizes(prizesText);
            source = "escritos";
        } else if (!publicFile.empty()) {
            prizes = estimatedPrizes(r, readPercents(publicFile), readMoney());
            source = "estimados con el modelo de premios";
        }
        std::vector<ScrutinyFile> files;
        for (const auto& a : args)
            files.push_back(loadScrutinyFile(a));
        const Scrutiny s = scrutinise(files, r, prizes);
        // The report and the CSV are written only when asked for, before anything is printed.
        if (!output.empty()) writeTextLines(output, scrutinyReport(files, r, prizes, source, s));
        if (!csv.empty()) writeTextLines(csv, scrutinyCsv(files, s));
        std::cout << "Premios (" << source << "):";
        for (int c = 0; c < kScrutinyCategories; ++c)
            std::cout << " " << categoryName(c) << "="
                      << moneyText(prizes[static_cast<std::size_t>(c)]);
        std::cout << "\n";
        for (std::size_t f = 0; f < files.size(); ++f) {
            std::cout << files[f].name << ":";
            for (int c = 0; c < kScrutinyCategories; ++c)
                std::cout << " " << categoryName(c) << "="
                          << s.files[f].winners[static_cast<std::size_t>(c)];
            std::cout << "\n";
        }
        std::cout << "columnas: " << s.columns << "\n";
        // Reachable counts are printed only for an incomplete result.
        if (!r.complete()) {
            std::cout << "pueden llegar:";
            for (int c = 0; c < kScrutinyCategories; ++c)
                std::cout << " " << categoryName(c) << "="
                          << s.reachable[static_cast<std::size_t>(c)];
            std::cout << "\n";
        }
        std::cout << "Premio total: " << moneyText(s.prize) << "\n";
    } catch (const ScrutinyError& e) {
        throw CliError(e.what());
    } catch (const MoneyError& e) {
        throw CliError(e.what());
    }
    return 0;
}

} // namespace trivenca::cli
