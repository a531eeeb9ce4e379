/*
 * Reads public and real sign percentages, the selectable columns, and either a starting
 * combination or a requested column count, then searches for a better combination and writes its
 * columns. After option parsing fills an OptimiserSettings, the steps run in a fixed order. First
 * the tables are built from both share sets and the prize parameters. Then the selectable columns
 * are set, the optimiser is loaded with the start, and the initial metrics are printed before
 * searchOptimiser runs. The search stops through an atomic flag that the progress hook raises on
 * Ctrl-C or when --minutes has passed. Metrics go to stdout; warnings and progress go to stderr.
 */
#include <chrono>
#include <iostream>
#include <thread>

#include "cli/Cli.h"
#include "cli/SimulationArgs.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/Optimiser.h"
#include "reduction/OptimiserFiles.h"

namespace trivenca::cli {

namespace {

const char* kOptimiseUsage =
    "Uso: trivenca-cli optimise --public APOSTADAS.txt --real REAL.txt --selectable "
    "SELECCIONABLES.txt (--start COMBINACION.txt | --columns N) "
    "[--improve renta,premio,beneficio,desviacion,cobertura,probabilidad] [--needed M] "
    "[--level K] [--min-beneficio %] [--max-desv-media %] [--max-desv %] [--min-premio P] "
    "[--min-renta %] [--min-distance D] [--min-cobertura C] [--frozen F] [--huerfanos] "
    "[--min-t %] [--min-d %] [--internas] [--threads T] [--iterations I | --minutes M] "
    "[--seed S] -o SALIDA.txt";

// A number with a decimal point or comma; anything else names the option.
double numberOption(Args& args, const std::string& name, double fallback) {
    const std::string text = takeOption(args, name);
    // An absent option returns the fallback unchanged.
    if (text.empty()) return fallback;
    const auto v = parseDecimal(text);
    if (!v) throw CliError("'" + text + "' no es un número válido para " + name + ".");
    return *v;
}

SignTargets targetsOf(const SignShares& s) {
    // Copies each match's shares into the target array, one entry for each of the kMatches
    // matches.
    SignTargets t{};
    for (std::size_t m = 0; m < kMatches; ++m)
        t[m] = s[m];
    return t;
}

void printMetrics(const char* heading, const char* rule, const OptimiserMetrics& m, int level) {
    std::cout << heading << "\n" << rule << "\n";
    for (const auto& line : metricLines(m, level))
        std::cout << line << "\n";
}

} // namespace

int runOptimise(Args args) {
    const std::string publicFile = takeOption(args, "--public");
    const std::string realFile = takeOption(args, "--real");
    const std::string selectableFile = takeOption(args, "--selectable");
    const std::string startFile = takeOption(args, "--start");
    const std::string out = takeOption(args, "-o");
    // The default of 0 lies outside 1..1000000, so it stands for an absent --columns.
    const long long wanted = integerOption(args, "--columns", 0, 1, 1000000);
    // Exactly one of --start and --columns is required: the equality holds when both are missing
    // or both are given.
    if (publicFile.empty() || realFile.empty() || selectableFile.empty() || out.empty() ||
        startFile.empty() == (wanted == 0))
        throw CliError(kOptimiseUsage);

    OptimiserSettings s;
    const std::string improve = takeOption(args, "--improve");
    if (!improve.empty()) {
        // Any --improve list first clears renta, premio and beneficio, so these apply only when
        // they are listed.
        s.improveRenta = s.improvePremio = s.improveBeneficio = false;
        std::size_t pos = 0;
        // The loop runs while pos <= size, so a trailing comma yields an empty name, which is
        // refused. For example, 'renta,premio' splits at 5, reads 'premio' up to 12, and exits
        // with pos 13.
        while (pos <= improve.size()) {
            std::size_t end = improve.find(',', pos);
            if (end == std::string::npos) end = improve.size();
            const std::string name = improve.substr(pos, end - pos);
            if (name == "renta")
                s.improveRenta = true;
            else if (name == "premio")
                s.improvePremio = true;
            else if (name == "beneficio")
                s.improveBeneficio = true;
            else if (name == "desviacion")
                s.improveDesviacion = true;
            else if (name == "desviacion-max")
                s.improveDesviacion = s.deviationMax = true;
            else if (name == "cobertura")
                s.improveCobertura = true;
            else if (name == "probabilidad")
                s.improveProbabilidad = true;
            else
                throw CliError("--improve admite renta, premio, beneficio, desviacion, "
                               "desviacion-max, cobertura y probabilidad separados por comas.");
            pos = end + 1;
        }
    }
    s.needed = static_cast<int>(integerOption(args, "--needed", 2, 1, 3));
    s.level = static_cast<int>(integerOption(args, "--level", 12, 10, 14));
    // Percent options are divided by 100, so --min-beneficio 5 becomes 0.05 and the 999 defaults
    // become 9.99. --min-renta, --min-t and --min-d are kept as given.
    s.minBeneficio = numberOption(args, "--min-beneficio", 0) / 100;
    s.maxDesvMedia = numberOption(args, "--max-desv-media", 999) / 100;
    s.maxDesv = numberOption(args, "--max-desv", 999) / 100;
    s.minPremio = static_cast<double>(integerOption(args, "--min-premio", 0, 0, 1000000000000LL));
    s.minRenta = numberOption(args, "--min-renta", 0);
    const long long minDistance = integerOption(args, "--min-distance", 0, 0, 14);
    // A distance of 0, the default, turns the check off, and s.minDistance keeps its own default.
    s.applyMinDistance = minDistance > 0;
    if (s.applyMinDistance) s.minDistance = static_cast<int>(minDistance);
    s.minCobertura = integerOption(args, "--min-cobertura", 0, 0, kOutcomes);
    s.frozen = static_cast<int>(integerOption(args, "--frozen", 0, 0, 1000000));
    s.noOrphans = takeFlag(args, "--huerfanos");
    s.minT = numberOption(args, "--min-t", 0);
    s.minD = numberOption(args, "--min-d", 0);
    s.internalOnly = takeFlag(args, "--internas");
    s.threads = static_cast<int>(integerOption(args, "--threads", 1, 0, 64));
    const std::string iterationsText = takeOption(args, "--iterations");
    const double minutes = numberOption(args, "--minutes", 0);
    const std::string seedText = takeOption(args, "--seed");
    // Every known option has been taken by now, so any leftover argument is unknown; only the
    // first one is named.
    if (!args.empty()) throw CliError("Opción desconocida: " + args.front());
    // --minutes 0 counts as absent, so --iterations together with --minutes 0 is accepted.
    if (!iterationsText.empty() && minutes > 0)
        throw CliError("Indique --iterations o --minutes, no los dos.");
    if (!iterationsText.empty()) {
        const auto v = parseInteger(iterationsText);
        // Negative iteration counts are refused, while 0 is accepted and stored.
        if (!v || *v < 0)
            throw CliError("'" + iterationsText + "' no es un valor válido para --iterations.");
        s.maxIterations = *v;
    }
    // Without --seed, the steady clock's tick count is the seed, so repeated runs differ.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!seedText.empty()) {
        const auto v = parseInteger(seedText);
        if (!v) throw CliError("'" + seedText + "' no es una semilla válida.");
        seed = static_cast<std::uint64_t>(*v);
    }

