/*
 * Runs the anneal command, which searches for a reduced set of columns that covers a target
 * percentage. It first takes every option out of args and checks them into AnnealingSettings, and
 * it checks the output before reading anything. It then loads columns either from a combination's
 * development, filtered by its conditions, or from a column file. These become the internal
 * candidates, with optional external ones from the store or from a file. runAnnealing does the
 * search while a watcher thread turns Ctrl-C into a stop request and the status hook prints
 * throttled progress on stderr. The best columns go to -o and the final counts to stdout.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/CombinationFile.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "reduction/Annealing.h"

namespace trivenca::cli {

namespace {

// A number with a decimal point (the command line is not localised).
double realOption(Args& args, const std::string& name, double fallback, double lo, double hi) {
    // takeOption removes the option and its value from args, so the leftover check in runAnneal
    // sees only unknown options; an empty text means the option is absent.
    const std::string text = takeOption(args, name);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Three cases are refused: no digits at all, trailing text such as "50x", or a value outside
    // lo..hi. The range test is written negated so NaN, which fails every comparison, is refused
    // too; "--percent 100.5" fails against hi = 100.
    if (end == text.c_str() || *end != '\0' || !(v >= lo && v <= hi)) {
        throw CliError("'" + text + "' no es un valor válido para " + name + ".");
    }
    return v;
}

// The first 14 characters of each line of a column file (read by the rule of
// every column file: blank lines at its end are none), at most `limit` lines.
std::vector<std::string> columnLines(const std::string& file, std::size_t limit) {
    // The limit is handed on to annealingColumnLines; the lines come from readColumnLines with
    // kMatches signs per column.
    return annealingColumnLines(readColumnLines(file, kMatches), limit);
}

// Coverage is always printed with '.' as the decimal separator, whatever the locale.
std::string percentText(double p) {
    return coverageText(p, '.');
}

} // namespace

// Order matters: every option must be taken from args before the leftover checks, and the outputs
// are checked before any file is read. Returns 0 on success; every fault is a CliError.
int runAnneal(Args args) {
    const std::string input = takeOption(args, "--input");
    const std::string out = takeOption(args, "-o");
    const std::string columnsText = takeOption(args, "--columns");
    // -o and --columns are always required; whether a combination or --input supplies the columns
    // is checked once the options are gone.
    if (out.empty() || columnsText.empty()) {
        throw CliError(
            "Uso: trivenca-cli anneal (COMBINACION.trv [--input COLUMNAS.txt] | --input "
            "COLUMNAS.txt) --columns L --radius 1..5 [--double [--min-distance m] [--initial "
            "FICHERO] [--order afinidad|aleatorio]] [--preset NOMBRE] [--percent P] "
            "[--candidates internas|externas|FICHERO] [--fixed FICHERO] [--seed S] [--minutes M] "
            "-o SALIDA.txt");
    }
    AnnealingSettings s;
    {
        // The column count must parse as a whole number from 1 to kMaxAnnealingColumns.
        const auto v = parseInteger(columnsText);
        if (!v || *v < 1) throw CliError("Debe introducir las Columnas de la reducción.");
        if (*v > kMaxAnnealingColumns)
            throw CliError("No puede meter un valor superior a 180000. La reducción al 13 de los "
                           "14 triples está por debajo de esa cantidad.");
        s.columns = *v;
    }
    s.radius = integerOption(args, "--radius", 1, 1, 5);
    s.doubleReducer = takeFlag(args, "--double");
    const std::string minDistance = takeOption(args, "--min-distance");
    const std::string initial = takeOption(args, "--initial");
    const std::string order = takeOption(args, "--order");
    const std::string preset = takeOption(args, "--preset");
    const std::string candidates = takeOption(args, "--candidates");
    const std::string fixed = takeOption(args, "--fixed");
    // --percent defaults to 100 within 0..100. --minutes defaults to 0, which sets no deadline
    // (see the deadline below).
    const double percent = realOption(args, "--percent", 100, 0, 100);
    const double minutes = realOption(args, "--minutes", 0, 0, 1e7);
    const std::string seedText = takeOption(args, "--seed");
    // rfind at position 0 is a starts-with test: any "--" argument still present here matches no
    // known option.
    for (const auto& a : args)
        if (a.rfind("--", 0) == 0) throw CliError("Opción desconocida: " + a);
    // At most one positional argument is left, and it is the combination file.
    if (args.size() > 1) throw CliError("Sobran argumentos: sólo se admite una combinación.");
    if (args.empty() && input.empty())
        throw CliError("Falta la combinación o el fichero de columnas (--input).");

    // Each mode refuses the other's options: the double reducer has no candidate pool or fixed
    // columns, and the crystalliser has no initial set or order.
    if (!s.doubleReducer && (!minDistance.empty() || !initial.empty() || !order.empty()))
        throw CliError("--min-distance, --initial y --order son opciones de --double.");
    if (s.doubleReducer && (!fixed.empty() || !candidates.empty()))
        throw CliError("--candidates y --fixed son opciones del cristalizador (sin --double).");
    // This schedule is set before the preset, so an explicit --preset with --double still replaces
    // cooling, growth, the level limits and acceptance; minDistance and affinityOrder stay.
    if (s.doubleReducer) {
        // the double reducer's own schedule; the minimum distance goes with the radius
        s.cooling = 0.60;
        s.growth = 1.60;
        s.maxLevels = 80;
        s.maxLevelsWithoutImprovement = 2;
        s.acceptance = 0.60;
        // The default comes from the radius; an explicit --min-distance must be 1..9 and replaces
        // it.
        s.minDistance = minDistanceForRadius(s.radius);
        if (!minDistance.empty()) {
            const auto v = parseInteger(minDistance);
            if (!v || *v < 1 || *v > 9)
                throw CliError("'" + minDistance +
                               "' no es un valor válido para --min-distance (de 1 a 9).");
            s.minDistance = *v;
        }
        // An absent --order means affinity order.
        if (order.empty() || order == "afinidad")
            s.affinityOrder = true;
        else if (order == "aleatorio")
            s.affinityOrder = false;
        else
            throw CliError("--order admite afinidad o aleatorio.");
    }
    // Without --double and with no --preset, "Equilibrado" applies. With --double and no preset,
    // the schedule set above is kept.
    const std::string presetName = preset.empty() && !s.doubleReducer ? "Equilibrado" : preset;
    if (!presetName.empty()) {
        bool found = false;
        // The loop does not break, so if two presets shared a name the later one would win.
        for (const auto& p : kAnnealingPresets) {
            if (presetName != p.name) continue;
            s.cooling = p.cooling;
            s.growth = p.growth;
            s.maxLevels = p.maxLevels;
            s.maxLevelsWithoutImprovement = p.maxLevelsWithoutImprovement;
            s.acceptance = p.acceptance;
            found = true;
        }
        // The error lists every preset name, comma separated.
        if (!found) {
            std::string names;
            for (const auto& p : kAnnealingPresets)
                names += std::string(names.empty() ? "" : ", ") + p.name;
            throw CliError("--preset admite " + names + ".");
        }
    }
    // Without --seed, the seed comes from the steady clock, so runs differ. A negative --seed is
    // cast to uint64, so it wraps to a large value.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!seedText.empty()) {
        const auto v = parseInteger(seedText);
        if (!v) throw CliError("'" + seedText + "' no es una semilla válida.");
        seed = static_cast<std::uint64_t>(*v);
    }
    // "internas" and "externas" are keywords, not files, so they go in as empty paths, and so does
    // an absent combination.
    checkOutputs({out}, {args.empty() ? std::string() : args[0], input, initial, fixed,
                         candidates == "internas" || candidates == "externas" ? "" : candidates});
    // The initial set is capped at kMaxInitialLines. For the fixed set, size_t(-1) is the largest
    // size_t, so it has no practical cap.
    if (!initial.empty()) s.initial = columnLines(initial, kMaxInitialLines);
    if (!fixed.empty()) s.fixed = columnLines(fixed, static_cast<std::size_t>(-1));

    ColumnStore store;
    RunControl control = makeRunControl();
    // With a combination, loadColumns develops its forecast or reads --input, and its conditions
    // then filter the store. Without one, a default Combination is passed and --input supplies the
    // columns.
    const bool withCombination = !args.empty();
    Combination combination = withCombination ? readCombinationArg(args[0]) : Combination{};
    loadColumns(combination, input, store, control);
    if (withCombination) {
        if (const std::string refused = checkConditions(combination.conditions); !refused.empty())
            throw CliError(refused);
        // A run that does not complete turns its message into a CliError, so no search starts on a
        // partly filtered store.
        const ConditionOutcome outcome = runConditions(combination.conditions, store, control);
        if (!outcome.completed) throw CliError(outcome.message);
    }

    AnnealingCandidates pool;
    // The internal candidates are the columns still live after the conditions; an empty pool stops
    // the command before any search.
    pool.internal = liveColumns(store);
    if (pool.internal.empty())
        throw CliError("No hay columnas que reducir: ninguna columna cumple las condiciones.");
    // "externas" builds candidates from the store within the radius. Any other value besides
    // "internas" is read as a candidate file, whose lines are matched against the internal pool.
    if (candidates == "externas") {
        pool.external = externalCandidates(store, s.radius, control);
    } else if (!candidates.empty() && candidates != "internas") {
        pool.external = fileCandidates(splitLines(readFileBytes(candidates)), pool.internal);
    }
    std::cerr << "Columnas: " << pool.internal.size() << " internas, " << pool.external.size()
              << " externas\n";

    AnnealingControl annealing;
    annealing.target = percent;
    // minutes * 60 seconds, as a double, is converted to steady_clock's own duration; for example,
    // 1.5 minutes gives a deadline 90 seconds from now.
    if (minutes > 0)
        annealing.deadline = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(minutes * 60));
    // Ctrl-C ends the search as "Terminar" does
    std::atomic<bool> done{false};
    // The thread polls the Ctrl-C flag every 50 ms and sets annealing.stop. It loops until done is
    // set, and it captures annealing by reference, so it must be joined before annealing goes out
    // of scope.
    std::thread watch([&] {
        while (!done.load()) {
            if (stopFlag().load()) annealing.stop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    AnnealingHooks hooks;
    const auto started = std::chrono::steady_clock::now();
    // Setting lastLine an hour back lets the first throttled message print at once.
    auto lastLine = started - std::chrono::hours(1);
    hooks.status = [&](const std::string& text) {
        const auto now = std::chrono::steady_clock::now();
        // "Reduciendo..." always prints a summary line built from the annealing state; any other
        // text prints at most once a second and is dropped otherwise.
        const bool everyCycle = text == "Reduciendo...";
        if (!everyCycle && now - lastLine < std::chrono::seconds(1)) return;
        lastLine = now;
        const AnnealingState st = annealing.state();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started);
        if (everyCycle)
            std::cerr << "[" << seconds.count() << " s] ciclo " << st.cycle << " ("
                      << modeName(st.mode) << "), movimientos " << st.totalMoves << ", mejor "
                      << percentText(std::max(st.bestPercent, 0.0)) << " %\n";
        else
            std::cerr << "[" << seconds.count() << " s] " << text << "\n";
    };
    ReductionRng rng(seed);
    const AnnealingResult result = runAnnealing(pool, s, rng, annealing, hooks);
    // The watcher is told to stop and joined before the result is examined, so the error paths
    // below never leave it running.
    done = true;
    watch.join();
    // A failed search reports its message. A search stopped before it had any columns has an empty
    // best set, and nothing is written for it.
    if (result.end == AnnealingResult::End::Failed) throw CliError(result.message);
    if (result.best.empty())
        throw CliError("No se ha encontrado ninguna solución: la búsqueda se detuvo antes de "
                       "tener las primeras columnas.");
    writeTextLines(out, result.best);
    const auto elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The search also ends as "reached" when nothing could move (every column
    // fixed, or as many columns as candidates): only a coverage that meets
    // the target is one.
    const bool reached =
        result.end == AnnealingResult::End::Reached && result.bestPercent >= percent;
    // There are three endings. For example, Reached with bestPercent 97 against a target of 100
    // reports that no column can move; an end other than Reached reports the best captured.
    std::cerr << "Fin: "
              << (reached ? "objetivo conseguido"
                  : result.end == AnnealingResult::End::Reached
                      ? "ninguna columna se puede mover; objetivo no conseguido"
                      : "mejor capturada")
              << " en " << static_cast<long long>(elapsed) << " s, " << result.moves
              << " movimientos, " << result.cycles << " ciclos\n";
    // stdout carries only these two summary lines; all progress went to stderr.
    std::cout << "columnas: " << result.best.size() << "\n"
              << "porcentaje: " << percentText(result.bestPercent) << "\n";
    return 0;
}

} // namespace trivenca::cli
