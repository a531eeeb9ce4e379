// trivenca-cli: the engines of Trivenca without windows, for scripts, tests
// and benchmarks.
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/CombinationFile.h"
#include "app/Development.h"
#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/StandardOptions.h"
#include "common/TextFile.h"

namespace trivenca::cli {

// One stop flag for the whole process, created on first use: onInterrupt sets it, and
// makeRunControl hands its address to every RunControl it builds.
std::atomic<bool>& stopFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

RunControl makeRunControl() {
    RunControl rc(
        [](const std::string& text, double fraction) {
            std::fprintf(stderr, "\r%s %3d%%", text.c_str(), static_cast<int>(fraction * 100));
            if (fraction >= 1.0) std::fprintf(stderr, "\n");
        },
        &stopFlag());
    rc.interval = std::chrono::milliseconds(250);
    return rc;
}

// Removes the first occurrence of name together with the value after it, and returns that value.
// An absent option returns an empty string, so callers cannot tell it apart from an empty value.
// Later repeats stay in args, and a name given as the last argument is an error.
std::string takeOption(Args& args, const std::string& name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) throw CliError("Falta el valor de la opción " + name + ".");
            std::string value = args[i + 1];
            // Both the option and its value are erased, so later scans of args and the positional
            // checks no longer see them.
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
            return value;
        }
    }
    return {};
}

long long integerOption(Args& args, const std::string& name, long long fallback, long long low,
                        long long high) {
    // An absent option gives the fallback. The text is trimmed and parsed in base 10, and it fails
    // if it is blank, has trailing characters, or lies outside [low, high]. For example, "12x"
    // stops strtoll at 'x', so *end is not '\0'. The error quotes the untrimmed text.
    const std::string text = takeOption(args, name);
    if (text.empty()) return fallback;
    const auto t = trimmed(text);
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || v < low || v > high)
        throw CliError("'" + text + "' no es un valor válido para " + name + " (de " +
                       std::to_string(low) + " a " + std::to_string(high) + ").");
    return v;
}

// Every occurrence of the flag is removed, so a repeated flag counts the same as one.
bool takeFlag(Args& args, const std::string& name) {
    bool found = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == name) {
            found = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

Combination readCombinationArg(const std::string& path) {
    try {
        // Reading starts from a default Combination; a CombinationError becomes a CliError.
        return readCombination(path, Combination{});
    } catch (const CombinationError& e) {
        throw CliError(e.what());
    }
}

void loadColumns(const Combination& combination, const std::string& input, ColumnStore& store,
                 RunControl& control) {
    // Without an input file, the combination's forecast is developed into store, and any outcome
    // other than Done, including a stop, is an error. With a file, the columns are loaded from it
    // and the forecast is not used.
    if (input.empty()) {
        if (develop(combination.forecast, store, control) != DevelopOutcome::Done)
            throw CliError("No se han podido desarrollar las columnas de la combinación.");
        return;
    }
    loadColumnFile(input, store);
}

} // namespace trivenca::cli

