// partidos.txt, the fixture. Whatever the file holds, the fixture memo has
// 17 lines with the empty lines after matches 4, 8 and 11; each match line is
// its two-digit number and a space, then home (and " - " and away when the
// line has a '-'), at most 23 characters, valid text, without line breaks;
// the names taken from the memo build the same memo again, and the memo
// keeps its text through the file encoding.

#include <cstdio>

#include "FuzzSupport.h"
#include "fixture/Fixture.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = writeScratch("partidos.txt", bytes);
    const auto lines = readTextLines(file);
    const auto memo = fixtureMemoFromFile(lines);

    FUZZ_CHECK(memo.size() == 17, "memo of " + std::to_string(memo.size()) + " lines");
    for (int m = 1; m <= 14; ++m) {
        const auto at = static_cast<std::size_t>(fixtureMemoLine(m));
        const std::string& line = memo[at];
        if (static_cast<std::size_t>(m) > lines.size()) {
            FUZZ_CHECK(line.empty(),
                       "match " + std::to_string(m) + " has no line but shows " + shown(line));
            continue;
        }
        char number[8];
        std::snprintf(number, sizeof number, "%02d ", m);
        FUZZ_CHECK(line.compare(0, 3, number) == 0, "match line " + shown(line));
        FUZZ_CHECK(validUtf8(line), "match line is not valid text: " + shown(line));
        FUZZ_CHECK(utf8Length(line) <= 23, "match line too wide: " + shown(line));
        FUZZ_CHECK(line.find('\n') == std::string::npos, "match line holds a line feed");
        const std::string& source = lines[static_cast<std::size_t>(m - 1)];
        const bool dash = source.find('-') != std::string::npos;
        FUZZ_CHECK(!dash || line.find(" - ", 3) != std::string::npos,
                   "a line with '-' shows no away team: " + shown(line));
        if (!dash) {
            const std::string home = trimmed(source);
            FUZZ_CHECK(line.substr(3) == (utf8Length(home) > 17 ? utf8Left(home, 9) : home),
                       "home team of a line without '-' is " + shown(line));
        }
        FUZZ_CHECK(paddedFixtureLine(memo, m).size() >= line.size() &&
                       utf8Length(paddedFixtureLine(memo, m)) ==
                           std::max<std::size_t>(23, utf8Length(line)),
                   "padded line " + shown(paddedFixtureLine(memo, m)));
    }
    for (std::size_t empty : {4u, 9u, 13u})
        FUZZ_CHECK(memo[empty].empty(), "separator line " + std::to_string(empty) + " not empty");

    const auto names = namesFromFixtureMemo(memo);
    FUZZ_CHECK(fixtureMemoFromNames(names) == memo, "names build another memo");
    for (const auto& line : memo)
        FUZZ_CHECK(utf8FromCp1252(cp1252FromUtf8(line)) == line,
                   "memo line changes through the file encoding: " + shown(line));
    return 0;
}
