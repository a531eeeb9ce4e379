#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/TextFile.h"

namespace trivenca {

// A valuation file holds one line per match with the values of '1', 'X' and
// '2' (longer layouts add rows of four goal values after match 14). Each value
// runs up to the next tab, space or ';' or the end of the line; exactly one
// separator is skipped between values, so two separators in a row give an
// empty value. Empty and missing values read as "0"; missing lines give "0"
// for every value; lines past the layout are ignored. Texts are kept as they
// are (no number check).
using ValuationRows = std::vector<std::vector<std::string>>;

// Values per line of the layouts in use: 14 and 15 lines of three values; 16
// and 18 lines whose lines past 14 carry four goal values.
std::vector<int> valuationLayout(int lineCount);

// Splits one line into `fields` values by the rule above.
std::vector<std::string> valuationFields(std::string_view line, int fields);

// Largest size of a valuation. Valuations are weights, percentages as a rule;
// anything beyond a thousand million is a slip of the keyboard or a broken
// file, and 14 of them still add up exactly in 64 bits and in a double.
inline constexpr double kMaxValuation = 1e9;

// Whether a text reads as a number outside -kMaxValuation..kMaxValuation (a
// text that is no number is not).
bool valuationOutOfRange(std::string_view text);

// The one message that refuses such a value, wherever it was written:
// "<where>: el valor <what> (<text>) está fuera de los límites, de -1000000000
// a 1000000000." `where` names the line of a file or the table, match and sign
// of a window; `what` may be empty.
std::string valuationRangeMessage(const std::string& where, const std::string& what,
                                  std::string_view text);

// A value that is a number outside -kMaxValuation..kMaxValuation; derives
// from FileError so every reader shows it like any other fault of the file.
class ValuationRangeError : public FileError {
public:
    using FileError::FileError;
};

// Reads a file in the given layout (values per line). A value that reads as
// a number but lies outside -kMaxValuation..kMaxValuation refuses the file
// (ValuationRangeError naming the line and the sign); a text that is not a
// number is kept, for the user of the value to judge. Throws FileError.
ValuationRows readValuationFile(const std::filesystem::path& path, const std::vector<int>& layout);

// Same rule on lines already read.
ValuationRows parseValuationLines(const std::vector<std::string>& lines,
                                  const std::vector<int>& layout);

} // namespace trivenca
