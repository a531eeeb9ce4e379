/*
 * Turns valuation text into rows of value texts, and refuses a file that holds a number too large.
 * valuationLayout gives the number of values on each line. valuationFields cuts one line into that
 * many values, and parseValuationLines applies it line by line. readValuationFile reads the file
 * through readTextLines, parses it, then scans the values in line and field order and throws
 * ValuationRangeError at the first one out of range. valuationRangeMessage builds the refusal text
 * that other callers share.
 */
#include "common/ValuationFile.h"

#include <cmath>

#include "common/Numbers.h"
#include "common/TextFile.h"

namespace trivenca {

// Only 16 and 18 change the default. For 16, indices 0..13 keep three values and indices 14 and 15
// get four; any other count, 14 and 15 included, gives three values on every line.
std::vector<int> valuationLayout(int lineCount) {
    std::vector<int> layout(static_cast<std::size_t>(lineCount), 3);
    if (lineCount == 16 || lineCount == 18) {
        for (int i = 14; i < lineCount; ++i)
            layout[static_cast<std::size_t>(i)] = 4;
    }
    return layout;
}

std::vector<std::string> valuationFields(std::string_view line, int fields) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(fields));
    std::size_t cursor = 0;
    for (int f = 0; f < fields; ++f) {
        // Exactly one character is skipped after each value, whatever it is. For "5\t\t7" with
        // three fields the values are "5", "0" (the empty text between the tabs) and "7". Once the
        // cursor passes the end, every remaining field is empty and reads "0".
        if (f > 0) ++cursor; // over the separator
        std::string value;
        while (cursor < line.size() && line[cursor] != '\t' && line[cursor] != ' ' &&
               line[cursor] != ';') {
            value += line[cursor++];
        }
        out.push_back(value.empty() ? "0" : value);
    }
    return out;
}

ValuationRows parseValuationLines(const std::vector<std::string>& lines,
                                  const std::vector<int>& layout) {
    ValuationRows rows;
    rows.reserve(layout.size());
    // The number of rows always equals layout.size(). A line missing from the input is split as an
    // empty view, so all its values become "0", and lines beyond the layout are never read.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        rows.push_back(valuationFields(
            i < lines.size() ? std::string_view(lines[i]) : std::string_view(), layout[i]));
    }
    return rows;
}

bool valuationOutOfRange(std::string_view text) {
    const auto v = parseDecimal(text);
    return v && std::fabs(*v) > kMaxValuation;
}

std::string valuationRangeMessage(const std::string& where, const std::string& what,
                                  std::string_view text) {
    return where + ": el valor " + (what.empty() ? std::string() : what + " ") + "(" +
           quotable(text) + ") está fuera de los límites, de -1000000000 a 1000000000.";
}

ValuationRows readValuationFile(const std::filesystem::path& path, const std::vector<int>& layout) {
    ValuationRows rows = parseValuationLines(readTextLines(path), layout);
    for (std::size_t line = 0; line < rows.size(); ++line) {
        const auto& fields = rows[line];
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (!valuationOutOfRange(fields[k])) continue;
            // A three-value row names the sign by its position in "1X2". A goal row names the
            // count by its position in "012M", so k = 3 gives "de M goles".
            const std::string field = fields.size() == 3
                                          ? std::string("del signo ") + "1X2"[k]
                                          : std::string("de ") + "012M"[k] + " goles";
            throw ValuationRangeError(valuationRangeMessage("La línea " + std::to_string(line + 1) +
                                                                " del fichero " +
                                                                pathText(path.filename()),
                                                            field, fields[k]));
        }
    }
    return rows;
}

} // namespace trivenca
