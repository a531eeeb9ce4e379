// The codes and tables a condition run works on: the figures of pairs and
// trios, the formats of a column, the run's order of filters and the two-bit
// code of a column with the tables over its halves that most filters look up.
// Shared by the run (ConditionRun.cpp) and the figures the analysis shows
// (ConditionFigures.cpp); not for use outside the conditions engine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Numbers.h"
#include "common/PackedColumn.h"
#include "conditions/ConditionRun.h"

namespace trivenca::condition_tables {

// Digit of a cell: 0 '1', 1 'X', 2 '2', 3 anything else (a loaded file is not
// checked, and such a character matches no sign).
inline int digitOf(char c) {
    return static_cast<int>(packedDigit(c));
}

// Thrown inside the run when it must end; caught by runConditions.
struct RunStop {
    std::string message;
};

inline int wholeNumber(const std::string& text) {
    if (auto v = parseInteger(text)) return *v;
    throw RunStop{"'" + text + "' no es un número entero válido."};
}

inline double decimalNumber(const std::string& text) {
    if (auto v = parseDecimal(text)) return *v;
    throw RunStop{"'" + text + "' no es un número válido."};
}

inline const char* kProductMessage =
    "Si ha marcado un signo en el pronóstico debe darle como mínimo 1 como valoración.";

// Figures: the multiset of kind counts, keyed by how many kinds occur once,
// twice, ...; the keys of the partitions are fixed, so a small table maps a
// key to the figure's index.
template <int Parts> struct FigureKeys {
    static constexpr int radix(int c) { return Parts / c + 1; }
    static int key(const std::array<int, Parts + 1>& byCount) {
        int k = 0;
        for (int c = Parts; c >= 1; --c)
            k = k * radix(c) + byCount[c];
        return k;
    }
};

template <int Parts, std::size_t N>
std::vector<int> figureLookup(const std::array<const char*, N>& captions) {
    int size = 1;
    for (int c = 1; c <= Parts; ++c)
        size *= FigureKeys<Parts>::radix(c);
    std::vector<int> table(static_cast<std::size_t>(size), -1);
    for (std::size_t i = 0; i < N; ++i) {
        std::array<int, Parts + 1> byCount{};
        for (const char* p = captions[i]; *p; ++p)
            ++byCount[*p - '0'];
        table[static_cast<std::size_t>(FigureKeys<Parts>::key(byCount))] = static_cast<int>(i);
    }
    return table;
}

template <int Parts, int Kinds, class KindOf>
std::array<int, Parts + 1> figureCounts(const char* s, KindOf&& kindOf) {
    std::array<int, Kinds> counts{};
    std::array<int, Parts + 1> byCount{};
    for (int i = 0; i < Parts; ++i) {
        const int k = kindOf(s, i);
        const int c = ++counts[k];
        ++byCount[c];
        if (c > 1) --byCount[c - 1];
    }
    return byCount;
}

inline int pairKind(const char* s, int i) {
    return std::min(digitOf(s[2 * i]), 2) * 3 + std::min(digitOf(s[2 * i + 1]), 2);
}

inline int trioKind(const char* s, int i) {
    const int a = 3 * i, b = 3 * i + 1, c = (3 * i + 2) % kMatches;
    return (std::min(digitOf(s[a]), 2) * 3 + std::min(digitOf(s[b]), 2)) * 3 +
           std::min(digitOf(s[c]), 2);
}

inline std::string figureText(std::array<int, kMatches> counts, int kinds) {
    std::sort(counts.begin(), counts.begin() + kinds, std::greater<>());
    std::string out;
    for (int i = 0; i < kinds && counts[i] > 0; ++i)
        out += static_cast<char>('0' + counts[i]);
    return out;
}

// Index of each format kind for an ordered pair of digits; -1 for a pair of
// non-signs.
constexpr std::array<int, 9> kFormatOfPair = {6, 0, 2, 1, 7, 3, 4, 5, 8};
// 11->6, 1X->0, 12->2, X1->1, XX->7, X2->3, 21->4, 2X->5, 22->8

// One scan: mixed pairs overlap; a pair of equal signs takes both positions,
// so five 1 signs in a row hold two "11".
inline std::array<int, kPairFormats> formatsOf(const std::uint8_t* d) {
    std::array<int, kPairFormats> counts{};
    int consumed = -1; // last position taken by a pair of equal signs
    for (int p = 1; p < kMatches; ++p) {
        const int a = d[p - 1], b = d[p];
        if (a == 3 || b == 3) continue;
        if (a != b) {
            ++counts[static_cast<std::size_t>(kFormatOfPair[static_cast<std::size_t>(a * 3 + b)])];
        } else if (p - 1 > consumed) {
            ++counts[static_cast<std::size_t>(kFormatOfPair[static_cast<std::size_t>(a * 3 + b)])];
            consumed = p;
        }
    }
    return counts;
}

// The filters of a run, in their fixed order.
enum Stage : int {
    stVariants,
    stEquis,
    stDos,
    stRunOnes,
    stRunEquis,
    stRunDos,
    stRunVariants,
    stSymmetry,
    stFormats,
    stGroupA,
    stGroupB,
    stGroupC,
    stBaseA,
    stBaseB,
    stBaseC,
    stBaseD,
    stInterruptions,
    stValuationA,
    stValuationB,
    stValuationC,
    stPairFigures,
    stTrioFigures,
    stRelated,
    stDrawing,
    stStages
};

// During a run every column is held as a code of two bits per match (digit
// 0 '1', 1 'X', 2 '2', 3 any other character), match 1 lowest. The low 14
// bits are matches 1-7, the next 14 bits matches 8-14: each half indexes
// tables of 16,384 entries made when a filter starts, so most filters cost
// two lookups per column instead of a scan of fourteen cells.
constexpr int kHalfBits = 14;
constexpr std::uint32_t kHalfSize = 1u << kHalfBits;
constexpr std::uint32_t kHalfMask = kHalfSize - 1;
constexpr std::uint32_t kDead = 1u << 31; // eliminated in this run
constexpr std::uint32_t kOdd = 1u << 30;  // holds a character that is not a sign
constexpr std::uint32_t kCodeMask = (1u << 28) - 1;

inline int digitAt(std::uint32_t code, int m) {
    return static_cast<int>((code >> (2 * m)) & 3u);
}
inline std::uint32_t lowHalf(std::uint32_t code) {
    return code & kHalfMask;
}
inline std::uint32_t highHalf(std::uint32_t code) {
    return (code >> kHalfBits) & kHalfMask;
}

template <class T> using HalfTable = std::vector<T>;

// Table over a half: f(digits of the 7 matches) for every half code.
template <class T, class F> HalfTable<T> makeHalfTable(F&& f) {
    HalfTable<T> t(kHalfSize);
    std::array<int, 7> d{};
    for (std::uint32_t h = 0; h < kHalfSize; ++h) {
        for (int i = 0; i < 7; ++i)
            d[static_cast<std::size_t>(i)] = static_cast<int>((h >> (2 * i)) & 3u);
        t[h] = f(d);
    }
    return t;
}

// Longest block of positions in the class, its length at the start and at
// the end of the half (0 when none), and whether a sign of the class occurs.
struct RunInfo {
    std::uint8_t longest, prefix, suffix, present;
};

// Classes of runs: 0 '1', 1 'X', 2 '2', 3 variants (a run of variants goes on
// over any sign that is not '1'; the class is present with an X or a 2).
inline bool inRunClass(int cls, int d) {
    return cls == 3 ? d != 0 : d == cls;
}
inline bool presentInClass(int cls, int d) {
    return cls == 3 ? (d == 1 || d == 2) : d == cls;
}

struct ConstantTables {
    HalfTable<std::uint8_t> xs, ds, interruptions;
    std::array<HalfTable<RunInfo>, 4> runs;
    // formats: counts of the nine kinds packed 4 bits each; for the first
    // half also whether its last position ends in a taken pair of equal
    // signs; for the second half two versions, its first position free or
    // already taken by a pair across the halves.
    HalfTable<std::uint64_t> formatsLow;
    HalfTable<std::uint8_t> lowLastTaken;
    std::array<HalfTable<std::uint64_t>, 2> formatsHigh;
    // pair figures: counts of the nine kinds of the three whole pairs of each
    // half, packed 3 bits each.
    HalfTable<std::uint32_t> pairsLow, pairsHigh;

