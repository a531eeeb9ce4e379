// The condition run: one pass of every active filter, in their fixed order,
// over the live columns of the development, each filter reading its settings
// into the tables of ConditionTables.h and refusing the columns outside them;
// then the description of the survivors. The filters share the run's state
// and tables, so each family is a case of prepare() and apply() here.
#include "conditions/ConditionRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "common/Numbers.h"
#include "common/PackedColumn.h"
#include "common/ValuationFile.h"
#include "conditions/ConditionTables.h"

namespace trivenca {

namespace {

using namespace condition_tables;

// Holds the state of one condition run: the settings, the store, the progress control, the
// optional analysis and trace outputs, one packed code per row in m_codes, and the tables each
// stage's prepare() fills for its apply(). go() is the public entry. It loads the codes, applies
// each active stage in stage order, optionally analyses the survivors, and writes the eliminations
// back to the working list.
class Run {
public:
    Run(ConditionSettings& s, ColumnStore& store, RunControl& control, ConditionAnalysis* analysis,
        std::vector<std::int8_t>* eliminatedBy = nullptr)
        : m_s(s), m_store(store), m_control(control), m_k(constants()), m_analysis(analysis),
          m_eliminatedBy(eliminatedBy) {}

    ConditionOutcome go() {
        ConditionOutcome out;
        load();
        // The trace has one slot per row index, with row 0 unused. A value of -1 means no stage
        // refused that column; filter writes the refusing stage's number.
        if (m_eliminatedBy)
            m_eliminatedBy->assign(static_cast<std::size_t>(m_store.DevelopedCount) + 1, -1);
        m_control.progress("Condicionando", 0.0);
        try {
            for (int stage = 0; stage < stStages; ++stage) {
                if (m_control.stopRequested()) throw RunStop{"Condicionamiento cancelado."};
                // The present drawings are recorded just before the drawing stage, from the
                // columns still live at that point, whether or not the drawing stage itself is
                // active.
                if (stage == stDrawing) markPresent(out.DrawingPresent);
                // A stage whose settings accept nothing is skipped, and no progress is reported
                // for it.
                if (!prepare(stage, out)) continue;
                // m_stage must be set before apply() so that filter records the right stage in the
                // trace.
                m_stage = static_cast<std::int8_t>(stage);
                apply(stage);
                // Progress is divided into stStages + 1 steps, and the last step is reached only
                // at the end of go().
                m_control.progress("Condicionando", (stage + 1.0) / (stStages + 1));
            }
            if (m_analysis) analyse(*m_analysis);
        } catch (const RunStop& stop) {
            store();
            out.message = stop.message;
            return out;
        }
        out.conditioned = store();
        m_store.ConditionedCount = out.conditioned;
        out.completed = true;
        m_control.progress("Condicionando", 1.0);
        return out;
    }

private:
    // Restores the working list from the master and codes every column.
    void load() {
        // Rows are numbered from 1, so slot 0 of the buffer is unused. The buffer is thread_local
        // and reused by the next run on the same thread, so m_codes stays valid only during this
        // run.
        const std::int32_t n = m_store.DevelopedCount;
        static thread_local std::vector<std::uint32_t> buffer;
        buffer.resize(static_cast<std::size_t>(n) + 1);
        m_codes = buffer.data();
        const ColumnRow* master = m_store.DevelopedMaster.data();
        ColumnRow* list = m_store.DevelopedList.data();
        for (std::int32_t r = 1; r <= n; ++r) {
            // Cell 0 of each row is skipped, and the kMatches match cells start at cell 1. Copying
            // from master to list undoes any elimination that an earlier run wrote.
            const char* s = master[r].data() + 1;
            std::memcpy(list[r].data() + 1, s, kMatches);
            bool plain = true;
            const std::uint32_t code = packColumn(std::string_view(s, kMatches), &plain);
            // A column that packColumn reports as not plain gets kOdd. The interruption and
            // symmetry stages, and the analysis, then read its characters instead of its code.
            m_codes[r] = plain ? code : (code | kOdd);
            // a '0' in the first cell marks a row eliminated (a column file
            // may hold one): it is not counted, and no condition brings it back
            if (s[0] == kEmpty) m_codes[r] |= kDead;
        }
    }

