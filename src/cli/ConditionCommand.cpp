/*
 * Runs a combination's conditions over its columns. The columns are the forecast's development, or
 * the --input file when one is given. Invalid condition settings are refused before running. The
 * surviving columns can be written with -o, and an analysis report can be printed with --analysis.
 * It ends by printing the developed and conditioned counts.
 */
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
    const bool withAnalysis = takeFlag(args, "--analysis");
    if (args.size() != 1) {
        throw CliError("Uso: trivenca-cli condition COMBINACION.trv [--input COLUMNAS.txt] [-o "
                       "SUPERVIVIENTES.txt] "
                       "[--analysis]");
    }
    checkOutputs({out}, {args[0], input});
    // Table C's mode and the related-columns switch are not in the file: they
    // take the window's defaults (sums, ticked).
    Combination combination = readCombinationArg(args[0]);
    ColumnStore store;
    RunControl control = makeRunControl();
    loadColumns(combination, input, store, control);

    ConditionSettings& settings = combination.conditions;
    if (const std::string refused = checkConditions(settings); !refused.empty())
        throw CliError(refused);
    ConditionAnalysis analysis;
    const ConditionOutcome outcome =
        runConditions(settings, store, control, withAnalysis ? &analysis : nullptr);
    if (!outcome.completed) throw CliError(outcome.message);
    // -o is optional; only the live columns are written, through an atomic write.
    if (!out.empty()) writeFileAtomic(out, liveColumnBytes(store));
    if (withAnalysis)
        for (const auto& line : analysisText(analysis))
            std::cout << line << "\n";
    std::cout << "columnas: " << store.DevelopedCount << "\n"
              << "condicionadas: " << outcome.conditioned << "\n";
    return 0;
}

} // namespace trivenca::cli
