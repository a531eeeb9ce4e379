// Files of the expected-value tool read by the smart differences: per line 14
// signs, then from the first tab the E.M., the probability and the deviation.
// The first byte sets the wanted count and the block width, the rest is the
// file. A file is refused naming one of its lines, or taken with one entry a
// line, finite figures and the signs as written; a selection on what was
// taken starts with the first column, never takes a column twice, stays
// within the count and keeps every accepted column within the bounds of the
// stage it was accepted in.

#include <cmath>
#include <set>

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
#include "common/PackedColumn.h"
#include "reduction/SmartDifferences.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto path = writeScratch("em.txt", bytes);
    SmartInput in;
    try {
        in = readSmartInput(path);
    } catch (const SmartError& e) {
        const auto n = namedLine(e.what());
        FUZZ_CHECK(n && *n >= 1 && *n <= inputLines(bytes).size(),
                   std::string("refusal without a line of the file: ") + e.what());
        return 0;
    } catch (const FileError& e) {
        // the column reading rule refused the file; it names the line
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refusal without a message");
        return 0;
    }
    const auto lines = readColumnLines(path);
    FUZZ_CHECK(in.size() == lines.size(), "entries " + std::to_string(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
        FUZZ_CHECK(in.signs[i] == lines[i].substr(0, 14), "signs of line " + std::to_string(i + 1));
        FUZZ_CHECK(std::isfinite(in.em[i]) && std::isfinite(in.probability[i]) &&
                       std::isfinite(in.deviation[i]),
                   "figures of line " + std::to_string(i + 1));
    }

    SmartRun run;
    run.wanted = 1 + data[0] % 16;
    run.variation = static_cast<double>(data[0] >> 4) * 10.0;
    run.sizes = {2, 3, 1, 99999};
    run.minimum = {1 + data[0] % 5, 1 + data[0] % 3, 2, 1};
    run.maximum = {14, 13, 12, 14};
    run.leastDeviation = (data[0] & 8) != 0;
    const SmartSelection s = selectSmart(in, run);
    if (in.size() == 0) {
        FUZZ_CHECK(s.accepted.empty(), "a selection from nothing");
        return 0;
    }
    FUZZ_CHECK(!s.accepted.empty() && s.accepted[0] == 0, "the first column is not first");
    FUZZ_CHECK(static_cast<std::int64_t>(s.accepted.size()) <=
                   std::max<std::int64_t>(1, run.wanted),
               "more than wanted");
    std::set<std::size_t> seen;
    for (std::size_t a = 0; a < s.accepted.size(); ++a) {
        const std::size_t k = s.accepted[a];
        FUZZ_CHECK(k < in.size() && seen.insert(k).second, "a column out of range or twice");
        const int stage = a < 2 ? 0 : a < 5 ? 1 : a < 6 ? 2 : 3;
        for (std::size_t b = 0; b < a && a > 0; ++b) {
            const int d = packedDistance(in.packed[k], in.packed[s.accepted[b]]);
            FUZZ_CHECK(d >= run.minimum[static_cast<std::size_t>(stage)] &&
                           d <= run.maximum[static_cast<std::size_t>(stage)],
                       "accepted column " + std::to_string(a) + " at distance " +
                           std::to_string(d));
        }
    }
    return 0;
}
