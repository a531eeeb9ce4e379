#include <iostream>

#include "app/CombinationFile.h"
#include "app/Development.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "conditions/AnalysisReport.h"
#include "conditions/ConditionRun.h"

namespace trivenca::cli {

int runCondition(Args args) {
    const std::string input = takeOption(args, "--input");
    const std::string out = takeOption(args, "-o");
    bool withAnalysis = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--analysis") {
            withAnalysis = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    if (args.size() != 1) {
        throw CliError("Uso: trivenca-cli condition COMBINACION.trv [--input COLUMNAS.txt] [-o SUPERVIVIENTES.txt] "
                       "[--analysis]");
    }
    Combination combination;
    try {
        // Table C's mode and the related-columns switch are not in the file:
        // they take the window's defaults (sums, ticked).
        combination = readCombination(args[0], Combination{});
    } catch (const CombinationError& e) {
        throw CliError(e.what());
    }

    ColumnStore store;
    RunControl control = makeRunControl();
    if (input.empty()) {
        if (develop(combination.forecast, store, control) != DevelopOutcome::Done) {
            throw CliError("No se han podido desarrollar las columnas de la combinación.");
        }
    } else {
        try {
            loadColumnFile(input, store);
        } catch (const ColumnFileError& e) {
            throw CliError(e.what());
        }
    }

    ConditionSettings& settings = combination.conditions;
    if (const std::string refused = checkConditions(settings); !refused.empty()) throw CliError(refused);
    ConditionAnalysis analysis;
    const ConditionOutcome outcome = runConditions(settings, store, control, withAnalysis ? &analysis : nullptr);
    if (!outcome.completed) throw CliError(outcome.message);
    if (!out.empty()) writeFileAtomic(out, liveColumnBytes(store));
    if (withAnalysis)
        for (const auto& line : analysisText(analysis)) std::cout << line << "\n";
    std::cout << "columnas: " << store.DevelopedCount << "\n"
              << "condicionadas: " << outcome.conditioned << "\n";
    return 0;
}

} // namespace trivenca::cli
