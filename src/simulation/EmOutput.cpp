// The E.M.'s files: the ranking of the computed rows, the ranked output
// and the .dce written in stretches on every core, the figures' text, and
// the reading back of .dce files. The computation is in ExpectedValue.cpp.
#include "simulation/ExpectedValue.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "common/AtomicFileWriter.h"
#include "common/HammingSpheres.h"
#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/ParallelFor.h"
#include "common/TextFile.h"

namespace trivenca {

namespace {

// The longest text putShortest writes ("-2.2250738585072014e-308").
constexpr std::size_t kShortestMax = 32;
// The longest text putFixed writes (1.8e308 with 8 decimals, and a sign).
constexpr std::size_t kFixedMax = 400;

// Puts the decimal separator in the text [from, end) written with '.';
// gives end.
char* withSeparator(char* from, char* end, char sep) {
    if (sep != '.')
        for (char* c = from; c != end; ++c)
            if (*c == '.') *c = sep;
    return end;
}

// The shortest text of a figure, written at `to`; gives its end.
char* putShortest(char* to, double v, char sep) {
    // Whole figures (prizes, winners, the unused 0) are common: their
    // shortest text is their digits, unless the exponent form is shorter,
    // which is what std::to_chars chooses between.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        const std::uint64_t u = static_cast<std::uint64_t>(std::fabs(v));
        char* at = to;
        if (std::signbit(v)) *at++ = '-';
        char* end = std::to_chars(at, at + 24, u).ptr;
        const auto length = end - at;
        auto kept = length;
        while (kept > 1 && at[kept - 1] == '0')
            --kept;
        // "d.ddde+XX" (the exponent has two digits below 10^15)
        const auto exponentForm = kept + (kept > 1 ? 1 : 0) + 4;
        if (length <= exponentForm) return end;
    }
    const auto [ptr, ec] = std::to_chars(to, to + kShortestMax, v);
    if (ec != std::errc()) {
        *to = '0';
        return to + 1;
    }
    return withSeparator(to, ptr, sep);
}

// What formatDecimal writes (std::to_chars with fixed decimals: the exact
// binary value rounded half to even), written at `to` and found with integer
// arithmetic where the figure is small enough: the large files write
// millions of figures. Gives the end of the text.
char* putFixed(char* to, double v, int decimals, char sep) {
    static constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    if (decimals >= 0 && decimals <= 8 && std::isfinite(v) &&
        std::fabs(v) < 1e17 / static_cast<double>(kPow10[decimals])) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const int biased = static_cast<int>((bits >> 52) & 0x7FF);
        std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
        int e = -1074;
        if (biased != 0) {
            m |= std::uint64_t{1} << 52;
            e = biased - 1075;
        }
        // v = m * 2^e exactly; the scaled figure is m * 10^d * 2^e
        using Wide = unsigned __int128;
        const Wide scaled = static_cast<Wide>(m) * kPow10[decimals];
        Wide q = 0;
        if (e >= 0) {
            q = scaled << e;
        } else if (-e < 120) {
            const int shift = -e;
            q = scaled >> shift;
            const Wide rest = scaled - (q << shift), half = Wide{1} << (shift - 1);
            if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        } // else below half a unit of the last decimal: 0
        char digits[48];
        char* end =
            std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(q)).ptr;
        const int length = static_cast<int>(end - digits);
        if (std::signbit(v)) *to++ = '-';
        if (length <= decimals) { // no whole part: "0" and the decimals padded
            *to++ = '0';
            *to++ = sep;
            to = std::fill_n(to, decimals - length, '0');
            return std::copy(digits, end, to);
        }
        to = std::copy(digits, end - decimals, to);
        if (decimals > 0) {
            *to++ = sep;
            to = std::copy(end - decimals, end, to);
        }
        return to;
    }
    const auto [ptr, ec] = std::to_chars(to, to + kFixedMax, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        *to = '0';
        return to + 1;
    }
    return withSeparator(to, ptr, sep);
}

