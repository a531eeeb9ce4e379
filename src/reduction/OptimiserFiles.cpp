/*
 * Converts the lines of a column file into outcome indexes with optional Pleno codes, and converts
 * a chosen combination back into result lines. parseOptimiserColumns does the parsing, and
 * readOptimiserColumns only supplies it the lines of a file. optimiserResultLines looks each
 * chosen index up in the same OptimiserColumns to find the Pleno its input line had. Parsing and
 * writing therefore share one OptimiserColumns value.
 */
#include "reduction/OptimiserFiles.h"

#include <unordered_map>

#include "common/ColumnFile.h"

namespace trivenca {

namespace {
// Any character other than the four listed falls to 4, which both functions below treat as no
// Pleno.
int plenoCode(char c) {
    switch (c) {
    case '0':
        return 0;
    case '1':
        return 1;
    case '2':
        return 2;
    case 'M':
        return 3;
    default:
        return 4;
    }
}
} // namespace

OptimiserColumns parseOptimiserColumns(const std::vector<std::string>& lines) {
    OptimiserColumns out;
    out.columns.reserve(lines.size());
    out.plenos.reserve(lines.size());
    for (const auto& line : lines) {
        Column c{};
        for (std::size_t m = 0; m < kMatches; ++m) {
            // Missing positions of a short line are filled with '1' and are not counted as bad. A
            // bad sign is counted but still stored in the column as it is.
            const char s = m < line.size() ? line[m] : '1';
            if (s != '1' && s != 'X' && s != '2') ++out.badSigns;
            c[m] = s;
        }
        out.columns.push_back(encodeOutcome(c));
        std::array<int, 2> p{4, 4};
        // A Pleno is taken only from a line of exactly 16 characters whose two codes are both
        // valid. Otherwise the pair stays {4, 4}, so plenos keeps one entry per column.
        if (line.size() == 16) {
            const int home = plenoCode(line[14]), away = plenoCode(line[15]);
            if (home < 4 && away < 4) {
                p = {home, away};
                out.hasPlenos = true;
            }
        }
        out.plenos.push_back(p);
    }
    return out;
}

OptimiserColumns readOptimiserColumns(const std::filesystem::path& path) {
    return parseOptimiserColumns(readColumnLines(path));
}

std::vector<std::string> optimiserResultLines(const std::vector<OutcomeIndex>& combination,
                                              const OptimiserColumns& selectable) {
    // Maps each outcome to its first input row, because emplace keeps the earlier row of a
    // duplicated column. The map stays empty when no line had a Pleno, so no lookup below
    // succeeds.
    std::unordered_map<OutcomeIndex, std::size_t> where;
    if (selectable.hasPlenos)
        for (std::size_t i = 0; i < selectable.columns.size(); ++i)
            where.emplace(selectable.columns[i], i);
    static const char kGoals[] = "012M";
    std::vector<std::string> lines;
    lines.reserve(combination.size());
    for (const OutcomeIndex c : combination) {
        const Column col = decodeOutcome(c);
        std::string line(col.begin(), col.end());
        if (const auto it = where.find(c); it != where.end()) {
            const auto& p = selectable.plenos[it->second];
            // A column whose row had no valid Pleno is written with its signs alone.
            if (p[0] < 4 && p[1] < 4) {
                line += kGoals[p[0]];
                line += kGoals[p[1]];
            }
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace trivenca
