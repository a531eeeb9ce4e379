/*
 * Checks columns against a match result whose matches may still be undecided. Typed text becomes a
 * MatchResult, which is packed into bit masks. scrutinise derives for each column a low and high
 * hit count and a Pleno state, then tallies sure and still reachable winners per category, per
 * file and overall, with their prize. Prizes come from typed text through parsePrizes or from
 * public percentages through estimatedPrizes. listingOrder ranks lines by outcome, and
 * scrutinyListing, scrutinyCsv and scrutinyReport turn the tallies and that order into text.
 */
#include "scrutiny/Scrutiny.h"

#include <algorithm>
#include <array>
#include <bit>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/OutcomeIndex.h"
#include "common/PackedColumn.h"
#include "common/TextFile.h"

namespace trivenca {

namespace {

bool isGoal(char c) {
    // Goal codes in a column line: '0', '1', '2', and 'M' for three or more.
    return c == '0' || c == '1' || c == '2' || c == 'M';
}

// Goals as typed ("0".."9", "M", a number of two digits) to the goal code.
std::optional<char> goalCode(std::string_view text) {
    // A lone M in either case means three or more. Otherwise one or two digits are read, so "12"
    // becomes 'M' and "2" becomes '2'. Empty text, three characters or any letter give nothing.
    if (text.size() == 1 && (text[0] == 'M' || text[0] == 'm')) return 'M';
    if (text.empty() || text.size() > 2) return std::nullopt;
    int goals = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        goals = goals * 10 + (c - '0');
    }
    return goals >= 3 ? 'M' : static_cast<char>('0' + goals);
}

// Order of goal codes for the sign of the Pleno: 0 < 1 < 2 < M.
int goalRank(char c) {
    // 'M' ranks 3 and a digit its own value, so "2M" has fewer home goals than away goals.
    return c == 'M' ? 3 : c - '0';
}

} // namespace

int MatchResult::unknown() const {
    // Counts positions that do not hold a sign accepted by isSign.
    return static_cast<int>(
        std::count_if(signs.begin(), signs.end(), [](char c) { return !isSign(c); }));
}

std::optional<std::string> plenoGoalCode(std::string_view text) {
    // With a dash, each side is trimmed and read alone, so "10 - M" gives "MM". Without a dash
    // only two characters work, one per side, so "21" gives "21" and "M0" gives "M0". "2" and "3-"
    // give nothing.
    const std::string t = trimmed(text);
    std::string_view v(t);
    std::optional<char> home, away;
    if (const auto dash = v.find('-'); dash != std::string_view::npos) {
        home = goalCode(trimmed(v.substr(0, dash)));
        away = goalCode(trimmed(v.substr(dash + 1)));
    } else if (v.size() == 2) {
        home = goalCode(v.substr(0, 1));
        away = goalCode(v.substr(1, 1));
    }
    if (!home || !away) return std::nullopt;
    return std::string{*home, *away};
}

MatchResult parseMatchResult(std::string_view signs, std::string_view pleno) {
    // Each position must be a sign accepted by isSign, after a lower-case x becomes 'X', or one of
    // "?-.* ", which stores kUnknownSign. Any other character, or a length other than 14, throws.
    // A blank Pleno leaves r.pleno empty.
    MatchResult r;
    if (signs.size() != kMatches)
        throw ScrutinyError("El resultado debe tener 14 signos (1, X, 2 o ? para un partido "
                            "sin decidir) y tiene " +
                            std::to_string(signs.size()) + ".");
    for (int m = 0; m < kMatches; ++m) {
        char c = signs[static_cast<std::size_t>(m)];
        if (c == 'x') c = 'X';
        if (isSign(c)) {
            r.signs[static_cast<std::size_t>(m)] = c;
        } else if (c == '?' || c == '-' || c == '.' || c == '*' || c == ' ') {
            r.signs[static_cast<std::size_t>(m)] = kUnknownSign;
        } else {
            throw ScrutinyError("Partido " + std::to_string(m + 1) + ": el signo '" +
                                std::string(1, c) + "' no es 1, X, 2 ni ?.");
        }
    }
    if (!trimmed(pleno).empty()) {
        const auto code = plenoGoalCode(pleno);
        if (!code)
            throw ScrutinyError("El Pleno al 15 '" + std::string(pleno) +
                                "' no es un resultado de goles (por ejemplo 2-1 o M-0).");
        r.pleno = *code;
    }
    return r;
}

