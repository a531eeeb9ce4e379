/*
 * Runs the "reduce" and "guarantee" commands of the command-line tool. runReduce takes its options
 * off the argument list and hands "optima" to runOptimal. For the other two methods it fills the
 * brute-force and the progressive settings alike, though only the chosen method runs. Every path
 * loads the live columns through loadSurvivors, runs under a RunControl from makeRunControl,
 * writes the -o file first and only then prints the prize figures through printGuarantee. Any
 * option not taken before the leftover loop is refused as unknown. runGuarantee compares a mother
 * file with a daughter file and prints the guarantee lines, classic or by jumps.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/ColumnViewer.h"
#include "app/CombinationFile.h"
#include "app/Development.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/OutputFiles.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "reduction/BruteForce.h"
#include "reduction/Guarantee.h"
#include "reduction/OptimalCover.h"
#include "reduction/Progressive.h"

namespace trivenca::cli {

namespace {

// A list of whole numbers "a,b,c" of fallback's length, each within
// low..high; `fallback` when the option is absent.
std::vector<int> listOption(Args& args, const std::string& name, std::vector<int> fallback, int low,
                            int high) {
    // An empty text, whether the option is absent or given empty, returns the fallback unchanged
    // and skips the range checks.
    const std::string text = takeOption(args, name);
    if (text.empty()) return fallback;
    std::vector<int> out;
    // Each pass reads one field, from start up to the next comma or the end. For "3,4,5" the
    // fields start at 0, 2 and 4.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last field the length is npos, so substr takes the rest of the text.
        const auto v = parseInteger(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // A field that parseInteger rejects fails the whole list, and the message quotes the full
        // text.
        if (!v)
            throw CliError("'" + text + "' no es una lista de números válida para " + name + ".");
        // The range is checked on each number as it is read, so an out-of-range value is reported
        // before a wrong count.
        if (*v < low || *v > high)
            throw CliError(name + " lleva números de " + std::to_string(low) + " a " +
                           std::to_string(high) + ".");
        out.push_back(static_cast<int>(*v));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The count is checked only after every field has parsed. For --min, whose fallback holds
    // three numbers, "3,4" parses but fails here with "espera 3 números".
    if (out.size() != fallback.size()) {
        throw CliError(name + " espera " + std::to_string(fallback.size()) +
                       " números separados por comas.");
    }
    return out;
}

// The survivors of a combination's conditions, or the columns of a file
// (conditioned by the combination when both are given).
void loadSurvivors(Args& args, const std::string& input, ColumnStore& store, RunControl& control) {
    // At least one source is required: a combination or a file of columns.
    if (args.empty() && input.empty())
        throw CliError("Falta la combinación o el fichero de columnas (--input).");
    // Callers refuse more than one leftover argument before calling, so args[0] is the only
    // possible combination path.
    const bool withCombination = !args.empty();
    Combination combination = withCombination ? readCombinationArg(args[0]) : Combination{};
    // With only --input, an empty Combination goes to loadColumns, so the file is read with no
    // conditions attached.
    loadColumns(combination, input, store, control);
    if (!withCombination) return; // every loaded column is live already
    // The conditions are validated before any run. A non-empty text from checkConditions is the
    // refusal message.
    if (const std::string refused = checkConditions(combination.conditions); !refused.empty())
        throw CliError(refused);
    // An incomplete run, for example one that was stopped, becomes an error carrying the outcome's
    // own message.
    const ConditionOutcome outcome = runConditions(combination.conditions, store, control);
    if (!outcome.completed) throw CliError(outcome.message);
}

// The figures every method prints after writing its file.
void printGuarantee(const std::vector<std::string>& survivors,
                    const std::vector<std::string>& chosen, std::size_t written,
                    RunControl& control) {
    // The prize evaluation compares every survivor with the chosen columns under the caller's
    // control.
    const PrizeEvaluation e = evaluatePrizes(survivors, chosen, control);
    // Both a cancelled evaluation and a stop request end with this error. The caller has already
    // written the output file, which is why the message says the columns were kept.
    if (e.cancelled || control.stopRequested())
        throw CliError("Cálculo interrumpido: las columnas están grabadas, sus cifras no.");
    // The output holds one labelled line per category from 14 down to 10, then p.none on its own
    // unlabelled line, then the column count.
    const ReductionPercentages p = reductionPercentages(e);
    std::cout << "14: " << p.p14 << "\n13: " << p.p13 << "\n12: " << p.p12 << "\n11: " << p.p11
              << "\n10: " << p.p10 << "\n"
              << p.none << "\n"
              << "columnas: " << written << "\n"; // the lines of the file
}

// "Reducción óptima": the smallest full cover found in the time given.
int runOptimal(Args& args, const std::string& input, const std::string& out) {
    OptimalSettings s;
    // The radius here is 1 to 3, while runReduce accepts up to 4 for the other methods.
    s.radius = static_cast<int>(integerOption(args, "--radius", 1, 1, 3));
    // --wanted is 0 when absent, meaning no target; the 1..5000000 range applies only when the
    // option is given.
    s.wanted = static_cast<std::int32_t>(integerOption(args, "--wanted", 0, 1, 5000000));
    // --threads is 0 when absent; runOptimalCover receives it as it is.
    s.threads = static_cast<unsigned>(integerOption(args, "--threads", 0, 1, 256));
    const std::string minutes = takeOption(args, "--minutes");
    // The default is 120 seconds. --minutes takes a decimal, so "1.5" gives 90 seconds.
    s.seconds = 120;
    if (!minutes.empty()) {
        const auto v = parseDecimal(minutes);
        // !(*v > 0) refuses zero and negative values, and also a NaN, for which every comparison
        // is false.
        if (!v || !(*v > 0) || *v > 1e6)
            throw CliError("'" + minutes +
                           "' no es un valor válido para --minutes (minutos, más "
                           "de 0).");
        s.seconds = *v * 60;
    }
    const std::string seedText = takeOption(args, "--seed");
    // Without --seed the steady-clock count seeds the run, so two runs can differ. A negative
    // --seed wraps when cast; -1 becomes 2^64-1.
    s.seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!seedText.empty()) {
        const auto v = parseInteger(seedText);
        if (!v) throw CliError("'" + seedText + "' no es una semilla válida.");
        s.seed = static_cast<std::uint64_t>(*v);
    }
    // Every known option has been taken by now, so any argument still starting with "--" is
    // unknown.
    for (const auto& a : args)
        if (a.rfind("--", 0) == 0) throw CliError("Opción desconocida: " + a);
    if (args.size() > 1) throw CliError("Sobran argumentos: sólo se admite una combinación.");
    // The output is checked against the combination path, or an empty path when there is none, and
    // the input file, all before anything loads.
    checkOutputs({out}, {args.empty() ? std::string() : args[0], input});

    ColumnStore store;
    RunControl control = makeRunControl();
    loadSurvivors(args, input, store, control);
    // The survivors are packed before ReductionList is read. Rows run from 1 to SurvivorCount, and
    // each column is kMatches characters starting at index 1 of its row.
    packSurvivors(store);
    std::vector<std::string> survivors;
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        survivors.emplace_back(&store.ReductionList[r][1], kMatches);
    // With no live column the run stops here, before any search.
    if (survivors.empty())
        throw CliError("No hay columnas que reducir: ninguna columna cumple las condiciones.");
    const OptimalResult result = runOptimalCover(survivors, s, control);
    std::cerr << "\n";
    // A failed run and a run cancelled before its first cover both throw. In neither case is a
    // file written.
    if (result.end == OptimalResult::End::Failed) throw CliError(result.message);
    if (result.columns.empty())
        throw CliError("Reducción cancelada antes de tener la primera cobertura.");
    // The columns are written before the figures, so an interruption while evaluating keeps the
    // file.
    writeTextLines(out, result.columns);
    // "tiempo agotado" is the label for every end not listed in the switch.
    const char* why = "tiempo agotado";
    switch (result.end) {
    case OptimalResult::End::Wanted:
        why = "columnas pedidas conseguidas";
        break;
    case OptimalResult::End::Optimal:
        why = "no hay cobertura más pequeña";
        break;
    case OptimalResult::End::Stopped:
        why = "parada";
        break;
    default:
        break;
    }
    std::cerr << "Fin (" << why << "): " << result.columns.size() << " columnas en "
              << static_cast<long long>(result.seconds) << " s; primera cobertura " << result.start
              << (result.knownStart ? " (códigos conocidos)" : "")
              << "; ninguna puede tener menos de " << result.lowerBound << "\n";
    // Warns when a target was set and the kept cover is still larger, for example --wanted 500
    // with 530 columns found.
    if (s.wanted > 0 && static_cast<std::int32_t>(result.columns.size()) > s.wanted)
        std::cerr << "No se ha llegado a las " << s.wanted
                  << " columnas pedidas: se guarda la mejor cobertura encontrada.\n";
    // after Ctrl-C the stop flag stays set: the figures of the kept cover
    // must not stop with it
    RunControl figures;
    printGuarantee(survivors, result.columns, result.columns.size(), figures);
    return 0;
}

} // namespace

int runReduce(Args args) {
    const std::string input = takeOption(args, "--input");
    const std::string out = takeOption(args, "-o");
    const std::string method = takeOption(args, "--method");
    // --method must be exactly one of the three words, and -o is required. Both are checked before
    // any other option is read.
    if (out.empty() || (method != "fuerza" && method != "progresiva" && method != "optima")) {
        throw CliError("Uso: trivenca-cli reduce (COMBINACION.trv [--input COLUMNAS.txt] | --input "
                       "COLUMNAS.txt) "
                       "--method fuerza|progresiva|optima --radius 1..4 [opciones] -o SALIDA.txt");
    }
    // "optima" receives the remaining arguments and reads its own --radius, --seed and --minutes.
    if (method == "optima") return runOptimal(args, input, out);
    const int radius = integerOption(args, "--radius", 1, 1, 4);
    const std::string seedText = takeOption(args, "--seed");
    // Without --seed the seed comes from the steady clock, as in runOptimal.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!seedText.empty()) {
        const auto v = parseInteger(seedText);
        if (!v) throw CliError("'" + seedText + "' no es una semilla válida.");
        seed = static_cast<std::uint64_t>(*v);
    }

    BruteForceSettings fuerza;
    fuerza.radius = radius;
    // no set has 0 columns: a run aiming at fewer than 1 would never end
    fuerza.wanted = integerOption(args, "--wanted", 0, 1, 5000000);
    // Only brute force demands --wanted. The progressive method ignores the fuerza settings.
    if (method == "fuerza" && fuerza.wanted == 0)
        throw CliError("Falta --wanted: el número de columnas que se quieren (1 o más).");
    // --percent defaults to 90 and accepts -1000 to 100.
    fuerza.percent = integerOption(args, "--percent", 90, -1000, 100);
    fuerza.tolerance = integerOption(args, "--tolerance", 0, 0, 5);
    fuerza.step = integerOption(args, "--step", 1, 0, 1000000);
    const std::string attempts = takeOption(args, "--attempts");
    const std::string minutes = takeOption(args, "--minutes");
    // Only one budget is allowed. --attempts gives a count with timeBudget false; otherwise the
    // budget is minutes, "2" by default.
    if (!attempts.empty() && !minutes.empty())
        throw CliError("Use --attempts o --minutes, no ambos.");
    fuerza.timeBudget = attempts.empty();
    const std::string budget = attempts.empty() ? (minutes.empty() ? "2" : minutes) : attempts;
    // The budget goes through parseInteger here, unlike the decimal minutes of runOptimal. Zero is
    // allowed and negatives are refused.
    if (const auto v = parseInteger(budget); v && *v >= 0)
        fuerza.budget = *v;
    else
        throw CliError("'" + budget + "' no es un presupuesto válido.");
    const std::string relax = takeOption(args, "--relax");
    if (!relax.empty() && relax != "columnas" && relax != "porcentaje")
        throw CliError("--relax admite columnas o porcentaje.");
    // Only "columnas" sets relaxColumns. "porcentaje" and an absent --relax both leave it false.
    fuerza.relaxColumns = relax == "columnas";

    ProgressiveSettings progressive;
    const std::string order = takeOption(args, "--order");
    // An absent --order means nodriza.
    if (order.empty() || order == "nodriza")
        progressive.order = ProgressiveOrder::Nodriza;
    else if (order == "valoracion")
        progressive.order = ProgressiveOrder::Valuation;
    else if (order == "premio")
        progressive.order = ProgressiveOrder::Prize;
    else if (order == "ninguna")
        progressive.order = ProgressiveOrder::None;
    else
        throw CliError("--order admite nodriza, valoracion, premio o ninguna.");
    // the dialog's ranges: a stage holds no fewer than 0 columns, the
    // distances go from 1 to 9 (least) and to 14 (most)
    const auto stages = listOption(args, "--stages", {99999, 99999}, 0, 99999999);
    // --stages takes two numbers, while --min and --max take three each, one per band.
    const auto mins = listOption(args, "--min", {3, 4, 5}, 1, 9);
    const auto maxs = listOption(args, "--max", {14, 14, 14}, 1, 14);
    progressive.stage1 = stages[0];
    progressive.stage2 = stages[1];
    // Each band's maximum must be at least its minimum. With --min 3,4,5 and --max 14,3,14 the run
    // stops at tramo 2.
    for (std::size_t i = 0; i < 3; ++i) {
        if (maxs[i] < mins[i])
            throw CliError("Distancia Máxima no puede ser inferior a la Mínima (tramo " +
                           std::to_string(i + 1) + ").");
        progressive.bands[i] = {mins[i], maxs[i]};
    }
    progressive.limit = integerOption(args, "--limit", 99999, 0, 99999999);
    progressive.nodriza = takeOption(args, "--nodriza");
    // The window makes the nodriza from its sign boxes; here it is typed, and
    // a line that is no column would be written among the chosen ones.
    for (char& c : progressive.nodriza)
        if (c == 'x') c = 'X';
    // An empty nodriza is allowed. Otherwise it needs exactly kMatches signs of 1, X or 2, after
    // the lowercase x was raised to X.
    if (!progressive.nodriza.empty() &&
        (progressive.nodriza.size() != kMatches ||
         progressive.nodriza.find_first_not_of("1X2") != std::string::npos))
        throw CliError("--nodriza lleva los 14 signos de la columna nodriza, cada uno 1, X o 2.");
    progressive.camino = workingFolder();
    progressive.today = today();
    // --valuations is taken before the leftover check, so it is not reported as unknown.
    const std::string valuations = takeOption(args, "--valuations");
    for (const auto& a : args)
        if (a.rfind("--", 0) == 0) throw CliError("Opción desconocida: " + a);
    if (args.size() > 1) throw CliError("Sobran argumentos: sólo se admite una combinación.");

    {
        // the order listing of the progressive method goes to ficheros/, which
        // the run makes when missing
        const std::vector<std::filesystem::path> inputs = {
            args.empty() ? std::string() : args[0], input, valuations,
            progressive.camino / "Estadistica.dat", progressive.camino / "Ganadoras1x2.txt"};
        checkOutputs({out}, inputs);
        // For progresiva the order listing written under ficheros/ must not fall on an input
        // either.
        if (method == "progresiva")
            refuseOutputOverInputs({out, progressive.camino / "ficheros" / "colOrden.txt"}, inputs);
    }
    // The valuation file is read before survivors load, and its errors leave as CliError.
    if (!valuations.empty()) {
        try {
            progressive.valuations = valuationTableFromFile(valuations);
        } catch (const ProgressiveError& e) {
            throw CliError(e.what());
        }
    }
    ColumnStore store;
    RunControl control = makeRunControl();
    loadSurvivors(args, input, store, control);

    std::vector<std::string> chosen;
    if (method == "fuerza") {
        ReductionRng rng(seed);
        const auto started = std::chrono::steady_clock::now();
        // The lambda reports the seconds elapsed since just before the run, which runBruteForce
        // uses for its time budget.
        const BruteForceOutcome result = runBruteForce(store, fuerza, rng, control, [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                .count();
        });
        // When the target is not reached, only the best count is reported and no file is written.
        if (!result.reached()) {
            throw CliError(
                "Mejor reducción encontrada: " + std::to_string(result.best) +
                " columnas.Vuelva a repetir la operación. Cambien el número de columnas "
                "reductoras, "
                "el porciento mínimo que quiere asegurar o aumente el tiempo de búsqueda.");
        }
        chosen = result.chosen;
    } else {
        // Only the progressive path packs the survivors before its method runs.
        packSurvivors(store);
        const ProgressiveResult result = runProgressive(store, progressive, control);
        // A cancelled run writes nothing. A non-empty message is printed as a note, and the run
        // goes on.
        if (result.cancelled) throw CliError("Reducción cancelada.");
        if (!result.message.empty()) std::cerr << result.message << "\n";
        chosen = result.chosen;
    }
    // The survivor count is checked only after the method has run.
    if (store.SurvivorCount == 0)
        throw CliError("No hay columnas que reducir: ninguna columna cumple las condiciones.");

    std::vector<std::string> survivors;
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        survivors.emplace_back(&store.ReductionList[r][1], kMatches);
    // The file is built from the store by chosenColumnBytes, not from `chosen`, and the printed
    // count comes from chosenCount(store).
    writeFileAtomic(out, chosenColumnBytes(store, "", false));
    // The run's own control is reused here, so a stop requested earlier makes printGuarantee throw
    // after the file is written.
    printGuarantee(survivors, chosen, static_cast<std::size_t>(chosenCount(store)), control);
    return 0;
}

int runGuarantee(Args args) {
    // The flag is taken first so that exactly two file names remain.
    const bool jumps = takeFlag(args, "--saltos");
    if (args.size() != 2)
        throw CliError("Uso: trivenca-cli guarantee MADRE.txt HIJA.txt [--saltos]");
    const auto read = [](const std::string& file) { return readColumnLines(file, 15); };
    const auto mothers = read(args[0]);
    const auto daughters = read(args[1]);
    // Both files must hold columns, and the error reports both counts.
    if (mothers.empty() || daughters.empty()) {
        throw CliError("Los ficheros madre e hija deben tener columnas (madre: " +
                       std::to_string(mothers.size()) +
                       ", hija: " + std::to_string(daughters.size()) + ").");
    }
    RunControl control = makeRunControl();
    // By jumps the lines come straight from jumpGuaranteeLines. The classic lines are built from
    // evaluatePrizes.
    const auto lines = jumps ? jumpGuaranteeLines(mothers, daughters, control)
                             : classicGuaranteeLines(evaluatePrizes(mothers, daughters, control));
    // An interrupted run prints none of its lines.
    if (control.stopRequested()) throw CliError("Cálculo interrumpido.");
    for (const auto& l : lines)
        std::cout << l << "\n";
    return 0;
}

} // namespace trivenca::cli
