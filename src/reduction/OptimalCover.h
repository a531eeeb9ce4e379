#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/RunControl.h"

namespace trivenca {

// "Reducción óptima": the fewest columns that keep every survivor within a
// radius of a played column. A local search over covers of a fixed size L
// (moves driven by uncovered survivors, a tabu list, restarts from the best
// cover found), which steps down to L - 1 each time a full cover turns up.
// Exact constructions (perfect ternary codes, their direct products with
// whole matches, syndrome codes over triples) give the first cover where
// they apply; otherwise a greedy cover does.

// The box of a survivor set: per match the signs some survivor has there.
// Every point of the box is a column; a played column outside the box never
// covers more than its nearest box point, so the search only plays box
// points. Points are numbered in mixed radix, match 1 lowest, the digit of
// a sign being its rank among the signs of its match ('1' < 'X' < '2').
class CoverSpace {
public:
    // Throws std::invalid_argument (Spanish message) when a survivor is not
    // 14 signs 1, X, 2 or there are none. Survivors may repeat.
    CoverSpace(const std::vector<std::string>& survivors, int radius);
    ~CoverSpace();
    CoverSpace(const CoverSpace&) = delete;
    CoverSpace& operator=(const CoverSpace&) = delete;

    int radius() const;
    std::uint32_t pointCount() const;                   // points of the box
    std::int32_t survivorCount() const;                 // distinct survivors
    std::uint32_t ballSize() const;                     // box points within the radius of one point
    std::int32_t survivorId(std::uint32_t point) const; // -1 when not a survivor
    std::uint32_t survivorPoint(std::int32_t id) const;
    std::uint32_t pointOf(const std::string& column) const; // box columns only
    std::string column(std::uint32_t point) const;
    // Signs allowed at match m (0-based): "1", "1X2", "X2"...
    const std::string& signs(int match) const;
    // Whether the survivors are the whole box.
    bool fullBox() const;
    // No cover can be smaller: survivors over the most any point covers.
    std::int32_t lowerBound() const;

    // Calls f(point) for every box point within the radius of `point`, the
    // point itself included, each once.
    void forEachInBall(std::uint32_t point, const std::function<void(std::uint32_t)>& f) const;

    struct Impl;
    const Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Incremental coverage of a survivor set by a cover of fixed slots: per
// survivor how many played columns cover it and, when one does, which; per
// slot how many survivors only it covers; the uncovered survivors as a set
// with O(1) insertion, removal and random pick. A slot change costs the ball
// of the two points involved.
class CoverCounts {
public:
    explicit CoverCounts(const CoverSpace& space);
    ~CoverCounts();
    CoverCounts(CoverCounts&&) noexcept;

    // Replaces the whole cover.
    void assign(const std::vector<std::uint32_t>& points);
    // Puts `point` in slot `slot` instead of what was there.
    void replace(std::int32_t slot, std::uint32_t point);

    const std::vector<std::uint32_t>& points() const;
    std::int64_t uncovered() const;
    std::int32_t count(std::int32_t survivor) const;
    // Survivors covered by this slot alone.
    std::int32_t loss(std::int32_t slot) const;
    // The i-th uncovered survivor (0 <= i < uncovered()), in no set order.
    std::int32_t uncoveredAt(std::int64_t i) const;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Perfect ternary Hamming code of length (3^m - 1) / 2 (4 for m = 2, 13 for
// m = 3): its 3^(length - m) words, each as `length` digits 0..2, every word
// of the length within distance 1 of exactly one of them.
std::vector<std::vector<int>> ternaryHammingCode(int m);

// A full cover of the box from known codes where they apply: as many
// perfect codes (13 or 4 triple matches each, one radius unit each) and
// single matches (one radius unit each) as the radius allows, the other
// matches played whole. Every point it returns is a box point; empty when
// the box is larger than 3^14 words could ever need (never) or nothing
// applies. Only the survivors are guaranteed covered; columns that cover no
// survivor are left out.
std::vector<std::uint32_t> productStart(const CoverSpace& space);

// A cover of every word of `length` digits 0..2 within `radius`: the words x
// with Hx in S, for H = [A | I] a parity matrix of `checks` rows and S a set
// of syndromes from which at most `radius` columns of H, each once or
// twice, reach every syndrome. It has |S| 3^(length - checks) words.
struct SyndromeCode {
    int length = 0;
    int radius = 1;
    int checks = 0;
    std::vector<std::vector<int>> columns;   // A's, `checks` digits each
    std::vector<std::vector<int>> syndromes; // S
    std::uint64_t size() const;
    // Each as `length` digits, those A multiplies first.
    std::vector<std::vector<int>> words() const;
};

// The smallest such code a short search finds (milliseconds; the same one
// for the same arguments every time, kept once found).
SyndromeCode syndromeCode(int length, int radius);

// The syndrome code as a cover of the box when its free matches are all
// triples and the code has fewer than `below` words (fixed matches keep
// their sign); otherwise empty. Columns that cover no survivor are left out.
std::vector<std::uint32_t> syndromeStart(const CoverSpace& space, std::uint64_t below);

struct OptimalSettings {
    int radius = 1;          // 1..3: "al 13" .. "al 11"
    std::int32_t wanted = 0; // stop once a cover this small is found; 0: none
    double seconds = 120;    // time limit; 0: none (the stop flag ends it)
    unsigned threads = 0;    // searches at once, each with its own seed; 0: every core
    std::uint64_t seed = 0;
    // Moves without a better state before a search restarts from the best
    // cover found; 0: chosen from the cover's size.
    std::int64_t patience = 0;
    std::int64_t maxMoves = 0; // per search; 0: none (tests)
    double stallSeconds = 0;   // end when the best has not shrunk for this long; 0: never
};

struct OptimalProgress {
    std::int32_t size = 0;      // the size being searched
    std::int64_t uncovered = 0; // least uncovered at that size so far
    std::int32_t best = 0;      // smallest full cover found
    double seconds = 0;
    std::int64_t moves = 0;
    // a search of the box with one match fewer, whose cover, played with
    // every sign of that match, is the first cover (the figures are its own)
    bool preparing = false;
};

struct OptimalResult {
    enum class End { Wanted, Optimal, Time, Stopped, Moves, Failed };
    End end = End::Failed;
    std::string message;              // for Failed
    std::vector<std::string> columns; // the smallest full cover found
    std::int32_t survivors = 0;
    std::int32_t lowerBound = 0;
    std::int32_t start = 0;  // size of the first cover
    bool knownStart = false; // the first cover came from known codes
    double seconds = 0;
    std::int64_t moves = 0;
};

// The whole search, on `threads` threads. The stop flag of `control` (F7,
// "Parar", Ctrl-C) ends it keeping the best cover found; progress goes to
// `control` (text) and `onProgress` (figures), from a search thread, a few
// times a second. Replays exactly for a seed with one thread and a move
// limit or a wanted size. May run off the UI thread.
OptimalResult runOptimalCover(const std::vector<std::string>& survivors,
                              const OptimalSettings& settings, RunControl& control,
                              const std::function<void(const OptimalProgress&)>& onProgress = {});

// Progress line: "Buscando 73 columnas: 2 sin cubrir · mejor 74 · 3 s", after
// "Preparando la primera cobertura: " while preparing.
std::string optimalProgressText(const OptimalProgress& p);

} // namespace trivenca