namespace {
// A Pleno of which only the home goals, and perhaps the dash, are typed.
bool plenoBeingTyped(std::string_view text) {
    // "2", "2-" and "2 - " count as still being typed, so no problem is reported before the away
    // goals arrive. "2-1" and "21" do not.
    const std::string t = trimmed(text);
    const std::size_t dash = t.find('-');
    if (dash == std::string::npos) return t.size() == 1 && goalCode(t).has_value();
    return trimmed(std::string_view(t).substr(dash + 1)).empty() &&
           goalCode(trimmed(std::string_view(t).substr(0, dash))).has_value();
}
} // namespace

TypedResult readTypedResult(std::string_view signs, std::string_view pleno) {
    // Problems are reported in out.problem instead of being rejected: signs beyond 14 are cut, bad
    // characters become kUnknownSign, and short input is padded. "1X2" thus leaves 11 matches
    // undecided. Only the first problem is kept. A half-typed Pleno is ignored without complaint.
    TypedResult out;
    if (signs.size() > kMatches)
        out.problem = "El resultado tiene " + std::to_string(signs.size()) +
                      " signos; sólo cuentan los 14 primeros.";
    std::string padded(signs.substr(0, std::min<std::size_t>(signs.size(), kMatches)));
    for (std::size_t m = 0; m < padded.size(); ++m) {
        const char c = padded[m];
        if (isSign(c == 'x' ? 'X' : c) || c == '?' || c == '-' || c == '.' || c == '*' || c == ' ')
            continue;
        if (out.problem.empty())
            out.problem = "Partido " + std::to_string(m + 1) + ": el signo '" + std::string(1, c) +
                          "' no es 1, X, 2 ni ?.";
        padded[m] = kUnknownSign;
    }
    padded.resize(kMatches, kUnknownSign);
    out.result = parseMatchResult(padded);
    if (!trimmed(pleno).empty() && !plenoBeingTyped(pleno)) {
        if (const auto code = plenoGoalCode(pleno))
            out.result.pleno = *code;
        else if (out.problem.empty())
            out.problem = "El Pleno al 15 '" + std::string(pleno) +
                          "' no es un resultado de goles (por ejemplo 2-1 o M-0).";
    }
    return out;
}

std::string categoryName(int category) {
    // Category 0 is 14 hits and category 2 is "12". kPlenoCategory shows as "15".
    return category == kPlenoCategory ? "15" : std::to_string(14 - category);
}

PackedResult packResult(const MatchResult& result) {
    // Match m uses bits 2m and 2m+1. digits holds the packed sign, and known or unknown gets bit
    // 2m set. A known match 3 sets bit 6 of known.
    PackedResult p;
    for (int m = 0; m < kMatches; ++m) {
        const char c = result.signs[static_cast<std::size_t>(m)];
        if (isSign(c)) {
            p.digits |= packedDigit(c) << (2 * m);
            p.known |= 1u << (2 * m);
        } else {
            p.unknown |= 1u << (2 * m);
        }
    }
    return p;
}

std::string columnPlenoCode(std::string_view line) {
    // The goals sit right after the 14 signs. A shorter line, or a character that is not a goal
    // code, gives an empty string.
    if (line.size() < kMatches + 2) return {};
    const char h = line[kMatches];
    const char a = line[kMatches + 1];
    if (!isGoal(h) || !isGoal(a)) return {};
    return std::string{h, a};
}

