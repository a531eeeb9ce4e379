#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trivenca {

// Decimal separator used when numbers are written (',' by default, as in the
// Spanish setting; the desktop program sets the one of the system).
char decimalSeparator();
void setDecimalSeparator(char separator);

// Whole number with optional sign, surrounding spaces allowed ("  12", "-3").
// nullopt for anything else, including an empty text and overflow of int.
std::optional<int> parseInteger(std::string_view text);

// Decimal number; both "0,12" and "0.12" read as 0.12, whatever the setting.
// Surrounding spaces allowed; nullopt for anything else.
std::optional<double> parseDecimal(std::string_view text);

// The formats below write a value that is no finite number as a word
// ("infinito", "menos infinito", "indefinido").

// Fixed-point text with the given decimals and the current separator.
std::string formatDecimal(double value, int decimals);

// Shortest text that reads back as the same value, with the current separator
// ("0,12", "11000000").
std::string formatNumber(double value);

// "00.00": two decimals and at least two integer digits (5.5 -> "05,50").
std::string formatPercent(double value);

// Shortest general form, up to 15 significant digits ("-15,5217..."), never
// with an exponent: 1e20 is written "100000000000000000000", so that
// parseDecimal reads back what was written.
std::string formatGeneral(double value);

// Text right-aligned in a field of `width` characters (longer text stays whole).
std::string padLeft(const std::string& text, std::size_t width);

std::string trimmed(std::string_view text);

// A text from a file as a message may quote it: control characters (a NUL
// would cut the message short) become '?'.
std::string quotable(std::string_view text);

} // namespace trivenca
