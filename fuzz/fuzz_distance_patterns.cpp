// The lists of the smart differences: PorcentajesDistancias.txt (distance
// patterns, one a line) and variaciones.txt (block widths). The first byte
// sets the wanted count, the rest is the file. Each line of the pattern list
// is a pattern or not; a pattern has four items of a whole percentage and a
// distance 1..9, written back in the same form it reads the same, and its
// stage sizes add up to the wanted count. The variation list is read line
// for line.

#include "FuzzSupport.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/SmartDifferences.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int64_t wanted = 1 + data[0] * 37;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> lines;
    try {
        lines = readListFile(writeScratch("PorcentajesDistancias.txt", bytes));
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain file could not be read: ") + e.what());
    }
    FUZZ_CHECK(lines.size() == inputLines(bytes).size(), "lines " + std::to_string(lines.size()));
    for (const auto& line : lines) {
        const auto p = parsePattern(line);
        parseDecimal(line); // a variation line: a number or not, never a fault
        if (!p) continue;
        std::string again = p->label.empty() && line.find(':') == std::string::npos
                                ? std::string()
                                : p->label + ":";
        for (std::size_t k = 0; k < 4; ++k) {
            FUZZ_CHECK(p->percent[k] >= 0 && p->percent[k] <= 999, shown(line));
            FUZZ_CHECK(p->distance[k] >= 1 && p->distance[k] <= 9, shown(line));
            again += std::to_string(p->percent[k]) + "%D" + std::to_string(p->distance[k]) + ";";
        }
        const auto q = parsePattern(again);
        FUZZ_CHECK(q && q->percent == p->percent && q->distance == p->distance,
                   "written back it reads otherwise: " + shown(again));
        const auto sizes = patternSizes(*p, wanted);
        FUZZ_CHECK(sizes[0] + sizes[1] + sizes[2] + sizes[3] == wanted,
                   "sizes do not add up: " + shown(line));
    }
    return 0;
}
