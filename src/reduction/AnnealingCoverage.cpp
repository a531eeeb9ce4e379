// The coverage model of the annealing reducers (which survivors lie within the
// radius of the chosen columns, kept as neighbour lists or found again at
// every move) and the columns the search may take besides the survivors:
// the outside candidates of a development or a file, the live columns, the
// reduction marks and the memory limit of the lists.
#include "reduction/Annealing.h"

#include <algorithm>
#include <unordered_map>

#include "common/Numbers.h"
#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"

namespace trivenca {

namespace {

// True only when the text has at least kMatches characters and each of the first kMatches is a
// sign by isSign, so an empty or short line is never plain; characters past kMatches are not
// looked at.
bool plainColumn(const std::string& text) {
    if (text.size() < static_cast<std::size_t>(kMatches)) return false;
    for (int m = 0; m < kMatches; ++m)
        if (!isSign(text[static_cast<std::size_t>(m)])) return false;
    return true;
}

// Adds neighbourCount over every distance from 0 up to radius; the callers set it against a
// survivor count to choose between walking the outcome table and comparing with every survivor.
std::uint64_t ballSize(int radius) {
    std::uint64_t ball = 0;
    for (int d = 0; d <= radius; ++d)
        ball += neighbourCount(d);
    return ball;
}

// Lists beyond this many entries (4 bytes each) are not kept: the
// neighbours are found again at every move instead.
constexpr std::uint64_t kMaxListEntries = std::uint64_t{64} << 20;

// A CoverageModel whose neighbour search takes one of three paths: outcome chains when all columns
// are plain and survivors are many, packed comparison when all are plain, and text comparison
// otherwise; with keepLists and room under kMaxListEntries, the results are stored per candidate
// so add and remove just walk a stored list.
class NeighbourCoverage final : public CoverageModel {
public:
    NeighbourCoverage(const AnnealingCandidates& candidates, int radius, bool keepLists)
        : m_candidates(candidates), m_radius(radius),
          m_internal(static_cast<std::int32_t>(candidates.internal.size())),
          m_counts(candidates.internal.size(), 0) {
        const std::size_t n = candidates.size();
        bool plain = true;
        for (const auto& c : candidates.internal)
            plain = plain && plainColumn(c);
        for (const auto& c : candidates.external)
            plain = plain && plainColumn(c);
        m_plain = plain;
        if (plain) {
            m_packed.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                m_packed[i] = packColumn(candidates[i]);
        }
        // A single column that is not plain turns off both packing and the outcome table; the
        // table is built only when the survivors outnumber four balls, e.g. with a ball of 100,
        // more than 400 survivors.
        m_byOutcome = plain && candidates.internal.size() > 4 * ballSize(radius);
        if (m_byOutcome) {
            m_head.assign(kOutcomeTableSize, -1);
            m_next.assign(candidates.internal.size(), -1);
            // Walking backwards while pushing onto the chain heads leaves every chain in ascending
            // survivor order.
            for (std::size_t i = candidates.internal.size(); i-- > 0;) {
                const OutcomeIndex o = encodeOutcome(candidates.internal[i].data());
                m_next[i] = m_head[o];
                m_head[o] = static_cast<std::int32_t>(i);
            }
            // External candidates get an outcome too, since their neighbours are looked up from
            // their own outcome, but only survivors are linked into chains.
            m_outcome.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                m_outcome[i] = encodeOutcome(candidates[i].data());
        }
        // Without lists ("Diferencias de columnas en memoria" unticked) every
        // move enumerates its neighbours again.
        if (!keepLists) return;
        // Two passes: the sizes first, so that lists too large are never built.
        std::vector<std::uint32_t> sizes(n, 0);
        std::uint64_t total = 0;
        for (std::size_t c = 0; c < n; ++c) {
            std::uint32_t k = 0;
            enumerate(static_cast<std::int32_t>(c), [&](std::int32_t) { ++k; });
            sizes[c] = k;
            total += k;
            // Counting stops as soon as the limit is passed, so a huge model costs one partial
            // pass and no memory for lists.
            if (total > kMaxListEntries) break;
        }
        // m_lists stays false here, so forEach falls back to enumerating at every move.
        if (total > kMaxListEntries) return;
        // Prefix sums of the sizes: sizes 3, 0, 2 give starts 0, 3, 3, 5, and candidate c owns
        // m_items from m_start[c] up to m_start[c + 1].
        m_start.resize(n + 1);
        m_start[0] = 0;
        for (std::size_t c = 0; c < n; ++c)
            m_start[c + 1] = m_start[c] + sizes[c];
        m_items.resize(total);
        for (std::size_t c = 0; c < n; ++c) {
            std::uint64_t at = m_start[c];
            enumerate(static_cast<std::int32_t>(c), [&](std::int32_t k) { m_items[at++] = k; });
        }
        m_lists = true;
    }

    bool inMemory() const override { return m_lists; }

