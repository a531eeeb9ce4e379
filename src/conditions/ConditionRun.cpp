#include "conditions/ConditionRun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/Numbers.h"

namespace trivenca {

namespace {

// Digit of a cell: 0 '1', 1 'X', 2 '2', 3 anything else (a loaded file is not
// checked, and such a character matches no sign).
struct DigitTable {
    std::array<std::uint8_t, 256> d{};
    constexpr DigitTable() {
        for (auto& v : d) v = 3;
        d[static_cast<unsigned char>('1')] = 0;
        d[static_cast<unsigned char>('X')] = 1;
        d[static_cast<unsigned char>('2')] = 2;
    }
};
constexpr DigitTable kDigits;

inline int digitOf(char c) { return kDigits.d[static_cast<unsigned char>(c)]; }

// Thrown inside the run when it must end; caught by runConditions.
struct RunStop {
    std::string message;
};

int wholeNumber(const std::string& text) {
    if (auto v = parseInteger(text)) return *v;
    throw RunStop{"'" + text + "' no es un número entero válido."};
}

double decimalNumber(const std::string& text) {
    if (auto v = parseDecimal(text)) return *v;
    throw RunStop{"'" + text + "' no es un número válido."};
}

const char* kProductMessage =
    "Si ha marcado un signo en el pronóstico debe darle como mínimo 1 como valoración.";

// Figures: the multiset of kind counts, keyed by how many kinds occur once,
// twice, ...; the keys of the partitions are fixed, so a small table maps a
// key to the figure's index.
template <int Parts> struct FigureKeys {
    static constexpr int radix(int c) { return Parts / c + 1; }
    static int key(const std::array<int, Parts + 1>& byCount) {
        int k = 0;
        for (int c = Parts; c >= 1; --c) k = k * radix(c) + byCount[c];
        return k;
    }
};

template <int Parts, std::size_t N>
std::vector<int> figureLookup(const std::array<const char*, N>& captions) {
    int size = 1;
    for (int c = 1; c <= Parts; ++c) size *= FigureKeys<Parts>::radix(c);
    std::vector<int> table(static_cast<std::size_t>(size), -1);
    for (std::size_t i = 0; i < N; ++i) {
        std::array<int, Parts + 1> byCount{};
        for (const char* p = captions[i]; *p; ++p) ++byCount[*p - '0'];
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
    return (std::min(digitOf(s[a]), 2) * 3 + std::min(digitOf(s[b]), 2)) * 3 + std::min(digitOf(s[c]), 2);
}

std::string figureText(std::array<int, kMatches> counts, int kinds) {
    std::sort(counts.begin(), counts.begin() + kinds, std::greater<>());
    std::string out;
    for (int i = 0; i < kinds && counts[i] > 0; ++i) out += static_cast<char>('0' + counts[i]);
    return out;
}

// Index of each format kind for an ordered pair of digits; -1 for a pair of
// non-signs.
constexpr std::array<int, 9> kFormatOfPair = {6, 0, 2, 1, 7, 3, 4, 5, 8};
// 11->6, 1X->0, 12->2, X1->1, XX->7, X2->3, 21->4, 2X->5, 22->8

// One scan: mixed pairs overlap; a pair of equal signs takes both positions,
// so five 1 signs in a row hold two "11".
std::array<int, kPairFormats> formatsOf(const std::uint8_t* d) {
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
    stVariants, stEquis, stDos, stRunOnes, stRunEquis, stRunDos, stRunVariants, stSymmetry, stFormats,
    stGroupA, stGroupB, stGroupC, stBaseA, stBaseB, stBaseC, stBaseD, stInterruptions,
    stValuationA, stValuationB, stValuationC, stPairFigures, stTrioFigures, stRelated, stDrawing, stStages
};

using HitTable = std::array<std::array<std::uint8_t, 4>, kMatches>;

HitTable hitTable(const SignBoxes& boxes) {
    HitTable t{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t d = 0; d < 3; ++d) t[m][d] = boxes[m][d];
    return t;
}

inline int hitsOf(const HitTable& t, const std::uint8_t* d) {
    int h = 0;
    for (int m = 0; m < kMatches; ++m) h += t[static_cast<std::size_t>(m)][d[m]];
    return h;
}

// Settings of every filter read into small tables, so that the work per
// column is lookups. Filters that cannot fail half way through a pass are
// applied together in one pass over the columns; a filter whose settings do
// not read ends the run where it stands in the order.
class Run {
public:
    Run(ConditionSettings& s, ColumnStore& store, RunControl& control)
        : m_s(s), m_store(store), m_control(control) {}

    ConditionOutcome go() {
        ConditionOutcome out;
        m_store.restore();
        m_control.progress("Condicionando", 0.0);
        std::vector<int> pending; // prepared stages not applied yet
        try {
            for (int stage = 0; stage < stStages; ++stage) {
                if (m_control.stopRequested()) throw RunStop{"Condicionamiento cancelado."};
                if (stage == stDrawing) {
                    applyStages(pending, &out.DrawingPresent);
                    pending.clear();
                }
                if (!prepare(stage, out)) continue;
                if (isProduct(stage)) {
                    // A product can fail on one column: the filters before it
                    // are applied first, so a failure leaves them complete.
                    applyStages(pending, nullptr);
                    pending.clear();
                    applyStages({stage}, nullptr);
                    continue;
                }
                pending.push_back(stage);
            }
            applyStages(pending, nullptr);
        } catch (const RunStop& stop) {
            applyStages(pending, nullptr);
            out.message = stop.message;
            return out;
        }
        out.conditioned = m_store.countLive();
        m_store.ConditionedCount = out.conditioned;
        out.completed = true;
        m_control.progress("Condicionando", 1.0);
        return out;
    }

private:
    bool isProduct(int stage) const {
        return stage >= stValuationA && stage <= stValuationC && !m_s.valuations[static_cast<std::size_t>(stage - stValuationA)].sums;
    }

    // Reads a filter's settings; false when the filter is not active.
    bool prepare(int stage, ConditionOutcome& out) {
        switch (stage) {
        case stVariants: return anySet(m_s.VariantsAccepted);
        case stEquis: return anySet(m_s.EquisAccepted);
        case stDos: return anySet(m_s.DosAccepted);
        case stRunOnes: return anySet(m_s.RunOnesAccepted);
        case stRunEquis: return anySet(m_s.RunEquisAccepted);
        case stRunDos: return anySet(m_s.RunDosAccepted);
        case stRunVariants: return anySet(m_s.RunVariantsAccepted);
        case stInterruptions: return anySet(m_s.InterruptionsAccepted);
        case stSymmetry: {
            bool any = false;
            for (const auto& t : m_s.symmetryMatches) any = any || !t.empty();
            if (!any) return false;
            m_pairCount = 0;
            for (std::size_t p = 0; p < 7; ++p) {
                const std::string& a = m_s.symmetryMatches[2 * p];
                const std::string& b = m_s.symmetryMatches[2 * p + 1];
                if (a.empty() || b.empty()) continue;
                m_pairs[static_cast<std::size_t>(m_pairCount++)] = {wholeNumber(a) - 1, wholeNumber(b) - 1};
            }
            // Without the first pair the counts are made but nothing is eliminated.
            return !m_s.symmetryMatches[0].empty() && !m_s.symmetryMatches[1].empty();
        }
        case stFormats: {
            bool any = false;
            for (std::size_t k = 0; k < kPairFormats; ++k) {
                m_formatActive[k] = false;
                for (auto f : m_s.PairFormatAccepted[k]) m_formatActive[k] = m_formatActive[k] || f;
                any = any || m_formatActive[k];
            }
            return any;
        }
        case stGroupA:
        case stGroupB:
        case stGroupC: {
            const auto g = static_cast<std::size_t>(stage - stGroupA);
            const GroupSettings& grp = m_s.groups[g];
            if (!grp.active()) return false;
            for (std::size_t i = 0; i < 6; ++i) m_groupBounds[g][i] = wholeNumber(grp.bounds[i]);
            // per match: 1 when the match belongs to the group
            for (std::size_t m = 0; m < kMatches; ++m) {
                const auto& box = grp.boxes[m];
                m_groupMember[g][m] = box[0] || box[1] || box[2];
            }
            return true;
        }
        case stBaseA:
        case stBaseB:
        case stBaseC:
        case stBaseD: {
            const auto b = static_cast<std::size_t>(stage - stBaseA);
            const BaseColumnSettings& bc = m_s.baseColumns[b];
            if (!bc.active()) return false;
            m_baseBounds[b] = {wholeNumber(bc.minimum), wholeNumber(bc.maximum)};
            m_baseTables[b] = hitTable(bc.boxes);
            return true;
        }
        case stValuationA:
        case stValuationB:
        case stValuationC:
            return prepareValuation(static_cast<std::size_t>(stage - stValuationA), out);
        case stPairFigures: return m_s.pairFiguresActive;
        case stTrioFigures: return m_s.trioFiguresActive;
        case stRelated: {
            m_relatedUsed = 0;
            for (int k = 0; k < 4; ++k) {
                bool any = false;
                for (std::size_t c = 0; c < 15; ++c) any = any || m_s.RelatedListAccepted[static_cast<std::size_t>(k)][c];
                if (any) m_relatedUsed = k + 1;
            }
            if (m_relatedUsed == 0 || !m_s.relatedActive) return false;
            for (int j = 0; j < m_relatedUsed; ++j)
                m_relatedTables[static_cast<std::size_t>(j)] = hitTable(m_s.relatedColumns[static_cast<std::size_t>(j)]);
            // Lists that accept each count, as a mask over the lists; the
            // columns above the lists in use count 15, which no list accepts.
            for (std::size_t h = 0; h < 16; ++h) {
                m_listsAccepting[h] = 0;
                for (std::size_t k = 0; k < 4; ++k)
                    if (m_s.RelatedListAccepted[k][h]) m_listsAccepting[h] |= static_cast<std::uint8_t>(1u << k);
            }
            // A column passes when the lists 1..m can each be given a
            // different related column whose count they accept: decided
            // once per combination of masks.
            const unsigned need = (1u << m_relatedUsed) - 1;
            m_pairing.assign(1u << 16, 0);
            for (unsigned key = 0; key < (1u << 16); ++key) {
                std::array<unsigned, 4> mask{};
                for (unsigned j = 0; j < 4; ++j) mask[j] = (key >> (4 * j)) & 15u;
                std::array<int, 4> order{0, 1, 2, 3};
                do {
                    unsigned got = 0;
                    for (unsigned k = 0; k < 4; ++k)
                        if (mask[static_cast<std::size_t>(order[k])] & (1u << k)) got |= 1u << k;
                    if ((got & need) == need) {
                        m_pairing[key] = 1;
                        break;
                    }
                } while (std::next_permutation(order.begin(), order.end()));
            }
            return true;
        }
        case stDrawing: return m_s.drawingActive;
        default: return false;
        }
    }

    bool prepareValuation(std::size_t t, ConditionOutcome& out) {
        ValuationSettings& v = m_s.valuations[t];
        if (!v.active()) return false;
        if (v.sums) {
            m_sumBounds[t] = {wholeNumber(v.minimum), wholeNumber(v.maximum)};
            for (std::size_t m = 0; m < kMatches; ++m) {
                for (std::size_t d = 0; d < 3; ++d) m_sumTables[t][m][d] = wholeNumber(v.values[m][d]);
                m_sumTables[t][m][3] = 0;
            }
            return true;
        }
        for (auto& row : v.values) {
            if (row[0] == "0" && row[1] == "0" && row[2] == "0") {
                row = {"33", "33", "33"};
                out.productSubstituted[t] = true;
            }
        }
        m_productBounds = {decimalNumber(v.minimum), decimalNumber(v.maximum)};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t m = 0; m < kMatches; ++m) {
            for (std::size_t d = 0; d < 3; ++d) {
                const auto value = parseDecimal(v.values[m][d]);
                m_productTable[m][d] = value ? *value / 100.0 : nan;
            }
            m_productTable[m][3] = 0.0;
        }
        return true;
    }

    // Applies the stages in order, one pass each; marks the drawings of the
    // survivors afterwards when asked.
    void applyStages(const std::vector<int>& stages, std::array<std::uint8_t, kDrawingSlots>* present) {
        for (int stage : stages) {
            applyStage(stage);
            m_control.progress("Condicionando", (stage + 1.0) / (stStages + 1));
        }
        if (!present) return;
        const ColumnRow* rows = m_store.DevelopedList.data();
        for (std::int32_t r = 1; r <= m_store.DevelopedCount; ++r) {
            const char* s = rows[r].data() + 1;
            if (s[0] == kEmpty) continue;
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += s[m] == kDraw;
                ds += s[m] == kAway;
            }
            (*present)[static_cast<std::size_t>(xs * 15 + ds)] = 1;
        }
    }

