/*
 * Counts how often each sign appears at each match across a column file, then prints the shares as
 * a fixed-width listing. When the fixture memo holds names, each line starts with that match's
 * name. signPercentages builds the table that percentageLines prints.
 */
#include "operations/Percentages.h"

#include <algorithm>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "fixture/Fixture.h"

namespace trivenca {

SignPercentages signPercentages(const std::vector<std::string>& lines) {
    SignPercentages pct{};
    for (const auto& line : lines) {
        const std::size_t n = std::min<std::size_t>(line.size(), kMatches);
        for (std::size_t m = 0; m < n; ++m) {
            const char c = line[m];
            if (c == kHome)
                pct[m][0] += 1;
            else if (c == kDraw)
                pct[m][1] += 1;
            else if (c == kAway)
                pct[m][2] += 1;
        }
    }
    // Divides by the number of lines, not by the signs counted, so blanks, a lowercase x or short
    // lines leave a match's three shares below 100 in total. Four lines holding 1, 1, X and a
    // blank give 50, 25 and 0.
    const double total = static_cast<double>(lines.size());
    for (auto& match : pct)
        for (double& v : match)
            v = total > 0 ? v * 100 / total : 0;
    return pct;
}

std::vector<std::string> percentageLines(const SignPercentages& pct,
                                         const std::vector<std::string>& fixtureMemo) {
    const bool withNames = !fixtureMemo.empty() && !fixtureMemo[0].empty();
    // A name longer than the usual width widens every line's name, so the
    // percentages stay in their columns.
    std::size_t width = 0;
    // Width stays 0 without names, so no padding is added and each line holds only the
    // percentages.
    if (withNames)
        for (int m = 1; m <= kMatches; ++m)
            width = std::max(width, utf8Length(paddedFixtureLine(fixtureMemo, m)));
    std::vector<std::string> lines;
    for (int m = 1; m <= kMatches; ++m) {
        std::string line = withNames ? paddedFixtureLine(fixtureMemo, m) : std::string();
        // Pads by the length utf8Length reports, the same measure used for the maximum above, so
        // every name part ends at the same column.
        if (const std::size_t w = utf8Length(line); w < width) line.append(width - w, ' ');
        for (int s = 0; s < 3; ++s) {
            // Two spaces between columns, after each right-aligned 7-character field.
            if (s > 0) line += "  ";
            line += padLeft(
                formatPercent(pct[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)]),
                7);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace trivenca
