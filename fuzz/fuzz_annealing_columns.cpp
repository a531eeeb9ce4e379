// The column files of the annealing reducers: the initial solution of the
// distance-keeping reducer (at most kMaxInitialLines lines), the fixed columns
// of the crystalliser (no limit) and the crystalliser's candidates file. The
// first byte of the input picks the limit, the rest is the file. Every file
// is taken: an initial or fixed file gives the first 14 characters of each
// line in order (the search itself refuses columns that are not survivors);
// a candidates file gives, in file order and each once, the first 14
// characters of every line that starts with 14 signs and is not a survivor.

#include <set>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "reduction/Annealing.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

const std::vector<std::string> kSurvivors = {"11111111111111", "XXXXXXXXXXXXXX", "22222222222222",
                                             "1X21X21X21X21X"};

bool startsWithSigns(const std::string& line) {
    if (line.size() < kMatches) return false;
    for (std::size_t m = 0; m < kMatches; ++m)
        if (line[m] != '1' && line[m] != 'X' && line[m] != '2') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t limit =
        data[0] % 2 ? static_cast<std::size_t>(kMaxInitialLines) : static_cast<std::size_t>(-1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto lines = readTextLines(writeScratch("columnas.txt", bytes));
    const auto columns = annealingColumnLines(lines, limit);
    FUZZ_CHECK(columns.size() == std::min(lines.size(), limit),
               "columns " + std::to_string(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i)
        FUZZ_CHECK(columns[i] == lines[i].substr(0, kMatches),
                   "line " + std::to_string(i + 1) + " read otherwise: " + shown(lines[i]));

    const auto fileLines = splitLines(bytes);
    const auto candidates = fileCandidates(fileLines, kSurvivors);
    std::set<std::string> seen(kSurvivors.begin(), kSurvivors.end());
    std::vector<std::string> expected;
    for (const auto& line : fileLines)
        if (startsWithSigns(line) && seen.insert(line.substr(0, kMatches)).second)
            expected.push_back(line.substr(0, kMatches));
    FUZZ_CHECK(candidates == expected, "candidates " + std::to_string(candidates.size()) +
                                           ", expected " + std::to_string(expected.size()));
    return 0;
}