namespace {

// commandUsage depends on this layout. A command's block opens with exactly two spaces and its
// name, and its continuation lines start with at least three spaces. Lines with no leading space,
// such as the header lines, close any block.
const char* kUsage =
    "Uso: trivenca-cli ORDEN [opciones]\n"
    "Órdenes:\n"
    "  develop BASE -o FICHERO   desarrolla un pronóstico a columnas sencillas\n"
    "                            BASE: combinación .trv o 14 grupos de signos\n"
    "                            separados por comas (1X2,1,X2,12,...)\n"
    "  condition COMBINACION.trv [--input COLUMNAS.txt] [-o SUPERVIVIENTES.txt] [--analysis]\n"
    "                            aplica las condiciones de la combinación a su\n"
    "                            desarrollo o a un fichero de columnas\n"
    "  percentages COLUMNAS.txt [--fixture partidos.txt]\n"
    "                            porcentajes de 1, X y 2 de cada partido\n"
    "  generate VALORACIONES.txt [--cba N --cbb N --cbc N --gra N --grb N] [--fixture "
    "partidos.txt]\n"
    "                            informe del generador de condiciones\n"
    "  reduce (COMBINACION.trv [--input COLUMNAS.txt] | --input COLUMNAS.txt)\n"
    "         --method fuerza|progresiva|optima --radius 1..4 [--wanted N] [--percent P]\n"
    "         [--attempts N | --minutes M] [--relax columnas|porcentaje] [--step S]\n"
    "         [--tolerance 0..5] [--seed S] [--order nodriza|valoracion|premio|ninguna]\n"
    "         [--stages S1,S2] [--min a,b,c] [--max a,b,c] [--limit N] [--nodriza SIGNOS]\n"
    "         [--valuations FICHERO] -o SALIDA.txt\n"
    "         --method optima --radius 1..3 [--wanted N] [--minutes M] [--seed S]\n"
    "         [--threads N]: la cobertura completa más pequeña que encuentre\n"
    "                            columnas reductoras con garantía\n"
    "  guarantee MADRE.txt HIJA.txt [--saltos]\n"
    "                            garantías de una combinación\n"
    "  simulate COLUMNAS.txt --public APOSTADAS.txt --real REAL.txt [--draws N | --winners F]\n"
    "         [--fixed SIGNOS] [--em] [--categories 14,13,...] [--all14] [--seed S]\n"
    "         [--pro] [--points PUNTOS.txt] -o REJILLA.txt\n"
    "                            simulador clásico de escrutinios, o PRO con --pro\n"
    "  em COLUMNAS.txt... --public APOSTADAS.txt --real REAL.txt [--categories ...]\n"
    "         [--distances 0,1,2] [--weights 58,32,10] [--order prob,em,premio] [filtros]\n"
    "         [--info] [--data] -o SALIDA.txt\n"
    "  em --join FICHERO.dce... --real REAL.txt [--weights ...] [filtros] -o SALIDA.txt\n"
    "                            esperanza matemática exacta de cada columna\n"
    "  anneal (COMBINACION.trv [--input COLUMNAS.txt] | --input COLUMNAS.txt)\n"
    "         --columns L --radius 1..5 [--double [--min-distance m] [--initial FICHERO]\n"
    "         [--order afinidad|aleatorio]] [--preset NOMBRE] [--percent P]\n"
    "         [--candidates internas|externas|FICHERO] [--fixed FICHERO] [--seed S]\n"
    "         [--minutes M] -o SALIDA.txt\n"
    "                            cristalizador, o doble reductor con --double\n"
    "  optimise --public APOSTADAS.txt --real REAL.txt --selectable SELECCIONABLES.txt\n"
    "         (--start COMBINACION.txt | --columns N) [--improve renta,premio,beneficio,...]\n"
    "         [--needed M] [--level K] [límites] [--internas] [--threads T]\n"
    "         (--iterations I | --minutes M) [--seed S] -o SALIDA.txt\n"
    "                            optimización de combinaciones\n"
    "  rank CARPETA [--files A.txt,B.txt] --public APOSTADAS.txt --real REAL.txt --draws N\n"
    "         [--repetitions R] [--metric renta|premio|puntos] [--weights 30,20,50]\n"
    "         [--points PUNTOS.txt] [--max-desv] [--correction FACTOR] [--seed S]\n"
    "         -o RANKING.csv\n"
    "                            análisis múltiple: ordena ficheros de columnas\n"
    "  print COMBINACION.trv [--input COLUMNAS.txt] [--reduced] [--title T] [--comment C]\n"
    "         (--text SALIDA.txt | --pdf SALIDA.pdf)\n"
    "                            resumen impreso de la combinación y sus columnas\n"
    "  qr COLUMNAS.txt [--encoding auto|numeric|alphanumeric|iso-8859-1|utf-8|utf-8-bom]\n"
    "         [--quiet-zone N] (--pdf SALIDA.pdf | --png PREFIJO)\n"
    "                            códigos QR de ocho columnas para el terminal de apuestas\n"
    "  limit COLUMNAS.txt... [--valuations V.txt] [--percent P] [--max-columns N]\n"
    "         [--ln-range MIN:MAX] [--report] -o SALIDA.txt\n"
    "                            limita un fichero por probabilidad\n"
    "  select COLUMNAS.txt [--valuations V.txt] [--columns N] [--max-prob M]\n"
    "         --distances 0,1,2 [--grow] [--report] [--rewrite-input] -o SALIDA.txt\n"
    "                            selección de columnas por probabilidad\n"
    "  smart-differences EM.txt --columns W [--variation V] [--criterion em|desviacion]\n"
    "         [--stages S1,S2,S3] [--min a,b,c,d] [--max a,b,c,d] [--patterns FICHERO |\n"
    "         --adjust] [--variations FICHERO [--prefix C]] -o SALIDA\n"
    "                            diferencias inteligentes\n"
    "  distances COLUMNAS.txt [-o INFORME.txt]\n"
    "                            distancia de cada columna a la más cercana\n"
    "  scrutinise COLUMNAS.txt... --result SIGNOS [--pleno GOLES]\n"
    "         [--prizes p14,p13,p12,p11,p10,p15 | --public APOSTADAS.txt]\n"
    "         [-o INFORME.txt] [--csv INFORME.csv]\n"
    "                            escrutinio (? en los partidos sin decidir)\n"
    "  history [--from dd/mm/aaaa] [--to dd/mm/aaaa]\n"
    "                            columnas ganadoras de Estadistica.dat y su reparto\n"
    "  backtest COMBINACION.trv [--from dd/mm/aaaa] [--to dd/mm/aaaa]\n"
    "                            cuántas ganadoras conservarían sus condiciones\n"
    "  algebra union|difference|concat|intersection COLUMNAS1.txt COLUMNAS2.txt\n"
    "         [--pleno 21 | --no-pleno | --keep-pleno] -o SALIDA.txt\n"
    "  algebra cut COLUMNAS.txt --from N --to M [--pleno 21] -o SALIDA.txt\n"
    "  algebra split COLUMNAS.txt --parts P [--pleno 21] -o SALIDA.txt\n"
    "                            álgebra de ficheros de columnas\n"
    "  rotate COLUMNAS.txt [--change P=ABC]... [--transpose S1,...,S14]\n"
    "         [--allow-repeats] -o SALIDA.txt\n"
    "                            rotación y transposición de signos\n"
    "  raise COLUMNAS.txt --distance 1..14 [--all 14T.txt] [--write-all] -o SALIDA.txt\n"
    "                            subir categoría\n"
    "  mass-change --mode cambios|azar|controlado [COLUMNAS.txt...]\n"
    "         [--valuations FICHERO] [--columns N] [--files F] [--seed S] -o SALIDA.txt\n"
    "                            cambio de signo masivo y generación al azar\n"
    "  invert FICHERO.txt -o SALIDA.txt\n"
    "                            invierte el orden de las líneas\n"
    "  ascii VERTICAL.txt --pleno 1|X|2 -o SALIDA.txt\n"
    "                            columnas escritas en vertical a una por línea\n"
    "  pleno COLUMNAS.txt --criterion probabilidad|cantidad|copiar\n"
    "         [--valuations FICHERO] [--file-order] [--least-first] -o SALIDA.txt\n"
    "                            pleno al 15 a goles en cada columna\n";

// The lines of the usage above that describe one command: each of its
// blocks starts with two spaces and its name, and runs on while the lines
// are indented further.
std::string commandUsage(const std::string& command) {
    std::string out;
    bool inBlock = false;
    std::size_t start = 0;
    const std::string usage = kUsage;
    while (start < usage.size()) {
        std::size_t end = usage.find('\n', start);
        if (end == std::string::npos) end = usage.size();
        const std::string line = usage.substr(start, end - start);
        start = end + 1;
        // A block starts on a line with two spaces and a non-space third character. Its name runs
        // up to the next space, so "  develop BASE -o FICHERO" gives "develop".
        const bool blockStart = line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
        if (blockStart) {
            const std::string name = line.substr(2, line.find(' ', 2) - 2);
            inBlock = name == command;
            // The first block found gets the "Uso:" prefix, and any further block of the same
            // command is aligned under it; algebra, for example, has three.
            if (inBlock)
                out += (out.empty() ? "Uso: trivenca-cli " : "     trivenca-cli ") +
                       line.substr(2) + "\n";
        } else if (inBlock && line.size() > 2 && line.compare(0, 3, "   ") == 0) {
            out += line + "\n";
        } else {
            // Any other line, including "Uso:" and "Órdenes:", ends the block, so a blank or
            // unindented line stops a command's text.
            inBlock = false;
        }
    }
    // The result is empty when the command has no block in kUsage.
    return out;
}

// The prose of a command's section of the command-line reference, as plain
// text: the usage block that opens it is left out (the usage above says it),
// code lines are indented, links keep their words. Empty when the page or the
// section is missing.
std::string referenceSection(const std::filesystem::path& page, const std::string& command) {
    std::string text;
    try {
        // If the page cannot be read, the result is empty, and the help still shows the usage and
        // the page name.
        text = trivenca::readFileBytes(page);
    } catch (const std::exception&) {
        return {};
    }
    // history and backtest share one section
    const std::string anchor =
        "<a name=\"cli-" + std::string(command == "backtest" ? "history" : command) + "\">";
    // The section is found by its literal anchor tag, and reading starts on the line after it.
    const std::size_t at = text.find(anchor);
    if (at == std::string::npos) return {};
    std::size_t start = text.find('\n', at);
    std::string out;
    bool inCode = false, sawProse = false, skipping = false;
    // Each pass takes the line after the newline at start. The loop ends at the end of the text,
    // at the next "## " heading, or at a line starting with "[Volver".
    while (start != std::string::npos && start + 1 < text.size()) {
        std::size_t end = text.find('\n', start + 1);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start + 1, end - start - 1);
        start = end < text.size() ? end : std::string::npos;
        // A trailing carriage return is dropped so that files with CRLF endings pass the prefix
        // tests and do not leak '\r' into the output.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("## ", 0) == 0 || line.rfind("[Volver", 0) == 0) break;
        // Each fence toggles the code state and is never printed. Only a block opened before any
        // non-blank prose line is skipped, and skipping ends at its closing fence.
        if (line.rfind("```", 0) == 0) {
            inCode = !inCode;
            // the first block, before any prose, is the usage
            if (inCode && !sawProse)
                skipping = true;
            else if (!inCode)
                skipping = false;
            continue;
        }
        // Every line inside the skipped usage block is dropped.
        if (skipping) continue;
        if (inCode) {
            out += "    " + line + "\n";
            continue;
        }
        if (!line.empty()) sawProse = true;
        std::string plain;
        // Backticks are removed, and a link written as [words](target) keeps only its words, with
        // i jumping to the closing parenthesis. A '[' without a later "](" and ')' is kept as
        // plain text.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '`') continue;
            if (line[i] == '[') {
                const std::size_t close = line.find("](", i);
                const std::size_t paren =
                    close == std::string::npos ? close : line.find(')', close);
                if (paren != std::string::npos) {
                    plain += line.substr(i + 1, close - i - 1);
                    i = paren;
                    continue;
                }
            }
            plain += line[i];
        }
        out += plain + "\n";
    }
    // Runs of trailing newlines collapse to one and leading newlines are removed, so the caller
    // controls the spacing around the section.
    while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    while (!out.empty() && out.front() == '\n')
        out.erase(out.begin());
    return out;
}