    // Writes the eliminations into the working list; returns the survivors.
    std::int32_t store() {
        ColumnRow* list = m_store.DevelopedList.data();
        std::int32_t live = 0;
        // A dead row is marked by writing kEmpty into its first match cell, the same mark that
        // load reads as an elimination.
        for (std::int32_t r = 1; r <= m_store.DevelopedCount; ++r) {
            if (m_codes[r] & kDead) {
                list[r][1] = kEmpty;
            } else {
                ++live;
            }
        }
        return live;
    }

    void markPresent(std::array<std::uint8_t, kDrawingSlots>& present) {
        // Runs as a filter that keeps every column, so it visits only live rows and eliminates
        // nothing.
        filter([&](std::uint32_t code, std::int32_t) {
            present[static_cast<std::size_t>(drawingSlot(code))] = 1;
            return true;
        });
    }

    int drawingSlot(std::uint32_t code) const {
        // x and y are the counts of X and 2 over both halves, taken from the constant tables. A
        // column with 3 X and 4 twos lands in slot 3 * 15 + 4 = 49.
        const int x = m_k.xs[lowHalf(code)] + m_k.xs[highHalf(code)];
        const int y = m_k.ds[lowHalf(code)] + m_k.ds[highHalf(code)];
        return x * 15 + y;
    }

    // keep(code, row) over the columns still live; a refused column is
    // marked eliminated.
    template <class Keep> void filter(Keep&& keep) {
        // keep receives the code with kDead cleared but kOdd kept. A row refused once stays dead
        // for every later stage and for the analysis.
        std::uint32_t* codes = m_codes;
        const std::int32_t n = m_store.DevelopedCount;
        for (std::int32_t r = 1; r <= n; ++r) {
            const std::uint32_t code = codes[r];
            if (code & kDead) continue;
            if (!keep(code & ~kDead, r)) {
                codes[r] = code | kDead;
                if (m_eliminatedBy) (*m_eliminatedBy)[static_cast<std::size_t>(r)] = m_stage;
            }
        }
    }

    // Reads the characters from the master, which load copied and no stage changes.
    const char* cells(std::int32_t row) const { return m_store.DevelopedMaster[row].data() + 1; }