void appendShortest(std::string& to, double v) {
    char buf[kShortestMax];
    to.append(buf, putShortest(buf, v, decimalSeparator()));
}

void appendFixed(std::string& to, double v, int decimals) {
    char buf[kFixedMax];
    to.append(buf, putFixed(buf, v, decimals, decimalSeparator()));
}

} // namespace

std::string shortestNumber(double v) {
    std::string s;
    appendShortest(s, v);
    return s;
}

std::string fixedNumber(double v, int decimals) {
    std::string s;
    appendFixed(s, v, decimals);
    return s;
}

namespace {

// "#,###,000": at least three digits, thousands grouped by `group`, the
// separator that is not the decimal one; written at `to`, gives the end.
constexpr std::size_t kGroupedMax = 40;
char* putGroupedThreeDigits(char* to, double v, char group) {
    const std::int64_t n = nearest(v);
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    std::size_t size = static_cast<std::size_t>(end - digits);
    char padded[24];
    const std::size_t pad = size < 3 ? 3 - size : 0;
    std::fill(padded, padded + pad, '0');
    std::copy(digits, end, padded + pad);
    size += pad;
    if (v < -0.5) *to++ = '-';
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % 3 == 0) *to++ = group;
        *to++ = padded[i];
    }
    return to;
}

// The standard score of a figure: a figure of 0 stands below every other
// (-inf, ranked last and printed as a word); when every figure is the same
// (no deviation) each stands at the mean.
double zOf(double x, double mean, double sd) {
    if (!(x > 0)) return -std::numeric_limits<double>::infinity();
    if (!(sd > 0) || !std::isfinite(sd)) return 0;
    const double z = (std::log(x) - mean) / sd;
    return std::isnan(z) ? -std::numeric_limits<double>::infinity() : z;
}

// A weighted mean of scores where a weight of 0 leaves its score out (so a
// figure of 0 that does not count does not sink the column).
double weighted(std::initializer_list<std::pair<double, double>> parts) {
    double w = 0, sum = 0;
    bool first = true;
    for (const auto& [weight, z] : parts)
        if (weight != 0) {
            w += weight;
            sum = first ? weight * z : sum + weight * z;
            first = false;
        }
    if (w == 0) return 0;
    const double v = sum / w;
    return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
}

// What "Puntuación" shows: the score, or the word for one below every figure.
char* putScore(char* to, double score, char sep) {
    if (std::isfinite(score)) return putFixed(to, score, 4, sep);
    const std::size_t size = std::strlen(kNoScoreText);
    return std::copy(kNoScoreText, kNoScoreText + size, to);
}

} // namespace

EmWritten rankAndWrite(const EmData& data, const EmOutput& out) {
    EmWritten res;
    std::string bytes, dataBytes;
    const EmWritten counts = rankAndWrite(
        data, out, [&](std::string_view b) { bytes.append(b); },
        [&](std::string_view b) { dataBytes.append(b); });
    res = counts;
    res.bytes = std::move(bytes);
    res.dataBytes = std::move(dataBytes);
    return res;
}

EmWritten rankAndWriteFiles(const EmData& data, const EmOutput& out,
                            const std::filesystem::path& output,
                            const std::filesystem::path& dataFile) {
    AtomicFileWriter main(output);
    std::optional<AtomicFileWriter> extra;
    if (out.dataFile) extra.emplace(dataFile);
    const EmWritten w = rankAndWrite(
        data, out, [&](std::string_view b) { main.append(b); },
        [&](std::string_view b) {
            if (extra) extra->append(b);
        });
    main.commit();
    if (extra) extra->commit();
    return w;
}

