#pragma once

#include <cstddef>
#include <vector>

namespace trivenca {

// The middle-pivot exchange sort, ascending by key between lo and hi
// (inclusive), calling swapRows(i, j) for every exchange so the rows keyed
// move along. Its order of equal keys is part of the results that depend on
// it, so it is kept exactly as it is, recursion included.
template <class Key, class Swap>
void exchangeSort(std::vector<Key>& key, std::ptrdiff_t lo, std::ptrdiff_t hi, Swap&& swapRows) {
    while (lo < hi) {
        std::ptrdiff_t i = lo, j = hi;
        const Key pivot = key[static_cast<std::size_t>((lo + hi) / 2)];
        do {
            while (key[static_cast<std::size_t>(i)] < pivot)
                ++i;
            while (key[static_cast<std::size_t>(j)] > pivot)
                --j;
            if (i <= j) {
                std::swap(key[static_cast<std::size_t>(i)], key[static_cast<std::size_t>(j)]);
                swapRows(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        // the second call of the recursion becomes the loop
        if (lo < j) exchangeSort(key, lo, j, swapRows);
        lo = i;
    }
}

} // namespace trivenca
