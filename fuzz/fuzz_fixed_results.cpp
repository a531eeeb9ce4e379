// cgs.txt, the fixed results the classic simulator keeps between runs. It is
// always taken: box m is the sign 1, X or 2 at character m of the first line,
// blank for anything else or a missing character; nothing past the 15 boxes
// counts, and the saved line reads back as the same boxes.

#include "FuzzSupport.h"
#include "common/Sign.h"
#include "common/TextFile.h"
#include "simulation/ClassicSimulator.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = readTextLines(writeScratch("cgs.txt", bytes));
    const std::string first = lines.empty() ? std::string() : lines.front();

    const FixedResults fixed = fixedResultsFromLines(lines);
    for (std::size_t m = 0; m < fixed.size(); ++m) {
        const char c = m < first.size() ? first[m] : ' ';
        const char expected = c == '1' || c == 'X' || c == '2' ? c : ' ';
        FUZZ_CHECK(fixed[m] == expected, "box " + std::to_string(m + 1) + " of " + shown(first));
    }

    const std::string line = fixedResultsLine(fixed);
    FUZZ_CHECK(line.size() == fixed.size(), "saved line " + shown(line));
    const auto path = writeScratch("cgs.txt", encodeTextLines({line}));
    FUZZ_CHECK(fixedResultsFromLines(readTextLines(path)) == fixed, "saved boxes read otherwise");
    return 0;
}
