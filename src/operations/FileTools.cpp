/*
 * Three small file tools. invertFile writes a file's lines back in reverse order, each ended by CR
 * LF. verticalToLines turns signs written down the page into one line per position.
 * plenoSignFromAnswer reads a Pleno sign out of a typed answer. invertFile checks the output
 * against the input before reading anything, builds the whole output in memory, and writes it with
 * one atomic call after the loop, so a stop leaves no file behind.
 */
#include "operations/FileTools.h"

#include <stdexcept>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

std::optional<std::size_t> invertFile(const std::filesystem::path& input,
                                      const std::filesystem::path& output, RunControl& control) {
    refuseOutputOverInput(output, {input});
    control.progress("Leyendo... ", 0);
    auto lines = splitLines(readFileBytes(input));
    // a last line ended by a lone CR ends there, as one ended by CR LF does;
    // kept, its CR would come out as "\r\r\n"
    if (!lines.empty() && !lines.back().empty() && lines.back().back() == '\r')
        lines.back().pop_back();
    std::string bytes;
    std::size_t size = 0;
    // Each line grows by two bytes for its CR LF, so this one reserve covers the whole output.
    for (const auto& l : lines)
        size += l.size() + 2;
    bytes.reserve(size);
    // Counts i down from the last line to 0; the `i-- > 0` test stops cleanly on an unsigned
    // index.
    for (std::size_t i = lines.size(); i-- > 0;) {
        // Checks for a stop and reports progress once every 65536 lines and at i == 0. With 70000
        // lines that is at i == 65536 (4464 done) and at i == 0 (all done).
        if ((i & 0xFFFF) == 0) {
            if (control.stopRequested()) return std::nullopt;
            control.progress("Procesando... " + std::to_string(lines.size() - i),
                             static_cast<double>(lines.size() - i) /
                                 static_cast<double>(lines.size()));
        }
        bytes += lines[i];
        bytes += "\r\n";
    }
    writeFileAtomic(output, bytes);
    control.progress("Filas Grabadas " + std::to_string(lines.size()), 1);
    return lines.size();
}

std::vector<std::string> verticalToLines(const std::vector<std::string>& rows, char pleno) {
    if (rows.size() < 2)
        throw std::invalid_argument(
            "Escriba al menos dos líneas: una por partido, un signo por columna.");
    // The width comes from the second line: characters of longer lines past it are dropped, and
    // shorter lines add nothing at the positions they lack.
    const std::size_t width = rows[1].size();
    std::vector<std::string> out;
    for (std::size_t p = 0; p < width; ++p) {
        std::string line;
        for (const auto& r : rows)
            if (p < r.size()) line += r[p];
        if (trimmed(line).empty()) continue;
        out.push_back(line + pleno);
    }
    return out;
}

std::optional<char> plenoSignFromAnswer(const std::string& answer) {
    if (answer.empty()) return std::nullopt;
    char c = answer[0];
    // Only a lowercase x needs folding; '1' and '2' have no case.
    if (c == 'x') c = 'X';
    if (c == '1' || c == 'X' || c == '2') return c;
    return std::nullopt;
}

} // namespace trivenca