ScrutinyFile scrutinyFileFromLines(std::string name, const std::vector<std::string>& lines) {
    // packed and pleno stay parallel, one entry per line. {0,0} marks a line without goals, which
    // scrutinise treats as having no Pleno.
    ScrutinyFile f;
    f.name = std::move(name);
    f.packed.reserve(lines.size());
    f.pleno.reserve(lines.size());
    for (const auto& line : lines) {
        f.packed.push_back(packColumn(line));
        const std::string code = columnPlenoCode(line);
        f.pleno.push_back(code.empty() ? std::array<char, 2>{0, 0}
                                       : std::array<char, 2>{code[0], code[1]});
    }
    return f;
}

ScrutinyFile loadScrutinyFile(const std::filesystem::path& path) {
    // Lines are read with room for 14 signs plus two goals. Only the file name is shown, and the
    // full path is kept beside it.
    ScrutinyFile f =
        scrutinyFileFromLines(pathText(path.filename()), readColumnLines(path, kMatches + 2));
    f.path = path;
    return f;
}

std::string packedColumnText(std::uint32_t packed) {
    // Undoes the packing. A two-bit value of 3 stays '?'.
    std::string s(kMatches, '?');
    for (int m = 0; m < kMatches; ++m) {
        const std::uint32_t d = (packed >> (2 * m)) & 3u;
        if (d < 3) s[static_cast<std::size_t>(m)] = digitSign(static_cast<int>(d));
    }
    return s;
}

Scrutiny scrutinise(const std::vector<ScrutinyFile>& files, const MatchResult& result,
                    const CategoryPrizes& prizes) {
    // With no Pleno result, plenoResult is {0,0}, which never equals a stored Pleno since those
    // start with a goal code.
    const PackedResult r = packResult(result);
    const bool plenoKnown = !result.pleno.empty();
    const std::array<char, 2> plenoResult =
        plenoKnown ? std::array<char, 2>{result.pleno[0], result.pleno[1]}
                   : std::array<char, 2>{0, 0};
    Scrutiny s;
    s.files.resize(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        const ScrutinyFile& file = files[f];
        FileScrutiny& out = s.files[f];
        const std::size_t n = file.packed.size();
        out.bounds.resize(n);
        // Counts by (low, high) first, so the loop over millions of columns
        // stays a popcount and an increment.
        std::array<std::array<std::int64_t, kMatches + 1>, kMatches + 1> byBounds{};
        std::int64_t plenoWins = 0, plenoMaybe = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ColumnBounds b = columnBounds(file.packed[i], r);
            // A Pleno is judged only for columns that can still reach 14 and carry goals. With the
            // result's Pleno unknown the state is 2, possible. A matching Pleno gives 1, won, only
            // when all 14 hits are sure, and 2 otherwise. A differing Pleno keeps the value from
            // columnBounds.
            if (b.high == kMatches && file.pleno[i][0] != 0) {
                if (!plenoKnown) {
                    b.pleno = 2;
                } else if (file.pleno[i] == plenoResult) {
                    b.pleno = b.low == kMatches ? 1 : 2;
                }
            }
            plenoWins += b.pleno == 1;
            plenoMaybe += b.pleno != 0;
            out.bounds[i] = b;
            ++byBounds[b.low][b.high];
        }
        // A column is alive when its high is at least 10. It adds to reachable for each hit count
        // from max(low, 10) to high, and to winners only when low equals high and is at least 10.
        // Low 9 and high 12 add reachable counts for 10, 11 and 12 and no winner.
        for (int low = 0; low <= kMatches; ++low) {
            for (int high = low; high <= kMatches; ++high) {
                const std::int64_t count =
                    byBounds[static_cast<std::size_t>(low)][static_cast<std::size_t>(high)];
                if (count == 0) continue;
                if (high >= 10) out.alive += count;
                for (int h = std::max(low, 10); h <= high; ++h)
                    out.reachable[static_cast<std::size_t>(categoryOfHits(h))] += count;
                if (low == high && low >= 10)
                    out.winners[static_cast<std::size_t>(categoryOfHits(low))] += count;
            }
        }
        // The Pleno slots take their own counts. The prize is each category's winners times its
        // prize, and each file's figures then add into the overall totals.
        out.winners[kPlenoCategory] = plenoWins;
        out.reachable[kPlenoCategory] = plenoMaybe;
        for (int c = 0; c < kScrutinyCategories; ++c)
            out.prize += static_cast<double>(out.winners[static_cast<std::size_t>(c)]) *
                         prizes[static_cast<std::size_t>(c)];
        for (int c = 0; c < kScrutinyCategories; ++c) {
            s.winners[static_cast<std::size_t>(c)] += out.winners[static_cast<std::size_t>(c)];
            s.reachable[static_cast<std::size_t>(c)] += out.reachable[static_cast<std::size_t>(c)];
        }
        s.columns += static_cast<std::int64_t>(n);
        s.alive += out.alive;
        s.prize += out.prize;
    }
    return s;
}