    // Reads a filter's settings into its tables; false when it is not active.
    bool prepare(int stage, ConditionOutcome& out) {
        switch (stage) {
        case stVariants:
            // The count filters need no tables: each is active when at least one count is
            // accepted.
            return anySet(m_s.VariantsAccepted);
        case stEquis:
            return anySet(m_s.EquisAccepted);
        case stDos:
            return anySet(m_s.DosAccepted);
        case stRunOnes:
            return anySet(m_s.RunOnesAccepted);
        case stRunEquis:
            return anySet(m_s.RunEquisAccepted);
        case stRunDos:
            return anySet(m_s.RunDosAccepted);
        case stRunVariants:
            return anySet(m_s.RunVariantsAccepted);
        case stInterruptions:
            return anySet(m_s.InterruptionsAccepted);
        case stSymmetry: {
            bool any = false;
            for (const auto& t : m_s.symmetryMatches)
                any = any || !t.empty();
            if (!any) return false;
            // Only pairs with both match numbers given are used, converted from 1-based numbers to
            // cell indices, so "3" and "12" give the pair (2, 11).
            m_pairCount = 0;
            for (std::size_t p = 0; p < 7; ++p) {
                const std::string& a = m_s.symmetryMatches[2 * p];
                const std::string& b = m_s.symmetryMatches[2 * p + 1];
                if (a.empty() || b.empty()) continue;
                m_pairs[static_cast<std::size_t>(m_pairCount++)] = {wholeNumber(a) - 1,
                                                                    wholeNumber(b) - 1};
            }
            // Without the first pair the counts are made but nothing is eliminated.
            return !m_s.symmetryMatches[0].empty() && !m_s.symmetryMatches[1].empty();
        }
        case stFormats: {
            // Collects the format kinds with at least one accepted count. apply() checks only
            // these kinds, so a kind with nothing ticked places no limit.
            m_formatRows = 0;
            for (std::size_t k = 0; k < kPairFormats; ++k) {
                bool active = false;
                for (auto f : m_s.PairFormatAccepted[k])
                    active = active || f;
                if (active)
                    m_formatKinds[static_cast<std::size_t>(m_formatRows++)] = static_cast<int>(k);
            }
            return m_formatRows > 0;
        }
        case stGroupA:
        case stGroupB:
        case stGroupC: {
            const auto g = static_cast<std::size_t>(stage - stGroupA);
            const GroupSettings& grp = m_s.groups[g];
            if (!grp.active()) return false;
            // The six bounds are the minimum and maximum of X plus 2, of X alone, and of 2 alone,
            // in the order apply() compares them.
            for (std::size_t i = 0; i < 6; ++i)
                m_groupBounds[i] = wholeNumber(grp.bounds[i]);
            // X and 2 of the member matches, packed 4 bits each
            std::array<std::array<std::uint8_t, 4>, kMatches> values{};
            // A member match adds 1 to the low four bits for an X and 16 to the high bits for a 2.
            // One lookup per half then yields both counts, as long as neither count exceeds 15.
            for (std::size_t m = 0; m < kMatches; ++m) {
                const auto& box = grp.boxes[m];
                if (box[0] || box[1] || box[2]) {
                    values[m][1] = 1;
                    values[m][2] = 16;
                }
            }
            // Builds the tables for the two halves of the code from the per-match values; apply()
            // reads them with lowHalf and highHalf.
            m_groupLow = perMatchTable<std::uint8_t>(values, 0);
            m_groupHigh = perMatchTable<std::uint8_t>(values, 7);
            return true;
        }
        case stBaseA:
        case stBaseB:
        case stBaseC:
        case stBaseD: {
            const BaseColumnSettings& bc =
                m_s.baseColumns[static_cast<std::size_t>(stage - stBaseA)];
            if (!bc.active()) return false;
            // m_bounds is also filled by the valuation sums, and m_hits[0] by the related stage.
            // Each stage fills them just before its own apply(), so no stage reads values left by
            // another.
            m_bounds = {wholeNumber(bc.minimum), wholeNumber(bc.maximum)};
            m_hits[0].make(bc.boxes);
            return true;
        }
        case stValuationA:
        case stValuationB:
        case stValuationC:
            return prepareValuation(static_cast<std::size_t>(stage - stValuationA), out);
        case stPairFigures:
            return m_s.pairFiguresActive;
        case stTrioFigures:
            return m_s.trioFiguresActive;
        case stRelated: {
            // m_relatedUsed becomes one more than the index of the last list with any accepted
            // count, so an empty list before a used one still counts as in use.
            m_relatedUsed = 0;
            for (int k = 0; k < 4; ++k) {
                bool any = false;
                for (std::size_t c = 0; c < 15; ++c)
                    any = any || m_s.RelatedListAccepted[static_cast<std::size_t>(k)][c];
                if (any) m_relatedUsed = k + 1;
            }
            if (m_relatedUsed == 0 || !m_s.relatedActive) return false;
            for (int j = 0; j < m_relatedUsed; ++j)
                m_hits[static_cast<std::size_t>(j)].make(
                    m_s.relatedColumns[static_cast<std::size_t>(j)]);
            // Lists that accept each count, as a mask over the lists; the
            // related columns past the lists in use count 15, accepted by none.
            for (std::size_t h = 0; h < 16; ++h) {
                m_listsAccepting[h] = 0;
                for (std::size_t k = 0; k < 4; ++k)
                    if (m_s.RelatedListAccepted[k][h])
                        m_listsAccepting[h] |= static_cast<std::uint8_t>(1u << k);
            }
            // A column passes when each list 1..m can be given a different
            // related column whose count it accepts: decided once for every
            // combination of the four masks.
            const unsigned need = (1u << m_relatedUsed) - 1;
            m_pairing.assign(1u << 16, 0);
            // Each key holds four 4-bit masks, one per related column. A permutation assigns
            // column order[k] to list k, and the key passes when every list in use accepts its
            // column. For example, key 0x21, with column 0 accepted by list 0 and column 1 by list
            // 1, passes with need 3 under the identity order. All 65536 keys are decided here, so
            // apply() needs one lookup per column.
            for (unsigned key = 0; key < (1u << 16); ++key) {
                std::array<int, 4> order{0, 1, 2, 3};
                do {
                    unsigned got = 0;
                    for (unsigned k = 0; k < 4; ++k)
                        if ((key >> (4 * order[k])) & (1u << k)) got |= 1u << k;
                    if ((got & need) == need) {
                        m_pairing[key] = 1;
                        break;
                    }
                } while (std::next_permutation(order.begin(), order.end()));
            }
            return true;
        }
        case stDrawing:
            return m_s.drawingActive;
        default:
            return false;
        }
    }

