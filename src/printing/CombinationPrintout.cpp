#include "printing/CombinationPrintout.h"

#include <algorithm>
#include <cstdlib>

#include "common/TextFile.h"
#include "fixture/Fixture.h"

namespace trivenca {

namespace {

constexpr double kLeft = 8.0; // page margins, mm
constexpr double kTop = 10.0;
constexpr double kSummaryPoints = 7.0;
constexpr double kListingPoints = 10.0;
constexpr double kTitlePoints = 12.0;
constexpr double kFrame = 0.2; // thickness of a frame line, mm
constexpr int kColumnsPerStrip = 80;
// A strip holds a line a match and a blank line after matches 4, 8 and 11;
// every strip after the first starts with two lines of asterisks, so the
// reader sees where the next eighty columns begin.
constexpr int kStripLines = kMatches + 3;
constexpr int kStripMarkLines = 2;
// The rows a per-match column takes: the matches with the fixture's blank
// lines after matches 4, 8 and 11, so each sign sits beside its match.
constexpr int kMatchRows = kMatches + 3;
// The columns a base column takes beside the fixture: its signs, its frame
// and its range "9-14 aciertos".
constexpr int kBaseColumnWidth = 15;

int summaryColumns() {
    return static_cast<int>((kA4Width - 2 * kLeft) / monoAdvance(kSummaryPoints));
}

int listingRows() {
    return static_cast<int>((kA4Height - 2 * kTop) / lineHeight(kListingPoints));
}

const char* const kTableLetters[] = {"A", "B", "C"};

// A block of the summary: texts and frames placed on character cells of the
// summary's font, relative to the block's own corner.
struct Block {
    struct Text {
        int col, row;
        std::vector<std::string> lines;
        double points = kSummaryPoints;
        ReportFont font = ReportFont::Mono;
        bool bold = false;
    };
    struct Frame {
        int col, row, width, height;
    };
    std::vector<Text> texts;
    std::vector<Frame> frames;
    int width = 0;
    int height = 0;
    bool fullRow = false;
    // Plain lines that may go on over a page break.
    bool splittable = false;

