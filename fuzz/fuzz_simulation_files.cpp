// The simulators' inputs: the winning-columns file ("Col. Ganadoras" from a
// file) and the column file the simulators and the E.M. tool score. Both are
// always taken. A winners file gives one draw per line: match m is the sign
// at m when there is one, else the digit of the line before ('1' at first),
// with Pleno '1'. A column file gives one column per line (a last piece after
// the final line end does not count when empty): a sign reads as itself,
// anything else as '1', each counted as a fault that names its line and
// match, a missing character as '1' without a fault; the Pleno is the 15th
// character of a last line exactly 15 long.

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "simulation/ClassicSimulator.h"
#include "simulation/SimulationColumns.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

bool sign(char c) {
    return c == '1' || c == 'X' || c == '2';
}

void checkWinners(std::string_view bytes) {
    const auto lines = readTextLines(writeScratch("ganadoras.txt", bytes));
    const std::vector<Draw> draws = winnersFromLines(lines);
    FUZZ_CHECK(draws.size() == lines.size(), "draws " + std::to_string(draws.size()));
    std::string previous(kMatches, '1');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string expected = previous;
        for (std::size_t m = 0; m < kMatches && m < lines[i].size(); ++m)
            if (sign(lines[i][m])) expected[m] = lines[i][m];
        FUZZ_CHECK(draws[i].index < kPow3[kMatches] && columnSigns(draws[i].index) == expected,
                   "line " + std::to_string(i + 1) + " " + shown(lines[i]));
        FUZZ_CHECK(draws[i].pleno == 0, "Pleno of a winners line");
        previous = expected;
    }
}

void checkColumns(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    const SimulationColumns c = parseSimulationColumns(bytes);
    FUZZ_CHECK(c.indexes.size() == lines.size(), "columns " + std::to_string(c.indexes.size()));
    std::int64_t faults = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string expected(kMatches, '1');
        for (std::size_t m = 0; m < kMatches && m < lines[i].size(); ++m) {
            if (sign(lines[i][m])) {
                expected[m] = lines[i][m];
            } else {
                const auto k = static_cast<std::size_t>(faults++);
                if (k < c.faults.size()) {
                    const SignFault& f = c.faults[k];
                    FUZZ_CHECK(f.line == static_cast<std::int64_t>(i + 1) &&
                                   f.position == static_cast<int>(m + 1) &&
                                   f.character == lines[i][m],
                               "fault " + std::to_string(k) + " misplaced");
                    const std::string message = signFaultMessage(f);
                    FUZZ_CHECK(validUtf8(message) && namedLine(message) == i + 1, message);
                }
            }
        }
        FUZZ_CHECK(c.indexes[i] < kPow3[kMatches] && columnSigns(c.indexes[i]) == expected,
                   "line " + std::to_string(i + 1) + " " + shown(lines[i]));
    }
    FUZZ_CHECK(c.faultCount == faults, "faults " + std::to_string(c.faultCount));
    FUZZ_CHECK(c.faults.size() == std::min<std::size_t>(static_cast<std::size_t>(faults),
                                                        SimulationColumns::kMaxFaults),
               "faults kept " + std::to_string(c.faults.size()));
    int pleno = 0;
    if (!lines.empty() && lines.back().size() == 15)
        pleno = lines.back()[14] == 'X' ? 1 : (lines.back()[14] == '2' ? 2 : 0);
    FUZZ_CHECK(c.plenoDigit == pleno, "Pleno " + std::to_string(c.plenoDigit));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkWinners(bytes);
    checkColumns(bytes);
    return 0;
}