    // keep(d, s) over every live row: d the digits of the column, s its cells.
    template <class Keep> void filterRows(Keep&& keep) {
        ColumnRow* rows = m_store.DevelopedList.data();
        const std::int32_t n = m_store.DevelopedCount;
        std::array<std::uint8_t, kMatches> d{};
        for (std::int32_t r = 1; r <= n; ++r) {
            char* cells = rows[r].data() + 1;
            if (cells[0] == kEmpty) continue;
            for (int m = 0; m < kMatches; ++m)
                d[static_cast<std::size_t>(m)] = kDigits.d[static_cast<unsigned char>(cells[m])];
            if (!keep(static_cast<const std::uint8_t*>(d.data()), static_cast<const char*>(cells))) cells[0] = kEmpty;
        }
    }

    void applyStage(int stage) {
        switch (stage) {
        case stVariants:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stVariants, d, s); });
        case stEquis:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stEquis, d, s); });
        case stDos:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stDos, d, s); });
        case stRunOnes:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stRunOnes, d, s); });
        case stRunEquis:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stRunEquis, d, s); });
        case stRunDos:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stRunDos, d, s); });
        case stRunVariants:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stRunVariants, d, s); });
        case stSymmetry:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stSymmetry, d, s); });
        case stFormats:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stFormats, d, s); });
        case stGroupA:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stGroupA, d, s); });
        case stGroupB:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stGroupB, d, s); });
        case stGroupC:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stGroupC, d, s); });
        case stBaseA:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stBaseA, d, s); });
        case stBaseB:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stBaseB, d, s); });
        case stBaseC:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stBaseC, d, s); });
        case stBaseD:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stBaseD, d, s); });
        case stInterruptions:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stInterruptions, d, s); });
        case stValuationA:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stValuationA, d, s); });
        case stValuationB:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stValuationB, d, s); });
        case stValuationC:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stValuationC, d, s); });
        case stPairFigures:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stPairFigures, d, s); });
        case stTrioFigures:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stTrioFigures, d, s); });
        case stRelated:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stRelated, d, s); });
        case stDrawing:
            return filterRows([this](const std::uint8_t* d, const char* s) { return passes(stDrawing, d, s); });
        default:
            return;
        }
    }

    // The test of one filter; with the stage a constant, the switch folds away.
    inline __attribute__((always_inline)) bool passes(int stage, const std::uint8_t* d, const char* s) const {
        switch (stage) {
        case stVariants:
        case stEquis:
        case stDos: {
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += d[m] == 1;
                ds += d[m] == 2;
            }
            if (stage == stVariants) return m_s.VariantsAccepted[static_cast<std::size_t>(xs + ds)];
            if (stage == stEquis) return m_s.EquisAccepted[static_cast<std::size_t>(xs)];
            return m_s.DosAccepted[static_cast<std::size_t>(ds)];
        }
        case stRunOnes:
        case stRunEquis:
        case stRunDos: {
            const int sign = stage - stRunOnes;
            const CountFlags& acc = stage == stRunOnes ? m_s.RunOnesAccepted
                                    : stage == stRunEquis ? m_s.RunEquisAccepted : m_s.RunDosAccepted;
            bool present = d[0] == sign;
            int current = 1, best = 1;
            for (int p = 1; p < kMatches; ++p) {
                present = present || d[p] == sign;
                if (d[p - 1] == sign && d[p] == sign) {
                    best = std::max(best, ++current);
                } else {
                    current = 1;
                }
            }
            return acc[static_cast<std::size_t>(present ? best : 0)];
        }
        case stRunVariants: {
            // a run of variants may mix X and 2; any sign that is not '1' continues it
            bool present = d[0] == 1 || d[0] == 2;
            int current = 1, best = 1;
            for (int p = 1; p < kMatches; ++p) {
                present = present || d[p] == 1 || d[p] == 2;
                if (s[p - 1] != kHome && s[p] != kHome) {
                    best = std::max(best, ++current);
                } else {
                    current = 1;
                }
            }
            return m_s.RunVariantsAccepted[static_cast<std::size_t>(present ? best : 0)];
        }
        case stInterruptions: {
            int i = 0;
            for (int p = 1; p < kMatches; ++p) i += s[p] != s[p - 1];
            return m_s.InterruptionsAccepted[static_cast<std::size_t>(i)];
        }
        case stSymmetry: {
            int same = 0;
            for (int i = 0; i < m_pairCount; ++i) {
                const auto& pr = m_pairs[static_cast<std::size_t>(i)];
                same += s[pr.first] == s[pr.second];
            }
            return m_s.SymmetryAccepted[static_cast<std::size_t>(same)];
        }
        case stFormats: {
            const auto counts = formatsOf(d);
            for (std::size_t k = 0; k < kPairFormats; ++k)
                if (m_formatActive[k] && !m_s.PairFormatAccepted[k][static_cast<std::size_t>(counts[k])]) return false;
            return true;
        }
        case stGroupA:
        case stGroupB:
        case stGroupC: {
            const auto g = static_cast<std::size_t>(stage - stGroupA);
            int xs = 0, ds = 0;
            for (std::size_t m = 0; m < kMatches; ++m) {
                xs += m_groupMember[g][m] & (d[m] == 1);
                ds += m_groupMember[g][m] & (d[m] == 2);
            }
            const auto& b = m_groupBounds[g];
            const int v = xs + ds;
            return b[0] <= v && v <= b[1] && b[2] <= xs && xs <= b[3] && b[4] <= ds && ds <= b[5];
        }
        case stBaseA:
        case stBaseB:
        case stBaseC:
        case stBaseD: {
            const auto b = static_cast<std::size_t>(stage - stBaseA);
            const int h = hitsOf(m_baseTables[b], d);
            return m_baseBounds[b].first <= h && h <= m_baseBounds[b].second;
        }
        case stValuationA:
        case stValuationB:
        case stValuationC: {
            const auto t = static_cast<std::size_t>(stage - stValuationA);
            if (m_s.valuations[t].sums) {
                int sum = 0;
                for (std::size_t m = 0; m < kMatches; ++m) sum += m_sumTables[t][m][d[m]];
                return m_sumBounds[t].first <= sum && sum <= m_sumBounds[t].second;
            }
            double p = 1.0;
            for (std::size_t m = 0; m < kMatches; ++m) p *= m_productTable[m][d[m]];
            if (std::isnan(p) || p < 0) throw RunStop{kProductMessage};
            if (p == 0) return false;
            const double l = std::log(p);
            return m_productBounds.first <= l && l <= m_productBounds.second;
        }
        case stPairFigures: {
            static const std::vector<int> lookup = figureLookup<7>(kPairFigures);
            const auto byCount = figureCounts<7, 9>(s, pairKind);
            const int figure = lookup[static_cast<std::size_t>(FigureKeys<7>::key(byCount))];
            return figure >= 0 && m_s.pairFigures[static_cast<std::size_t>(figure)];
        }
        case stTrioFigures: {
            static const std::vector<int> lookup = figureLookup<5>(kTrioFigures);
            const auto byCount = figureCounts<5, 27>(s, trioKind);
            const int figure = lookup[static_cast<std::size_t>(FigureKeys<5>::key(byCount))];
            return figure >= 0 && m_s.trioFigures[static_cast<std::size_t>(figure)];
        }
        case stRelated: {
            unsigned key = 0;
            for (int j = 0; j < 4; ++j) {
                const int h = j < m_relatedUsed ? hitsOf(m_relatedTables[static_cast<std::size_t>(j)], d) : 15;
                key |= static_cast<unsigned>(m_listsAccepting[static_cast<std::size_t>(h)]) << (4 * j);
            }
            return m_pairing[key] != 0;
        }
        case stDrawing: {
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += d[m] == 1;
                ds += d[m] == 2;
            }
            return m_s.DrawingAccepted[static_cast<std::size_t>(xs * 15 + ds)];
        }
        default: return true;
        }
    }

    ConditionSettings& m_s;
    ColumnStore& m_store;
    RunControl& m_control;

    std::array<std::pair<int, int>, 7> m_pairs{};
    int m_pairCount = 0;
    std::array<bool, kPairFormats> m_formatActive{};
    std::array<std::array<int, 6>, 3> m_groupBounds{};
    std::array<std::array<std::uint8_t, kMatches>, 3> m_groupMember{};
    std::array<std::pair<int, int>, 4> m_baseBounds{};
    std::array<HitTable, 4> m_baseTables{};
    std::array<std::pair<int, int>, 3> m_sumBounds{};
    std::array<std::array<std::array<int, 4>, kMatches>, 3> m_sumTables{};
    std::pair<double, double> m_productBounds{};
    std::array<std::array<double, 4>, kMatches> m_productTable{};
    int m_relatedUsed = 0;
    std::array<HitTable, 4> m_relatedTables{};
    std::array<std::uint8_t, 16> m_listsAccepting{};
    std::vector<std::uint8_t> m_pairing;
};

} // namespace

