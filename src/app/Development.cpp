/*
 * Turns a base forecast into its columns and converts forecasts to and from text. countForecast
 * finds the doubles and triples and multiplies them into a column count. develop prepares the
 * store for that count, fills DevelopedMaster one match at a time by block copies and copies the
 * result into DevelopedList. matchSigns gives each match's signs in order. forecastFromDigits,
 * forecastDigits and forecastFromSignSets handle the two text forms.
 */
#include "app/Development.h"

#include <cstring>
#include <new>
#include <vector>

namespace trivenca {

namespace {
// Maps box index 0, 1, 2 to its sign.
constexpr char kSignOf[3] = {kHome, kDraw, kAway};
}

std::string matchSigns(const std::array<bool, 3>& boxes) {
    std::string s;
    for (int i = 0; i < 3; ++i)
        if (boxes[i]) s += kSignOf[i];
    // A match with no box ticked still yields one row, with the home sign.
    return s.empty() ? std::string(1, kHome) : s;
}

ForecastCounts countForecast(const BaseForecast& forecast) {
    ForecastCounts c;
    for (const auto& b : forecast.boxes) {
        if (b[0] && b[1] && b[2]) {
            ++c.triples;
        } else if ((b[0] && b[1]) || (b[0] && b[2]) || (b[1] && b[2])) {
            ++c.doubles;
        }
    }
    for (int i = 0; i < c.doubles; ++i)
        c.columns *= 2;
    for (int i = 0; i < c.triples; ++i)
        c.columns *= 3;
    return c;
}

DevelopOutcome develop(const BaseForecast& forecast, ColumnStore& store, RunControl& control) {
    const ForecastCounts counts = countForecast(forecast);
    const std::int32_t total = counts.columns;
    try {
        store.prepare(total, 10);
    } catch (const std::bad_alloc&) {
        // Lack of memory is reported as an outcome rather than thrown.
        return DevelopOutcome::OutOfMemory;
    }

    std::array<std::string, kMatches> signs;
    for (int m = 0; m < kMatches; ++m)
        signs[m] = matchSigns(forecast.boxes[m]);

    // Rows and cells are used from index 1. Row 1 starts with the first sign of every match, and
    // the loop below changes only the matches that have more signs.
    ColumnRow* rows = store.DevelopedMaster.data();
    for (int m = 0; m < kMatches; ++m)
        rows[1][m + 1] = signs[m][0];

    // Each match multiplies the rows built so far: the block 1..n is copied
    // once per further sign and the new sign is written into that match's cell.
    std::int32_t n = 1;
    for (int m = 0; m < kMatches; ++m) {
        // Checked before each match, so at most one match's copying runs after a stop request.
        if (control.stopRequested()) {
            store.clear();
            return DevelopOutcome::Cancelled;
        }
        const std::string& s = signs[m];
        for (std::size_t k = 1; k < s.size(); ++k) {
            // With n = 2 and signs "1X2", k = 1 copies rows 1-2 to rows 3-4 and sets X, and k = 2
            // copies them to rows 5-6 and sets 2. n then becomes 6, and the source rows 1..n are
            // never overwritten.
            ColumnRow* block = rows + 1 + static_cast<std::size_t>(n) * k;
            std::memcpy(block, rows + 1, sizeof(ColumnRow) * static_cast<std::size_t>(n));
            const char sign = s[k];
            for (std::int32_t r = 0; r < n; ++r)
                block[r][m + 1] = sign;
        }
        n *= static_cast<std::int32_t>(s.size());
        // Progress stays below 1.0 until the final copy into DevelopedList is done.
        control.progress("Desarrollando", static_cast<double>(m + 1) / (kMatches + 1));
    }

    std::memcpy(store.DevelopedList.data() + 1, rows + 1,
                sizeof(ColumnRow) * static_cast<std::size_t>(total));
    control.progress("Desarrollando", 1.0);
    return DevelopOutcome::Done;
}

std::optional<BaseForecast> forecastFromDigits(std::string_view digits) {
    // Any text shorter than 42 characters fails at once.
    if (digits.size() < 3 * kMatches) return std::nullopt;
    BaseForecast f;
    for (int i = 0; i < 3 * kMatches; ++i) {
        const char c = digits[static_cast<std::size_t>(i)];
        if (c != '0' && c != '1') return std::nullopt;
        f.boxes[i / 3][i % 3] = c == '1';
    }
    return f;
}

std::string forecastDigits(const BaseForecast& forecast) {
    std::string s;
    for (const auto& b : forecast.boxes)
        for (bool t : b)
            s += t ? '1' : '0';
    return s;
}

std::optional<BaseForecast> forecastFromSignSets(std::string_view text, std::string& error) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        // Every comma starts a new part, so "1X," gives two parts, the second one empty, which
        // then fails the empty-match check.
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                           : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() != kMatches) {
        error = "El pronóstico debe tener 14 partidos separados por comas y tiene " +
                std::to_string(parts.size()) + ".";
        return std::nullopt;
    }
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m) {
        const std::string_view p = parts[static_cast<std::size_t>(m)];
        const std::string where = "Partido " + std::to_string(m + 1) + ": ";
        if (p.empty()) {
            error = where + "no tiene ningún signo.";
            return std::nullopt;
        }
        for (char c : p) {
            // X is taken in either case. 1 and 2 are the digits themselves.
            const int i = c == '1' ? 0 : (c == 'X' || c == 'x') ? 1 : c == '2' ? 2 : -1;
            if (i < 0) {
                error = where + "el signo '" + std::string(1, c) + "' no es 1, X ni 2.";
                return std::nullopt;
            }
            // A sign repeated within one match, as in "11", is refused.
            if (f.boxes[m][i]) {
                error = where + "el signo '" + std::string(1, c) + "' está repetido.";
                return std::nullopt;
            }
            f.boxes[m][i] = true;
        }
    }
    return f;
}

} // namespace trivenca
