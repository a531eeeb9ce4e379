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

// Applies keep(signs) to every live row; eliminates the rows it refuses.
template <class Keep> void filterRows(ColumnStore& store, Keep&& keep) {
    ColumnRow* rows = store.DevelopedList.data();
    const std::int32_t n = store.DevelopedCount;
    for (std::int32_t r = 1; r <= n; ++r) {
        char* cells = rows[r].data() + 1;
        if (cells[0] == kEmpty) continue;
        if (!keep(static_cast<const char*>(cells))) cells[0] = kEmpty;
    }
}

int longestRun(const char* s, bool variantsClass, char sign, bool& present) {
    const auto inClass = [&](char c) { return variantsClass ? (c == kDraw || c == kAway) : c == sign; };
    present = false;
    for (int m = 0; m < kMatches; ++m) present = present || inClass(s[m]);
    int current = 1, best = 1;
    for (int p = 1; p < kMatches; ++p) {
        const bool both = variantsClass ? (s[p - 1] != kHome && s[p] != kHome)
                                        : (s[p - 1] == sign && s[p] == sign);
        if (both) {
            best = std::max(best, ++current);
        } else {
            current = 1;
        }
    }
    return best;
}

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

std::array<int, kPairFormats> countFormats(const char* s) {
    std::array<int, kPairFormats> counts{};
    for (int p = 1; p < kMatches; ++p) {
        const int a = digitOf(s[p - 1]), b = digitOf(s[p]);
        if (a < 3 && b < 3 && a != b) ++counts[kFormatOfPair[a * 3 + b]];
    }
    for (int d = 0; d < 3; ++d) {
        int p = 1;
        while (p < kMatches) {
            if (digitOf(s[p - 1]) == d && digitOf(s[p]) == d) {
                ++counts[kFormatOfPair[d * 3 + d]];
                p += 2;
            } else {
                p += 1;
            }
        }
    }
    return counts;
}

class Run {
public:
    Run(ConditionSettings& s, ColumnStore& store, RunControl& control)
        : m_s(s), m_store(store), m_control(control) {}

