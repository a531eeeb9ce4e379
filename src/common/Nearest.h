#pragma once

#include <cmath>
#include <cstdint>

namespace trivenca {

// Rounds to the nearest integer; an exact half goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Independent of the FPU rounding mode.
inline std::int64_t nearest(double x) {
    const double f = std::floor(x);
    const double diff = x - f;
    std::int64_t n = static_cast<std::int64_t>(f);
    if (diff > 0.5) return n + 1;
    if (diff < 0.5) return n;
    return (n % 2 == 0) ? n : n + 1;
}

} // namespace trivenca
