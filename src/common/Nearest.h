#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace trivenca {

// Rounds to the nearest integer; an exact half goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Independent of the FPU rounding mode.
// Safe for any double: NaN gives 0, and values beyond the 64-bit range give
// the nearest end of it (an infinity included).
inline std::int64_t nearest(double x) {
    if (std::isnan(x)) return 0;
    // 2^63 is exact as a double; every double below it and at least -2^63
    // converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (x >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (x < -kLimit) return std::numeric_limits<std::int64_t>::min();
    const double f = std::floor(x);
    const double diff = x - f;
    std::int64_t n = static_cast<std::int64_t>(f);
    if (diff > 0.5) return n + 1;
    if (diff < 0.5) return n;
    return (n % 2 == 0) ? n : n + 1;
}

} // namespace trivenca
