// Selectable columns and starting combinations of the optimiser. The file
// goes through the one column-file rule; each line taken gives one column,
// a line of exactly 16 characters whose last two are goal codes carries its
// Pleno al 15, and the result lines give back 14 signs and that Pleno.

#include <cstddef>

#include "FuzzSupport.h"
#include "common/TextFile.h"
#include "reduction/OptimiserFiles.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = inputLines(bytes);
    const auto path = writeScratch("seleccionables.txt", bytes);
    OptimiserColumns cols;
    try {
        cols = readOptimiserColumns(path);
    } catch (const FileError&) {
        return 0; // refused whole by the column-file rule
    }
    FUZZ_CHECK(cols.columns.size() <= lines.size(), "more columns than lines");
    FUZZ_CHECK(cols.plenos.size() == cols.columns.size(), "a Pleno for every column");
    for (const auto c : cols.columns)
        FUZZ_CHECK(c < kOutcomes, "a column outside the outcomes");
    const auto out = optimiserResultLines(cols.columns, cols);
    FUZZ_CHECK(out.size() == cols.columns.size(), "one result line per column");
    for (std::size_t i = 0; i < out.size(); ++i) {
        FUZZ_CHECK(out[i].size() == 14 || out[i].size() == 16,
                   "result line " + std::to_string(i + 1) + ": " + shown(out[i]));
        for (std::size_t k = 0; k < 14; ++k)
            FUZZ_CHECK(out[i][k] == '1' || out[i][k] == 'X' || out[i][k] == '2',
                       "not a sign in " + shown(out[i]));
        // read back, the same column and Pleno
        const auto again = parseOptimiserColumns({out[i]});
        FUZZ_CHECK(again.columns[0] == cols.columns[i], "column read back differs");
        // a column met twice takes the Pleno of its first line
        std::size_t first = 0;
        while (cols.columns[first] != cols.columns[i])
            ++first;
        if (out[i].size() == 16)
            FUZZ_CHECK(again.plenos[0] == cols.plenos[first], "Pleno read back differs");
        else
            FUZZ_CHECK(cols.plenos[first][0] == 4, "a Pleno was left out");
    }
    return 0;
}