CategoryPrizes estimatedPrizes(const MatchResult& result, const Percents& publicPercents,
                               const MoneySettings& money) {
    // All 14 signs are required. The Pleno's share is the public share at index kMatches for the
    // sign its goals imply: first when the home goals rank higher, second when equal, third when
    // lower. "M1" takes the first. Without a Pleno its prize is 0.
    if (!result.complete())
        throw ScrutinyError("Para estimar los premios hacen falta los 14 signos del resultado.");
    Column c{};
    for (int m = 0; m < kMatches; ++m)
        c[static_cast<std::size_t>(m)] = result.signs[static_cast<std::size_t>(m)];
    const SignShares shares = publicShares(publicPercents);
    double plenoShare = 0;
    if (!result.pleno.empty()) {
        const int h = goalRank(result.pleno[0]);
        const int a = goalRank(result.pleno[1]);
        plenoShare = shares[kMatches][static_cast<std::size_t>(h > a ? 0 : (h == a ? 1 : 2))];
    }
    const OutcomePrize p =
        outcomePrize(encodeOutcome(c), shares, simulatorPrizeParams(money, 1.5, plenoShare));
    CategoryPrizes out{};
    for (int k = 0; k < kCategories; ++k)
        out[static_cast<std::size_t>(k)] = p.prize[static_cast<std::size_t>(k)];
    out[kPlenoCategory] = result.pleno.empty() ? 0 : p.pleno;
    return out;
}

CategoryPrizes parsePrizes(std::string_view text) {
    // Pieces split at ',' or ';' fill the categories in order, and an empty piece counts as 0.
    // "100,,5" gives 100, 0 and 5, with the rest left at 0. Empty text gives one zero piece. A
    // trailing separator adds another empty piece, which counts toward the slot limit, and more
    // pieces than slots throw.
    CategoryPrizes out{};
    std::size_t c = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (c >= out.size())
            throw ScrutinyError("Hay más de seis premios (14, 13, 12, 11, 10 y 15).");
        const auto v = trimmed(piece).empty() ? std::optional<double>(0) : parseDecimal(piece);
        if (!v || *v < 0)
            throw ScrutinyError("El premio '" + std::string(piece) + "' de la categoría " +
                                categoryName(static_cast<int>(c)) + " no es una cantidad.");
        out[c++] = *v;
        start = end + 1;
    }
    return out;
}

