/*
 * Turns the bytes of a column file into base-3 outcome indexes, each line's Pleno code and a list
 * of bad sign characters; columnSigns turns an index back into its 14 signs. Parsing relies on
 * forEachColumnLine handing over only lines of at least 14 characters.
 */
#include "simulation/SimulationColumns.h"

#include "common/TextFile.h"

namespace trivenca {

SimulationColumns parseSimulationColumns(std::string_view bytes, const std::string& name) {
    SimulationColumns r;
    // About 16 bytes per line is assumed for the reserve; a wrong guess only costs reallocation.
    r.indexes.reserve(bytes.size() / 16 + 1);
    r.plenos.ofColumn.reserve(bytes.size() / 16 + 1);
    std::int64_t lineNo = 0;
    std::string_view last;
    forEachColumnLine(bytes, name, [&](std::string_view line) {
        ++lineNo;
        OutcomeIndex index = 0;
        for (int m = 0; m < kMatches; ++m) {
            const char c = line[static_cast<std::size_t>(m)];
            int d = 0;
            if (c == 'X')
                d = 1;
            else if (c == '2')
                d = 2;
            else if (c != '1') {
                // Only the first kMaxFaults are kept, but faultCount counts every one; the bad
                // character still adds digit 0, as '1'.
                if (r.faults.size() < SimulationColumns::kMaxFaults)
                    r.faults.push_back({lineNo, m + 1, c});
                ++r.faultCount;
            }
            // Match m weighs 3^m, match 1 being the least significant: "X2" followed by twelve '1'
            // gives 1 + 2 x 3 = 7.
            index += static_cast<OutcomeIndex>(d) * kPow3[static_cast<std::size_t>(m)];
        }
        r.indexes.push_back(index);
        r.plenos.add(linePlenoCode(line));
        last = line;
    });
    // Only the last line decides, and only when it is exactly 15 characters long; an empty file or
    // a shorter line leaves digit 0.
    if (last.size() == 15) r.plenoDigit = last[14] == 'X' ? 1 : (last[14] == '2' ? 2 : 0);
    return r;
}

SimulationColumns readSimulationColumns(const std::filesystem::path& path) {
    return parseSimulationColumns(readFileBytes(path), pathText(path.filename()));
}

std::string signFaultMessage(const SignFault& f) {
    return "Línea " + std::to_string(f.line) + ", partido " + std::to_string(f.position) +
           ": el carácter '" + utf8FromCp1252(std::string(1, f.character)) +
           "' no es 1, X ni 2; se toma como 1.";
}

// Reverses the parse: each % 3 takes the digit of the next match, from match 1 on.
std::string columnSigns(OutcomeIndex index) {
    std::string s(kMatches, '1');
    for (int m = 0; m < kMatches; ++m) {
        s[static_cast<std::size_t>(m)] = digitSign(static_cast<int>(index % 3));
        index /= 3;
    }
    return s;
}

} // namespace trivenca