namespace {

// A column in the ranking: its key, its place in the data, and all that a
// line without information needs (its column, its Pleno's number, whether
// the filters pass it), so that the ranked walk reads one array in order.
struct Ranked {
    double key;
    std::uint32_t index;
    std::uint32_t line; // column | pleno << kColumnBits | passes << 31
};
constexpr unsigned kColumnBits = 23;
static_assert(kOutcomes <= (1u << kColumnBits));
constexpr std::uint32_t kColumnMask = (1u << kColumnBits) - 1;

// Highest key first; equal keys in column order (the stable order).
bool rankedBefore(const Ranked& a, const Ranked& b) {
    return a.key > b.key || (a.key == b.key && a.index < b.index);
}

// The ranked order of two sorted runs, [0, mid) and [mid, n), read from a
// place in each: the merge gives the same order as sorting the whole.
struct MergeCursor {
    const Ranked* r;
    std::size_t a, mid, b, n;
    const Ranked& next() {
        if (b == n || (a < mid && rankedBefore(r[a], r[b]))) return r[a++];
        return r[b++];
    }
};

// The signs and the digits of the columns, seven matches at a time.
struct ColumnTexts {
    static constexpr std::uint32_t kHalf = 2187; // 3^7
    std::array<char, 7 * kHalf> signs{}, digits{};
    ColumnTexts() {
        for (std::uint32_t x = 0; x < kHalf; ++x) {
            std::uint32_t y = x;
            for (std::uint32_t m = 0; m < 7; ++m, y /= 3) {
                signs[7 * x + m] = digitSign(static_cast<int>(y % 3));
                digits[7 * x + m] = static_cast<char>('0' + y % 3);
            }
        }
    }
    static char* put(char* to, const std::array<char, 7 * kHalf>& table, OutcomeIndex x) {
        std::memcpy(to, &table[7 * (x % kHalf)], 7);
        std::memcpy(to + 7, &table[7 * (x / kHalf)], 7);
        return to + 14;
    }
};

// The text of a stretch of lines, written through a pointer: each line first
// makes sure of room for its longest form, so no figure checks for room.
// The bytes are kept from stretch to stretch, so they are allocated once.
struct LineText {
    std::string bytes;
    std::size_t used = 0;
    std::string_view view() const { return {bytes.data(), used}; }
    char* begin() { return bytes.data() + used; }
    // Where a line of at most `need` bytes starts, from `at`, the end so far.
    char* room(char* at, std::size_t need) {
        const std::size_t size = static_cast<std::size_t>(at - bytes.data());
        if (bytes.size() - size >= need) return at;
        bytes.resize(std::max({bytes.size() * 2, size + need, std::size_t{1} << 16}));
        return bytes.data() + size;
    }
    void end(char* at) { used = static_cast<std::size_t>(at - bytes.data()); }
};

} // namespace