    ConditionOutcome go() {
        ConditionOutcome out;
        m_store.restore();
        try {
            step(0);
            countFilters();
            runFilters();
            symmetries();
            formats();
            for (int g = 0; g < 3; ++g) group(g);
            for (int b = 0; b < 4; ++b) baseColumn(b);
            if (anySet(m_s.InterruptionsAccepted)) {
                step(20);
                const auto& acc = m_s.InterruptionsAccepted;
                filterRows(m_store, [&](const char* s) {
                    int i = 0;
                    for (int p = 1; p < kMatches; ++p) i += s[p] != s[p - 1];
                    return acc[static_cast<std::size_t>(i)] != 0;
                });
            }
            for (int t = 0; t < 3; ++t) valuation(t, out);
            figures();
            related();
            drawings(out);
        } catch (const RunStop& stop) {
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
    void step(int n) {
        if (m_control.stopRequested()) throw RunStop{"Condicionamiento cancelado."};
        m_control.progress("Condicionando", n / 30.0);
    }

    void countFilters() {
        const bool v = anySet(m_s.VariantsAccepted), x = anySet(m_s.EquisAccepted), d = anySet(m_s.DosAccepted);
        if (!v && !x && !d) return;
        step(1);
        filterRows(m_store, [&](const char* s) {
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += s[m] == kDraw;
                ds += s[m] == kAway;
            }
            return (!v || m_s.VariantsAccepted[static_cast<std::size_t>(xs + ds)]) &&
                   (!x || m_s.EquisAccepted[static_cast<std::size_t>(xs)]) &&
                   (!d || m_s.DosAccepted[static_cast<std::size_t>(ds)]);
        });
    }

    void runFilters() {
        struct Kind {
            const CountFlags* accepted;
            bool variants;
            char sign;
        };
        const Kind kinds[] = {{&m_s.RunOnesAccepted, false, kHome},
                              {&m_s.RunEquisAccepted, false, kDraw},
                              {&m_s.RunDosAccepted, false, kAway},
                              {&m_s.RunVariantsAccepted, true, 'V'}};
        int n = 4;
        for (const Kind& k : kinds) {
            ++n;
            if (!anySet(*k.accepted)) continue;
            step(n);
            filterRows(m_store, [&](const char* s) {
                bool present = false;
                const int run = longestRun(s, k.variants, k.sign, present);
                return (*k.accepted)[static_cast<std::size_t>(present ? run : 0)] != 0;
            });
        }
    }

    void symmetries() {
        bool any = false;
        for (const auto& t : m_s.symmetryMatches) any = any || !t.empty();
        if (!any) return;
        step(9);
        std::array<std::pair<int, int>, 7> pairs{};
        int count = 0;
        for (int p = 0; p < 7; ++p) {
            const std::string& a = m_s.symmetryMatches[static_cast<std::size_t>(2 * p)];
            const std::string& b = m_s.symmetryMatches[static_cast<std::size_t>(2 * p + 1)];
            if (a.empty() || b.empty()) continue;
            pairs[static_cast<std::size_t>(count++)] = {wholeNumber(a) - 1, wholeNumber(b) - 1};
        }
        // Without the first pair the counts are made but nothing is eliminated.
        if (m_s.symmetryMatches[0].empty() || m_s.symmetryMatches[1].empty()) return;
        filterRows(m_store, [&](const char* s) {
            int same = 0;
            for (int i = 0; i < count; ++i) same += s[pairs[static_cast<std::size_t>(i)].first] ==
                                                    s[pairs[static_cast<std::size_t>(i)].second];
            return m_s.SymmetryAccepted[static_cast<std::size_t>(same)] != 0;
        });
    }

    void formats() {
        std::array<bool, kPairFormats> active{};
        bool any = false;
        for (int k = 0; k < kPairFormats; ++k) {
            for (auto f : m_s.PairFormatAccepted[static_cast<std::size_t>(k)]) active[static_cast<std::size_t>(k)] = active[static_cast<std::size_t>(k)] || f;
            any = any || active[static_cast<std::size_t>(k)];
        }
        if (!any) return;
        step(10);
        filterRows(m_store, [&](const char* s) {
            const auto counts = countFormats(s);
            for (int k = 0; k < kPairFormats; ++k) {
                const auto ku = static_cast<std::size_t>(k);
                if (active[ku] && !m_s.PairFormatAccepted[ku][static_cast<std::size_t>(counts[ku])]) return false;
            }
            return true;
        });
    }

    void group(int g) {
        const GroupSettings& grp = m_s.groups[static_cast<std::size_t>(g)];
        if (!grp.active()) return;
        step(11 + g);
        std::array<int, 6> b{};
        for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = wholeNumber(grp.bounds[static_cast<std::size_t>(i)]);
        std::array<int, kMatches> members{};
        int count = 0;
        for (int m = 0; m < kMatches; ++m) {
            const auto& box = grp.boxes[static_cast<std::size_t>(m)];
            if (box[0] || box[1] || box[2]) members[static_cast<std::size_t>(count++)] = m;
        }
        filterRows(m_store, [&](const char* s) {
            int xs = 0, ds = 0;
            for (int i = 0; i < count; ++i) {
                const char c = s[members[static_cast<std::size_t>(i)]];
                xs += c == kDraw;
                ds += c == kAway;
            }
            const int v = xs + ds;
            return b[0] <= v && v <= b[1] && b[2] <= xs && xs <= b[3] && b[4] <= ds && ds <= b[5];
        });
    }

    void baseColumn(int index) {
        const BaseColumnSettings& bc = m_s.baseColumns[static_cast<std::size_t>(index)];
        if (!bc.active()) return;
        step(14 + index);
        const int lo = wholeNumber(bc.minimum), hi = wholeNumber(bc.maximum);
        const auto table = hitTable(bc.boxes);
        filterRows(m_store, [&](const char* s) {
            const int h = hitsOf(table, s);
            return lo <= h && h <= hi;
        });
    }

    using HitTable = std::array<std::array<std::uint8_t, 4>, kMatches>;
    static HitTable hitTable(const SignBoxes& boxes) {
        HitTable t{};
        for (int m = 0; m < kMatches; ++m)
            for (int d = 0; d < 3; ++d) t[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)] = boxes[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)];
        return t;
    }
    static int hitsOf(const HitTable& t, const char* s) {
        int h = 0;
        for (int m = 0; m < kMatches; ++m) h += t[static_cast<std::size_t>(m)][static_cast<std::size_t>(digitOf(s[m]))];
        return h;
    }

    void valuation(int t, ConditionOutcome& out) {
        ValuationSettings& v = m_s.valuations[static_cast<std::size_t>(t)];
        if (!v.active()) return;
        step(20 + t);
        if (v.sums) {
            const int lo = wholeNumber(v.minimum), hi = wholeNumber(v.maximum);
            std::array<std::array<int, 4>, kMatches> table{};
            for (int m = 0; m < kMatches; ++m)
                for (int d = 0; d < 3; ++d)
                    table[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)] =
                        wholeNumber(v.values[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)]);
            filterRows(m_store, [&](const char* s) {
                int sum = 0;
                for (int m = 0; m < kMatches; ++m) sum += table[static_cast<std::size_t>(m)][static_cast<std::size_t>(digitOf(s[m]))];
                return lo <= sum && sum <= hi;
            });
            return;
        }
        for (auto& row : v.values) {
            if (row[0] == "0" && row[1] == "0" && row[2] == "0") {
                row = {"33", "33", "33"};
                out.productSubstituted[static_cast<std::size_t>(t)] = true;
            }
        }
        const double lo = decimalNumber(v.minimum), hi = decimalNumber(v.maximum);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::array<std::array<double, 4>, kMatches> table{};
        for (int m = 0; m < kMatches; ++m) {
            for (int d = 0; d < 3; ++d) {
                const auto value = parseDecimal(v.values[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)]);
                table[static_cast<std::size_t>(m)][static_cast<std::size_t>(d)] = value ? *value / 100.0 : nan;
            }
            table[static_cast<std::size_t>(m)][3] = 0.0;
        }
        filterRows(m_store, [&](const char* s) {
            double p = 1.0;
            for (int m = 0; m < kMatches; ++m) p *= table[static_cast<std::size_t>(m)][static_cast<std::size_t>(digitOf(s[m]))];
            if (std::isnan(p) || p < 0) throw RunStop{kProductMessage};
            if (p == 0) return false;
            const double l = std::log(p);
            return lo <= l && l <= hi;
        });
    }

    void figures() {
        if (m_s.pairFiguresActive) {
            step(24);
            static const std::vector<int> lookup = figureLookup<7>(kPairFigures);
            filterRows(m_store, [&](const char* s) {
                const auto byCount = figureCounts<7, 9>(s, pairKind);
                const int figure = lookup[static_cast<std::size_t>(FigureKeys<7>::key(byCount))];
                return figure >= 0 && m_s.pairFigures[static_cast<std::size_t>(figure)];
            });
        }
        if (m_s.trioFiguresActive) {
            step(25);
            static const std::vector<int> lookup = figureLookup<5>(kTrioFigures);
            filterRows(m_store, [&](const char* s) {
                const auto byCount = figureCounts<5, 27>(s, trioKind);
                const int figure = lookup[static_cast<std::size_t>(FigureKeys<5>::key(byCount))];
                return figure >= 0 && m_s.trioFigures[static_cast<std::size_t>(figure)];
            });
        }
    }

    void related() {
        int used = 0;
        for (int k = 0; k < 4; ++k) {
            bool any = false;
            for (int c = 0; c < 15; ++c) any = any || m_s.RelatedListAccepted[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
            if (any) used = k + 1;
        }
        if (used == 0 || !m_s.relatedActive) return;
        step(26);
        std::array<HitTable, 4> tables{};
        for (int j = 0; j < used; ++j) tables[static_cast<std::size_t>(j)] = hitTable(m_s.relatedColumns[static_cast<std::size_t>(j)]);
        std::array<std::array<int, 4>, 24> orders{};
        std::array<int, 4> perm{0, 1, 2, 3};
        for (auto& o : orders) {
            o = perm;
            std::next_permutation(perm.begin(), perm.end());
        }
        const auto& lists = m_s.RelatedListAccepted;
        filterRows(m_store, [&](const char* s) {
            std::array<int, 4> h{15, 15, 15, 15};
            for (int j = 0; j < used; ++j) h[static_cast<std::size_t>(j)] = hitsOf(tables[static_cast<std::size_t>(j)], s);
            for (const auto& o : orders) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) sum += lists[static_cast<std::size_t>(k)][static_cast<std::size_t>(h[static_cast<std::size_t>(o[static_cast<std::size_t>(k)])])];
                if (sum == used) return true;
            }
            return false;
        });
    }

    void drawings(ConditionOutcome& out) {
        step(27);
        const ColumnRow* rows = m_store.DevelopedList.data();
        for (std::int32_t r = 1; r <= m_store.DevelopedCount; ++r) {
            const char* s = rows[r].data() + 1;
            if (s[0] == kEmpty) continue;
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += s[m] == kDraw;
                ds += s[m] == kAway;
            }
            out.DrawingPresent[static_cast<std::size_t>(xs * 15 + ds)] = 1;
        }
        if (!m_s.drawingActive) return;
        step(28);
        filterRows(m_store, [&](const char* s) {
            int xs = 0, ds = 0;
            for (int m = 0; m < kMatches; ++m) {
                xs += s[m] == kDraw;
                ds += s[m] == kAway;
            }
            return m_s.DrawingAccepted[static_cast<std::size_t>(xs * 15 + ds)] != 0;
        });
    }

    ConditionSettings& m_s;
    ColumnStore& m_store;
    RunControl& m_control;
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

std::array<int, kPairFormats> formatCounts(const Sign* signs) { return countFormats(signs); }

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