std::string checkConditions(const ConditionSettings& settings) {
    for (int i = 0; i < kMatches; ++i) {
        const std::string& text = settings.symmetryMatches[static_cast<std::size_t>(i)];
        if (text.empty()) continue;
        const auto v = parseInteger(text);
        if (v && (*v < 1 || *v > kMatches)) {
            return "Simetría " + std::to_string(i + 1) + ": el partido " + text +
                   " no existe; escriba un número de partido del 1 al 14.";
        }
    }
    return {};
}

ConditionOutcome runConditions(ConditionSettings& settings, ColumnStore& store, RunControl& control) {
    return Run(settings, store, control).go();
}

std::string pairFigure(const Sign* signs) {
    std::array<int, kMatches> counts{};
    for (int i = 0; i < 7; ++i) ++counts[static_cast<std::size_t>(pairKind(signs, i))];
    return figureText(counts, 9);
}

std::string trioFigure(const Sign* signs) {
    std::array<int, 27> counts{};
    for (int i = 0; i < 5; ++i) ++counts[static_cast<std::size_t>(trioKind(signs, i))];
    std::sort(counts.begin(), counts.end(), std::greater<>());
    std::string out;
    for (int c : counts)
        if (c > 0) out += static_cast<char>('0' + c);
    return out;
}