EmWritten rankAndWrite(const EmData& data, const EmOutput& out, const ByteSink& output,
                       const ByteSink& dataFile) {
    EmWritten res;
    const std::size_t n = data.size();
    res.input = static_cast<std::int64_t>(n);
    data.em(0, out.categories); // refuses categories the data cannot add, before any thread
    const double b = out.weightProb, a = out.weightEm, p = out.weightPrize;
    const auto mix = [](double w1, double z1, double w2, double z2) {
        return weighted({{w1, z1}, {w2, z2}});
    };
    // A Pleno as a small number: the file's own codes, then "none".
    const std::vector<std::string>& codes = data.plenos.codes;
    const bool plenoNumbers = codes.size() < 255;
    const auto plenoNumber = [&](std::size_t i) -> std::uint32_t {
        if (!plenoNumbers) return 0;
        return i < data.plenos.ofColumn.size() ? data.plenos.ofColumn[i]
                                               : static_cast<std::uint32_t>(codes.size());
    };
    std::vector<std::string> plenoText(codes), plenoData;
    plenoText.emplace_back();
    for (const std::string& c : plenoText)
        plenoData.push_back(plenoDataText(c));

    // The score is the key when every order is ticked; otherwise the
    // information column needs it kept.
    const bool keyIsScore = out.orderProb && out.orderEm && out.orderPrize;
    EmFigures scores;
    if (out.addInformation && !keyIsScore) scores.resize(n);
    BigArray<Ranked> ranked;
    ranked.resize(n);
    parallelFor(n, [&](std::uint64_t lo, std::uint64_t hi) {
        for (std::uint64_t i = lo; i < hi; ++i) {
            const double c = data.em(i, out.categories);
            const double winners = data.at(8, i);
            const double x1 = zOf(data.at(5, i), data.mean[0], data.sd[0]);
            const double x2 = zOf(c, data.mean[1], data.sd[1]);
            const double x3 = zOf(data.at(6, i), data.mean[2], data.sd[2]);
            const double score = weighted({{b, x1}, {a, x2}, {p, x3}});
            double k = 0;
            if (keyIsScore)
                k = score;
            else if (out.orderProb && out.orderEm)
                k = mix(b, x1, a, x2);
            else if (out.orderProb && out.orderPrize)
                k = mix(b, x1, p, x3);
            else if (out.orderEm && out.orderPrize)
                k = mix(a, x2, p, x3);
            else if (out.orderProb)
                k = x1;
            else if (out.orderEm)
                k = x2;
            else if (out.orderPrize)
                k = x3;
            if (!scores.empty()) scores[i] = score;
            // every filter but the column cap, which counts in ranked order
            const bool passes = c >= out.emLow && c <= out.emHigh && winners >= out.winnersLow &&
                                winners <= out.winnersHigh &&
                                (!out.minScore || score >= *out.minScore) &&
                                (!out.positiveProbOnly || x1 >= 0);
            ranked[i] = {std::isnan(k) ? -std::numeric_limits<double>::infinity() : k,
                         static_cast<std::uint32_t>(i),
                         (data.columns[i] & kColumnMask) | plenoNumber(i) << kColumnBits |
                             static_cast<std::uint32_t>(passes) << 31};
        }
    });
    // Two halves sorted side by side; the ranked walk merges them.
    const std::size_t mid = n >= (1u << 16) && workerCount() > 1 ? n / 2 : n;
    // (a closure, not the function's address, so the sort inlines the test)
    const auto before = [](const Ranked& a, const Ranked& b) { return rankedBefore(a, b); };
    parallelFor(mid < n ? 2 : 1, [&](std::uint64_t part, std::uint64_t) {
        if (part == 0)
            std::sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(mid), before);
        else
            std::sort(ranked.begin() + static_cast<std::ptrdiff_t>(mid), ranked.end(), before);
    });

    // The column cap: the lines that pass the filters count in ranked order,
    // and none passes from the one that would go over it. Each stretch of
    // the walk remembers where it starts in both halves.
    constexpr std::size_t kStretch = 1 << 15;
    std::vector<MergeCursor> starts;
    std::size_t cutoff = n;
    {
        MergeCursor walk{ranked.data(), 0, mid, mid, n};
        for (std::size_t k = 0; k < n; ++k) {
            if (k % kStretch == 0) starts.push_back(walk);
            if ((walk.next().line >> 31) == 0) continue;
            if (!out.maxColumns || res.written < *out.maxColumns)
                ++res.written;
            else if (cutoff == n)
                cutoff = k;
        }
        res.rejected = res.input - res.written;
    }
    // without a data file nothing is written after the cap
    const std::size_t lines = out.dataFile ? n : cutoff;

    const bool information = out.addInformation;
    const SignShares real = emShares(out.realPercents);
    // A column's misses add, match by match, the real shares of the two
    // signs it did not play. The sum of the first seven matches is kept for
    // each of their 3^7 columns; the rest adds on from there in the same
    // order, so every figure is the same to the bit.
    std::array<std::array<std::array<double, 2>, 3>, kMatches> missShares{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t played = 0; played < 3; ++played)
            for (std::size_t s = 0, k = 0; s < 3; ++s)
                if (s != played) missShares[m][played][k++] = real[m][s];
    std::vector<double> missesOfLow(information ? ColumnTexts::kHalf : 0);
    for (std::size_t low = 0; low < missesOfLow.size(); ++low) {
        double misses = 0;
        for (std::size_t m = 0, y = low; m < 7; ++m, y /= 3) {
            misses += missShares[m][y % 3][0];
            misses += missShares[m][y % 3][1];
        }
        missesOfLow[low] = misses;
    }
    static const ColumnTexts texts;
    // The rows are read all over memory: a second walk goes a few lines
    // ahead and asks for them.
    const bool readsFigures = information || out.dataFile;
    constexpr std::size_t kAhead = 32;
    const double* figures = data.figures.data();
    const std::size_t rowBytes = data.stride * sizeof(double);
    const auto fetch = [&](std::uint32_t i) {
        const char* row = reinterpret_cast<const char*>(figures + i * data.stride);
        __builtin_prefetch(row);
        if ((reinterpret_cast<std::uintptr_t>(row) & 63) + rowBytes > 64)
            __builtin_prefetch(row + rowBytes - 1);
        if (!scores.empty()) __builtin_prefetch(scores.data() + i);
    };
    const std::size_t stride = data.stride;
    const auto figureOf = [&](const double* row, std::size_t q) {
        return data.place[q] < 0 ? 0.0 : row[data.place[q]];
    };
    const auto emOf = [&](const double* row) {
        if (data.valuePlace >= 0) return row[data.valuePlace];
        double c = 0;
        for (std::size_t k = 0; k < 5; ++k)
            if (out.categories[k]) c += figureOf(row, k);
        return c;
    };
    constexpr std::size_t kBlock = 4096;
    const char sep = decimalSeparator(), group = sep == ',' ? '.' : ',';
    // the longest line of each file but its Pleno
    constexpr std::size_t kDataLineMax = kMatches + 1 + 9 * (kShortestMax + 1) + 2;
    constexpr std::size_t kLineMax = kMatches + 6 + 4 * kFixedMax + kShortestMax + kGroupedMax + 2;
    const auto format = [&](std::size_t stretch, LineText& text, LineText& dataText) {
        MergeCursor walk = starts[stretch];
        char* textAt = text.begin();
        char* dataAt = dataText.begin();
        std::string other;
        const std::size_t from = stretch * kStretch, to = std::min(lines, from + kStretch);
        std::vector<double> local(readsFigures ? kBlock * stride : 0);
        std::vector<double> localScores(scores.empty() ? 0 : kBlock);
        for (std::size_t block = from; block < to; block += kBlock) {
            const std::size_t end = std::min(to, block + kBlock);
            if (readsFigures) {
                // The rows of the block first, in a loop that does nothing
                // else, so that many reads are on their way at once.
                MergeCursor gather = walk, ahead = walk;
                for (std::size_t k = block; k < std::min(end, block + kAhead); ++k)
                    fetch(ahead.next().index);
                for (std::size_t k = block; k < end; ++k) {
                    if (k + kAhead < end) fetch(ahead.next().index);
                    const std::uint32_t i = gather.next().index;
                    const double* src = figures + i * stride;
                    double* dst = local.data() + (k - block) * stride;
                    if (stride == 8) // a whole row of the data file: one cache line
                        std::memcpy(dst, src, 8 * sizeof(double));
                    else
                        for (std::size_t q = 0; q < stride; ++q)
                            dst[q] = src[q];
                    if (!scores.empty()) localScores[k - block] = scores[i];
                }
            }
            for (std::size_t k = block; k < end; ++k) {
                const Ranked& r = walk.next();
                const double* row = local.data() + (k - block) * stride;
                const OutcomeIndex x = r.line & kColumnMask;
                const std::uint32_t plenoAt = (r.line >> kColumnBits) & 0xFF;
                const std::string& pleno =
                    plenoNumbers ? plenoText[plenoAt] : data.plenos.of(r.index);
                // the probability's text, made once for both files
                const char* probability = nullptr;
                std::size_t probabilitySize = 0;
                if (out.dataFile) {
                    const std::string& code =
                        plenoNumbers ? plenoData[plenoAt] : (other = plenoDataText(pleno));
                    char* at = dataAt = dataText.room(dataAt, kDataLineMax + code.size());
                    at = ColumnTexts::put(at, texts.digits, x);
                    at = std::copy(code.begin(), code.end(), at);
                    *at++ = ';';
                    for (std::size_t q = 0; q < 9; ++q) {
                        char* from = at;
                        at = putShortest(at, figureOf(row, q), sep);
                        if (q == 5) {
                            probability = from;
                            probabilitySize = static_cast<std::size_t>(at - from);
                        }
                        *at++ = ';';
                    }
                    *at++ = '\r';
                    *at++ = '\n';
                    dataAt = at;
                }
                if ((r.line >> 31) == 0 || k >= cutoff) continue;
                char* at = textAt = text.room(textAt, kLineMax + pleno.size());
                at = ColumnTexts::put(at, texts.signs, x);
                at = std::copy(pleno.begin(), pleno.end(), at);
                if (information) {
                    double misses = missesOfLow[x % ColumnTexts::kHalf];
                    OutcomeIndex y = x / ColumnTexts::kHalf;
                    for (int m = 7; m < kMatches; ++m, y /= 3) {
                        const auto& other = missShares[static_cast<std::size_t>(m)][y % 3];
                        misses += other[0];
                        misses += other[1];
                    }
                    *at++ = '\t';
                    at = putFixed(at, emOf(row), 6, sep);
                    *at++ = '\t';
                    if (probability)
                        at = std::copy(probability, probability + probabilitySize, at);
                    else
                        at = putShortest(at, figureOf(row, 5), sep);
                    *at++ = '\t';
                    at = putFixed(at, misses, 4, sep);
                    *at++ = '\t';
                    at = putFixed(at, figureOf(row, 8), 0, sep);
                    *at++ = '\t';
                    at = putScore(at, keyIsScore ? r.key : localScores[k - block], sep);
                    *at++ = '\t';
                    at = putGroupedThreeDigits(at, figureOf(row, 6), group);
                }
                *at++ = '\r';
                *at++ = '\n';
                textAt = at;
            }
        }
        text.end(textAt);
        dataText.end(dataAt);
    };
    // Every core takes the next stretch, makes its lines into one of a few
    // buffers, and whichever core finds the next stretch in file order made
    // hands it on (so the sinks are called in order and never at once) while
    // the others go on making lines. A core waits only when all the buffers
    // are ahead of the writing, so the text of the largest file is never all
    // in memory and no core is idle while there is work.
    const unsigned parts = workerCount();
    const std::size_t slots = 2 * std::size_t{parts};
    std::vector<LineText> text(slots), dataText(slots);
    std::vector<char> made(slots, 0);
    std::mutex lock;
    std::condition_variable written;
    const std::size_t stretches = (lines + kStretch - 1) / kStretch;
    std::size_t nextStretch = 0, nextWrite = 0;
    bool writing = false;
    std::exception_ptr failure;
    parallelFor(
        parts,
        [&](std::uint64_t, std::uint64_t) {
            std::unique_lock<std::mutex> hold(lock);
            while (!failure && nextStretch < stretches) {
                const std::size_t stretch = nextStretch++, slot = stretch % slots;
                // its buffer is free once the stretch `slots` before it is written
                written.wait(hold, [&] { return failure || stretch < nextWrite + slots; });
                if (failure) break;
                hold.unlock();
                text[slot].used = 0;
                dataText[slot].used = 0;
                format(stretch, text[slot], dataText[slot]);
                hold.lock();
                made[slot] = 1;
                if (writing) continue; // the core writing takes it in turn
                writing = true;
                while (!failure && nextWrite < stretches && made[nextWrite % slots]) {
                    const std::size_t w = nextWrite % slots;
                    hold.unlock();
                    try {
                        if (text[w].used) output(text[w].view());
                        if (dataText[w].used) dataFile(dataText[w].view());
                    } catch (...) {
                        hold.lock();
                        failure = std::current_exception();
                        break;
                    }
                    hold.lock();
                    made[w] = 0;
                    ++nextWrite;
                    written.notify_all();
                }
                writing = false;
                written.notify_all();
            }
        },
        parts);
    if (failure) std::rethrow_exception(failure);
    return res;
}

