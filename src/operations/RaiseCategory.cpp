/*
 * Selects, from the file that lists every outcome, the lines within a given number of differing
 * matches of some input column, and can also write that file. nearestInputDistance builds a table
 * indexed by outcome. It first seeds it from the inputs, expanding any cell that is not a sign
 * over all three signs at that cell's cost, and then relaxes the table match by match so each
 * entry holds the smallest distance. walkAllColumns then reads the file line by line, looking
 * lines of signs up in the table and comparing other lines character by character. raiseCategory
 * and raiseCategoryLines run these two steps in that order, passing the same value as the table's
 * limit and the walk's distance.
 */
#include "operations/RaiseCategory.h"

#include <algorithm>
#include <unordered_set>

#include "common/AtomicFileWriter.h"
#include "common/ColumnFile.h"
#include "common/OutcomeIndex.h"
#include "common/TextFile.h"
#include "operations/ToolFiles.h"

namespace trivenca {

namespace {

// Marks an outcome farther than the limit; up() keeps it at 255 instead of wrapping to 0, so it
// always fails a `<= distance` test.
constexpr std::uint8_t kFar = 255;

bool allSigns(std::string_view s) {
    if (s.size() < static_cast<std::size_t>(kMatches)) return false;
    // Only the first kMatches characters are checked; whatever follows them on the line is
    // ignored.
    for (int m = 0; m < kMatches; ++m)
        if (!isSign(s[static_cast<std::size_t>(m)])) return false;
    return true;
}

// Character distance over matches 1..14; a missing character differs.
int plainDistance(std::string_view a, std::string_view b) {
    int d = 0;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        // A position past the end of either string counts as a difference, so a 10-character line
        // is at least 4 away from any full input.
        const bool same = m < a.size() && m < b.size() && a[m] == b[m];
        d += same ? 0 : 1;
    }
    return d;
}

// Calls f(line) for each line of the bytes (CR LF or LF ends).
template <class F> void forEachLine(std::string_view bytes, F&& f) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // next skips the newline; a last line without one still ends at the size, and a final
        // newline yields no empty line after it.
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        // Drops one trailing CR so CR LF and LF files give the same lines.
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        // f returns false to end the walk early.
        if (!f(bytes.substr(start, stop - start))) return;
        start = next;
    }
}

} // namespace

bool writeAllColumnsFile(const std::filesystem::path& path, RunControl& control) {
    AtomicFileWriter out(path);
    std::string chunk;
    // Every 65536 outcomes the stop flag is checked, progress is reported and the buffered text is
    // flushed; at i = 0 this flushes an empty chunk.
    constexpr std::uint32_t kChunk = 1 << 16;
    for (std::uint32_t i = 0; i < kOutcomes; ++i) {
        if (i % kChunk == 0) {
            // Returns before commit, so a stopped run never commits the file.
            if (control.stopRequested()) return false;
            control.progress("Generando 14T.txt...", static_cast<double>(i) / kOutcomes);
            out.append(chunk);
            chunk.clear();
        }
        const Column c = decodeOutcome(i);
        chunk.append(c.data(), c.size());
        chunk += "\r\n";
    }
    out.append(chunk);
    out.commit();
    control.progress("Generando 14T.txt...", 1);
    return true;
}

std::vector<std::uint8_t> nearestInputDistance(const std::vector<std::string>& inputs, int limit,
                                               RunControl& control) {
    std::vector<std::uint8_t> dist(kOutcomeTableSize, kFar);
    std::unordered_set<std::uint64_t> seen; // inputs with odd cells, once each
    for (const auto& line : inputs) {
        std::uint32_t base = 0;
        std::vector<int> odd;
        for (int m = 0; m < kMatches; ++m) {
            const char c =
                static_cast<std::size_t>(m) < line.size() ? line[static_cast<std::size_t>(m)] : ' ';
            // A sign cell adds its digit times that match's weight; any other character, or a
            // missing one, is left to be filled by every sign below.
            if (isSign(c))
                base +=
                    static_cast<std::uint32_t>(signDigit(c)) * kPow3[static_cast<std::size_t>(m)];
            else
                odd.push_back(m);
        }
        // Each odd cell differs from every sign, so an input with k odd cells is at least k from
        // every outcome; with limit 1, an input with two odd cells reaches nothing and is skipped.
        const int cost = static_cast<int>(odd.size());
        if (cost > limit) continue;
        if (odd.empty()) {
            dist[base] = 0;
            continue;
        }
        std::uint64_t mask = 0;
        for (int m : odd)
            mask |= std::uint64_t{1} << m;
        // The key packs the odd-cell mask above the 32-bit base index; a repeated pattern would
        // seed the same entries at the same cost, so it is skipped.
        if (!seen.insert((mask << 32) | base).second) continue;
        // an odd cell costs one against any sign: every filling of the odd
        // cells starts at that cost
        std::uint32_t fills = 1;
        for (std::size_t k = 0; k < odd.size(); ++k)
            fills *= 3;
        // f is read in base 3, one digit per odd cell in order: with odd cells at matches 3 and 7,
        // fills is 9 and f = 5 gives digit 2 at match 3 and 1 at match 7.
        for (std::uint32_t f = 0; f < fills; ++f) {
            std::uint32_t idx = base, rest = f;
            for (int m : odd) {
                idx += (rest % 3) * kPow3[static_cast<std::size_t>(m)];
                rest /= 3;
            }
            // min, because another input may already have set a lower value here.
            dist[idx] = std::min<std::uint8_t>(dist[idx], static_cast<std::uint8_t>(cost));
        }
    }
    const auto up = [](std::uint8_t v) {
        return static_cast<std::uint8_t>(v == kFar ? kFar : v + 1);
    };
    // One pass per match: after a pass each entry holds the best seed cost plus the differing
    // cells among the matches done so far, so after all kMatches passes it is the full distance.
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        if (control.stopRequested()) return {};
        control.progress("Marcando columnas...", static_cast<double>(m) / kMatches * 0.5);
        const std::uint32_t p = kPow3[m];
        // high steps over blocks of 3p and low over the p indexes below match m's digit, so x, x+p
        // and x+2p differ only at that match.
        for (std::uint32_t high = 0; high < kOutcomes; high += 3 * p) {
            for (std::uint32_t low = 0; low < p; ++low) {
                const std::uint32_t x = high + low;
                const std::uint8_t a = dist[x], b = dist[x + p], c = dist[x + 2 * p];
                // a, b and c were read before any write, so the three updates use the pre-pass
                // values; moving to another sign of this match costs 1.
                dist[x] = std::min({a, up(b), up(c)});
                dist[x + p] = std::min({b, up(a), up(c)});
                dist[x + 2 * p] = std::min({c, up(a), up(b)});
            }
        }
    }
    // The transform can exceed the limit from seeds within it (seed 1 plus two changes gives 3
    // with limit 2); those entries fold back to kFar.
    for (auto& v : dist)
        if (v > limit) v = kFar;
    return dist;
}