    void add(int col, int row, std::vector<std::string> lines, bool bold = false) {
        int w = 0;
        for (const auto& l : lines)
            w = std::max(w, static_cast<int>(utf8Length(l)));
        width = std::max(width, col + w);
        height = std::max(height, row + static_cast<int>(lines.size()));
        texts.push_back({col, row, std::move(lines), kSummaryPoints, ReportFont::Mono, bold});
    }
    void add(int col, int row, const std::string& line, bool bold = false) {
        add(col, row, std::vector<std::string>{line}, bold);
    }
    // A frame around an area of cells, drawn through the middle of the cells
    // around it: the row above and below and the column either side are
    // left empty, so no letter touches the frame.
    void frame(int col, int row, int w, int h) {
        frames.push_back({col, row, w, h});
        width = std::max(width, col + w + 1);
        height = std::max(height, row + h + 1);
    }
    bool empty() const {
        for (const auto& t : texts)
            for (const auto& l : t.lines)
                if (l.find_first_not_of(' ') != std::string::npos) return false;
        return true;
    }
};

bool anyBox(const SignBoxes& boxes) {
    for (const auto& m : boxes)
        if (m[0] || m[1] || m[2]) return true;
    return false;
}

std::string padTo(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string matchPrefix(int match, std::size_t width) {
    return padTo("Partido " + std::to_string(match) + ":", width);
}

// One space after a value above 9, two otherwise, so the columns of a
// valuation table line up.
std::string valueSpacing(const std::string& value) {
    std::string t = value;
    std::replace(t.begin(), t.end(), ',', '.');
    return std::strtod(t.c_str(), nullptr) > 9 ? " " : "  ";
}

std::string percentField(const std::string& p) {
    return (p.size() <= 3 ? "  " : p.size() == 4 ? " " : "") + p;
}

// "0,00" (or "0.00" with a point as the separator).
bool zeroShare(const std::string& p) {
    return p.find_first_not_of("0,.") == std::string::npos;
}

std::string rangeText(const ReductionFigures::Range& r) {
    return r.minimum + "   " + r.maximum;
}

// Lists with their captions ("V:" and the list), one row each; a row whose
// list is empty is left out, caption and all.
void addLists(Block& block, int row,
              const std::vector<std::pair<std::string, std::string>>& lists) {
    for (const auto& [caption, list] : lists) {
        if (list.empty()) continue;
        block.add(0, row, caption);
        block.add(4, row, list);
        ++row;
    }
}

Block headed(const std::string& heading) {
    Block b;
    b.add(0, 0, heading, true);
    return b;
}

// Byte offsets of the code points of a UTF-8 text, and its size last.
std::vector<std::size_t> codePointStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// A line cut into lines of at most `width` characters, at the last space
// that fits; a word longer than the width is cut where it reaches it. Only
// the spaces where a line breaks are left out.
std::vector<std::string> wrapLine(const std::string& line, int width) {
    std::vector<std::string> out;
    std::string rest = line;
    const auto w = static_cast<std::size_t>(std::max(1, width));
    while (utf8Length(rest) > w) {
        const auto starts = codePointStarts(rest);
        // the last space among the first width + 1 characters
        std::size_t cut = 0;
        for (std::size_t k = w; k > 0; --k)
            if (rest[starts[k]] == ' ') {
                cut = k;
                break;
            }
        std::size_t next = 0;
        if (cut > 0) {
            std::size_t end = cut;
            while (end > 0 && rest[starts[end - 1]] == ' ')
                --end;
            if (end == 0) {
                // only spaces before the break: keep them, break the word
                cut = w;
                next = w;
            } else {
                next = cut;
                while (next < starts.size() - 1 && rest[starts[next]] == ' ')
                    ++next;
                cut = end;
            }
        } else {
            cut = w;
            next = w;
        }
        out.push_back(rest.substr(0, starts[cut]));
        rest = rest.substr(starts[next]);
    }
    out.push_back(rest);
    return out;
}

std::vector<std::string> wrapLines(const std::vector<std::string>& lines, int width) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        for (auto& piece : wrapLine(l, width))
            out.push_back(std::move(piece));
    return out;
}

Block titleBlock(const PrintoutInput& in) {
    Block b;
    b.fullRow = true;
    if (in.title.empty()) return b;
    // The title is monospaced too, so its wrap follows the font it is
    // printed in.
    const int width = static_cast<int>((kA4Width - 2 * kLeft) / monoAdvance(kTitlePoints));
    const auto lines = wrapLine(in.title, width);
    b.texts.push_back({0, 0, lines, kTitlePoints, ReportFont::Mono, true});
    for (const auto& l : lines)
        b.width = std::max(b.width, static_cast<int>(static_cast<double>(utf8Length(l)) *
                                                         monoAdvance(kTitlePoints) /
                                                         monoAdvance(kSummaryPoints) +
                                                     0.999));
    const double rows =
        static_cast<double>(lines.size()) * lineHeight(kTitlePoints) / lineHeight(kSummaryPoints);
    b.height = static_cast<int>(rows + 0.999) + 1;
    return b;
}

// The base column boxes of a match in the rows of the fixture: a line for
// each of its 17 lines, the match's pattern on its match's line.
std::vector<std::string> matchRowLines(const SignBoxes& boxes, bool forecast) {
    std::vector<std::string> lines(kMatchRows);
    for (int m = 1; m <= kMatches; ++m) {
        const auto& box = boxes[static_cast<std::size_t>(m - 1)];
        lines[static_cast<std::size_t>(fixtureMemoLine(m))] =
            forecast ? forecastPattern(box) : signPattern(box);
    }
    return lines;
}

// The fixture with the base forecast and the four base columns beside it,
// every sign on its match's row.
Block matchesBlock(const PrintoutInput& in) {
    const ConditionSettings& c = in.conditions;
    bool anyBase = false;
    for (const auto& base : c.baseColumns)
        anyBase = anyBase || anyBox(base.boxes);
    // Headings of the base columns, then an empty row for the frames' tops.
    const int top = anyBase ? 3 : 1;
    int bases = 0;
    for (const auto& base : c.baseColumns)
        bases += anyBox(base.boxes) ? 1 : 0;
    // A name is cut only where it would push the signs off the paper, far
    // beyond any team's name.
    const auto nameRoom = static_cast<std::size_t>(summaryColumns() - 7 - kBaseColumnWidth * bases);
    Block b;
    std::vector<std::string> fixture;
    for (std::size_t i = 0; i < 21; ++i)
        fixture.push_back(
            utf8Left(i < in.fixture.size() ? in.fixture[i] : std::string(), nameRoom));
    b.add(0, top, fixture);
    // a blank cell between the names and the frame, so the frame is clear
    // of the longest name by more than a letter's width
    int col = b.width + 2;
    b.add(col, top, matchRowLines(in.forecast, true));
    b.frame(col, top, 3, kMatchRows);
    col += 5;
    for (std::size_t i = 0; i < 4; ++i) {
        const BaseColumnSettings& base = c.baseColumns[i];
        if (!anyBox(base.boxes)) continue;
        const std::string name = std::string("CB") + static_cast<char>('A' + i);
        const std::string range = base.minimum + "-" + base.maximum + " aciertos";
        b.add(col, 0, name, true);
        b.add(col, 1, name + ":");
        b.add(col + 1, top, matchRowLines(base.boxes, false));
        b.frame(col + 1, top, 3, kMatchRows);
        b.add(col, top + kMatchRows + 1, range);
        col += std::max(kBaseColumnWidth, static_cast<int>(utf8Length(range)) + 2);
    }
    return b;
}

Block relatedBlock(const PrintoutInput& in) {
    const ConditionSettings& c = in.conditions;
    Block b;
    bool any = false;
    for (const auto& r : c.relatedColumns)
        any = any || anyBox(r);
    // Signs without the names of their matches would say nothing: the
    // names come with any related column.
    if (!any) return b;
    b.add(0, 0, "* COL.RELACIONADAS", true);
    const MatchNames names = namesFromFixtureMemo(in.fixture);
    std::vector<std::string> nameRows(kMatchRows);
    int width = 23;
    for (int m = 1; m <= kMatches; ++m) {
        // cut only where the four columns would leave the paper
        const std::string n = utf8Left(names[static_cast<std::size_t>(m - 1)],
                                       static_cast<std::size_t>(summaryColumns() - 22));
        nameRows[static_cast<std::size_t>(fixtureMemoLine(m))] = n;
        width = std::max(width, static_cast<int>(utf8Length(n)));
    }
    constexpr int top = 2; // a row for the frames' tops
    b.add(0, top, nameRows);
    int row = top + kMatchRows + 1;
    for (std::size_t r = 0; r < 4; ++r) {
        if (!anyBox(c.relatedColumns[r])) continue;
        const int col = width + 2 + static_cast<int>(r) * 5;
        b.add(col, top, matchRowLines(c.relatedColumns[r], false));
        b.frame(col, top, 3, kMatchRows);
        b.add(0, row++,
              std::string(1, static_cast<char>('A' + r)) +
                  " Aciertos: " + numberList(c.RelatedListAccepted[r].data(), 15));
    }
    return b;
}

Block groupsBlock(const PrintoutInput& in) {
    Block b;
    bool anyHeading = false;
    int col = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        bool heading = false;
        const auto lines = groupLines(in.conditions.groups[g], heading);
        if (lines.empty()) continue;
        if (heading) {
            b.add(col, 1, std::string("GR") + static_cast<char>('A' + g), true);
            anyHeading = true;
        }
        b.add(col, 2, lines);
        col += 17;
    }
    if (anyHeading) b.add(0, 0, "* GRUPOS:", true);
    return b;
}

Block listBlock(const std::string& heading,
                const std::vector<std::pair<std::string, std::string>>& lists) {
    Block b;
    bool any = false;
    for (const auto& l : lists)
        any = any || !l.second.empty();
    if (!any) return b;
    b = headed(heading);
    addLists(b, 1, lists);
    return b;
}

std::string list15(const CountFlags& flags) {
    return numberList(flags.data(), flags.size());
}

Block drawingsBlock(const PrintoutInput& in) {
    const auto lines = drawingLines(in.conditions.DrawingAccepted, in.drawingPresent);
    if (lines.empty()) return {};
    Block b = headed("* DIBUJOS:");
    b.add(0, 1, lines);
    return b;
}

Block symmetryBlock(const PrintoutInput& in) {
    const ConditionSettings& c = in.conditions;
    const std::string list = numberList(c.SymmetryAccepted.data(), c.SymmetryAccepted.size());
    bool anyPair = false;
    for (const auto& m : c.symmetryMatches)
        anyPair = anyPair || !m.empty();
    if (list.empty() && !anyPair) return {};
    Block b = headed("* SIMETRIAS:");
    if (!list.empty()) b.add(0, 1, list);
    std::vector<std::string> pairs;
    for (std::size_t p = 0; p < 7; ++p) {
        const std::string& a = c.symmetryMatches[2 * p];
        const std::string& z = c.symmetryMatches[2 * p + 1];
        pairs.push_back(a + (!a.empty() && !z.empty() ? "-" : "") + z);
    }
    b.add(0, 2, pairs);
    return b;
}

// Only a table whose range is not its mode's default filters columns; the
// values of the others would only crowd the page.
Block valuationBlock(const PrintoutInput& in) {
    Block b;
    int col = 0;
    for (int t = 0; t < 3; ++t) {
        const ValuationSettings& table = in.conditions.valuations[static_cast<std::size_t>(t)];
        const auto range = valuationRange(table, t);
        if (range[0].empty()) continue;
        const auto lines = valuationLines(table);
        const int start = b.width > 0 ? col : 0;
        b.add(start, 1, std::string("Tabla ") + kTableLetters[t], true);
        b.add(start, 2, lines);
        const int rangeRow = 2 + static_cast<int>(lines.size());
        b.add(start, rangeRow, range[0]);
        b.add(start + 9, rangeRow, range[1]);
        col = b.width + 3;
    }
    if (!b.texts.empty()) b.add(0, 0, "* VALORACIÓN:", true);
    return b;
}

Block figuresBlock(const PrintoutInput& in) {
    const ConditionSettings& c = in.conditions;
    if (!c.pairFiguresActive && !c.trioFiguresActive) return {};
    Block b = headed("* FIGURAS:");
    int col = 0;
    if (c.pairFiguresActive) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < kPairFigures.size(); ++i)
            if (c.pairFigures[i]) lines.push_back(kPairFigures[i]);
        b.add(col, 1, "Pares");
        b.add(col, 2, lines);
        col += 9;
    }
    if (c.trioFiguresActive) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < kTrioFigures.size(); ++i)
            if (c.trioFigures[i]) lines.push_back(kTrioFigures[i]);
        b.add(col, 1, "Trios");
        b.add(col, 2, lines);
    }
    return b;
}

