/*
 * Writes column lists out as column text and reads column text back by one line rule. Each writer
 * walks rows 1..count (or 1..DevelopedCount) of a store's list, copies cells 1..14 of the rows it
 * keeps and adds the Pleno code and CR LF; the chosen writers keep rows by the 'R' in cell 15.
 * Reading runs bytes through forEachColumnLine, then readColumnLines, then loadColumnFile, which
 * reads every line before it touches the store, so a refused file changes nothing.
 */
#include "common/ColumnFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "common/TextFile.h"

namespace trivenca {

std::string columnFileBytes(const RowList& list, std::int32_t count, const std::string& pleno) {
    std::string out;
    // Every line has the same length (14 signs, the Pleno text, CR LF), so the output is sized
    // once and filled through a pointer; with Pleno "21" each row takes 18 bytes. A count of zero
    // or below gives an empty string.
    const std::size_t lineSize = kMatches + pleno.size() + 2;
    out.resize(lineSize * static_cast<std::size_t>(count > 0 ? count : 0));
    char* p = out.data();
    for (std::int32_t r = 1; r <= count; ++r) {
        const ColumnRow& row = list[r];
        for (int m = 1; m <= kMatches; ++m)
            *p++ = row[m];
        for (char c : pleno)
            *p++ = c;
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

std::string liveColumnBytes(const ColumnStore& store) {
    return liveColumnBytes(store, {});
}

std::string liveColumnBytes(const ColumnStore& store, const std::string& pleno,
                            const EveryHundredRows& onHundred) {
    std::string out;
    // Only a capacity hint of 16 bytes plus the Pleno per developed row; dead rows leave the
    // output shorter.
    out.reserve(static_cast<std::size_t>(store.DevelopedCount) * (16 + pleno.size()));
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        // The progress call comes before the live check, so it fires at every hundredth row, live
        // or not.
        if (onHundred && r % 100 == 0) onHundred(r);
        if (!store.isLive(r)) continue;
        out.append(&store.DevelopedList[r][1], kMatches);
        out += pleno;
        out += "\r\n";
    }
    return out;
}

std::string chosenColumnBytes(const ColumnStore& store, const std::string& pleno, bool descending,
                              const EveryHundredRows& onHundred) {
    std::string out;
    const auto add = [&](std::int32_t r) {
        if (onHundred && r % 100 == 0) onHundred(r);
        if (store.ReductionList[r][kStatusCell] != 'R') return;
        out.append(&store.ReductionList[r][1], kMatches);
        out += pleno;
        out += "\r\n";
    };
    // Descending walks the same rows from DevelopedCount down to 1, so the callback still sees row
    // numbers that are multiples of 100.
    if (descending) {
        for (std::int32_t r = store.DevelopedCount; r >= 1; --r)
            add(r);
    } else {
        for (std::int32_t r = 1; r <= store.DevelopedCount; ++r)
            add(r);
    }
    return out;
}

std::string chosenOutsideBytes(const ColumnStore& store, const std::vector<std::string>& chosen,
                               const std::string& pleno) {
    // The set starts with the 14 signs of every marked row; inserting each chosen column's first
    // 14 characters into that same set skips the marked ones and repeats within `chosen` alike,
    // keeping the first occurrence.
    std::unordered_set<std::string> written;
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r)
        if (store.ReductionList[r][kStatusCell] == 'R')
            written.emplace(&store.ReductionList[r][1], kMatches);
    std::string out;
    for (const auto& c : chosen) {
        if (c.size() < static_cast<std::size_t>(kMatches)) continue;
        if (!written.insert(c.substr(0, kMatches)).second) continue;
        out.append(c, 0, kMatches);
        out += pleno;
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> plenoCodeFromAnswer(std::string_view answer) {
    std::string t;
    std::size_t i = 0;
    // At most two characters are taken, each as long as its lead byte says (0xF0 and up four
    // bytes, 0xE0 three, 0xC0 two, else one); only single ASCII lowercase letters are capitalised,
    // so "m1" gives "M1".
    for (int taken = 0; taken < 2 && i < answer.size(); ++taken) {
        // whole characters, also when they take more than one byte
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(answer[i]);
        if (b >= 0xF0)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        std::string ch(answer.substr(i, len));
        if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z')
            ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
        t += ch;
        i += len;
    }
    const auto goal = [](char c) { return c == '0' || c == '1' || c == '2' || c == 'M'; };
    // A lone sign or nothing passes; a lone goal digit such as "0" is neither a sign nor a pair
    // and gives nullopt, as do "2-1" (taken as "2-") and "1X".
    if (t.empty() || t == "1" || t == "X" || t == "2") return t;
    if (t.size() == 2 && goal(t[0]) && goal(t[1])) return t;
    return std::nullopt;
}

void forEachColumnLine(std::string_view bytes, const std::string& name,
                       const std::function<void(std::string_view line)>& take) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // Lines after the last one with something else than blanks are an
    // editor's trailing lines: they end the text.
    std::size_t end = bytes.size();
    // Steps back over blanks and LFs to the last byte of real content; when there is none the file
    // has no columns and nothing is taken.
    while (end > 0 && (blank(bytes[end - 1]) || bytes[end - 1] == '\n'))
        --end;
    if (end == 0) return;
    // Moves the end forward to just past the LF of that last real line, so the trailing blank
    // lines fall outside while the line keeps its own end.
    const std::size_t lastEnd = bytes.find('\n', end);
    end = lastEnd == std::string_view::npos ? bytes.size() : lastEnd + 1;
    std::size_t start = 0;
    for (std::size_t lineNo = 1; start < end; ++lineNo) {
        const std::size_t lf = bytes.find('\n', start);
        std::size_t stop = lf == std::string_view::npos || lf >= end ? end : lf;
        const std::size_t next = stop == end ? end : lf + 1;
        // A CR is dropped only when an LF inside the kept text follows it.
        if (lf != std::string_view::npos && lf < end && stop > start && bytes[stop - 1] == '\r')
            --stop;
        const std::string_view line = bytes.substr(start, stop - start);
        // blanks are no signs: a line that starts with 14 of them would write
        // back as a blank line, which the next reading drops
        bool signs = line.size() >= static_cast<std::size_t>(kMatches);
        // At least one of the first 14 characters must be no blank: 14 spaces followed by "1" is
        // refused.
        if (signs) {
            signs = false;
            for (int m = 0; m < kMatches && !signs; ++m)
                signs = !blank(line[static_cast<std::size_t>(m)]);
        }
        if (!signs) {
            // lineNo counts every line from 1, blank ones in the middle included, so the number
            // matches the line an editor shows.
            throw ColumnFileError("La línea " + std::to_string(lineNo) + " del fichero " + name +
                                  " tiene menos de 14 signos; no se ha cargado nada.");
        }
        take(line);
        start = next;
    }
}

std::vector<std::string> readColumnLines(const std::filesystem::path& path, std::size_t keep) {
    const std::string bytes = readFileBytes(path);
    std::vector<std::string> lines;
    forEachColumnLine(bytes, pathText(path.filename()), [&](std::string_view line) {
        lines.emplace_back(line.substr(0, std::min(keep, line.size())));
    });
    return lines;
}

std::string linePlenoCode(std::string_view line) {
    const auto goal = [](char c) { return c == '0' || c == '1' || c == '2' || c == 'M'; };
    const auto sign = [](char c) { return c == '1' || c == 'X' || c == '2'; };
    // The goal pair wins over the sign: "1" then "2" after the signs gives "12", since '1' and '2'
    // are also goal codes.
    if (line.size() >= kMatches + 2u && goal(line[kMatches]) && goal(line[kMatches + 1]))
        return std::string(line.substr(kMatches, 2));
    if (line.size() > kMatches + 0u && sign(line[kMatches])) return std::string(1, line[kMatches]);
    return {};
}

void ColumnPlenos::add(std::string_view code) {
    // Codes are kept in first-seen order; each column stores the index of its own code.
    std::size_t k = 0;
    while (k < codes.size() && codes[k] != code)
        ++k;
    if (k == codes.size()) codes.emplace_back(code);
    ofColumn.push_back(static_cast<std::uint8_t>(k));
}

void loadColumnFile(const std::filesystem::path& path, ColumnStore& store) {
    // Only the 14 signs are kept; reading fully before prepare is what leaves the store untouched
    // on a refusal.
    const auto lines = readColumnLines(path, kMatches);
    const auto n = static_cast<std::int32_t>(lines.size());
    store.prepare(n, 1);
    for (std::int32_t r = 1; r <= n; ++r) {
        std::memcpy(&store.DevelopedMaster[r][1], lines[static_cast<std::size_t>(r - 1)].data(),
                    kMatches);
        // The working list starts as a copy of the master, so every loaded column is live.
        std::memcpy(&store.DevelopedList[r][1], &store.DevelopedMaster[r][1], kMatches);
    }
}

} // namespace trivenca