    // The config file is in the input list, so the output is checked against it as well.
    checkOutputs({out}, {publicFile, realFile, selectableFile, startFile, configFile()});
    const SignShares publicShares = sharesFromPercents(readPercents(publicFile), 1e-10);
    const SignShares realShares = sharesFromPercents(readPercents(realFile), 1e-10);
    // The real shares become the optimiser's targets and also go into the tables built below.
    s.real = targetsOf(realShares);
    const MoneySettings money = readMoney();
    s.betPrice = money.betPrice;

    const OptimiserColumns selectable = readOptimiserColumns(selectableFile);
    // Each bad sign found while reading is reported on stderr with the file name, and reading
    // continues.
    for (int i = 0; i < selectable.badSigns; ++i)
        std::cerr << kBadSignText << " (" << selectableFile << ")\n";
    if (selectable.columns.empty())
        throw CliError("No hay columnas seleccionables en " + selectableFile + ".");
    std::vector<OutcomeIndex> start;
    if (!startFile.empty()) {
        const OptimiserColumns file = readOptimiserColumns(startFile);
        for (int i = 0; i < file.badSigns; ++i)
            std::cerr << kBadSignText << " (" << startFile << ")\n";
        start = file.columns;
        if (start.empty()) throw CliError("La combinación a mejorar no tiene columnas.");
    } else {
        // Without --start, selectStartColumns picks the start from the selectable columns using
        // the settings parsed above, which is why those settings are filled first.
        const auto picked = selectStartColumns(selectable.columns, static_cast<int>(wanted), s);
        if (!picked) throw CliError(selectionFailedText(static_cast<int>(wanted)));
        start = *picked;
    }
    // A start that breaks --min-distance is refused before any tables are built.
    if (s.applyMinDistance && breaksMinDistance(start, s.minDistance))
        throw CliError(minDistanceBrokenText(s.minDistance));