std::array<int, kPairFormats> formatCounts(const Sign* signs) {
    std::array<std::uint8_t, kMatches> d{};
    for (int m = 0; m < kMatches; ++m) d[static_cast<std::size_t>(m)] = kDigits.d[static_cast<unsigned char>(signs[m])];
    return formatsOf(d.data());
}

std::vector<std::string> drawingNeighbourLines(const std::array<std::uint8_t, kDrawingSlots>& present,
                                               const std::array<std::uint8_t, kDrawingSlots>& accepted) {
    std::array<std::string, 15> buckets;
    const auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x + y <= 14; };
    const auto isAccepted = [&](int x, int y) {
        return inside(x, y) && accepted[static_cast<std::size_t>(x * 15 + y)] != 0;
    };
    for (int x = 0; x <= 14; ++x) {
        for (int y = 0; y <= 14; ++y) {
            const auto slot = static_cast<std::size_t>(x * 15 + y);
            if (!present[slot] || accepted[slot]) continue;
            if (isAccepted(x, y - 1) || isAccepted(x, y + 1) || isAccepted(x - 1, y) ||
                isAccepted(x - 1, y + 1) || isAccepted(x + 1, y - 1) || isAccepted(x + 1, y)) {
                const int v = x + y;
                if (v <= 14) buckets[static_cast<std::size_t>(v)] += "  " + std::to_string(x) + "+" + std::to_string(y);
            }
        }
    }
    std::vector<std::string> lines;
    for (int v = 0; v <= 14; ++v) {
        if (buckets[static_cast<std::size_t>(v)].empty()) continue;
        lines.push_back(std::to_string(v) + (v <= 9 ? "  var.:" : " var.:") + buckets[static_cast<std::size_t>(v)]);
    }
    return lines;
}

} // namespace trivenca