    ConstantTables() {
        xs = makeHalfTable<std::uint8_t>([](const auto& d) {
            int n = 0;
            for (int v : d)
                n += v == 1;
            return static_cast<std::uint8_t>(n);
        });
        ds = makeHalfTable<std::uint8_t>([](const auto& d) {
            int n = 0;
            for (int v : d)
                n += v == 2;
            return static_cast<std::uint8_t>(n);
        });
        interruptions = makeHalfTable<std::uint8_t>([](const auto& d) {
            int n = 0;
            for (int i = 1; i < 7; ++i)
                n += d[static_cast<std::size_t>(i)] != d[static_cast<std::size_t>(i - 1)];
            return static_cast<std::uint8_t>(n);
        });
        for (int cls = 0; cls < 4; ++cls) {
            runs[static_cast<std::size_t>(cls)] = makeHalfTable<RunInfo>([cls](const auto& d) {
                RunInfo r{0, 0, 0, 0};
                int current = 0;
                for (int i = 0; i < 7; ++i) {
                    const int v = d[static_cast<std::size_t>(i)];
                    r.present = r.present || presentInClass(cls, v);
                    current = inRunClass(cls, v) ? current + 1 : 0;
                    r.longest = static_cast<std::uint8_t>(std::max<int>(r.longest, current));
                }
                r.suffix = static_cast<std::uint8_t>(current);
                int p = 0;
                while (p < 7 && inRunClass(cls, d[static_cast<std::size_t>(p)]))
                    ++p;
                r.prefix = static_cast<std::uint8_t>(p);
                return r;
            });
        }
        const auto formats = [](const std::array<int, 7>& d, bool firstTaken, bool* lastTaken) {
            std::uint64_t packed = 0;
            int taken = firstTaken ? 0 : -1;
            for (int p = 1; p < 7; ++p) {
                const int a = d[static_cast<std::size_t>(p - 1)],
                          b = d[static_cast<std::size_t>(p)];
                if (a == 3 || b == 3) continue;
                const int kind = kFormatOfPair[static_cast<std::size_t>(a * 3 + b)];
                if (a != b) {
                    packed += std::uint64_t{1} << (4 * kind);
                } else if (p - 1 > taken) {
                    packed += std::uint64_t{1} << (4 * kind);
                    taken = p;
                }
            }
            if (lastTaken) *lastTaken = taken == 6;
            return packed;
        };
        formatsLow =
            makeHalfTable<std::uint64_t>([&](const auto& d) { return formats(d, false, nullptr); });
        lowLastTaken = makeHalfTable<std::uint8_t>([&](const auto& d) {
            bool last = false;
            formats(d, false, &last);
            return static_cast<std::uint8_t>(last);
        });
        for (int taken = 0; taken < 2; ++taken)
            formatsHigh[static_cast<std::size_t>(taken)] = makeHalfTable<std::uint64_t>(
                [&](const auto& d) { return formats(d, taken != 0, nullptr); });
        const auto pairs = [](const std::array<int, 7>& d, int first) {
            std::uint32_t packed = 0;
            for (int i = first; i + 1 < 7; i += 2) {
                const int kind = std::min(d[static_cast<std::size_t>(i)], 2) * 3 +
                                 std::min(d[static_cast<std::size_t>(i + 1)], 2);
                packed += 1u << (3 * kind);
            }
            return packed;
        };
        pairsLow = makeHalfTable<std::uint32_t>([&](const auto& d) { return pairs(d, 0); });
        pairsHigh = makeHalfTable<std::uint32_t>([&](const auto& d) { return pairs(d, 1); });
    }
};

inline const ConstantTables& constants() {
    static const ConstantTables tables;
    return tables;
}

// Sum over the half's matches of a per-match, per-digit value.
template <class T>
HalfTable<T> perMatchTable(const std::array<std::array<T, 4>, kMatches>& values, int firstMatch) {
    return makeHalfTable<T>([&](const auto& d) {
        T sum{};
        for (int i = 0; i < 7; ++i)
            sum += values[static_cast<std::size_t>(firstMatch + i)]
                         [static_cast<std::size_t>(d[static_cast<std::size_t>(i)])];
        return sum;
    });
}

inline std::array<std::array<std::uint8_t, 4>, kMatches> tickTable(const SignBoxes& boxes) {
    std::array<std::array<std::uint8_t, 4>, kMatches> t{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t d = 0; d < 3; ++d)
            t[m][d] = boxes[m][d];
    return t;
}

// Hits on a base column, split in its two halves.
struct HitTables {
    HalfTable<std::uint8_t> low, high;
    void make(const SignBoxes& boxes) {
        const auto t = tickTable(boxes);
        low = perMatchTable<std::uint8_t>(t, 0);
        high = perMatchTable<std::uint8_t>(t, 7);
    }
    int hits(std::uint32_t code) const { return low[lowHalf(code)] + high[highHalf(code)]; }
};

// Partition of the five trios by kind, keyed by the sum of squared class sizes
// (5, 7, 9, 11, 13, 17, 25 for 11111 ... 5).
inline int trioFigureIndex(std::uint32_t code) {
    const auto kind = [&](int a, int b, int c) {
        return (std::min(digitAt(code, a), 2) * 3 + std::min(digitAt(code, b), 2)) * 3 +
               std::min(digitAt(code, c), 2);
    };
    const int k[5] = {kind(0, 1, 2), kind(3, 4, 5), kind(6, 7, 8), kind(9, 10, 11),
                      kind(12, 13, 0)};
    int squares = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            squares += k[i] == k[j];
    switch (squares) {
    case 5:
        return 0;
    case 7:
        return 1;
    case 9:
        return 2;
    case 11:
        return 3;
    case 13:
        return 4;
    case 17:
        return 5;
    default:
        return 6;
    }
}

} // namespace trivenca::condition_tables