// `trivenca-cli ORDEN --help`: the command's usage, what its section of the
// command-line reference says about its options, and where that page is.
std::string commandHelp(const std::string& command) {
    std::string text = commandUsage(command);
    const std::filesystem::path manual = trivenca::manualFolder();
    // With no manual folder the reference is skipped, and the last line points to the manual's
    // cli.md in words instead of a path.
    if (!manual.empty()) {
        const std::string details = referenceSection(manual / "cli.md", command);
        if (!details.empty()) text += "\n" + details + "\n";
    }
    text += "Opciones y ejemplos: ";
    text += manual.empty() ? std::string("cli.md del manual de Trivenca")
                           : (manual / "cli.md").string();
    text += ", sección " + command + ".\n";
    return text;
}

void onInterrupt(int) {
    // The handler does nothing but store to the atomic flag, which every RunControl from
    // makeRunControl points at.
    trivenca::cli::stopFlag().store(true);
}

} // namespace

int main(int argc, char** argv) {
    using namespace trivenca::cli;
    // The handler is installed before anything else, so Ctrl+C during any command sets the stop
    // flag instead of ending the process at once.
    std::signal(SIGINT, onInterrupt);
    // Numbers are written with the decimal separator of the user's locale.
    std::setlocale(LC_ALL, "");
    // The decimal point is read while LC_ALL follows the user's locale (',' in a Spanish one) and
    // is kept in trivenca's own setting. LC_NUMERIC then goes back to "C" so that strtoll and C
    // number formatting keep using '.'.
    if (const std::lconv* lc = std::localeconv(); lc && lc->decimal_point && *lc->decimal_point)
        trivenca::setDecimalSeparator(*lc->decimal_point);
    std::setlocale(LC_NUMERIC, "C");
    // If answerStandardOption handles the command line itself, given kUsage, the program ends with
    // 0.
    if (trivenca::answerStandardOption(argc, argv, "trivenca-cli", kUsage, std::cout)) return 0;
    // With no command, the full usage goes to stderr and the exit code is 1.
    if (argc < 2) {
        std::cerr << kUsage;
        return 1;
    }
    const std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    // Each command name maps to a handler that takes the remaining arguments by value and returns
    // the exit code.
    const std::map<std::string, int (*)(Args)> commands = {
        {"develop", runDevelop},
        {"condition", runCondition},
        {"percentages", runPercentages},
        {"generate", runGenerate},
        {"reduce", runReduce},
        {"guarantee", runGuarantee},
        {"simulate", runSimulate},
        {"em", runEm},
        {"anneal", runAnneal},
        {"optimise", runOptimise},
        {"rank", runRank},
        {"print", runPrint},
        {"qr", runQr},
        {"limit", runLimit},
        {"select", runSelect},
        {"smart-differences", runSmartDiff},
        {"distances", runDistances},
        {"scrutinise", runScrutinise},
        {"history", runHistory},
        {"backtest", runBacktest},
        {"algebra", runAlgebraCommand},
        {"rotate", runRotate},
        {"raise", runRaise},
        {"mass-change", runMassChangeCommand},
        {"invert", runInvert},
        {"ascii", runAscii},
        {"pleno", runPleno},
    };
    const auto it = commands.find(command);
    // An unknown command prints its name and the full usage on stderr, and exits with 1.
    if (it == commands.end()) {
        std::cerr << "Orden desconocida: " << command << "\n" << kUsage;
        return 1;
    }
    // "--help" or "-h" anywhere after the command prints that command's help and skips the
    // handler, even when it stands as an option's value.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::cout << commandHelp(command);
        return 0;
    }
    try {
        // The handler's own return value is the exit code. The catches below run from the most
        // specific types to std::exception, so each keeps its own wording.
        return it->second(std::move(args));
    } catch (const CliError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const trivenca::FileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // the library's text is English; the path and the reason are told in
        // the program's words
        std::cerr << "No se puede usar " << (e.path1().empty() ? "el fichero" : e.path1().string())
                  << ": " << trivenca::systemErrorText(e.code()) << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "No hay memoria suficiente para esta orden.\n";
        return 1;
    } catch (const std::exception& e) {
        // Anything else still ends with a message and exit 1, never an abort.
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
}
