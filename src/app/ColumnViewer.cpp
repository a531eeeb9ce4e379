/*
 * Builds the text pages and summaries the column viewers show, working from the row arrays of a
 * ColumnStore or from plain lists of column texts. Both page functions collect up to 32 columns
 * starting at the Paging cursor, move the cursor past the last row they scanned, and lay the
 * columns out with pageLines. The caller holds the Paging between calls and resets it to start
 * over. The counting and summary functions scan rows 1 to DevelopedCount or SurvivorCount,
 * treating 'R' in the status cell as chosen.
 */
#include "app/ColumnViewer.h"

#include <algorithm>

#include "common/ColumnFile.h"

namespace trivenca {

std::vector<std::string> pageLines(const std::vector<const char*>& columns) {
    std::vector<std::string> lines;
    for (int m = 0; m < kMatches; ++m) {
        std::string line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A space opens each group of eight columns; e.g. 10 columns give a line of one space,
            // eight signs, one space and two signs.
            if (i % 8 == 0) line += ' ';
            line += columns[i][m];
        }
        lines.push_back(line);
        if (m == 3 || m == 7 || m == 10) lines.emplace_back(" ");
    }
    return lines;
}

ViewerPage nextDevelopedPage(const ColumnStore& store, Paging& paging) {
    std::vector<const char*> columns;
    std::int32_t r = paging.nextRow;
    // After the 32nd column is taken, ++r still runs before the test fails, so r ends one past the
    // last row read and the next page starts there.
    for (; r <= store.DevelopedCount && static_cast<int>(columns.size()) < kColumnsPerPage; ++r)
        if (store.isLive(r)) columns.push_back(&store.DevelopedList[r][1]);
    paging.nextRow = r;
    paging.nextOrdinal += static_cast<std::int32_t>(columns.size());
    ViewerPage page;
    page.lines = pageLines(columns);
    page.total = store.countLive();
    // With no columns taken, first becomes last + 1, which marks an empty page.
    page.first = paging.nextOrdinal - static_cast<std::int32_t>(columns.size());
    page.last = paging.nextOrdinal - 1;
    return page;
}

ViewerPage nextReducedPage(const std::vector<std::string>& chosen, std::int32_t total,
                           Paging& paging) {
    std::vector<const char*> columns;
    std::int32_t e = paging.nextRow;
    for (; e <= static_cast<std::int32_t>(chosen.size()) &&
           static_cast<int>(columns.size()) < kColumnsPerPage;
         ++e) {
        // e is 1-based, hence the e - 1.
        const std::string& text = chosen[static_cast<std::size_t>(e - 1)];
        // Texts shorter than 14 signs are skipped and take no ordinal.
        if (text.size() >= kMatches) columns.push_back(text.c_str());
    }
    paging.nextRow = e;
    paging.nextOrdinal += static_cast<std::int32_t>(columns.size());
    ViewerPage page;
    page.lines = pageLines(columns);
    page.total = total;
    page.first = paging.nextOrdinal - static_cast<std::int32_t>(columns.size());
    page.last = paging.nextOrdinal - 1;
    return page;
}

std::int32_t chosenCount(const ColumnStore& store) {
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r)
        n += store.ReductionList[r][kStatusCell] == 'R';
    return n;
}

std::int32_t savedChosenCount(const ColumnStore& store, const std::vector<std::string>& listed) {
    // counted from the very lines the save writes, so the two never differ
    const std::string outside = chosenOutsideBytes(store, listed, "");
    // Each '\n' in the bytes ends one column line written from outside the survivors.
    return chosenCount(store) +
           static_cast<std::int32_t>(std::count(outside.begin(), outside.end(), '\n'));
}

SignPercentages reducedSignPercentages(const ColumnStore& store) {
    SignPercentages pct{};
    std::int32_t n = 0;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        const ColumnRow& row = store.ReductionList[r];
        if (row[kStatusCell] != 'R') continue;
        ++n;
        for (int m = 0; m < kMatches; ++m) {
            const char c = row[static_cast<std::size_t>(m + 1)];
            const int s = c == kHome ? 0 : c == kDraw ? 1 : c == kAway ? 2 : -1;
            // Characters other than the three signs are not counted, so a match's three shares can
            // sum to less than 100.
            if (s >= 0) pct[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] += 1;
        }
    }
    for (auto& match : pct)
        for (double& v : match)
            v = n > 0 ? v * 100 / n : 0;
    return pct;
}

BaseForecast forecastFromColumns(const ColumnStore& store) {
    BaseForecast f;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        const ColumnRow& row = store.DevelopedMaster[r];
        for (int m = 0; m < kMatches; ++m) {
            const char c = row[static_cast<std::size_t>(m + 1)];
            // Boxes are only ever set, so each box ends ticked if any row has that sign at the
            // match.
            f.boxes[static_cast<std::size_t>(m)][c == kHome ? 0 : c == kDraw ? 1 : 2] = true;
        }
    }
    return f;
}

std::vector<std::string> chosenSummary(const ColumnStore& store, int stage1, int stage2) {
    std::vector<std::string> lines = {"Columnas seleccionadas:", ""};
    std::vector<std::int32_t> positions;
    for (std::int32_t r = store.SurvivorCount; r >= 1; --r)
        if (store.ReductionList[r][kStatusCell] == 'R')
            positions.push_back(store.SurvivorCount - r + 1);
    const auto mark = [&](std::size_t i) {
        const auto k = static_cast<std::int64_t>(i + 1);
        // E.g. stage1 2 and positions 1, 4, 6 give "1-4***6-".
        return (k == stage1 || k == static_cast<std::int64_t>(stage1) + stage2) ? "***" : "-";
    };
    std::string line;
    for (std::size_t i = 0; i < positions.size(); ++i)
        line += std::to_string(positions[i]) + mark(i);
    lines.push_back(line);
    lines.insert(lines.end(), {"", "Distancias entre ellas:", ""});
    line.clear();
    for (std::size_t i = 0; i < positions.size(); ++i)
        line += std::to_string(positions[i] - (i == 0 ? 1 : positions[i - 1])) + "-";
    lines.push_back(line);
    return lines;
}

std::vector<std::string> onlyColumns(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines)
        out.push_back(l.size() > 8 ? l.substr(8, 15) : std::string());
    return out;
}

} // namespace trivenca