std::vector<ScrutinyLine> listingOrder(const std::vector<ScrutinyFile>& files,
                                       const Scrutiny& scrutiny, std::size_t limit) {
    // Bucket by a key: sure winners by category, then possible winners by
    // their best, then the rest; a counting pass keeps file and line order.
    const auto key = [](const ColumnBounds& b) {
        if (b.pleno == 1) return 0;
        if (b.low == b.high && b.low >= 10) return 1 + (14 - b.low);
        if (b.high >= 10) return 6 + (14 - b.high) * 2 + (b.pleno == 2 ? 0 : 1);
        return 16;
    };
    // Keys run 0..16: 0 for a won Pleno, 1..5 for sure 14..10, 6..15 for possibles by their best
    // with a possible Pleno first, and 16 for the rest. Low 11 and high 13 without a Pleno give 9.
    // starts[k+1] counts key k, so after the running sum starts[k] is the first slot for key k.
    // Every column still takes a slot, so the cut at limit keeps order and drops only the later
    // slots.
    std::array<std::size_t, 18> starts{};
    for (std::size_t f = 0; f < files.size(); ++f)
        for (const ColumnBounds& b : scrutiny.files[f].bounds)
            ++starts[static_cast<std::size_t>(key(b)) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    std::vector<ScrutinyLine> order(std::min(starts.back(), limit));
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto& bounds = scrutiny.files[f].bounds;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            const std::size_t at = starts[static_cast<std::size_t>(key(bounds[i]))]++;
            // Lines are stored counting from 1.
            if (at < order.size()) order[at] = {f, i + 1};
        }
    }
    return order;
}

std::string boundsText(const ColumnBounds& b) {
    // A won Pleno shows "15" whatever the hits. Low and high 12 with a possible Pleno show
    // "12+15". Low 9 and high 12 show "hasta 12", and low 10 and high 13 show "10..13".
    if (b.pleno == 1) return "15";
    // All 14 signs in and the goals not yet: a 14 may still win the 15.
    if (b.low == b.high)
        return b.low >= 10 ? std::to_string(b.low) + (b.pleno == 2 ? "+15" : "") : "-";
    if (b.high < 10) return "-";
    // With no prize sure yet, only the best counts: "hasta 12".
    const std::string range = b.low >= 10 ? std::to_string(b.low) + ".." + std::to_string(b.high)
                                          : "hasta " + std::to_string(b.high);
    return range + (b.pleno == 2 ? "+15" : "");
}

std::string moneyText(double value) {
    // Two decimals.
    return formatDecimal(value, 2);
}

std::vector<std::string> scrutinyReport(const std::vector<ScrutinyFile>& files,
                                        const MatchResult& result, const CategoryPrizes& prizes,
                                        const std::string& prizeSource, const Scrutiny& scrutiny) {
    // Lines come in this order: heading, result with its undecided count, prizes and their source,
    // per-file totals, the overall total, a reachable line only while matches are undecided, then
    // the listing at its default limit.
    std::vector<std::string> out;
    out.push_back("Escrutinio");
    out.push_back("Resultado: " + std::string(result.signs.begin(), result.signs.end()) +
                  (result.pleno.empty() ? "" : "  Pleno al 15: " + result.pleno) +
                  (result.complete()
                       ? ""
                       : "  (" + std::to_string(result.unknown()) + " partidos sin decidir)"));
    std::string p = "Premios (" + prizeSource + "):";
    for (int c = 0; c < kScrutinyCategories; ++c)
        p += " " + categoryName(c) + "=" + moneyText(prizes[static_cast<std::size_t>(c)]);
    out.push_back(p);
    out.push_back("");
    const auto totalsLine = [](const std::string& label, const CategoryCounts& winners,
                               std::int64_t columns, double prize) {
        std::string line = label + ": " + std::to_string(columns) + " columnas;";
        for (int c = 0; c < kScrutinyCategories; ++c)
            line += " " + categoryName(c) + ": " +
                    std::to_string(winners[static_cast<std::size_t>(c)]) + ";";
        return line + " premio " + moneyText(prize);
    };
    for (std::size_t f = 0; f < files.size(); ++f)
        out.push_back(totalsLine(files[f].name, scrutiny.files[f].winners,
                                 static_cast<std::int64_t>(files[f].packed.size()),
                                 scrutiny.files[f].prize));
    out.push_back(totalsLine("Total", scrutiny.winners, scrutiny.columns, scrutiny.prize));
    if (!result.complete()) {
        std::string line = "Aún pueden llegar:";
        for (int c = 0; c < kScrutinyCategories; ++c)
            line += " " + categoryName(c) + ": " +
                    std::to_string(scrutiny.reachable[static_cast<std::size_t>(c)]) + ";";
        out.push_back(line);
    }
    out.push_back("");
    for (std::string& line : scrutinyListing(files, scrutiny))
        out.push_back(std::move(line));
    return out;
}

