// Ganadoras1x2.txt, the past winners without dates, and the same bytes as a
// column file scrutinised. Every winner taken is 14 signs and each line that
// is not one is counted, not taken; the distributions count every winner
// once. As a column file the scrutiny's hits are the plain count of equal
// signs against the result, and every column that can still reach a
// category is counted there.

#include <algorithm>

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "scrutiny/History.h"
#include "scrutiny/Scrutiny.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = writeScratch("Ganadoras1x2.txt", bytes);

    const WinnerHistory h = loadWinnerHistory(file.parent_path());
    FUZZ_CHECK(h.source == "Ganadoras1x2.txt", "source " + shown(h.source));
    const std::size_t lines = splitLines(bytes).size();
    FUZZ_CHECK(h.rows.size() + h.skipped <= lines, "more winners than lines");
    for (const WinnerRow& r : h.rows) {
        FUZZ_CHECK(r.column.size() == 14 && std::all_of(r.column.begin(), r.column.end(), isSign),
                   "winner " + shown(r.column));
        FUZZ_CHECK(!r.date, "a winner of the text file has a date");
    }
    const WinnerDistributions d = winnerDistributions(h.rows);
    std::int64_t total = 0;
    for (auto n : d.variants)
        total += n;
    FUZZ_CHECK(total == d.columns && d.columns == static_cast<std::int64_t>(h.rows.size()),
               "distribution counts");

    std::vector<std::string> columns;
    try {
        columns = readColumnLines(file, 16);
    } catch (const FileError&) {
        return 0;
    }
    const std::vector<ScrutinyFile> files{scrutinyFileFromLines("f", columns)};
    const MatchResult result = parseMatchResult("1X2?1X2?1X2?1X", "2-1");
    const Scrutiny s = scrutinise(files, result, {});
    std::int64_t alive = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int low = 0, high = 0;
        for (std::size_t m = 0; m < 14; ++m) {
            const char c = columns[i][m];
            const char r = result.signs[m];
            low += r != '?' && c == r;
            high += r == '?' ? isSign(c) : c == r;
        }
        const ColumnBounds b = s.files[0].bounds[i];
        FUZZ_CHECK(b.low == low && b.high == high, "bounds of line " + std::to_string(i + 1));
        alive += high >= 10;
    }
    FUZZ_CHECK(s.alive == alive, "columns that can still win");
    return 0;
}