    bool prepareValuation(std::size_t t, ConditionOutcome& out) {
        ValuationSettings& v = m_s.valuations[t];
        if (!v.active()) return false;
        m_valuationTable = t;
        if (v.sums) {
            m_bounds = {wholeNumber(v.minimum), wholeNumber(v.maximum)};
            // fourteen whole numbers of 32 bits may need 36 bits to add up
            std::array<std::array<std::int64_t, 4>, kMatches> values{};
            for (std::size_t m = 0; m < kMatches; ++m)
                for (std::size_t d = 0; d < 3; ++d)
                    values[m][d] = static_cast<std::int64_t>(valuation(t, m, d, true));
            m_sumLow = perMatchTable<std::int64_t>(values, 0);
            m_sumHigh = perMatchTable<std::int64_t>(values, 7);
            return true;
        }
        // In product mode, a match whose three values are all "0" is replaced in the settings
        // themselves by 33 each, so the change outlasts the run. The outcome records the
        // substitution for that table.
        for (auto& row : v.values) {
            if (row[0] == "0" && row[1] == "0" && row[2] == "0") {
                row = {"33", "33", "33"};
                out.productSubstituted[t] = true;
            }
        }
        // The bounds are compared with the natural logarithm of the product, so they are
        // logarithms, not products.
        m_productBounds = {decimalNumber(v.minimum), decimalNumber(v.maximum)};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t m = 0; m < kMatches; ++m) {
            for (std::size_t d = 0; d < 3; ++d) {
                const auto value = parseDecimal(v.values[m][d]);
                // Values are percentages divided by 100. A text that is not a number becomes NaN,
                // which stops the run in apply() when a column uses it. The fourth slot is 0, so a
                // column with digit 3 at any match gets product 0 and is refused.
                m_productTable[m][d] = value ? valuation(t, m, d, false) / 100.0 : nan;
            }
            m_productTable[m][3] = 0.0;
        }
        return true;
    }

    // A valuation of table t within the bound of every valuation, named when
    // refused; in sums mode a whole number.
    double valuation(std::size_t t, std::size_t m, std::size_t d, bool whole) const {
        const std::string& text = m_s.valuations[t].values[m][d];
        // The range is checked first, so an out-of-range text stops the run in either mode. In
        // product mode a non-number gives 0; in sums mode it stops the run, naming the field.
        if (valuationOutOfRange(text))
            throw RunStop{valuationRangeMessage(valuationFieldName(t, m, d), "", text)};
        if (!whole) return parseDecimal(text).value_or(0);
        if (const auto v = parseInteger(text)) return *v;
        throw RunStop{valuationFieldName(t, m, d) + ": '" + quotable(text) +
                      "' no es un número entero válido."};
    }

    static const std::vector<int>& pairFigureLookup() {
        // Built once, on first use, and shared by every run after that.
        static const std::vector<int> lookup = figureLookup<7>(kPairFigures);
        return lookup;
    }

    // Index of a column's pair figure in kPairFigures: the kinds of the three
    // whole pairs of each half, and of the pair across the halves (7, 8).
    int pairFigureIndex(std::uint32_t code) const {
        // across classifies cells 6 and 7 into 0..8, with digit 3 capped at 2. The half tables
        // hold 3-bit counts per pair kind, and the pair across the halves adds one to its kind's
        // field. byCount then tallies how many kinds have each count, with absent kinds cleared
        // from slot 0. A negative index means the shape is not in kPairFigures.
        const int across = std::min(digitAt(code, 6), 2) * 3 + std::min(digitAt(code, 7), 2);
        const std::uint32_t packed =
            m_k.pairsLow[lowHalf(code)] + m_k.pairsHigh[highHalf(code)] + (1u << (3 * across));
        std::array<int, 8> byCount{};
        for (int kind = 0; kind < 9; ++kind)
            ++byCount[(packed >> (3 * kind)) & 7u];
        byCount[0] = 0;
        return pairFigureLookup()[static_cast<std::size_t>(FigureKeys<7>::key(byCount))];
    }

    int runLength(int cls, std::uint32_t code) const {
        const RunInfo& lo = m_k.runs[static_cast<std::size_t>(cls)][lowHalf(code)];
        const RunInfo& hi = m_k.runs[static_cast<std::size_t>(cls)][highHalf(code)];
        if (!lo.present && !hi.present) return 0;
        // A run can cross the middle, because the low half's trailing run joins the high half's
        // leading run. A suffix of 2 and a prefix of 3 give 5, unless either half holds a longer
        // run. A class that is present has length at least 1.
        return std::max({1, int(lo.longest), int(hi.longest), lo.suffix + hi.prefix});
    }

