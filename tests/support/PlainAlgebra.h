/*
 * Builds the reference result that the engine's algebra is checked against, using nested loops
 * over the two row lists; two rows match on their first 14 characters only. Union also reports how
 * many second-file rows were already present.
 */
#pragma once

// The column-file algebra read literally: row against row, first match
// wins. The engine answers the same lines in the same order with a presence
// table; tests compare the two.

#include <string>
#include <vector>

#include "operations/Algebra.h"

namespace trivenca::test {

// substr clamps to the string's length, so rows that differ only after position 14 count as equal,
// and a shorter row is compared whole.
inline bool plainEqual(const std::string& a, const std::string& b) {
    return a.substr(0, 14) == b.substr(0, 14);
}

struct PlainAlgebra {
    std::vector<std::string> rows;
    std::size_t repeats = 0;
};

inline PlainAlgebra plainAlgebra(const std::vector<std::string>& f1,
                                 const std::vector<std::string>& f2, const AlgebraSettings& s) {
    PlainAlgebra out;
    switch (s.operation) {
    case AlgebraOperation::Union: {
        out.rows = f1;
        for (const auto& b : f2) {
            bool found = false;
            // Only the first f1.size() rows are searched, so a row that repeats within f2 but is
            // absent from f1 is appended each time.
            for (std::size_t i = 0; i < f1.size() && !found; ++i)
                found = plainEqual(out.rows[i], b);
            if (found)
                ++out.repeats;
            else
                out.rows.push_back(b);
        }
        break;
    }
    case AlgebraOperation::Difference:
        for (const auto& a : f1) {
            bool found = false;
            for (const auto& b : f2)
                if (plainEqual(a, b)) {
                    found = true;
                    break;
                }
            if (!found) out.rows.push_back(a);
        }
        break;
    case AlgebraOperation::Concatenation:
        out.rows = f1;
        out.rows.insert(out.rows.end(), f2.begin(), f2.end());
        break;
    case AlgebraOperation::Intersection:
        for (const auto& a : f1)
            for (const auto& b : f2)
                if (plainEqual(a, b)) {
                    out.rows.push_back(a);
                    break;
                }
        break;
    case AlgebraOperation::Cut:
        // Positions are 1-based and inclusive: from 2, to 3 over five rows keeps rows 2 and 3.
        for (long long i = 1; i <= static_cast<long long>(f1.size()); ++i)
            if (i >= s.from && i <= s.to) out.rows.push_back(f1[static_cast<std::size_t>(i - 1)]);
        break;
    case AlgebraOperation::Split:
        out.rows = f1;
        break;
    }
    return out;
}

} // namespace trivenca::test