namespace {

// Walks the lines of the file of all columns, calling write(line) for each
// one within the distance; returns the lines read, or nullopt when stopped.
template <class Write>
std::optional<std::size_t>
walkAllColumns(std::string_view bytes, const std::vector<std::string>& inputs, int distance,
               const std::vector<std::uint8_t>& dist, RunControl& control, Write&& write) {
    std::size_t read = 0;
    bool stopped = false;
    forEachLine(bytes, [&](std::string_view line) {
        // Every 65536 lines: check the stop and report progress from 0.5 toward 1, after the
        // table's half.
        if ((read & 0xFFFF) == 0) {
            if (control.stopRequested()) {
                stopped = true;
                return false;
            }
            control.progress("Columnas generadas...",
                             0.5 + 0.5 * static_cast<double>(read) / kOutcomes);
        }
        ++read;
        bool within = false;
        // A line of kMatches signs takes one table lookup; an unreached outcome holds 255, which
        // is above any distance.
        if (line.size() >= static_cast<std::size_t>(kMatches) && allSigns(line)) {
            within = dist[encodeOutcome(line.data())] <= distance;
        } else {
            // Any other line is compared with every input until one is close enough.
            for (const auto& r : inputs)
                if (plainDistance(line, r) <= distance) {
                    within = true;
                    break;
                }
        }
        if (within) write(line);
        return true;
    });
    if (stopped) return std::nullopt;
    return read;
}

} // namespace

std::vector<std::string> raiseCategoryLines(const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& allColumns,
                                            int distance) {
    RunControl rc;
    // The same value serves as limit and distance: table entries past the limit read as 255 and so
    // fail the walk's test.
    const auto dist = nearestInputDistance(inputs, distance, rc);
    // Rebuilds the lines as CR LF bytes so the same line walk serves lines held in memory.
    const std::string bytes = joinLines(allColumns);
    std::vector<std::string> out;
    walkAllColumns(bytes, inputs, distance, dist, rc,
                   [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

std::optional<RaiseCategoryResult> raiseCategory(const std::filesystem::path& input,
                                                 const std::filesystem::path& allColumns,
                                                 const std::filesystem::path& output, int distance,
                                                 RunControl& control) {
    refuseOutputOverInput(output, {input, allColumns});
    // Output problems surface before the transform and the walk, not after them.
    checkOutputWritable(output); // before the long walk, not after it
    const auto inputs = readColumnLines(input, kMatches);
    control.progress(std::to_string(inputs.size()) + " columnas leídas.", 0);
    const std::string bytes = readFileBytes(allColumns);
    const auto dist = nearestInputDistance(inputs, distance, control);
    // An empty table means the transform was stopped; nothing has been opened for output yet.
    if (dist.empty()) return std::nullopt;
    AtomicFileWriter out(output);
    RaiseCategoryResult result;
    result.inputs = inputs.size();
    std::string chunk;
    const auto read =
        walkAllColumns(bytes, inputs, distance, dist, control, [&](std::string_view line) {
            chunk += line;
            chunk += "\r\n";
            ++result.written;
            // Buffered output goes to the writer once it passes 1 MiB (1,048,576 bytes), bounding
            // memory on large results.
            if (chunk.size() > (1u << 20)) {
                out.append(chunk);
                chunk.clear();
            }
        });
    // A stopped walk returns here, before commit.
    if (!read) return std::nullopt;
    out.append(chunk);
    out.commit();
    result.linesRead = *read;
    control.progress("Generando: " + std::to_string(result.written), 1);
    return result;
}

std::vector<std::string> raiseCategorySummary(const RaiseCategoryResult& r) {
    return {"Número de columnas de entradas: " + std::to_string(r.inputs),
            "Columnas usadas para la generación: " + std::to_string(r.linesRead), "",
            "Columnas finales grabadas en fichero Salida: " + std::to_string(r.written),
            std::string(42, '-')};
}

} // namespace trivenca