    void apply(int stage) {
        const ConstantTables& k = m_k;
        switch (stage) {
        case stVariants:
        case stEquis:
        case stDos: {
            const CountFlags& acc = stage == stVariants ? m_s.VariantsAccepted
                                    : stage == stEquis  ? m_s.EquisAccepted
                                                        : m_s.DosAccepted;
            // Variants counts X and 2, Equis counts only X, and Doses counts only 2, each from the
            // two half tables.
            const bool x = stage != stDos, d = stage != stEquis;
            return filter([&](std::uint32_t code, std::int32_t) {
                const int n = (x ? k.xs[lowHalf(code)] + k.xs[highHalf(code)] : 0) +
                              (d ? k.ds[lowHalf(code)] + k.ds[highHalf(code)] : 0);
                return acc[static_cast<std::size_t>(n)] != 0;
            });
        }
        case stRunOnes:
        case stRunEquis:
        case stRunDos:
        case stRunVariants: {
            const int cls = stage - stRunOnes;
            const CountFlags& acc = cls == 0   ? m_s.RunOnesAccepted
                                    : cls == 1 ? m_s.RunEquisAccepted
                                    : cls == 2 ? m_s.RunDosAccepted
                                               : m_s.RunVariantsAccepted;
            return filter([&](std::uint32_t code, std::int32_t) {
                return acc[static_cast<std::size_t>(runLength(cls, code))] != 0;
            });
        }
        case stInterruptions:
            return filter([&](std::uint32_t code, std::int32_t row) {
                int i;
                if (code & kOdd) { // two different odd characters differ as well
                    const char* s = cells(row);
                    i = 0;
                    for (int p = 1; p < kMatches; ++p)
                        i += s[p] != s[p - 1];
                } else {
                    // Interruptions inside each half come from the tables, and the one across the
                    // halves compares digits 6 and 7.
                    i = k.interruptions[lowHalf(code)] + k.interruptions[highHalf(code)] +
                        (digitAt(code, 6) != digitAt(code, 7));
                }
                return m_s.InterruptionsAccepted[static_cast<std::size_t>(i)] != 0;
            });
        case stSymmetry:
            return filter([&](std::uint32_t code, std::int32_t row) {
                int same = 0;
                if (code & kOdd) {
                    const char* s = cells(row);
                    for (int i = 0; i < m_pairCount; ++i)
                        same += s[m_pairs[static_cast<std::size_t>(i)].first] ==
                                s[m_pairs[static_cast<std::size_t>(i)].second];
                } else {
                    for (int i = 0; i < m_pairCount; ++i)
                        same += digitAt(code, m_pairs[static_cast<std::size_t>(i)].first) ==
                                digitAt(code, m_pairs[static_cast<std::size_t>(i)].second);
                }
                return m_s.SymmetryAccepted[static_cast<std::size_t>(same)] != 0;
            });
        case stFormats:
            return filter([&](std::uint32_t code, std::int32_t) {
                const std::uint32_t lo = lowHalf(code), hi = highHalf(code);
                std::uint64_t packed = k.formatsLow[lo];
                const int a = digitAt(code, 6), b = digitAt(code, 7);
                bool taken = false;
                // Cells 6 and 7 form the pair across the halves, and a 3 in either cell forms no
                // format. An unequal pair is always counted. An equal pair is counted only when
                // lowLastTaken is false for the low half, and taken then chooses which of the two
                // high-half tables is added. Each kind's count lives in 4 bits of packed.
                if (a != 3 && b != 3) {
                    const int kind = kFormatOfPair[static_cast<std::size_t>(a * 3 + b)];
                    if (a != b) {
                        packed += std::uint64_t{1} << (4 * kind);
                    } else if (!k.lowLastTaken[lo]) {
                        packed += std::uint64_t{1} << (4 * kind);
                        taken = true;
                    }
                }
                packed += k.formatsHigh[taken][hi];
                for (int i = 0; i < m_formatRows; ++i) {
                    const int kind = m_formatKinds[static_cast<std::size_t>(i)];
                    const auto count = static_cast<std::size_t>((packed >> (4 * kind)) & 15u);
                    if (!m_s.PairFormatAccepted[static_cast<std::size_t>(kind)][count])
                        return false;
                }
                return true;
            });
        case stGroupA:
        case stGroupB:
        case stGroupC: {
            const auto& b = m_groupBounds;
            return filter([&](std::uint32_t code, std::int32_t) {
                const int packed = m_groupLow[lowHalf(code)] + m_groupHigh[highHalf(code)];
                // The low four bits are the X count and the rest the 2 count, as prepare() packed
                // them.
                const int xs = packed & 15, ds = packed >> 4, v = xs + ds;
                return b[0] <= v && v <= b[1] && b[2] <= xs && xs <= b[3] && b[4] <= ds &&
                       ds <= b[5];
            });
        }
        case stBaseA:
        case stBaseB:
        case stBaseC:
        case stBaseD:
            return filter([&](std::uint32_t code, std::int32_t) {
                const int h = m_hits[0].hits(code);
                return m_bounds.first <= h && h <= m_bounds.second;
            });
        case stValuationA:
        case stValuationB:
        case stValuationC:
            if (m_s.valuations[m_valuationTable].sums) {
                return filter([&](std::uint32_t code, std::int32_t) {
                    // Both half tables hold 64-bit values, so the sum of fourteen 32-bit values
                    // cannot overflow before it is compared with the whole-number bounds.
                    const std::int64_t sum = m_sumLow[lowHalf(code)] + m_sumHigh[highHalf(code)];
                    return m_bounds.first <= sum && sum <= m_bounds.second;
                });
            }
            return filter([&](std::uint32_t code, std::int32_t) {
                // in match order, as the product is defined
                double p = 1.0;
                for (int m = 0; m < kMatches; ++m)
                    p *= m_productTable[static_cast<std::size_t>(m)]
                                       [static_cast<std::size_t>(digitAt(code, m))];
                // A NaN or negative product stops the whole run, rather than refusing one column.
                // A zero product, from a zero value or a digit 3, refuses the column, since its
                // logarithm is not finite.
                if (std::isnan(p) || p < 0) throw RunStop{kProductMessage};
                if (p == 0) return false;
                const double l = std::log(p);
                return m_productBounds.first <= l && l <= m_productBounds.second;
            });
        case stPairFigures:
            return filter([&](std::uint32_t code, std::int32_t) {
                const int figure = pairFigureIndex(code);
                // A shape with no index in kPairFigures is refused.
                return figure >= 0 && m_s.pairFigures[static_cast<std::size_t>(figure)];
            });
        case stTrioFigures:
            return filter([&](std::uint32_t code, std::int32_t) {
                return m_s.trioFigures[static_cast<std::size_t>(trioFigureIndex(code))];
            });
        case stRelated:
            return filter([&](std::uint32_t code, std::int32_t) {
                // Each related column's hit count picks the mask of lists that accept it, and
                // columns past the ones in use take count 15. The four masks form the key into
                // m_pairing.
                unsigned key = 0;
                for (int j = 0; j < 4; ++j) {
                    const int h =
                        j < m_relatedUsed ? m_hits[static_cast<std::size_t>(j)].hits(code) : 15;
                    key |= static_cast<unsigned>(m_listsAccepting[static_cast<std::size_t>(h)])
                           << (4 * j);
                }
                return m_pairing[key] != 0;
            });
        case stDrawing:
            return filter([&](std::uint32_t code, std::int32_t) {
                return m_s.DrawingAccepted[static_cast<std::size_t>(drawingSlot(code))] != 0;
            });
        default:
            return;
        }
    }