    // Raises the count of each survivor the candidate reaches; m_covered grows only when a count
    // leaves zero.
    void add(std::int32_t candidate) override {
        forEach(candidate, [this](std::int32_t k) {
            if (m_counts[static_cast<std::size_t>(k)]++ == 0) ++m_covered;
        });
    }
    // Undoes add, so it expects the same candidate to have been added before; covered drops only
    // when a count returns to zero.
    void remove(std::int32_t candidate) override {
        forEach(candidate, [this](std::int32_t k) {
            if (--m_counts[static_cast<std::size_t>(k)] == 0) --m_covered;
        });
    }
    std::int64_t covered() const override { return m_covered; }
    std::int32_t count(std::int32_t internal) const override {
        return m_counts[static_cast<std::size_t>(internal)];
    }

private:
    template <class F> void forEach(std::int32_t c, F&& f) {
        if (m_lists) {
            const std::int32_t* p = m_items.data() + m_start[static_cast<std::size_t>(c)];
            const std::int32_t* end = m_items.data() + m_start[static_cast<std::size_t>(c) + 1];
            for (; p != end; ++p)
                f(*p);
            return;
        }
        enumerate(c, f);
    }

    // The survivors within the radius of candidate c, each once.
    template <class F> void enumerate(std::int32_t c, F&& f) const {
        const auto ci = static_cast<std::size_t>(c);
        if (m_byOutcome) {
            const auto chain = [&](OutcomeIndex o) {
                for (std::int32_t k = m_head[o]; k >= 0; k = m_next[static_cast<std::size_t>(k)])
                    f(k);
            };
            // Chain of the candidate's own outcome gives the survivors at distance 0, the
            // candidate itself among them when it is a survivor.
            chain(m_outcome[ci]);
            forEachWithin(m_outcome[ci], m_radius, [&](OutcomeIndex o, int) { chain(o); });
            return;
        }
        if (m_plain) {
            const std::uint32_t a = m_packed[ci];
            // Only survivors (indices below m_internal) are ever passed to f on every path, which
            // is why m_counts is sized to the survivors alone.
            for (std::int32_t k = 0; k < m_internal; ++k)
                if (packedDistance(a, m_packed[static_cast<std::size_t>(k)]) <= m_radius) f(k);
            return;
        }
        const std::string& a = m_candidates[ci];
        for (std::int32_t k = 0; k < m_internal; ++k)
            if (textDistance(a, m_candidates.internal[static_cast<std::size_t>(k)]) <= m_radius)
                f(k);
    }

    // Held by reference: the candidates must outlive the model.
    const AnnealingCandidates& m_candidates;
    int m_radius;
    std::int32_t m_internal;
    bool m_plain = true;
    bool m_byOutcome = false;
    bool m_lists = false;
    std::vector<std::uint32_t> m_packed;
    std::vector<std::int32_t> m_head, m_next;
    std::vector<OutcomeIndex> m_outcome;
    std::vector<std::uint64_t> m_start;
    std::vector<std::int32_t> m_items;
    std::vector<std::int32_t> m_counts;
    // Number of survivors whose count is above zero.
    std::int64_t m_covered = 0;
};

} // namespace

// With inMemory false no lists are kept and every move enumerates its neighbours again.
std::unique_ptr<CoverageModel> makeNeighbourCoverage(const AnnealingCandidates& candidates,
                                                     int radius, bool inMemory) {
    return std::make_unique<NeighbourCoverage>(candidates, radius, inMemory);
}

// Gathers eliminated developed columns that lie within the radius of some live column, each once;
// a stop request ends the scan early and returns what was gathered so far.
std::vector<std::string> externalCandidates(const ColumnStore& store, int radius,
                                            RunControl& control) {
    std::vector<std::string> out;
    std::vector<char> survivor(kOutcomeTableSize, 0);
    // Starting lo above any count and hi below zero lets the first live row set both bounds.
    std::array<int, 3> lo{kMatches + 1, kMatches + 1, kMatches + 1}, hi{-1, -1, -1};
    std::vector<std::uint32_t> packed;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        const ColumnRow& row = store.DevelopedList[r];
        if (row[1] == kEmpty) continue;
        std::array<int, 3> n{};
        for (int m = 1; m <= kMatches; ++m)
            ++n[static_cast<std::size_t>(signDigit(row[static_cast<std::size_t>(m)]))];
        for (std::size_t s = 0; s < 3; ++s) {
            lo[s] = std::min(lo[s], n[s]);
            hi[s] = std::max(hi[s], n[s]);
        }
        survivor[encodeOutcome(&row[1])] = 1;
        packed.push_back(packColumn(std::string_view(&row[1], kMatches)));
    }
    if (packed.empty()) return out;
    // Same choice as the coverage model: the outcome ball is walked only when it is smaller than a
    // quarter of the survivor list.
    const bool byOutcome = packed.size() > 4 * ballSize(radius);
    std::vector<char> seen(kOutcomeTableSize, 0);
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        // Stop and progress are checked only every 100 rows to keep the scan cheap.
        if (r % 100 == 0) {
            if (control.stopRequested()) break;
            control.progress(
                "Añadiendo columnas externas válidas (verificadas: " + std::to_string(r) + ")",
                static_cast<double>(r) / store.DevelopedCount);
        }
        // Live rows are the survivors themselves; only rows emptied in the list are read back from
        // the master copy.
        if (store.DevelopedList[r][1] != kEmpty) continue;
        const ColumnRow& row = store.DevelopedMaster[r];
        std::array<int, 3> n{};
        bool plain = true;
        for (int m = 1; m <= kMatches; ++m) {
            const char c = row[static_cast<std::size_t>(m)];
            plain = plain && isSign(c);
            ++n[static_cast<std::size_t>(signDigit(c))];
        }
        if (!plain) continue;
        // A column within radius changes at most radius positions, so each sign's count moves by
        // at most radius from some survivor's; a count outside the widened range rules the column
        // out before any distance is computed.
        bool inRange = true;
        // the '1' count of a sign digit 0, 'X' of 1, '2' of 2
        for (std::size_t s = 0; s < 3; ++s)
            inRange = inRange && n[s] >= lo[s] - radius && n[s] <= hi[s] + radius;
        if (!inRange) continue;
        const OutcomeIndex o = encodeOutcome(&row[1]);
        if (survivor[o] || seen[o]) continue; // a survivor already, or met before
        bool near = false;
        if (byOutcome) {
            forEachWithin(o, radius, [&](OutcomeIndex x, int) { near = near || survivor[x]; });
        } else {
            const std::uint32_t p = packColumn(std::string_view(&row[1], kMatches));
            for (const std::uint32_t s : packed)
                if (packedDistance(p, s) <= radius) {
                    near = true;
                    break;
                }
        }
        if (!near) continue;
        // Marked only once found near, so a later row with the same outcome is skipped without a
        // second check.
        seen[o] = 1;
        out.emplace_back(&row[1], kMatches);
    }
    return out;
}