std::vector<std::string> scrutinyListing(const std::vector<ScrutinyFile>& files,
                                         const Scrutiny& scrutiny, std::size_t limit) {
    // Hits show as "12" or "9..12", and the Pleno as "--" when the line has none. Line numbers
    // count from 1, hence the -1 on each lookup.
    struct Row {
        std::string file, line, column, pleno, hits, category;
    };
    std::vector<Row> rows;
    rows.push_back({"Fichero", "Línea", "Columna", "Pleno", "Aciertos", "Categoría"});
    for (const ScrutinyLine& l : listingOrder(files, scrutiny, limit)) {
        const ScrutinyFile& file = files[l.file];
        const ColumnBounds& b = scrutiny.files[l.file].bounds[l.line - 1];
        const auto& pl = file.pleno[l.line - 1];
        rows.push_back({file.name, std::to_string(l.line),
                        packedColumnText(file.packed[l.line - 1]),
                        pl[0] ? std::string{pl[0], pl[1]} : std::string("--"),
                        b.low == b.high ? std::to_string(b.low)
                                        : std::to_string(b.low) + ".." + std::to_string(b.high),
                        boundsText(b)});
    }
    // every field as wide as its widest entry, so a line number of two or
    // more digits, a longer file name or a range of hits moves nothing after it
    std::array<std::size_t, 5> width{};
    for (const Row& r : rows) {
        const std::string* fields[5] = {&r.file, &r.line, &r.column, &r.pleno, &r.hits};
        for (std::size_t i = 0; i < 5; ++i)
            width[i] = std::max(width[i], utf8Length(*fields[i]));
    }
    const auto left = [](const std::string& text, std::size_t w) {
        // Widths count UTF-8 characters, so "Línea" pads as five wide. The min keeps the padding
        // from going negative. The category field is last and unpadded.
        return text + std::string(w - std::min(w, utf8Length(text)), ' ');
    };
    const auto right = [](const std::string& text, std::size_t w) {
        return std::string(w - std::min(w, utf8Length(text)), ' ') + text;
    };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // the heading's words stand left, the figures under them right
        const bool head = i == 0;
        out.push_back(left(r.file, width[0]) + "  " +
                      (head ? left(r.line, width[1]) : right(r.line, width[1])) + "  " +
                      left(r.column, width[2]) + "  " + left(r.pleno, width[3]) + "  " +
                      (head ? left(r.hits, width[4]) : right(r.hits, width[4])) + "  " +
                      r.category);
    }
    return out;
}

std::vector<std::string> scrutinyCsv(const std::vector<ScrutinyFile>& files,
                                     const Scrutiny& scrutiny) {
    // Uses the same ranking with no limit passed. gana15 is S for a won Pleno, ? for a possible
    // one and N otherwise, and a missing Pleno leaves its field empty.
    std::vector<std::string> out;
    out.push_back("fichero;linea;columna;pleno;aciertos_min;aciertos_max;categoria;gana15");
    for (const ScrutinyLine& l : listingOrder(files, scrutiny)) {
        const ScrutinyFile& file = files[l.file];
        const ColumnBounds& b = scrutiny.files[l.file].bounds[l.line - 1];
        const auto& pl = file.pleno[l.line - 1];
        out.push_back(file.name + ";" + std::to_string(l.line) + ";" +
                      packedColumnText(file.packed[l.line - 1]) + ";" +
                      (pl[0] ? std::string{pl[0], pl[1]} : std::string()) + ";" +
                      std::to_string(b.low) + ";" + std::to_string(b.high) + ";" + boundsText(b) +
                      ";" + (b.pleno == 1 ? "S" : (b.pleno == 2 ? "?" : "N")));
    }
    return out;
}

} // namespace trivenca
