#pragma once

// "Subir Categoría" read literally: every line of the file of all columns
// against every input column, character by character, giving up on an input
// once the distance passes the limit.

#include <string>
#include <vector>

namespace trivenca::test {

inline std::vector<std::string> plainRaise(const std::vector<std::string>& inputs,
                                           const std::vector<std::string>& all, int d) {
    std::vector<std::string> out;
    for (const auto& c : all) {
        for (const auto& r : inputs) {
            int dist = 0;
            for (std::size_t m = 0; m < 14 && dist <= d; ++m)
                if (!(m < c.size() && m < r.size() && c[m] == r[m])) ++dist;
            if (dist <= d) {
                out.push_back(c);
                break;
            }
        }
    }
    return out;
}

} // namespace trivenca::test