    RunControl control = makeRunControl();
    OptimiserTables tables;
    // Building the tables can be stopped through the run control, and that ends the command.
    if (!tables.build(publicShares, realShares, optimiserPrizeParams(money), &control))
        throw CliError("Cálculo detenido.");
    // The selectable columns are set after the tables are built and before the optimiser is
    // constructed over them.
    tables.setSelectable(selectable.columns);
    Optimiser optimiser(tables);
    if (!optimiser.load(start, s, &control)) throw CliError("Cálculo detenido.");
    const OptimiserMetrics first = optimiser.metrics(s, true);
    std::cerr << "\n";
    printMetrics("DATOS COMBINACION INICIAL", "-------------------------", first, s.level);
    // orphans is true when representationFails finds that the start's sign counts fall short of
    // --min-t or --min-d, given the signs present among the selectable columns. It only feeds the
    // start warnings.
    const bool orphans = representationFails(optimiser.signCounts(), static_cast<int>(start.size()),
                                             signPresence(selectable.columns), s.minT, s.minD);
    for (const auto& w : startWarnings(first, s, orphans))
        std::cerr << w << "\n";

    // Ctrl-C or the time limit end the search as "Parar" does.
    std::atomic<bool> stop{false};
    // With --minutes 1.5 the deadline is 90 seconds away. With 0 the hook never checks the
    // deadline, because it tests minutes > 0 first.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(minutes * 60));
    OptimiserHooks hooks;
    // The hook only raises the shared flag; searchOptimiser receives &stop and ends when the flag
    // is set.
    hooks.progress = [&](std::int64_t) {
        if (stopFlag().load() || (minutes > 0 && std::chrono::steady_clock::now() > deadline))
            stop = true;
    };
    auto lastReport = std::chrono::steady_clock::now();
    hooks.improved = [&](const OptimiserMetrics&, std::int64_t n) -> std::optional<std::string> {
        const auto now = std::chrono::steady_clock::now();
        // Improvement counts are printed to stderr at most once per second.
        if (now - lastReport >= std::chrono::seconds(1)) {
            lastReport = now;
            std::cerr << "Mejoras: " << n << "\n";
        }
        return std::nullopt;
    };
    OptimiserRng rng(seed);
    const OptimiserSearchResult r =
        searchOptimiser(optimiser, first, selectable.columns, s, rng, &stop, hooks);
    // A search error stops the command before the output file is written.
    if (!r.error.empty()) throw CliError(r.error);
    // The written columns come from the optimiser's current state together with the selectable
    // set, while the metrics printed below are r.best.
    writeTextLines(out, optimiserResultLines(optimiser.columns(), selectable));
    std::cerr << "Intentos: " << r.iterations << "\n";
    std::cout << "\n";
    printMetrics("COMBINACION OPTIMIZADA", "----------------------", r.best, s.level);
    std::cout << "Mejoras: " << r.improvements << "\n";
    return 0;
}

} // namespace trivenca::cli
