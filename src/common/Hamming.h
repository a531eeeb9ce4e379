#pragma once

#include "common/Sign.h"

namespace trivenca {

// Number of matches 1..14 at which two columns differ (0..14).
inline int hammingDistance(const Sign* a, const Sign* b) {
    int d = 0;
    for (int m = 0; m < kMatches; ++m)
        d += a[m] != b[m];
    return d;
}

inline int hammingDistance(const Column& a, const Column& b) {
    return hammingDistance(a.data(), b.data());
}

// Hits of a column against a result: 14 minus the distance.
inline int hits(const Column& column, const Column& result) {
    return kMatches - hammingDistance(column, result);
}

} // namespace trivenca
