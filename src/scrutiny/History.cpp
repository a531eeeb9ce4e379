/*
 * Loads past winning columns, summarises them and replays a condition set over them.
 * loadWinnerHistory reads the statistics records first and falls back to a text file. Its rows
 * feed rowsInRange for a date window, winnerDistributions and historyReport for the summary, and
 * backtestConditions with backtestReport for the replay. Each WinnerRow gets its sign counts once
 * from winnerRow, and the distributions index by those counts directly.
 */
#include "scrutiny/History.h"

#include <algorithm>

#include "common/ColumnStore.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/ConditionRun.h"
#include "scrutiny/Statistics.h"

namespace trivenca {

namespace fs = std::filesystem;

namespace {

// A column passes only with exactly kMatches characters, each accepted by isSign. A line with
// goals appended therefore fails unless it was cut first.
bool plainColumn(const std::string& column) {
    return column.size() == kMatches && std::all_of(column.begin(), column.end(), isSign);
}

} // namespace

// A column with three kDraw and two kAway signs gets variants 5, draws 3 and twos 2, since every
// sign other than kHome is a variant.
WinnerRow winnerRow(std::optional<Date> date, std::string dateText, std::string column) {
    WinnerRow r;
    r.date = date;
    r.dateText = std::move(dateText);
    r.column = std::move(column);
    for (char c : r.column) {
        r.variants += c != kHome;
        r.draws += c == kDraw;
        r.twos += c == kAway;
    }
    return r;
}

// Deleted records are dropped without counting, while non-plain ones add to skipped. The text file
// is read only when the records gave no rows and skipped none. A file of only bad records
// therefore still names Estadistica.dat as the source. A missing text file, or an error while
// checking for it, leaves source empty.
WinnerHistory loadWinnerHistory(const fs::path& camino) {
    WinnerHistory h;
    for (const HistoryEntry& e :
         statisticsHistory(readStatisticRecords(camino / "Estadistica.dat"))) {
        if (e.deleted()) continue;
        if (!plainColumn(e.column)) {
            ++h.skipped;
            continue;
        }
        h.rows.push_back(winnerRow(e.date, e.dateText, e.column));
    }
    if (!h.rows.empty() || h.skipped > 0) {
        h.source = "Estadistica.dat";
        return h;
    }
    const fs::path txt = camino / "Ganadoras1x2.txt";
    std::error_code ec;
    if (!fs::exists(txt, ec)) return h;
    h.source = "Ganadoras1x2.txt";
    for (const std::string& line : readTextLines(txt)) {
        // Only the first kMatches characters are checked, so trailing text is ignored. A shorter
        // line stays short and fails. Blank lines pass without being counted as skipped.
        const std::string column = line.substr(0, kMatches);
        if (!plainColumn(column)) {
            if (!trimmed(line).empty()) ++h.skipped;
            continue;
        }
        h.rows.push_back(winnerRow(std::nullopt, {}, column));
    }
    return h;
}

bool dateBefore(const Date& a, const Date& b) {
    // Compares year, then month, then day.
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

std::optional<std::string> winnerOn(const WinnerHistory& history, const Date& date) {
    for (const WinnerRow& r : history.rows)
        if (r.date && *r.date == date) return r.column;
    return std::nullopt;
}

// With no bound every row passes. Rows are skipped only when strictly before from or strictly
// after to, so both ends are included. The first test makes sure r.date holds a value before the
// next two read it.
std::vector<WinnerRow> rowsInRange(const std::vector<WinnerRow>& rows,
                                   const std::optional<Date>& from, const std::optional<Date>& to) {
    std::vector<WinnerRow> out;
    for (const WinnerRow& r : rows) {
        if ((from || to) && !r.date) continue;
        if (from && dateBefore(*r.date, *from)) continue;
        if (to && dateBefore(*to, *r.date)) continue;
        out.push_back(r);
    }
    return out;
}

// Counts neighbouring pairs that differ, e.g. "11X2" gives 2.
int signChanges(const std::string& column) {
    int n = 0;
    for (std::size_t m = 1; m < column.size(); ++m)
        n += column[m] != column[m - 1];
    return n;
}

// The run restarts at 1 on each change, so "11X222" gives 3. An empty column gives 0.
int longestRun(const std::string& column) {
    int best = 0, run = 0;
    for (std::size_t m = 0; m < column.size(); ++m) {
        run = m > 0 && column[m] == column[m - 1] ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

// The indexes fit the arrays only for full columns of kMatches signs, which plainColumn guarantees
// for loaded rows. Variants, draws and twos run 0..14, sign changes 0..13 and the longest run
// 1..14.
WinnerDistributions winnerDistributions(const std::vector<WinnerRow>& rows) {
    WinnerDistributions d;
    for (const WinnerRow& r : rows) {
        ++d.columns;
        for (std::size_t m = 0; m < kMatches; ++m)
            ++d.signsByMatch[m][static_cast<std::size_t>(signDigit(r.column[m]))];
        ++d.variants[static_cast<std::size_t>(r.variants)];
        ++d.draws[static_cast<std::size_t>(r.draws)];
        ++d.twos[static_cast<std::size_t>(r.twos)];
        ++d.signChanges[static_cast<std::size_t>(signChanges(r.column))];
        ++d.longestRun[static_cast<std::size_t>(longestRun(r.column))];
    }
    return d;
}

// A missing date shows as "-", and dates are padded to at least 10 characters. share gives a
// one-decimal percent of all columns, or "0" with none. Histograms print only non-zero counts as
// k=n. The longest run starts at 1, since a non-empty column never has a run of 0.
std::vector<std::string> historyReport(const std::vector<WinnerRow>& rows,
                                       const WinnerDistributions& d) {
    std::vector<std::string> out;
    out.push_back("Fecha       Columna         Var  X  2");
    for (const WinnerRow& r : rows) {
        std::string date = r.dateText.empty() ? std::string("-") : r.dateText;
        date.resize(std::max<std::size_t>(date.size(), 10), ' ');
        out.push_back(date + "  " + r.column + "  " + padLeft(std::to_string(r.variants), 3) + " " +
                      padLeft(std::to_string(r.draws), 2) + " " +
                      padLeft(std::to_string(r.twos), 2));
    }
    out.push_back("");
    const auto share = [&](std::int64_t n) {
        return d.columns == 0
                   ? std::string("0")
                   : formatDecimal(100.0 * static_cast<double>(n) / static_cast<double>(d.columns),
                                   1);
    };
    out.push_back("Reparto por partido (% de 1, X, 2):");
    for (std::size_t m = 0; m < kMatches; ++m)
        out.push_back(padLeft(std::to_string(m + 1), 2) + ": " + share(d.signsByMatch[m][0]) +
                      " / " + share(d.signsByMatch[m][1]) + " / " + share(d.signsByMatch[m][2]));
    const auto histogram = [&](const std::string& title, const auto& counts, std::size_t first) {
        std::string line = title + ":";
        for (std::size_t k = first; k < counts.size(); ++k)
            if (counts[k] > 0) line += " " + std::to_string(k) + "=" + std::to_string(counts[k]);
        out.push_back(line);
    };
    histogram("Variantes", d.variants, 0);
    histogram("Equis", d.draws, 0);
    histogram("Doses", d.twos, 0);
    histogram("Cambios de signo", d.signChanges, 0);
    histogram("Serie más larga", d.longestRun, 1);
    out.push_back("columnas: " + std::to_string(d.columns));
    return out;
}

// Each row becomes one store row, with row and match indices starting at 1, copied into both
// DevelopedMaster and DevelopedList. The traced run fills by per store row. Entry 0 is dropped so
// that eliminatedBy[i] lines up with rows[i]. kept counts the entries equal to -1.
Backtest backtestConditions(const std::vector<WinnerRow>& rows, ConditionSettings settings,
                            RunControl& control) {
    Backtest b;
    ColumnStore store;
    const auto n = static_cast<std::int32_t>(rows.size());
    store.prepare(n, 1);
    for (std::int32_t r = 1; r <= n; ++r) {
        std::copy_n(rows[static_cast<std::size_t>(r - 1)].column.data(), kMatches,
                    &store.DevelopedMaster[r][1]);
        std::copy_n(&store.DevelopedMaster[r][1], kMatches, &store.DevelopedList[r][1]);
    }
    std::vector<std::int8_t> by;
    const ConditionOutcome out = runConditionsTraced(settings, store, control, by);
    b.completed = out.completed;
    b.message = out.message;
    b.eliminatedBy.assign(by.begin() + (by.empty() ? 0 : 1), by.end());
    b.kept = static_cast<std::size_t>(
        std::count(b.eliminatedBy.begin(), b.eliminatedBy.end(), std::int8_t{-1}));
    return b;
}

// Lists only as many winners as both vectors cover. After an early stop fewer lines appear, while
// the total still reads "de N" over all rows.
std::vector<std::string> backtestReport(const std::vector<WinnerRow>& rows, const Backtest& b) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size() && i < b.eliminatedBy.size(); ++i) {
        const int stage = b.eliminatedBy[i];
        out.push_back((rows[i].dateText.empty() ? std::string("-") : rows[i].dateText) + "  " +
                      rows[i].column + "  " +
                      (stage < 0 ? std::string("conservada")
                                 : "eliminada por " + std::string(conditionStageName(stage))));
    }
    out.push_back("conservadas: " + std::to_string(b.kept) + " de " + std::to_string(rows.size()));
    return out;
}

} // namespace trivenca
