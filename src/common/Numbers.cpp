/*
 * Parses and formats numbers for the player with one process-wide decimal separator. The parsers
 * accept ',' or '.' whatever the setting, and the formatters write with std::to_chars, then swap
 * its '.' for the separator, so nothing depends on the C locale. The separator is an atomic char
 * so worker threads may format while the interface changes it; relaxed order only keeps each read
 * whole and orders nothing else.
 */
#include "common/Numbers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace trivenca {

namespace {
// ',' until setDecimalSeparator is called.
std::atomic<char> g_separator{','};
}

char decimalSeparator() {
    return g_separator.load(std::memory_order_relaxed);
}
void setDecimalSeparator(char separator) {
    g_separator.store(separator, std::memory_order_relaxed);
}

std::string trimmed(std::string_view text) {
    // Only these four characters count as space; a vertical tab or form feed stays in the text.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string quotable(std::string_view text) {
    std::string out(text);
    // Each control byte, DEL included, becomes one '?'; bytes of 0x80 and above stay, so UTF-8
    // text survives.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::optional<int> parseInteger(std::string_view text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    // A leading '+' is skipped because std::from_chars does not accept one; "-5" parses as -5.
    std::size_t start = t[0] == '+' ? 1 : 0;
    int value = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    // A lone "+" is no number.
    if (first == last) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // A value outside int gives result_out_of_range, and trailing characters ("12a") leave ptr
    // short of last; both are refused.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    bool seenSeparator = false;
    // Either separator counts, but only once: "1,5" gives 1.5, while "1.000,5" is refused.
    for (char& c : t) {
        if (c == ',' || c == '.') {
            if (seenSeparator) return std::nullopt;
            seenSeparator = true;
            c = '.';
        }
    }
    std::size_t start = t[0] == '+' ? 1 : 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    if (first == last) return std::nullopt;
    double value = 0;
    // Fixed format takes no exponent, so "1e3" stops at the 'e' and is refused.
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {
std::string withSeparator(std::string s) {
    for (char& c : s)
        if (c == '.') c = decimalSeparator();
    return s;
}

// A figure that is no number reaches the player as a word, never as "inf" or
// "nan"; the callers that can meet one say what it means before this.
std::string notANumber(double value) {
    if (std::isnan(value)) return "indefinido";
    return value < 0 ? "menos infinito" : "infinito";
}
} // namespace

std::string formatDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return notANumber(value);
    // room for the 309 integer digits of the largest double
    std::string buf(330 + static_cast<std::size_t>(std::max(decimals, 0)), '\0');
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    buf.resize(static_cast<std::size_t>(ptr - buf.data()));
    return withSeparator(std::move(buf));
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return notANumber(value);
    // the shortest fixed form of the smallest double has some 330 characters
    char buf[400];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return withSeparator(std::string(buf, ptr));
}

std::string formatPercent(double value) {
    std::string t = formatDecimal(value, 2);
    // Zero-pads to 5 characters, so 5 gives "05,00" with ','. A longer result such as "-1,00" or a
    // non-finite word stays as it is.
    if (t.size() < 5) t.insert(0, 5 - t.size(), '0');
    return t;
}

std::string formatGeneral(double value) {
    if (!std::isfinite(value)) return notANumber(value);
    char buf[400];
    // 15 significant digits, which may come out with an exponent.
    auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (written.ec != std::errc()) return "0";
    if (std::find(buf, written.ptr, 'e') != written.ptr) {
        // never an exponent, which no reader of the program takes: the same
        // 15 digits written out in full
        double rounded = value;
        // Reading the 15-digit text back gives the rounded double that fixed then writes out: 1e20
        // gives "1e+20", then "100000000000000000000".
        std::from_chars(buf, written.ptr, rounded);
        written = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
        if (written.ec != std::errc()) return "0";
    }
    return withSeparator(std::string(buf, written.ptr));
}

std::string padLeft(const std::string& text, std::size_t width) {
    // Width counts bytes, so a text with multi-byte UTF-8 characters gets fewer visible columns
    // than width.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace trivenca