Block linesBlock(const std::vector<std::string>& lines) {
    Block b;
    b.add(0, 0, wrapLines(lines, summaryColumns()));
    b.splittable = true;
    return b;
}

// Lays blocks left to right in rows, in reading order, moving each block
// into the room an empty one leaves; a block that does not fit the width
// starts a new row, one that does not fit the height a new page, and plain
// lines that do not fit go on over the page break.
std::vector<ReportPage> flow(const std::vector<Block>& blocks) {
    const double cw = monoAdvance(kSummaryPoints);
    const double lh = lineHeight(kSummaryPoints);
    const int columns = summaryColumns();
    const int rows = static_cast<int>((kA4Height - 2 * kTop) / lh);
    std::vector<ReportPage> pages(1);
    int x = 0, y = 0, rowHeight = 0;
    const auto newRow = [&] {
        x = 0;
        y += rowHeight + 1;
        rowHeight = 0;
    };
    const auto place = [&](const Block& b) {
        ReportPage& page = pages.back();
        for (const auto& t : b.texts)
            page.texts.push_back({kLeft + (x + t.col) * cw, kTop + (y + t.row) * lh, t.lines,
                                  t.points, t.font, t.bold});
        for (const auto& f : b.frames) {
            // through the middle of the empty cells around the framed ones
            const double x0 = kLeft + (x + f.col - 0.5) * cw - kFrame / 2;
            const double y0 = kTop + (y + f.row - 0.5) * lh - kFrame / 2;
            const double w = (f.width + 1) * cw + kFrame;
            const double h = (f.height + 1) * lh + kFrame;
            page.boxes.push_back({x0, y0, w, kFrame});
            page.boxes.push_back({x0, y0 + h - kFrame, w, kFrame});
            page.boxes.push_back({x0, y0, kFrame, h});
            page.boxes.push_back({x0 + w - kFrame, y0, kFrame, h});
        }
        rowHeight = std::max(rowHeight, b.height);
        if (b.fullRow)
            newRow();
        else
            x += b.width + 3;
    };
    for (const Block& block : blocks) {
        if (block.empty()) continue;
        if (x > 0 && (block.fullRow || x + block.width > columns)) newRow();
        if (block.splittable && y + block.height > rows) {
            // as many lines as the page holds, the rest on the next pages
            if (x > 0) newRow();
            const std::vector<std::string>& lines = block.texts.front().lines;
            std::size_t from = 0;
            while (from < lines.size()) {
                if (y >= rows) {
                    pages.emplace_back();
                    x = y = rowHeight = 0;
                }
                const std::size_t count =
                    std::min(lines.size() - from, static_cast<std::size_t>(rows - y));
                Block part;
                part.add(0, 0,
                         std::vector<std::string>(lines.begin() + static_cast<long>(from),
                                                  lines.begin() + static_cast<long>(from + count)));
                part.fullRow = true;
                place(part);
                from += count;
            }
            continue;
        }
        if (y > 0 && y + block.height > rows) {
            pages.emplace_back();
            x = y = rowHeight = 0;
        }
        place(block);
    }
    return pages;
}

} // namespace

