#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Sign.h"
#include "simulation/Money.h"
#include "simulation/PrizeModel.h"

namespace trivenca {

// A result that cannot be taken; what() is the message for the player.
class ScrutinyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The matchday's result as far as it is known. A match still being played is
// '?'; the Pleno al 15 is a goal code ("21", "M0") or empty while unknown.
struct MatchResult {
    std::array<char, kMatches> signs{'?', '?', '?', '?', '?', '?', '?',
                                     '?', '?', '?', '?', '?', '?', '?'};
    std::string pleno;
    int unknown() const;
    bool complete() const { return unknown() == 0; }
};

inline constexpr char kUnknownSign = '?';

// Reads a typed result: 14 characters, each '1', 'X' (or 'x'), '2', or one of
// '?', '-', '.', '*', ' ' for a match not yet decided; the Pleno as goals
// "2-1", "21", "M-0", "3-0" (three or more goals are "M") or empty. Throws
// ScrutinyError naming the fault.
MatchResult parseMatchResult(std::string_view signs, std::string_view pleno = {});

// A Pleno goal text ("2-1", "3-0", "M2", "21") as its goal code; nullopt when
// it is not one.
std::optional<std::string> plenoGoalCode(std::string_view text);

// A result as the player types it, taken as far as it goes: fewer than 14
// signs leave the last matches undecided; a character that is no sign leaves
// its match undecided; a Pleno still being typed ("2", "2-") counts as not
// given yet. What could not be taken (the first bad character, a Pleno that
// cannot become goals, signs beyond the 14th) is named in `problem`; the rest
// of the result stands.
struct TypedResult {
    MatchResult result;
    std::string problem; // empty when everything typed was taken
};
TypedResult readTypedResult(std::string_view signs, std::string_view pleno);

// Categories: 14, 13, 12, 11 and 10 hits, and the Pleno al 15, in the order
// of the prize figures p14,p13,p12,p11,p10,p15.
inline constexpr int kScrutinyCategories = 6;
inline constexpr int kPlenoCategory = 5;
using CategoryCounts = std::array<std::int64_t, kScrutinyCategories>;
using CategoryPrizes = std::array<double, kScrutinyCategories>;

// Category index of a hit count (0 for 14 hits .. 4 for 10), -1 for none.
inline int categoryOfHits(int hits) {
    return hits >= 10 && hits <= 14 ? 14 - hits : -1;
}
// "14", "13", ..., "10", "15".
std::string categoryName(int category);

// A result packed for the scan: the digit of every known match and the mask
// of known and unknown matches (bit pair 0b01 per match).
struct PackedResult {
    std::uint32_t digits = 0;
    std::uint32_t known = 0;
    std::uint32_t unknown = 0;
};
PackedResult packResult(const MatchResult& result);

// What a column can still make of the result: hits now (`low`, counting only
// decided matches) and at best (`high`, every undecided match where the
// column holds a sign going its way). With every match decided they are
// equal. `pleno`: 0 cannot win the 15, 1 wins it, 2 may still win it.
struct ColumnBounds {
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    std::uint8_t pleno = 0;
};

// A column packed as in PackedColumn.h; characters that are not signs never
// hit.
inline ColumnBounds columnBounds(std::uint32_t packed, const PackedResult& r) {
    const std::uint32_t x = packed ^ r.digits;
    const std::uint32_t same = ~(x | (x >> 1)) & r.known;
    const std::uint32_t odd = packed & (packed >> 1) & 0x5555555u;
    ColumnBounds b;
    b.low = static_cast<std::uint8_t>(std::popcount(same));
    b.high = static_cast<std::uint8_t>(b.low + std::popcount(r.unknown & ~odd));
    return b;
}

// The Pleno al 15 of a column: the first two characters after its 14 signs
// when they are a goal code, else empty (a sign or nothing wins no 15).
std::string columnPlenoCode(std::string_view line);

// A column file loaded for scrutiny: packed signs and the Pleno codes.
struct ScrutinyFile {
    std::string name;           // as shown (the file name without folder)
    std::filesystem::path path; // where it was read (empty when from lines)
    std::vector<std::uint32_t> packed;
    std::vector<std::array<char, 2>> pleno; // {0, 0} when none
};

// Reads a column file by the common rule (readColumnLines). Throws FileError.
ScrutinyFile loadScrutinyFile(const std::filesystem::path& path);
ScrutinyFile scrutinyFileFromLines(std::string name, const std::vector<std::string>& lines);

// The text of a packed column; characters that were not signs show as '?'.
std::string packedColumnText(std::uint32_t packed);

// The scrutiny of a set of files against one result.
struct FileScrutiny {
    std::vector<ColumnBounds> bounds; // one per column
    CategoryCounts winners{};         // decided: the column is in the category for sure
    CategoryCounts reachable{};       // the category is still possible for the column
    std::int64_t alive = 0;           // columns that can still win some prize
    double prize = 0;                 // decided winners x the prizes
};

struct Scrutiny {
    std::vector<FileScrutiny> files;
    CategoryCounts winners{};
    CategoryCounts reachable{};
    std::int64_t columns = 0;
    std::int64_t alive = 0;
    double prize = 0;
};

// Scrutinises every column. A column is a sure winner of a category when its
// low and high hit counts are both in it; the Pleno needs 14 sure hits and
// the same goal code as the result. `prizes` of a category are paid to its
// sure winners; a Pleno winner also collects the 14 prize. Linear in the
// columns with a few instructions each.
Scrutiny scrutinise(const std::vector<ScrutinyFile>& files, const MatchResult& result,
                    const CategoryPrizes& prizes);

// The prize of each category estimated by the prize model of the simulators
// from the public percentages (15 lines: the 14 matches and the Pleno) and the
// money settings. Needs every sign of the result; the Pleno prize needs its
// goals too (else 0). Throws ScrutinyError when a sign is missing.
CategoryPrizes estimatedPrizes(const MatchResult& result, const Percents& publicPercents,
                               const MoneySettings& money);

// Parses "p14,p13,p12,p11,p10,p15" (decimal point or comma inside a figure is
// not allowed to be a comma: use ';' or ',' between figures and '.' inside);
// fewer figures leave the rest at 0. Throws ScrutinyError.
CategoryPrizes parsePrizes(std::string_view text);

// One line of the listing: the file, the line in it (from 1), the column.
struct ScrutinyLine {
    std::size_t file = 0;
    std::size_t line = 0;
};

// The columns in listing order: sure winners first (best category first), then
// columns that may still win (by their best), then the rest; file and line
// order within each group.
std::vector<ScrutinyLine> listingOrder(const std::vector<ScrutinyFile>& files,
                                       const Scrutiny& scrutiny,
                                       std::size_t limit = static_cast<std::size_t>(-1));

// The heading and the lines of the first `limit` columns of the listing:
// file, line, column, Pleno, hits (low..high while undecided), category,
// each field padded to its widest entry and two spaces apart, so every
// field starts at the same place on every line (line and hits are
// right-aligned under their headings).
std::vector<std::string> scrutinyListing(const std::vector<ScrutinyFile>& files,
                                         const Scrutiny& scrutiny,
                                         std::size_t limit = static_cast<std::size_t>(-1));

// The category a column holds for the listing: "14".."10", "15", "-" for
// none; with undecided matches "12..14" (worst..best), "hasta 12" while no
// prize is sure, and "+15" when the Pleno may still be won (also "14+15"
// for a sure 14 while the Pleno goals are not known).
std::string boundsText(const ColumnBounds& b);

// The report as text (totals per file and per category, then every column,
// winners first) and as CSV (one row per column, ';' between fields).
std::vector<std::string> scrutinyReport(const std::vector<ScrutinyFile>& files,
                                        const MatchResult& result, const CategoryPrizes& prizes,
                                        const std::string& prizeSource, const Scrutiny& scrutiny);
std::vector<std::string> scrutinyCsv(const std::vector<ScrutinyFile>& files,
                                     const Scrutiny& scrutiny);

// A money figure with two decimals and the user's decimal separator.
std::string moneyText(double value);

} // namespace trivenca
