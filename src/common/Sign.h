#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trivenca {

// One cell of a column: '1' home win, 'X' draw, '2' away win. '0' marks an
// empty cell and, in cell 1 of a developed row, an eliminated column.
using Sign = char;

inline constexpr Sign kHome = '1';
inline constexpr Sign kDraw = 'X';
inline constexpr Sign kAway = '2';
inline constexpr Sign kEmpty = '0';

inline constexpr int kMatches = 14;

inline constexpr bool isSign(char c) {
    return c == kHome || c == kDraw || c == kAway;
}

// Digit of a sign in an OutcomeIndex: 0 for '1', 1 for 'X', 2 for '2'.
// Anything that is not 'X' or '2' counts as '1'.
inline constexpr int signDigit(char c) {
    return c == kDraw ? 1 : (c == kAway ? 2 : 0);
}
inline constexpr Sign digitSign(int d) {
    return d == 1 ? kDraw : (d == 2 ? kAway : kHome);
}

// Fourteen signs; index 0 is match 1.
using Column = std::array<Sign, kMatches>;

// Reads the first 14 characters of text as a column; nullopt-free: the caller
// checks the length. Characters are taken as they are.
inline Column columnFromText(std::string_view text) {
    Column c{};
    for (int m = 0; m < kMatches; ++m)
        c[m] = m < static_cast<int>(text.size()) ? text[m] : kEmpty;
    return c;
}

inline std::string columnText(const Column& c) {
    return std::string(c.begin(), c.end());
}

} // namespace trivenca