    // Describes the survivors; throws RunStop when there are none.
    void analyse(ConditionAnalysis& a) {
        // Resets the analysis, then scans the live rows once, adding each row's description to the
        // counts and widening the ranges.
        a = ConditionAnalysis{};
        // per-survivor values of the active groups, base columns and tables
        struct Valued {
            std::array<std::array<std::uint8_t, 4>, kMatches> ticks{};
            std::array<std::array<double, 4>, kMatches> values{};
            std::array<std::array<std::int64_t, 4>, kMatches> sums{};
            bool product = false;
        };
        std::array<std::array<std::uint8_t, kMatches>, 3> members{};
        for (std::size_t g = 0; g < 3; ++g) {
            const GroupSettings& grp = m_s.groups[g];
            for (auto& mm : a.groups[g])
                mm = MinMax{grp.active(), 14, 0};
            for (std::size_t m = 0; m < kMatches; ++m)
                members[g][m] = grp.boxes[m][0] || grp.boxes[m][1] || grp.boxes[m][2];
        }
        std::array<std::array<std::array<std::uint8_t, 4>, kMatches>, 4> baseTicks{};
        for (std::size_t b = 0; b < 4; ++b) {
            a.baseColumns[b] = MinMax{m_s.baseColumns[b].active(), 14, 0};
            baseTicks[b] = tickTable(m_s.baseColumns[b].boxes);
        }
        // Tables read as the filter reads them: whole numbers added in 64
        // bits, or fractions multiplied in match order.
        std::array<Valued, 3> tables{};
        for (std::size_t t = 0; t < 3; ++t) {
            const ValuationSettings& v = m_s.valuations[t];
            tables[t].product = !v.sums;
            a.valuations[t] = MinMax{v.active(), 0, 0};
            if (!v.active()) continue;
            for (std::size_t m = 0; m < kMatches; ++m)
                for (std::size_t d = 0; d < 3; ++d) {
                    if (v.sums) {
                        const auto value = parseInteger(v.values[m][d]);
                        // A text that does not parse reads as 0 here, in both modes.
                        tables[t].sums[m][d] = value ? *value : 0;
                    } else {
                        const auto value = parseDecimal(v.values[m][d]);
                        tables[t].values[m][d] = value ? *value / 100.0 : 0.0;
                    }
                }
        }
        const auto widen = [](MinMax& mm, double value) {
            mm.minimum = std::min(mm.minimum, value);
            mm.maximum = std::max(mm.maximum, value);
        };
        // A range starts at the first survivor's value: sums may all lie
        // below zero and products above one.
        bool firstValued = true;
        const std::int32_t n = m_store.DevelopedCount;
        for (std::int32_t r = 1; r <= n; ++r) {
            const std::uint32_t code = m_codes[r];
            if (code & kDead) continue;
            ++a.survivors;
            const std::uint32_t lo = lowHalf(code), hi = highHalf(code);
            std::array<std::uint8_t, kMatches> d{};
            for (int m = 0; m < kMatches; ++m)
                d[static_cast<std::size_t>(m)] = static_cast<std::uint8_t>(digitAt(code, m));
            const int xs = m_k.xs[lo] + m_k.xs[hi], ds = m_k.ds[lo] + m_k.ds[hi];
            // The three rows of signCounts are X plus 2, X alone and 2 alone, matching the grid
            // headings V, X and 2.
            ++a.signCounts[0][static_cast<std::size_t>(xs + ds)];
            ++a.signCounts[1][static_cast<std::size_t>(xs)];
            ++a.signCounts[2][static_cast<std::size_t>(ds)];
            for (int cls = 0; cls < 4; ++cls)
                ++a.runs[static_cast<std::size_t>(cls)]
                        [static_cast<std::size_t>(runLength(cls, code))];
            int inter = 0;
            if (code & kOdd) {
                const char* s = cells(r);
                for (int p = 1; p < kMatches; ++p)
                    inter += s[p] != s[p - 1];
            } else {
                inter = m_k.interruptions[lo] + m_k.interruptions[hi] + (d[6] != d[7]);
            }
            ++a.interruptions[static_cast<std::size_t>(inter)];
            // The formats come from formatsOf over the digit array, not from the half tables the
            // filter uses.
            const auto formats = formatsOf(d.data());
            for (std::size_t k = 0; k < kPairFormats; ++k)
                ++a.formats[k][static_cast<std::size_t>(formats[k])];
            if (const int figure = pairFigureIndex(code); figure >= 0)
                ++a.pairFigures[static_cast<std::size_t>(figure)];
            ++a.trioFigures[static_cast<std::size_t>(trioFigureIndex(code))];
            for (std::size_t g = 0; g < 3; ++g) {
                // Only groups active in the settings are measured. X and 2 are counted over the
                // member matches, as in the filter.
                if (!a.groups[g][0].active) continue;
                int gx = 0, gd = 0;
                for (std::size_t m = 0; m < kMatches; ++m) {
                    gx += members[g][m] && d[m] == 1;
                    gd += members[g][m] && d[m] == 2;
                }
                widen(a.groups[g][0], gx + gd);
                widen(a.groups[g][1], gx);
                widen(a.groups[g][2], gd);
            }
            for (std::size_t b = 0; b < 4; ++b) {
                if (!a.baseColumns[b].active) continue;
                int h = 0;
                for (std::size_t m = 0; m < kMatches; ++m)
                    h += baseTicks[b][m][d[m]];
                widen(a.baseColumns[b], h);
            }
            for (std::size_t t = 0; t < 3; ++t) {
                if (!a.valuations[t].active) continue;
                double value;
                if (tables[t].product) {
                    double p = 1.0;
                    for (std::size_t m = 0; m < kMatches; ++m)
                        p *= tables[t].values[m][d[m]];
                    // The logarithm is on the same scale as the product bounds, and a zero factor
                    // gives minus infinity.
                    value = std::log(p);
                } else {
                    std::int64_t sum = 0;
                    for (std::size_t m = 0; m < kMatches; ++m)
                        sum += tables[t].sums[m][d[m]];
                    value = static_cast<double>(sum);
                }
                if (firstValued) {
                    a.valuations[t].minimum = a.valuations[t].maximum = value;
                } else {
                    widen(a.valuations[t], value);
                }
            }
            firstValued = false;
            for (std::size_t m = 0; m < kMatches; ++m)
                if (d[m] < 3) ++a.signsByMatch[m][d[m]];
            ++a.drawings[static_cast<std::size_t>(drawingSlot(code))];
        }
        // Zero survivors stop the run after the scan, so go() reports the message and does not
        // mark the outcome completed.
        if (a.survivors == 0) throw RunStop{kNoSurvivorsMessage};
    }