std::string signPattern(const std::array<bool, 3>& boxes) {
    if (!boxes[0] && !boxes[1] && !boxes[2]) return {};
    return std::string{boxes[0] ? '1' : ' ', boxes[1] ? 'X' : ' ', boxes[2] ? '2' : ' '};
}

std::string forecastPattern(const std::array<bool, 3>& boxes) {
    return signPattern(boxes);
}

std::string numberList(const std::uint8_t* flags, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        if (!flags[i]) continue;
        if (!s.empty()) s += ',';
        s += std::to_string(i);
    }
    return s;
}

std::vector<std::string> groupLines(const GroupSettings& group, bool& headed) {
    std::vector<std::string> lines;
    headed = false;
    for (int m = 0; m < kMatches; ++m) {
        const std::string p = forecastPattern(group.boxes[static_cast<std::size_t>(m)]);
        if (!p.empty()) lines.push_back(matchPrefix(m + 1, 12) + p);
    }
    if (lines.empty()) return lines;
    static const char* const kCaptions[] = {"V:", "X:", "2:"};
    std::vector<std::string> ranges;
    for (std::size_t r = 0; r < 3; ++r) {
        const std::string& lo = group.bounds[2 * r];
        const std::string& hi = group.bounds[2 * r + 1];
        if (lo != "0" || hi != "14") ranges.push_back(kCaptions[r] + lo + "-" + hi);
    }
    if (ranges.empty()) return lines;
    headed = true;
    lines.push_back("------");
    lines.insert(lines.end(), ranges.begin(), ranges.end());
    return lines;
}

