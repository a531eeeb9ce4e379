#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "common/Sign.h"

namespace trivenca {

namespace detail {
struct PackedDigits {
    unsigned char d[256];
    constexpr PackedDigits() : d{} {
        for (auto& v : d)
            v = 3;
        d[static_cast<unsigned char>('1')] = 0;
        d[static_cast<unsigned char>('X')] = 1;
        d[static_cast<unsigned char>('2')] = 2;
    }
};
inline constexpr PackedDigits kPackedDigits;
} // namespace detail

// Two-bit code of one character: 0 '1', 1 'X', 2 '2', 3 anything else.
inline std::uint32_t packedDigit(char c) {
    return detail::kPackedDigits.d[static_cast<unsigned char>(c)];
}

// A column as two bits per match, match 1 lowest: 0 '1', 1 'X', 2 '2', 3 any
// other character (or a missing one, past the end of a short text). `plain`
// (when given) is cleared when a 3 occurs.
inline std::uint32_t packColumn(std::string_view text, bool* plain = nullptr) {
    std::uint32_t p = 0;
    for (int m = kMatches - 1; m >= 0; --m) {
        const char c =
            static_cast<std::size_t>(m) < text.size() ? text[static_cast<std::size_t>(m)] : '\0';
        const std::uint32_t d = packedDigit(c);
        if (plain && d == 3) *plain = false;
        p = (p << 2) | d;
    }
    return p;
}

// Matches at which two packed columns differ. Two different characters that
// are not signs both pack as 3 and count as equal: callers compare such
// texts character by character.
inline int packedDistance(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = a ^ b;
    return std::popcount((d | (d >> 1)) & 0x5555555u);
}

// Matches at which two column texts differ, character by character over the
// first kMatches characters; past the end of a short text a character is
// missing, which differs from any present one. For texts that do not pack.
inline int textDistance(std::string_view a, std::string_view b) {
    int d = 0;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        const char x = m < a.size() ? a[m] : '\0';
        const char y = m < b.size() ? b[m] : '\0';
        d += x != y;
    }
    return d;
}

} // namespace trivenca
