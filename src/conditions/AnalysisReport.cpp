/*
 * Turns a ConditionAnalysis into text grids for the windows and into plain text lines.
 * analysisGrids fills each grid from the analysis counts, writes an empty cell for a zero and
 * folds the high counts of a row into one last "+n" cell. percentageGrid and largestCount read
 * those grids back, using firstDataColumn to skip row headings. analysisText writes the grids as
 * tab-separated lines with '-' for empty cells, then adds the active ranges, the per-match shares,
 * the drawings and the survivor count.
 */
#include "conditions/AnalysisReport.h"

#include <cmath>
#include <cstdio>

#include "common/Numbers.h"

namespace trivenca {

namespace {

// A zero becomes an empty cell, which percentageGrid and largestCount skip and analysisText prints
// as '-'.
std::string countText(std::int64_t n) {
    return n ? std::to_string(n) : std::string();
}

// Row heading, then counts 0..(lastSingle) and one cell adding the rest.
std::vector<std::string> countRow(const std::string& heading, const std::int64_t* counts, int size,
                                  int lastSingle) {
    std::vector<std::string> row{heading};
    for (int c = 0; c <= lastSingle; ++c)
        row.push_back(countText(counts[c]));
    // The cells past lastSingle are added into one. With size 15 and lastSingle 12, the last cell
    // holds the counts for 13 and 14, so each row has lastSingle + 3 cells, the same count
    // headings(lastSingle) gives.
    std::int64_t rest = 0;
    for (int c = lastSingle + 1; c < size; ++c)
        rest += counts[c];
    row.push_back(countText(rest));
    return row;
}

std::vector<std::string> headings(int lastSingle) {
    std::vector<std::string> row{""};
    for (int c = 0; c <= lastSingle; ++c)
        row.push_back(std::to_string(c));
    // The last heading reads "+12" for lastSingle 12, although its cell holds only counts above
    // 12.
    row.push_back("+" + std::to_string(lastSingle));
    return row;
}

} // namespace

AnalysisGrids analysisGrids(const ConditionAnalysis& a) {
    AnalysisGrids g;
    g.SGG = {headings(12)};
    const char* signRows[3] = {"V", "X", "2"};
    for (std::size_t i = 0; i < 3; ++i)
        g.SGG.push_back(countRow(signRows[i], a.signCounts[i].data(), 15, 12));

    // Interruptions 0 and 1 share the first cell, and 13 and 14 share the last. This grid has no
    // row headings, so its top-left cell is "0-1" and firstDataColumn returns 0 for it.
    std::vector<std::string> interHead{"0-1"},
        interRow{countText(a.interruptions[0] + a.interruptions[1])};
    for (int c = 2; c <= 12; ++c) {
        interHead.push_back(std::to_string(c));
        interRow.push_back(countText(a.interruptions[static_cast<std::size_t>(c)]));
    }
    interHead.push_back("13-14");
    interRow.push_back(countText(a.interruptions[13] + a.interruptions[14]));
    g.SGI = {interHead, interRow};

    g.SGseg = {headings(11)};
    const char* runRows[4] = {"1", "X", "2", "V"};
    for (std::size_t i = 0; i < 4; ++i)
        g.SGseg.push_back(countRow(runRows[i], a.runs[i].data(), 15, 11));

    // kPairFormatNames order: 1X X1 12 X2 21 2X 11 XX 22
    const std::pair<const char*, int> first[] = {
        {"11", 6}, {"1X", 0}, {"12", 2}, {"X1", 1}, {"XX", 7}};
    const std::pair<const char*, int> second[] = {{"X2", 3}, {"21", 4}, {"2X", 5}, {"22", 8}};
    g.SGF1 = {headings(5)};
    for (const auto& [name, k] : first)
        g.SGF1.push_back(countRow(name, a.formats[static_cast<std::size_t>(k)].data(), 8, 5));
    g.SGF2 = {headings(5)};
    for (const auto& [name, k] : second)
        g.SGF2.push_back(countRow(name, a.formats[static_cast<std::size_t>(k)].data(), 8, 5));

    std::vector<std::string> pairHead, pairRow;
    for (std::size_t i = 0; i < 13; ++i) {
        pairHead.push_back(kPairFigures[i]);
        pairRow.push_back(countText(a.pairFigures[i]));
    }
    g.sgPares = {pairHead, pairRow};
    // Pair figures 13 and 14 are not in the grid. Their total is shown only as a label, which is
    // empty when the total is zero.
    const std::int64_t rest = a.pairFigures[13] + a.pairFigures[14];
    g.Label2 = rest ? "Figura 61 y 7 : " + std::to_string(rest) : std::string();

    std::vector<std::string> trioHead, trioRow;
    for (std::size_t i = 0; i < 7; ++i) {
        trioHead.push_back(kTrioFigures[i]);
        trioRow.push_back(countText(a.trioFigures[i]));
    }
    g.SgTrios = {trioHead, trioRow};
    return g;
}

int firstDataColumn(const TextGrid& grid) {
    // grids with row headings have an empty top-left cell
    return !grid.empty() && !grid[0].empty() && grid[0][0].empty() ? 1 : 0;
}

TextGrid percentageGrid(const TextGrid& counts) {
    TextGrid out = counts;
    const int first = firstDataColumn(counts);
    // Row 0 holds the headings and is copied unchanged. Each later row is divided by its own sum,
    // so a row with cells 1 and 3 becomes 25.0 and 75.0.
    for (std::size_t r = 1; r < counts.size(); ++r) {
        double total = 0;
        for (std::size_t c = static_cast<std::size_t>(first); c < counts[r].size(); ++c)
            if (!counts[r][c].empty()) total += std::stod(counts[r][c]);
        for (std::size_t c = static_cast<std::size_t>(first); c < counts[r].size(); ++c)
            if (!counts[r][c].empty())
                out[r][c] = formatDecimal(std::stod(counts[r][c]) * 100 / total, 1);
    }
    return out;
}

std::int64_t largestCount(const TextGrid& grid) {
    std::int64_t most = 0;
    const int first = firstDataColumn(grid);
    // Count cells are read back with stoll, skipping empty cells and headings. The result is 0 for
    // a grid with no counts.
    for (std::size_t r = 1; r < grid.size(); ++r)
        for (std::size_t c = static_cast<std::size_t>(first); c < grid[r].size(); ++c)
            if (!grid[r][c].empty()) most = std::max<std::int64_t>(most, std::stoll(grid[r][c]));
    return most;
}

std::string matchShareText(std::int64_t count, std::int64_t survivors) {
    // Rounds to the nearest whole percent, so 1 of 3 survivors gives 33. With no survivors the
    // share is 0. %2lld pads the number to two characters, and 100 takes three.
    const long long v =
        survivors > 0
            ? std::llround(static_cast<double>(count) * 100 / static_cast<double>(survivors))
            : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2lld", v);
    return buf;
}

std::string minMaxText(const MinMax& range, bool minimum) {
    if (!range.active) return {};
    return formatGeneral(minimum ? range.minimum : range.maximum);
}

std::vector<std::string> analysisText(const ConditionAnalysis& a) {
    std::vector<std::string> out;
    const AnalysisGrids g = analysisGrids(a);
    // Each grid is written as a title line, then one tab-separated line per row with '-' for an
    // empty cell, then a blank line.
    const auto grid = [&](const char* title, const TextGrid& t) {
        out.emplace_back(title);
        for (const auto& row : t) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c)
                line += (c ? "\t" : "") + (row[c].empty() ? std::string("-") : row[c]);
            out.push_back(line);
        }
        out.emplace_back();
    };
    grid("Generales", g.SGG);
    grid("Interrup.", g.SGI);
    grid("Signos Seg.", g.SGseg);
    grid("Formatos", g.SGF1);
    grid("Formatos (2)", g.SGF2);
    grid("Figuras Pares", g.sgPares);
    if (!g.Label2.empty()) out.push_back(g.Label2);
    grid("Figuras Trios", g.SgTrios);
    const char* letters = "ABC";
    const char* what[3] = {"variantes", "equis", "doses"};
    // Ranges are written only for conditions active in the analysis. The letter is the index into
    // "ABC", or into "ABCD" for the base columns.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            if (a.groups[i][k].active)
                out.push_back(std::string("Grupo ") + letters[i] + " " + what[k] + ": " +
                              minMaxText(a.groups[i][k], true) + " - " +
                              minMaxText(a.groups[i][k], false));
    for (std::size_t b = 0; b < 4; ++b)
        if (a.baseColumns[b].active)
            out.push_back(std::string("Ac. CB") + "ABCD"[b] + ": " +
                          minMaxText(a.baseColumns[b], true) + " - " +
                          minMaxText(a.baseColumns[b], false));
    for (std::size_t t = 0; t < 3; ++t)
        if (a.valuations[t].active)
            out.push_back(std::string("Valoración ") + letters[t] + ": " +
                          minMaxText(a.valuations[t], true) + " - " +
                          minMaxText(a.valuations[t], false));
    out.emplace_back();
    out.emplace_back("ANÁLISIS DE LA JORNADA");
    for (std::size_t m = 0; m < kMatches; ++m) {
        // Match numbers below 10 get a leading space so the colons line up. Each match then shows
        // the share of survivors holding digits 0, 1 and 2.
        std::string line = (m < 9 ? " " : "") + std::to_string(m + 1) + ":";
        for (std::size_t s = 0; s < 3; ++s)
            line += " " + matchShareText(a.signsByMatch[m][s], a.survivors);
        out.push_back(line);
    }
    out.emplace_back();
    out.emplace_back("Dibujos");
    // Drawings are stored at x * 15 + y. Only cells with x + y <= 14 are visited, and only nonzero
    // ones are printed, as "x-y: count".
    for (int x = 0; x <= 14; ++x)
        for (int y = 0; x + y <= 14; ++y)
            if (a.drawings[static_cast<std::size_t>(x * 15 + y)])
                out.push_back(std::to_string(x) + "-" + std::to_string(y) + ": " +
                              std::to_string(a.drawings[static_cast<std::size_t>(x * 15 + y)]));
    out.emplace_back();
    out.push_back("Columnas analizadas: " + std::to_string(a.survivors));
    return out;
}

} // namespace trivenca
