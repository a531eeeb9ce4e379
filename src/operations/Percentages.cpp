#include "operations/Percentages.h"

#include "app/Fixture.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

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
    const double total = static_cast<double>(lines.size());
    for (auto& match : pct)
        for (double& v : match)
            v = total > 0 ? v * 100 / total : 0;
    return pct;
}

std::vector<std::string> percentageLines(const SignPercentages& pct,
                                         const std::vector<std::string>& fixtureMemo) {
    const bool withNames = !fixtureMemo.empty() && !fixtureMemo[0].empty();
    std::vector<std::string> lines;
    for (int m = 1; m <= kMatches; ++m) {
        std::string line;
        if (withNames) {
            const auto i = static_cast<std::size_t>(fixtureMemoLine(m));
            line = i < fixtureMemo.size() ? fixtureMemo[i] : std::string();
            const std::size_t width = utf8Length(line);
            if (width < 23) line.append(23 - width, ' ');
        }
        for (int s = 0; s < 3; ++s) {
            std::string field =
                formatDecimal(pct[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)], 2);
            if (field.size() < 5) field.insert(0, 5 - field.size(), '0'); // "5,50" -> "05,50"
            if (field.size() < 7) field.insert(0, 7 - field.size(), ' ');
            if (s > 0) line += "  ";
            line += field;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace trivenca
