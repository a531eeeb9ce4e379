/*
 * Builds the fixture memo shown beside the matches. fixtureLine formats one line of a fixture
 * file, and fixtureMemoLine places the 14 matches on 17 memo lines, leaving blanks after matches
 * 4, 8 and 11. The other functions convert between the memo, the file lines and the name array
 * through that mapping.
 */
#include "app/Fixture.h"

#include <cstdio>

#include "common/Numbers.h"
#include "common/TextFile.h"

namespace trivenca {

std::string fixtureRemoteName(std::string_view season, std::string_view matchday) {
    // A season of 5 characters or fewer gives an empty year, and substr takes at most 4
    // characters.
    const std::string_view year = season.size() > 5 ? season.substr(5, 4) : std::string_view();
    return "partidos" + std::string(year) + std::string(matchday) + ".txt";
}

std::string fixtureLine(int match, std::string_view line) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", match);
    const std::size_t first = line.find('-');
    // Without a dash the whole line is the home team. With several dashes, the text between the
    // first and last dash is dropped: "A-B-C" gives home A and away C.
    std::string home = trimmed(line.substr(0, first));
    std::string away;
    const bool hasDash = first != std::string_view::npos;
    if (hasDash) away = trimmed(line.substr(line.rfind('-') + 1));
    // Lengths are counted in UTF-8 characters, not bytes, so accented names are cut at character
    // boundaries.
    if (utf8Length(home) + utf8Length(away) > 17) {
        home = utf8Left(home, 9);
        away = utf8Left(away, 8);
    }
    std::string out = std::string(number) + " " + home;
    if (hasDash) out += " - " + away;
    return out;
}

// Match 9 gives 8 + 1 + 1 + 0 = 10, and match 14 gives 16, the last of 17 lines.
int fixtureMemoLine(int match) {
    // one empty line after matches 4, 8 and 11
    return (match - 1) + (match > 4) + (match > 8) + (match > 11);
}

std::string paddedFixtureLine(const std::vector<std::string>& memo, int match) {
    const auto i = static_cast<std::size_t>(fixtureMemoLine(match));
    // A memo without the match's line gives a line of 23 spaces.
    std::string line = i < memo.size() ? memo[i] : std::string();
    const std::size_t width = utf8Length(line);
    if (width < 23) line.append(23 - width, ' ');
    return line;
}

std::vector<std::string> fixtureMemoFromFile(const std::vector<std::string>& fileLines) {
    std::vector<std::string> memo(17);
    for (int m = 1; m <= kMatches; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        // When the file has fewer than 14 lines, the missing matches stay empty.
        if (i < fileLines.size())
            memo[static_cast<std::size_t>(fixtureMemoLine(m))] = fixtureLine(m, fileLines[i]);
    }
    return memo;
}

std::vector<std::string> fixtureMemoFromNames(const MatchNames& names) {
    std::vector<std::string> memo(17);
    for (int m = 1; m <= kMatches; ++m)
        memo[static_cast<std::size_t>(fixtureMemoLine(m))] = names[static_cast<std::size_t>(m - 1)];
    return memo;
}

MatchNames namesFromFixtureMemo(const std::vector<std::string>& memo) {
    MatchNames names;
    for (int m = 1; m <= kMatches; ++m) {
        const std::size_t line = static_cast<std::size_t>(fixtureMemoLine(m));
        names[static_cast<std::size_t>(m - 1)] = line < memo.size() ? memo[line] : std::string();
    }
    return names;
}

} // namespace trivenca
