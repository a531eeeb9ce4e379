// The figures of one column as the analysis and the condition windows show
// them: its pair and trio figures, its counts of each format, and the
// drawings next to the accepted ones.
#include "conditions/ConditionRun.h"

#include "conditions/ConditionTables.h"

namespace trivenca {

using namespace condition_tables;

std::string pairFigure(const Sign* signs) {
    // Each of the seven pairs, indices 0..6, is counted under the kind pairKind gives it.
    // figureText then turns those counts into the figure's text.
    std::array<int, kMatches> counts{};
    for (int i = 0; i < 7; ++i)
        ++counts[static_cast<std::size_t>(pairKind(signs, i))];
    return figureText(counts, 9);
}

std::string trioFigure(const Sign* signs) {
    std::array<int, 27> counts{};
    for (int i = 0; i < 5; ++i)
        ++counts[static_cast<std::size_t>(trioKind(signs, i))];
    // The counts of the five trios are sorted from most to fewest, and each nonzero count is
    // written as one digit. Kind counts of 2, 1, 1 and 1 give "2111"; the digits always add up to
    // 5, so each fits in one character.
    std::sort(counts.begin(), counts.end(), std::greater<>());
    std::string out;
    for (int c : counts)
        if (c > 0) out += static_cast<char>('0' + c);
    return out;
}

std::array<int, kPairFormats> formatCounts(const Sign* signs) {
    std::array<std::uint8_t, kMatches> d{};
    // Each sign is turned into its packed digit so formatsOf can read the column as a plain digit
    // array.
    for (int m = 0; m < kMatches; ++m)
        d[static_cast<std::size_t>(m)] = static_cast<std::uint8_t>(packedDigit(signs[m]));
    return formatsOf(d.data());
}

std::vector<std::string>
drawingNeighbourLines(const std::array<std::uint8_t, kDrawingSlots>& present,
                      const std::array<std::uint8_t, kDrawingSlots>& accepted) {
    std::array<std::string, 15> buckets;
    const auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x + y <= 14; };
    const auto isAccepted = [&](int x, int y) {
        return inside(x, y) && accepted[static_cast<std::size_t>(x * 15 + y)] != 0;
    };
    // A drawing that is absent or already accepted is skipped. A drawing touching an accepted one
    // through any of the six neighbours tested is filed under its total x + y. Each total with
    // entries gives one line, such as "7  var.:  3+4  4+3", with x rising along the line.
    for (int x = 0; x <= 14; ++x) {
        for (int y = 0; y <= 14; ++y) {
            const auto slot = static_cast<std::size_t>(x * 15 + y);
            if (!present[slot] || accepted[slot]) continue;
            if (isAccepted(x, y - 1) || isAccepted(x, y + 1) || isAccepted(x - 1, y) ||
                isAccepted(x - 1, y + 1) || isAccepted(x + 1, y - 1) || isAccepted(x + 1, y)) {
                const int v = x + y;
                if (v <= 14)
                    buckets[static_cast<std::size_t>(v)] +=
                        "  " + std::to_string(x) + "+" + std::to_string(y);
            }
        }
    }
    std::vector<std::string> lines;
    for (int v = 0; v <= 14; ++v) {
        if (buckets[static_cast<std::size_t>(v)].empty()) continue;
        lines.push_back(std::to_string(v) + (v <= 9 ? "  var.:" : " var.:") +
                        buckets[static_cast<std::size_t>(v)]);
    }
    return lines;
}

} // namespace trivenca
