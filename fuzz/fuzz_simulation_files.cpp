// The simulators' inputs: the winning-columns file ("Col. Ganadoras" from a
// file) and the column file the simulators and the E.M. tool score. A winners
// file is read by the common rule of column files (below), and each of its
// lines gives one draw: match m is the sign at m when there is one, else the
// digit of the line before ('1' at first), with Pleno '1'. A column file is
// read by the common rule of column
// files: blank lines at the end are dropped, and a line shorter than 14 signs
// or starting with 14 blanks refuses the file naming it; otherwise each line
// gives one column: a sign reads as itself, anything else as '1', each
// counted as a fault that names its line and match; each line keeps its
// Pleno as written (two goal marks, else one sign, else none); the
// simulators' Pleno is the 15th character of a last line exactly 15 long.

#include <algorithm>

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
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
    std::vector<std::string> lines;
    try {
        lines = readColumnLines(writeScratch("ganadoras.txt", bytes));
    } catch (const ColumnFileError&) {
        return; // refused as any column file is, which checkColumns checks
    }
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

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool goal(char c) {
    return c == '0' || c == '1' || c == '2' || c == 'M';
}

void checkColumns(std::string_view bytes) {
    std::vector<std::string> lines = splitLines(bytes);
    const auto allBlank = [](const std::string& l) {
        return std::all_of(l.begin(), l.end(), blank);
    };
    while (!lines.empty() && allBlank(lines.back()))
        lines.pop_back();
    std::size_t firstBad = 0; // 1-based; 0 when every line is a column
    for (std::size_t i = 0; i < lines.size() && firstBad == 0; ++i)
        if (lines[i].size() < kMatches || allBlank(lines[i].substr(0, kMatches))) firstBad = i + 1;
    SimulationColumns c;
    try {
        c = parseSimulationColumns(bytes, "c.txt");
    } catch (const ColumnFileError& e) {
        FUZZ_CHECK(firstBad != 0 && namedLine(e.what()) == firstBad,
                   std::string("refused naming the wrong line: ") + e.what());
        return;
    }
    FUZZ_CHECK(firstBad == 0, "took a line that is no column: " + std::to_string(firstBad));
    FUZZ_CHECK(c.indexes.size() == lines.size(), "columns " + std::to_string(c.indexes.size()));
    FUZZ_CHECK(c.plenos.ofColumn.size() == lines.size(), "Plenos of the columns");
    std::int64_t faults = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string expected(kMatches, '1');
        for (std::size_t m = 0; m < kMatches; ++m) {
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
        // the Pleno as written: two goal marks, else one sign, else nothing
        const std::string& l = lines[i];
        std::string pleno;
        if (l.size() >= 16 && goal(l[14]) && goal(l[15]))
            pleno = l.substr(14, 2);
        else if (l.size() >= 15 && sign(l[14]))
            pleno = l.substr(14, 1);
        FUZZ_CHECK(c.plenos.of(i) == pleno, "Pleno of line " + std::to_string(i + 1) + " " +
                                                shown(l) + ": " + shown(c.plenos.of(i)));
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
