/*
 * Turns a combination file into a text printout, a PDF printout, or both. The combination's
 * conditions are run over its columns in a ColumnStore. The survivors are either printed directly
 * or, with --reduced, compared against a reduced column file to get guarantee figures.
 * combinationPages then lays out the pages, which are written to each output that was named.
 */
#include <iostream>

#include "app/CombinationFile.h"
#include "app/Development.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "fixture/Fixture.h"
#include "operations/Percentages.h"
#include "printing/CombinationPrintout.h"
#include "reduction/Guarantee.h"

namespace trivenca::cli {

namespace {

const char* kPrintUsage =
    "Uso: trivenca-cli print COMBINACION.trv [--input COLUMNAS.txt] [--reduced] [--title T] "
    "[--comment C] (--text SALIDA.txt | --pdf SALIDA.pdf)";

// Splits the --comment text at each newline. An empty text gives no lines, while 'a\n' gives 'a'
// followed by an empty last line.
std::vector<std::string> splitComment(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // Passing npos as the length takes the rest of the text.
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

// The summary of a combination and its columns: the survivors of its
// conditions, or with --reduced the columns of --input (a reducer's output)
// with the guarantee they give over the survivors and their sign
// percentages.
int runPrint(Args args) {
    const std::string input = takeOption(args, "--input");
    const bool reduced = takeFlag(args, "--reduced");
    const std::string title = takeOption(args, "--title");
    const std::string comment = takeOption(args, "--comment");
    const std::string text = takeOption(args, "--text");
    const std::string pdf = takeOption(args, "--pdf");
    // At least one of --text and --pdf is required, and both may be given.
    if (args.size() != 1 || (text.empty() && pdf.empty())) throw CliError(kPrintUsage);
    if (reduced && input.empty())
        throw CliError("Con --reduced hace falta el fichero de columnas reducidas (--input).");

    checkOutputs({text, pdf}, {args[0], input});
    Combination combination = readCombinationArg(args[0]);
    PrintoutInput in;
    in.title = title;
    in.comment = splitComment(comment);
    in.reduced = reduced;
    in.fixture = fixtureMemoFromNames(combination.names);
    in.forecast = combination.forecast.boxes;

    ColumnStore store;
    RunControl control = makeRunControl();
    // With --reduced, the input file holds the reduced columns read later, so loadColumns gets an
    // empty path instead.
    loadColumns(combination, reduced ? std::string() : input, store, control);
    // A non-empty message from checkConditions refuses the conditions before any of them run.
    if (const std::string refused = checkConditions(combination.conditions); !refused.empty())
        throw CliError(refused);
    const ConditionOutcome outcome = runConditions(combination.conditions, store, control);
    if (!outcome.completed) throw CliError(outcome.message);
    in.conditions = combination.conditions;
    in.drawingPresent = outcome.DrawingPresent;

    if (reduced) {
        for (auto& line : readColumnLines(input, kMatches))
            in.columns.push_back(std::move(line));
        in.percentages = signPercentages(in.columns);
        // The guarantee the reduced columns give over the survivors.
        std::vector<std::string> survivors;
        // Each live line is cut to its first kMatches characters.
        for (auto& line : splitLines(liveColumnBytes(store)))
            survivors.push_back(line.substr(0, kMatches));
        // The survivors are evaluated against the reduced columns, and the results become the
        // guarantee figures.
        const PrizeEvaluation evaluation = evaluatePrizes(survivors, in.columns, control);
        if (evaluation.cancelled) throw CliError("Cancelado.");
        in.reduction = reductionFigures(evaluation);
    } else {
        const std::string bytes = liveColumnBytes(store);
        for (auto& line : splitLines(bytes))
            in.columns.push_back(line.substr(0, kMatches));
    }

    const auto pages = combinationPages(in);
    if (!text.empty()) writeTextLines(text, reportTextLines(pages));
    // The PDF title falls back to 'Trivenca' when --title is empty.
    if (!pdf.empty()) writeFileAtomic(pdf, reportPdf(pages, title.empty() ? "Trivenca" : title));
    std::cout << "columnas: " << in.columns.size() << "\n"
              << "páginas: " << pages.size() << "\n";
    return 0;
}

} // namespace trivenca::cli
