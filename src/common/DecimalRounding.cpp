#include "common/DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace trivenca {

double roundDecimal(double value, int decimals) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 15) return value;
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale >= 9007199254740992.0) return std::round(value * scale) / scale;
    // The shortest text that reads back as the value is the decimal the
    // player sees; rounding is done on its digits.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return std::round(value * scale) / scale;
    std::string text(buf, end);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    std::string digits = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
    digits.append(static_cast<std::size_t>(decimals) - (digits.size() - whole.size()), '0');
    std::uint64_t n = 0;
    for (char c : digits)
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (fraction.size() > static_cast<std::size_t>(decimals) &&
        fraction[static_cast<std::size_t>(decimals)] >= '5')
        ++n;
    // below 2^53 both are exact, so the quotient is the nearest double
    const double rounded = static_cast<double>(n) / scale;
    return negative ? -rounded : rounded;
}

} // namespace trivenca
