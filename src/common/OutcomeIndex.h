#pragma once

#include <array>
#include <cstdint>

#include "common/Sign.h"

namespace trivenca {

// A column (or a result) as a base-3 number: the sum over matches m = 1..14 of
// d(m) x 3^(m-1), d = 0 for '1', 1 for 'X', 2 for '2'. Range 0..4,782,968.
using OutcomeIndex = std::uint32_t;

inline constexpr std::array<std::uint32_t, kMatches + 1> kPow3 = [] {
    std::array<std::uint32_t, kMatches + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMatches; ++i)
        p[i] = p[i - 1] * 3;
    return p;
}();

// Number of real outcomes (3^14); tables indexed by OutcomeIndex have one more
// entry, which never stands for an outcome.
inline constexpr std::uint32_t kOutcomes = kPow3[kMatches];
inline constexpr std::uint32_t kOutcomeTableSize = kOutcomes + 1;

// Signs other than 'X' and '2' count as '1'.
OutcomeIndex encodeOutcome(const Sign* signs);
inline OutcomeIndex encodeOutcome(const Column& c) {
    return encodeOutcome(c.data());
}
Column decodeOutcome(OutcomeIndex index);

// Number of columns at exactly the given distance (0..14) from one column:
// C(14, d) x 2^d, so 28, 364, 2912, 16016 for d = 1..4.
std::uint32_t neighbourCount(int distance);

// Calls f(OutcomeIndex) once for every column at exactly `distance` (0..4 in
// practice, any 0..14 works) from `index`, each exactly once. Cost: the count
// above, with no allocation.
template <class F> void forEachNeighbour(OutcomeIndex index, int distance, F&& f);

// Calls f(OutcomeIndex, distance) for every column at distance 1..radius.
template <class F> void forEachWithin(OutcomeIndex index, int radius, F&& f) {
    for (int d = 1; d <= radius; ++d)
        forEachNeighbour(index, d, [&](OutcomeIndex n) { f(n, d); });
}

namespace detail {
template <class F>
void neighbourStep(OutcomeIndex value, const std::array<int, kMatches>& digits, int from, int left,
                   F& f) {
    if (left == 0) {
        f(value);
        return;
    }
    for (int m = from; m <= kMatches - left; ++m) {
        const int d = digits[m];
        const OutcomeIndex base = value - static_cast<OutcomeIndex>(d) * kPow3[m];
        for (int alt = 0; alt < 3; ++alt) {
            if (alt == d) continue;
            neighbourStep(base + static_cast<OutcomeIndex>(alt) * kPow3[m], digits, m + 1, left - 1,
                          f);
        }
    }
}
} // namespace detail

template <class F> void forEachNeighbour(OutcomeIndex index, int distance, F&& f) {
    std::array<int, kMatches> digits{};
    OutcomeIndex v = index;
    for (int m = 0; m < kMatches; ++m) {
        digits[m] = static_cast<int>(v % 3);
        v /= 3;
    }
    if (distance == 1) { // the common case, without recursion
        for (int m = 0; m < kMatches; ++m) {
            const int d = digits[static_cast<std::size_t>(m)];
            const OutcomeIndex base =
                index - static_cast<OutcomeIndex>(d) * kPow3[static_cast<std::size_t>(m)];
            for (int alt = 0; alt < 3; ++alt)
                if (alt != d)
                    f(base + static_cast<OutcomeIndex>(alt) * kPow3[static_cast<std::size_t>(m)]);
        }
        return;
    }
    detail::neighbourStep(index, digits, 0, distance, f);
}

} // namespace trivenca
