// Combination files (.trv). A file is either refused whole, with a message
// naming the line at fault (or saying how many lines it has), or taken; what
// is taken is exactly what the file says: every line 2 to 30 writes back the
// same, save trailing blanks (so a line longer than its layout is never taken
// silently), the notes are line 31 as it is, and the written file opens to the
// same combination and writes the same bytes again.

#include "FuzzSupport.h"
#include "app/CombinationFile.h"
#include "common/TextFile.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

constexpr std::size_t kLines = 31;
constexpr std::size_t kSwitchLine = 18; // sums-or-products switches, then ranges

constexpr std::size_t kDrawingLine = 19; // 15 x 15 drawing slots

// Line 19 as it writes back: a slot with no cell in the drawing grid (more
// than 14 signs in all) has no flag to keep, so it is written "0".
std::string drawingLineWrittenBack(std::string line) {
    for (std::size_t x = 0; x < 15; ++x)
        for (std::size_t y = 0; y < 15; ++y)
            if (x + y > 14 && x * 15 + y < line.size()) line[x * 15 + y] = '0';
    return line;
}

// Line 18 as it writes back: the two switches are ticked by "-1" and written
// "-1" or "0"; the ranges after them stay as they were.
std::string switchLineWrittenBack(const std::string& line) {
    const std::size_t first = line.find(' ');
    if (first == std::string::npos) return line;
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) return line;
    const auto tick = [](const std::string& field) { return field == "-1" ? "-1" : "0"; };
    return std::string(tick(line.substr(0, first))) + " " +
           tick(line.substr(first + 1, second - first - 1)) + line.substr(second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto path = writeScratch("combinacion.trv", bytes);
    const auto lines = readTextLines(path);

    Combination taken;
    try {
        taken = readCombination(path, Combination{});
    } catch (const CombinationError& e) {
        const std::string what = e.what();
        if (lines.size() < kLines) {
            FUZZ_CHECK(what.find(std::to_string(lines.size()) + " líneas") != std::string::npos,
                       "refusal of a short file does not say its length: " + what);
        } else {
            const auto n = namedLine(what);
            FUZZ_CHECK(n && *n >= 1 && *n <= kLines,
                       "refusal names no line of the layout: " + what);
        }
        return 0;
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain file could not be read: ") + e.what());
    }
    FUZZ_CHECK(lines.size() >= kLines,
               "a file of " + std::to_string(lines.size()) + " lines was taken");

    const auto written = combinationLines(taken);
    FUZZ_CHECK(written.size() >= kLines, "fewer than 31 lines written");
    for (std::size_t n = 2; n < kLines; ++n) {
        const std::string original = lines[n - 1];
        const std::string expected = n == kSwitchLine    ? switchLineWrittenBack(original)
                                     : n == kDrawingLine ? drawingLineWrittenBack(original)
                                                         : original;
        FUZZ_CHECK(withoutTrailingBlanks(written[n - 1]) == withoutTrailingBlanks(expected),
                   "line " + std::to_string(n) + " taken as " + shown(written[n - 1]) + " from " +
                       shown(original));
    }
    FUZZ_CHECK(taken.notes == lines[kLines - 1], "notes are not line 31: " + shown(taken.notes));

    // What is written opens to the same combination, and writes the same bytes.
    const std::string canonical = encodeTextLines(written);
    const auto again = readCombination(writeScratch("combinacion2.trv", canonical), Combination{});
    FUZZ_CHECK(again == taken,
               "the written file opens to another combination: " + shown(canonical));
    FUZZ_CHECK(encodeTextLines(combinationLines(again)) == canonical,
               "writing again gives other bytes");
    return 0;
}