    ConditionSettings& m_s;
    ColumnStore& m_store;
    RunControl& m_control;
    // The constant tables from constants(), held by reference.
    const ConstantTables& m_k;
    ConditionAnalysis* m_analysis = nullptr;
    std::vector<std::int8_t>* m_eliminatedBy = nullptr;
    // Stays -1 until the first applied stage. filter writes it into the trace for each refusal.
    std::int8_t m_stage = -1;
    std::uint32_t* m_codes = nullptr;

    std::array<std::pair<int, int>, 7> m_pairs{};
    int m_pairCount = 0;
    std::array<int, kPairFormats> m_formatKinds{};
    int m_formatRows = 0;
    std::array<int, 6> m_groupBounds{};
    HalfTable<std::uint8_t> m_groupLow, m_groupHigh;
    std::pair<int, int> m_bounds{};
    // Index 0 serves a base column; indices 0..3 serve the related columns.
    std::array<HitTables, 4> m_hits;
    std::size_t m_valuationTable = 0;
    HalfTable<std::int64_t> m_sumLow, m_sumHigh;
    std::pair<double, double> m_productBounds{};
    std::array<std::array<double, 4>, kMatches> m_productTable{};
    int m_relatedUsed = 0;
    std::array<std::uint8_t, 16> m_listsAccepting{};
    // One byte per 16-bit key: 1 when each list in use can take a different related column whose
    // count it accepts.
    std::vector<std::uint8_t> m_pairing;
};

} // namespace

