/*
 * Converts a column to and from its base-3 index and counts the columns at a given distance.
 */
#include "common/OutcomeIndex.h"

namespace trivenca {

OutcomeIndex encodeOutcome(const Sign* signs) {
    OutcomeIndex v = 0;
    for (int m = kMatches - 1; m >= 0; --m)
        v = v * 3 + static_cast<OutcomeIndex>(signDigit(signs[m]));
    return v;
}

Column decodeOutcome(OutcomeIndex index) {
    Column c{};
    for (int m = 0; m < kMatches; ++m) {
        c[m] = digitSign(static_cast<int>(index % 3));
        index /= 3;
    }
    return c;
}

std::uint32_t neighbourCount(int distance) {
    if (distance < 0 || distance > kMatches) return 0;
    std::uint64_t binom = 1;
    for (int i = 0; i < distance; ++i)
        binom = binom * (kMatches - i) / (i + 1);
    // Each chosen match takes either of two other signs, hence the shift: d = 2 gives 91 << 2 =
    // 364.
    return static_cast<std::uint32_t>(binom << distance);
}

} // namespace trivenca
