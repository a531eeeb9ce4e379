/*
 * Applies a per-match sign change and a transposition of matches to every line of a column file,
 * and computes per-sign shares for display. runRotation validates the transposition, reads the
 * lines, rotates each with rotateLine and writes all of them with one atomic write at the end. The
 * change of a cell is looked up by its destination match, so change and target must be read
 * together.
 */
#include "operations/Rotation.h"

#include <stdexcept>

#include "common/ColumnFile.h"
#include "common/Nearest.h"
#include "common/TextFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

std::optional<int> repeatedSignMatch(const RotationSettings& settings) {
    for (int m = 0; m < kMatches; ++m) {
        const auto& c = settings.change[static_cast<std::size_t>(m)];
        // Any two equal entries in a match's triple make two input signs merge into one output
        // sign.
        if (c[0] == c[1] || c[0] == c[2] || c[1] == c[2]) return m + 1;
    }
    return std::nullopt;
}

bool validTransposition(const RotationSettings& settings) {
    std::array<bool, kMatches + 1> seen{};
    for (int t : settings.target) {
        // Fourteen entries, each in 1..14 with no repeat, can only be a permutation; index 0 of
        // seen stays unused.
        if (t < 1 || t > kMatches || seen[static_cast<std::size_t>(t)]) return false;
        seen[static_cast<std::size_t>(t)] = true;
    }
    return true;
}

RotationPercentages rotationPercentages(const std::vector<std::string>& lines) {
    std::array<std::array<long long, 3>, kMatches> counts{};
    for (const auto& l : lines)
        for (std::size_t m = 0; m < kMatches && m < l.size(); ++m)
            if (isSign(l[m])) ++counts[m][static_cast<std::size_t>(signDigit(l[m]))];
    RotationPercentages pct{};
    const double n = static_cast<double>(lines.size());
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t s = 0; s < 3; ++s)
            pct[m][s] =
                lines.empty()
                    ? 0
                    : static_cast<int>(nearest(static_cast<double>(counts[m][s]) * 100.0 / n));
    return pct;
}

std::string rotateLine(const std::string& line, const RotationSettings& settings) {
    std::string out(kMatches, ' ');
    for (std::size_t a = 0; a < kMatches; ++a) {
        // Needs a valid transposition, as runRotation checks first; b is the destination, and the
        // change row used is the destination's.
        const auto b = static_cast<std::size_t>(settings.target[a] - 1);
        const char s = a < line.size() ? line[a] : ' ';
        // Example: target[0] = 3 and change[2] = {'2','X','1'} send a '1' at match 1 to match 3 as
        // '2'; a missing cell becomes a space.
        out[b] = isSign(s) ? settings.change[b][static_cast<std::size_t>(signDigit(s))] : s;
    }
    out += linePlenoCode(line);
    return out;
}

std::optional<std::size_t> runRotation(const std::filesystem::path& input,
                                       const std::filesystem::path& output,
                                       const RotationSettings& settings, RunControl& control) {
    // Checked before anything is read, since rotateLine indexes by target.
    if (!validTransposition(settings))
        throw std::invalid_argument("Error en la columna de Transponer.");
    refuseOutputOverInput(output, {input});
    control.progress("Tratando fichero...", 0);
    const auto lines = readColumnLines(input, kMatches + 2);
    control.progress("Realizando Proceso", 0.3);
    std::string bytes;
    bytes.reserve(lines.size() * (kMatches + 3));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every 65536 lines the stop is checked; returning here leaves the output unwritten
        // because the write comes only after the loop.
        if ((i & 0xFFFF) == 0) {
            if (control.stopRequested()) return std::nullopt;
            control.progress("Realizando Proceso", 0.3 + 0.6 * static_cast<double>(i) /
                                                             static_cast<double>(lines.size()));
        }
        bytes += rotateLine(lines[i], settings);
        bytes += "\r\n";
    }
    control.progress("Grabando nuevo fichero.", 0.9);
    // The whole rotated text is written in one call after all lines are built.
    writeFileAtomic(output, bytes);
    control.progress("Grabando nuevo fichero.", 1);
    return lines.size();
}

} // namespace trivenca
