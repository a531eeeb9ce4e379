/*
 * Runs the "rotate" command. Repeated --change options and an optional --transpose list fill a
 * RotationSettings, which is checked for repeated signs and for a valid transposition. The 1/X/2
 * percentages of each match in the input file are printed before runRotation writes the output, so
 * they describe the input.
 */
#include <iostream>

#include "cli/Cli.h"
#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "operations/Rotation.h"

namespace trivenca::cli {

namespace {

const char* kRotateUsage =
    "Uso: trivenca-cli rotate COLUMNAS.txt -o SALIDA.txt [--change P=ABC]... "
    "[--transpose S1,S2,...,S14] [--allow-repeats]\n"
    "  --change 5=21X: en el partido 5 el 1 pasa a 2, la X a 1 y el 2 a X\n"
    "  --transpose: partido de salida de cada partido de entrada";

// Only a lowercase 'x' is mapped, to kDraw. Every other character passes unchanged, and isSign
// then judges it.
Sign upperSign(char c) {
    return c == 'x' ? kDraw : c;
}

} // namespace

int runRotate(Args args) {
    const std::string out = takeOption(args, "-o");
    RotationSettings s;
    // Each pass takes one --change until none is left. A later change for the same match
    // overwrites the earlier one.
    for (std::string change = takeOption(args, "--change"); !change.empty();
         change = takeOption(args, "--change")) {
        const auto eq = change.find('=');
        const auto match =
            eq == std::string::npos ? std::nullopt : parseInteger(change.substr(0, eq));
        const std::string signs = eq == std::string::npos ? std::string() : change.substr(eq + 1);
        // The match must be 1 to 14 with exactly three signs. "5=21X" fills s.change[4] with '2',
        // '1' and 'X', the new signs for 1, X and 2.
        if (!match || *match < 1 || *match > 14 || signs.size() != 3 ||
            !isSign(upperSign(signs[0])) || !isSign(upperSign(signs[1])) ||
            !isSign(upperSign(signs[2])))
            throw CliError("'" + change + "' no es un cambio de signo válido (como 5=21X).");
        for (std::size_t k = 0; k < 3; ++k)
            s.change[static_cast<std::size_t>(*match - 1)][k] = upperSign(signs[k]);
    }
    const std::string transpose = takeOption(args, "--transpose");
    if (!transpose.empty()) {
        std::size_t a = 0, start = 0;
        // The loop reads at most 14 fields. With 14 numbers, start ends at size+1; with 13, a
        // stays 13; with 15, text is left over. Both short and long lists fail.
        for (; a < 14 && start <= transpose.size(); ++a) {
            auto end = transpose.find(',', start);
            if (end == std::string::npos) end = transpose.size();
            const auto v = parseInteger(transpose.substr(start, end - start));
            if (!v) throw CliError("Error en la columna de Transponer.");
            // The values are only parsed here; validTransposition judges them later.
            s.target[a] = *v;
            start = end + 1;
        }
        if (a != 14 || start <= transpose.size())
            throw CliError("Error en la columna de Transponer.");
    }
    const bool allowRepeats = takeFlag(args, "--allow-repeats");
    // A missing -o, or anything other than one positional file, gives the usage text.
    if (out.empty() || args.size() != 1) throw CliError(kRotateUsage);
    checkOutputs({out}, {args[0]});
    // repeatedSignMatch gives the match number of a repeated sign, which is refused unless
    // --allow-repeats is set.
    if (const auto m = repeatedSignMatch(s); m && !allowRepeats)
        throw CliError("El partido número " + std::to_string(*m) +
                       " tiene asignado más de una vez el mismo signo. Añada --allow-repeats para "
                       "continuar.");
    if (!validTransposition(s)) throw CliError("Error en la columna de Transponer.");
    const auto pct = rotationPercentages(readColumnLines(args[0], kMatches));
    std::cout << "Partido    %1   %X   %2\n";
    for (std::size_t m = 0; m < 14; ++m)
        std::cout << padLeft(std::to_string(m + 1), 7) << padLeft(std::to_string(pct[m][0]), 6)
                  << padLeft(std::to_string(pct[m][1]), 5) << padLeft(std::to_string(pct[m][2]), 5)
                  << "\n";
    auto control = makeRunControl();
    const auto n = runRotation(args[0], out, s, control);
    // An empty result means the run was interrupted.
    if (!n) throw CliError("Proceso interrumpido; no se ha escrito nada.");
    std::cout << "columnas: " << *n << "\n";
    return 0;
}

} // namespace trivenca::cli