std::vector<std::string> drawingLines(const std::array<std::uint8_t, kDrawingSlots>& accepted,
                                      const std::array<std::uint8_t, kDrawingSlots>& present) {
    const auto slot = [](int a, int b) { return static_cast<std::size_t>(a * 15 + b); };
    const auto selected = [&](int a, int b) {
        return a >= 0 && b >= 0 && a <= 14 && b <= 14 && accepted[slot(a, b)] != 0;
    };
    std::vector<std::string> lines;
    std::string line = "14: ";
    int entries = 0;
    bool any14 = false;
    const auto entry = [&](int a, int b) {
        line += std::to_string(a) + "+" + std::to_string(b);
        const int wide = (a > 9) + (b > 9);
        line += wide == 2 ? "" : wide == 1 ? " " : "  ";
        if (++entries % 4 == 0) {
            lines.push_back(line);
            line = "    ";
        }
    };
    for (int a = 0; a <= 14; ++a)
        for (int b = 0; b <= 14; ++b)
            if (accepted[slot(a, b)] && present[slot(a, b)]) {
                entry(a, b);
                any14 = true;
            }
    if (!any14) return {};
    line += "13: ";
    for (int a = 1; a <= 14; ++a)
        for (int b = 1; b <= 14; ++b)
            if (present[slot(a, b)] && !accepted[slot(a, b)] &&
                (selected(a, b - 1) || selected(a, b + 1) || selected(a - 1, b) ||
                 selected(a - 1, b + 1) || selected(a + 1, b - 1) || selected(a + 1, b)))
                entry(a, b);
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    return lines;
}