std::string plenoDataText(const std::string& code) {
    if (code.size() == 1) return std::string(1, static_cast<char>('0' + signDigit(code[0])));
    return code;
}

std::filesystem::path dataFilePath(const std::filesystem::path& columnFile) {
    std::string s = columnFile.string();
    s = s.substr(0, s.size() >= 3 ? s.size() - 3 : 0) + "dce";
    return s;
}

void appendDataFile(std::string_view bytes, const std::string& name, EmData& data) {
    std::size_t pos = 0;
    std::int64_t lineNo = 0;
    std::string number;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        const auto bad = [&] {
            return FileError("La línea " + std::to_string(lineNo) + " del fichero " + name +
                             " no es una línea de datos de E.M.");
        };
        const std::size_t semi = line.find(';');
        if (line.size() < kMatches || semi == std::string_view::npos || semi < kMatches ||
            semi > kMatches + 2u)
            throw bad();
        OutcomeIndex index = 0;
        for (int m = 0; m < kMatches; ++m) {
            const char d = line[static_cast<std::size_t>(m)];
            if (d < '0' || d > '2') throw bad();
            index += static_cast<OutcomeIndex>(d - '0') * kPow3[static_cast<std::size_t>(m)];
        }
        // the Pleno: a sign's digit, a goal code, or nothing
        const std::string_view written = line.substr(kMatches, semi - kMatches);
        std::string pleno;
        if (written.size() == 1) {
            if (written[0] < '0' || written[0] > '2') throw bad();
            pleno = std::string(1, digitSign(written[0] - '0'));
        } else if (written.size() == 2) {
            pleno = linePlenoCode(std::string(kMatches, '1') + std::string(written));
            if (pleno.size() != 2) throw bad();
        }
        EmRow row{};
        std::size_t at = semi + 1;
        for (double& v : row) {
            const std::size_t semi = line.find(';', at);
            if (semi == std::string_view::npos) throw bad();
            number.assign(line.substr(at, semi - at));
            for (char& ch : number)
                if (ch == ',') ch = '.';
            const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            // "nan" and "inf" read as numbers, but no figure of the tool is one.
            if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(v))
                throw bad();
            at = semi + 1;
        }
        data.add(index, pleno, row);
    }
}

std::vector<std::string> emWriteLog(const EmWritten& w, const std::string& path) {
    return {
        logTime() + " Se han Grabado las columnas según el Filtro establecido y el Orden indicado.",
        "\t Entrada: " + std::to_string(w.input), "\t Rechazadas: " + std::to_string(w.rejected),
        "\t Grabadas: " + std::to_string(w.written), "\t " + path};
}

std::filesystem::path emDefaultOutput(const std::filesystem::path& input, const EmOutput& out) {
    return input.parent_path() /
           (std::to_string(out.weightProb) + "_" + std::to_string(out.weightEm) + "_" +
            std::to_string(out.weightPrize) + ".txt");
}

std::filesystem::path emFilesDefaultOutput(const std::filesystem::path& dataFile,
                                           const EmOutput& out, std::string lowestEm) {
    std::replace(lowestEm.begin(), lowestEm.end(), ',', '.');
    return dataFile.parent_path() / (std::to_string(out.weightProb) +
                                     std::to_string(out.weightPrize) + "F" + lowestEm + ".txt");
}

std::string logTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "[%H:%M:%S]", &tm);
    return buf;
}

} // namespace trivenca