// Takes at most limit lines, each cut to its first kMatches characters; a shorter line is kept
// whole.
std::vector<std::string> annealingColumnLines(const std::vector<std::string>& lines,
                                              std::size_t limit) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (out.size() >= limit) break;
        out.push_back(line.substr(0, kMatches));
    }
    return out;
}

// Plain columns of the file, in file order, that are neither survivors nor repeats of an earlier
// line.
std::vector<std::string> fileCandidates(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& survivors) {
    std::unordered_map<std::string, bool> known;
    for (const auto& s : survivors)
        known.emplace(s.substr(0, kMatches), true);
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (!plainColumn(line)) continue;
        std::string c = line.substr(0, kMatches);
        // The insert fails for a survivor or an already taken column, which keeps each result
        // unique.
        if (known.emplace(c, true).second) out.push_back(std::move(c));
    }
    return out;
}

// Only the distances 3, 5, 7 and 9 have a label; any other value gets the placeholder.
std::string minDistanceLabel(int minDistance) {
    switch (minDistance) {
    case 3:
        return "Asegurar Máxima Cobertura al 13";
    case 5:
        return "Asegurar Máxima Cobertura al 12";
    case 7:
        return "Asegurar Máxima Cobertura al 11";
    case 9:
        return "Asegurar Máxima Cobertura al 10";
    default:
        return "( - )";
    }
}

// Live rows in row order, each cut to kMatches characters from cell 1.
std::vector<std::string> liveColumns(const ColumnStore& store) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r)
        if (store.DevelopedList[r][1] != kEmpty)
            out.emplace_back(&store.DevelopedList[r][1], kMatches);
    return out;
}

void markReduction(ColumnStore& store, const std::vector<std::string>& chosen) {
    // Repacking sets cells 1 to 15 of every developed row to '0' first, so marks of an earlier run
    // do not survive.
    packSurvivors(store);
    std::unordered_map<std::string, bool> reducing;
    for (const auto& c : chosen)
        reducing.emplace(c.substr(0, kMatches), true);
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        if (reducing.count(std::string(&store.ReductionList[r][1], kMatches)))
            store.ReductionList[r][15] = 'R';
    // The best reduction becomes the number of chosen entries.
    store.BestReduction = static_cast<std::int32_t>(chosen.size());
}

// Resets only the mark cell of the packed survivor rows.
void clearReductionMarks(ColumnStore& store) {
    for (std::int32_t r = 1; r <= store.SurvivorCount; ++r)
        store.ReductionList[r][15] = '0';
}

// Reads the first line of ficheros/cm.txt as the column limit; m.text keeps that line as read for
// display.
AnnealingMemory annealingMemoryLimit(const std::filesystem::path& camino) {
    AnnealingMemory m;
    m.folderProblem = ensureFicherosFolder(camino);
    try {
        const auto lines = readTextLines(camino / "ficheros" / "cm.txt");
        m.text = lines.empty() ? std::string() : lines.front();
        const auto v = parseInteger(trimmed(m.text));
        // a count of columns: 0 or less is no limit the search could keep
        if (v && *v >= 1) {
            m.limit = *v;
        } else {
            m.read = false;
        }
    } catch (const FileError& e) {
        // A file that cannot be read is treated like a bad value: no limit is taken.
        m.read = false;
    }
    return m;
}

} // namespace trivenca