std::vector<std::string> valuationLines(const ValuationSettings& table) {
    std::vector<std::string> lines;
    for (int m = 0; m < kMatches; ++m) {
        const auto& v = table.values[static_cast<std::size_t>(m)];
        if (v[0] == "0" && v[1] == "0" && v[2] == "0") continue;
        lines.push_back(matchPrefix(m + 1, 13) + v[0] + valueSpacing(v[0]) + v[1] +
                        valueSpacing(v[1]) + v[2]);
    }
    return lines;
}

std::array<std::string, 2> valuationRange(const ValuationSettings& table, int which) {
    const std::string letter = kTableLetters[which];
    if (table.sums) {
        if (table.minimum == "0" && table.maximum == "3000") return {};
        return {"SUMAS " + letter + ":", table.minimum + " -> " + table.maximum};
    }
    if (table.minimum == "-3000" && table.maximum == "0") return {};
    return {"PROD. " + letter + ":", table.minimum + (which == 2 ? " - " : " -> ") + table.maximum};
}

ReductionFigures reductionFigures(const PrizeEvaluation& e) {
    const ReductionPercentages p = reductionPercentages(e);
    ReductionFigures f;
    f.percent14 = p.p14;
    f.percent13 = p.p13;
    f.percent12 = p.p12;
    f.percent11 = p.p11;
    f.percent10 = p.p10;
    const auto range = [&](int best, int hits) {
        const auto& r = e.ranges[static_cast<std::size_t>(best)][static_cast<std::size_t>(hits)];
        if (r[0] > r[1]) return ReductionFigures::Range{"0", "0"};
        return ReductionFigures::Range{std::to_string(r[0]), std::to_string(r[1])};
    };
    f.hits13 = range(0, 0);
    f.hits12of13 = range(0, 1);
    f.hits11of13 = range(0, 2);
    f.hits10of13 = range(0, 3);
    f.hits12 = range(1, 1);
    f.hits11of12 = range(1, 2);
    f.hits10of12 = range(1, 3);
    f.hits11 = range(2, 2);
    f.hits10of11 = range(2, 3);
    f.hits10 = range(3, 3);
    return f;
}

std::vector<std::string> reductionSummaryLines(const ReductionFigures& f) {
    std::vector<std::string> lines = {" %     Ac.  Col.", "----------------"};
    lines.push_back(percentField(f.percent14) + "  14    1");
    lines.push_back(percentField(f.percent13) + "  13  " + rangeText(f.hits13));
    lines.push_back("       12  " + rangeText(f.hits12of13));
    lines.push_back("       11  " + rangeText(f.hits11of13));
    lines.push_back("       10  " + rangeText(f.hits10of13));
    if (!zeroShare(f.percent12)) {
        lines.push_back(percentField(f.percent12) + "  12  " + rangeText(f.hits12));
        lines.push_back("       11  " + rangeText(f.hits11of12));
        lines.push_back("       10  " + rangeText(f.hits10of12));
    }
    if (!zeroShare(f.percent11)) {
        lines.push_back(percentField(f.percent11) + "  11  " + rangeText(f.hits11));
        lines.push_back("       10  " + rangeText(f.hits10of11));
    }
    if (!zeroShare(f.percent10))
        lines.push_back(percentField(f.percent10) + "  10  " + rangeText(f.hits10));
    return lines;
}

std::vector<std::string> signPercentageLines(const SignPercentages& pct,
                                             const std::vector<std::string>& fixture) {
    std::vector<std::string> lines = {"Porcentajes jugados a cada signo.",
                                      "---------------------------------"};
    for (auto& l : percentageLines(pct, fixture))
        lines.push_back(std::move(l));
    return lines;
}

std::vector<std::string> columnBlockLines(const std::vector<std::string>& columns) {
    std::vector<std::string> lines;
    for (int m = 0; m < kMatches; ++m) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c % 8 == 0) line += ' ';
            const std::string& col = columns[c];
            line +=
                static_cast<std::size_t>(m) < col.size() ? col[static_cast<std::size_t>(m)] : ' ';
        }
        lines.push_back(line);
        if (m == 3 || m == 7 || m == 10) lines.emplace_back(" ");
    }
    return lines;
}