std::string checkConditions(const ConditionSettings& settings) {
    // The first non-empty refusal among the number fields is returned at once; otherwise the
    // result is that of checkValuations.
    for (const NumberField& field : numberFields(settings))
        if (std::string refused = checkNumberField(field, false); !refused.empty()) return refused;
    return checkValuations(settings);
}

ConditionOutcome runConditions(ConditionSettings& settings, ColumnStore& store, RunControl& control,
                               ConditionAnalysis* analysis) {
    // A fresh Run is built for each call, so tables prepared in one run are never reused.
    return Run(settings, store, control, analysis).go();
}

ConditionOutcome runConditionsTraced(ConditionSettings& settings, ColumnStore& store,
                                     RunControl& control, std::vector<std::int8_t>& eliminatedBy) {
    // Runs without analysis. For each row, eliminatedBy receives the stage that refused it, or -1.
    return Run(settings, store, control, nullptr, &eliminatedBy).go();
}

const char* conditionStageName(int stage) {
    // The names are indexed by stage number, so this list must follow the order of the stage
    // constants, with interruptions after the base columns.
    static constexpr const char* kNames[stStages] = {"Variantes",
                                                     "Equis",
                                                     "Doses",
                                                     "Seguidos de 1",
                                                     "Seguidos de X",
                                                     "Seguidos de 2",
                                                     "Seguidos de variantes",
                                                     "Simetrías",
                                                     "Formatos",
                                                     "Grupo A",
                                                     "Grupo B",
                                                     "Grupo C",
                                                     "Columna base A",
                                                     "Columna base B",
                                                     "Columna base C",
                                                     "Columna base D",
                                                     "Interrupciones",
                                                     "Valoración A",
                                                     "Valoración B",
                                                     "Valoración C",
                                                     "Figuras de pares",
                                                     "Figuras de tríos",
                                                     "Columnas base relacionadas",
                                                     "Dibujos"};
    // Any stage outside 0..stStages-1 gives an empty name.
    return stage >= 0 && stage < stStages ? kNames[stage] : "";
}

} // namespace trivenca