std::vector<std::string> listingStrips(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    const auto strip = [&](std::size_t from, std::size_t length) {
        for (const auto& line : lines) {
            std::string s;
            for (std::size_t i = from; i < line.size() && i < from + length; ++i) {
                const char c = line[i];
                if (c != ' ' && c != '1' && c != 'X' && c != '2') break;
                s += c;
            }
            out.push_back(s);
        }
    };
    if (lines.empty()) return out;
    const std::string stars(76, '*');
    strip(0, 90);
    if (lines[0].size() > 91) {
        out.push_back(stars);
        out.push_back(stars);
        strip(90, 90);
    }
    if (lines[0].size() > 181) {
        out.push_back(stars);
        out.push_back(stars);
        strip(180, 89);
    }
    return out;
}

std::vector<ReportPage> combinationPages(const PrintoutInput& in) {
    const ConditionSettings& c = in.conditions;
    std::vector<Block> blocks;
    blocks.push_back(titleBlock(in));
    blocks.push_back(matchesBlock(in));
    blocks.push_back(relatedBlock(in));
    blocks.push_back(groupsBlock(in));
    blocks.push_back(listBlock("* GENERAL:", {{"V:", list15(c.VariantsAccepted)},
                                              {"X:", list15(c.EquisAccepted)},
                                              {"2:", list15(c.DosAccepted)}}));
    blocks.push_back(listBlock("* INTERRUPCIONES:", {{"", list15(c.InterruptionsAccepted)}}));
    blocks.push_back(listBlock("* SIG. SEGUIDOS:", {{"1:", list15(c.RunOnesAccepted)},
                                                    {"X:", list15(c.RunEquisAccepted)},
                                                    {"2:", list15(c.RunDosAccepted)},
                                                    {"V:", list15(c.RunVariantsAccepted)}}));
    std::vector<std::pair<std::string, std::string>> formats;
    for (int f = 0; f < kPairFormats; ++f)
        formats.emplace_back(std::string(kPairFormatNames[static_cast<std::size_t>(f)]) + ":",
                             numberList(c.PairFormatAccepted[static_cast<std::size_t>(f)].data(),
                                        c.PairFormatAccepted[0].size()));
    blocks.push_back(listBlock("* FORMATOS", formats));
    blocks.push_back(drawingsBlock(in));
    blocks.push_back(symmetryBlock(in));
    blocks.push_back(valuationBlock(in));
    blocks.push_back(figuresBlock(in));
    const bool withReduction = in.reduced && !in.columns.empty();
    if (withReduction && in.reduction)
        blocks.push_back(linesBlock(reductionSummaryLines(*in.reduction)));
    // The comment is prose: a row of its own, below what it comments on.
    blocks.push_back(linesBlock(in.comment));
    blocks.back().fullRow = true;
    if (withReduction)
        blocks.push_back(linesBlock(signPercentageLines(in.percentages, in.fixture)));
    std::vector<ReportPage> pages = flow(blocks);

    if (!in.listing) return pages;
    // The listing: strips of 80 columns, whole strips a page.
    const double lh = lineHeight(kListingPoints);
    const int rows = listingRows();
    int row = rows;
    const std::string stars(76, '*');
    for (std::size_t first = 0; first < in.columns.size(); first += kColumnsPerStrip) {
        const std::size_t last = std::min(in.columns.size(), first + kColumnsPerStrip);
        const std::vector<std::string> chunk(in.columns.begin() + static_cast<long>(first),
                                             in.columns.begin() + static_cast<long>(last));
        std::vector<std::string> lines;
        if (first > 0) lines.assign(kStripMarkLines, stars);
        for (auto& l : listingStrips(columnBlockLines(chunk)))
            lines.push_back(std::move(l));
        if (row + static_cast<int>(lines.size()) > rows) {
            pages.emplace_back();
            row = 0;
        }
        pages.back().texts.push_back(
            {kLeft, kTop + row * lh, lines, kListingPoints, ReportFont::Mono, false});
        row += static_cast<int>(lines.size());
    }
    return pages;
}

std::size_t listingPageCount(std::size_t columns) {
    const std::size_t strips = (columns + kColumnsPerStrip - 1) / kColumnsPerStrip;
    const auto perPage = static_cast<std::size_t>(listingRows() / (kStripMarkLines + kStripLines));
    return (strips + perPage - 1) / perPage;
}

} // namespace trivenca
