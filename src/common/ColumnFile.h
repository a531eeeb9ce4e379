#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/ColumnStore.h"
#include "common/TextFile.h"

namespace trivenca {

// Column text file bytes for rows 1..count of a list: the 14 signs of each row
// followed by the Pleno al 15 code (may be empty) and CR LF.
std::string columnFileBytes(const RowList& list, std::int32_t count, const std::string& pleno = {});

// The live rows of the working list (cell 1 not '0'), in row order, as column
// file bytes.
std::string liveColumnBytes(const ColumnStore& store);

// A column file that breaks the reading rule below; derives from FileError so
// every reader reports it like any other fault of the file.
class ColumnFileError : public FileError {
public:
    using FileError::FileError;
};

// The one rule by which every command and window reads a column file. Lines
// end with CR LF or LF, the last one may lack its end. Each line must carry at
// least the 14 signs; what follows them (the Pleno al 15, trailing blanks or
// anything else) is kept for the readers that use it and ignored by the rest.
// Signs are not checked: a reader takes them as they are. Empty or blank lines
// at the end of the file (an editor's trailing newline) are dropped; any other
// line shorter than 14 characters, or whose first 14 are all blanks (spaces,
// tabs, lone CRs), refuses the whole file with a ColumnFileError naming the
// line. An empty file has no columns. At most
// `keep` characters of each line are returned. Throws FileError when the file
// cannot be read (readFileBytes's limits).
std::vector<std::string> readColumnLines(const std::filesystem::path& path,
                                         std::size_t keep = std::string::npos);

// The same rule over the bytes of a column file, for readers that do not keep
// the lines: `take` gets each line that is a column, in order (without its
// line end); `name` names the file in the refusal.
void forEachColumnLine(std::string_view bytes, const std::string& name,
                       const std::function<void(std::string_view line)>& take);

// The Pleno al 15 of a column line as written: characters 15 and 16 when
// they are a goal code ("21", "M0"), else character 15 when it is a sign
// ("1", "X", "2"), else nothing. What may follow it (an E.M.'s figures after
// a tab) is not part of it.
std::string linePlenoCode(std::string_view line);

// The Pleno codes of a file's columns, kept as written: each distinct code
// once (a file holds a handful) and per column the place of its own.
struct ColumnPlenos {
    std::vector<std::uint8_t> ofColumn;
    std::vector<std::string> codes;
    void add(std::string_view code);
    // nothing for a column beyond those added
    const std::string& of(std::size_t column) const {
        static const std::string none;
        return column < ofColumn.size() ? codes[ofColumn[column]] : none;
    }
};

// Replaces the store's columns with the lines of a column file read by the
// rule above: characters 1 to 14 of each line, taken as they are; the master
// list gets n + 1 rows, the others n + 10. A refused file leaves the store as
// it was.
void loadColumnFile(const std::filesystem::path& path, ColumnStore& store);

// The Pleno al 15 code of an answer to the Pleno prompt: its first two
// characters in capitals when they are a goal code (each of home and away
// goals "0", "1", "2" or "M"), a sign, or nothing; nullopt when the answer
// must be asked again ("2-1", "1X").
std::optional<std::string> plenoCodeFromAnswer(std::string_view answer);

// Called with each row number that is a multiple of 100 while the bytes of a
// save are collected, so a window can show how far it got.
using EveryHundredRows = std::function<void(std::int32_t row)>;

// Column file bytes of the rows of the reduction list marked chosen ('R' in
// cell 15), in ascending row order or, when `descending`, last to first.
std::string chosenColumnBytes(const ColumnStore& store, const std::string& pleno, bool descending,
                              const EveryHundredRows& onHundred = {});

// Column file bytes of the chosen columns (first 14 characters of each) that
// no row of the reduction list marked 'R' holds: columns a reducer took from
// outside the survivors, which the marks cannot carry. In the order given,
// each once; empty when every chosen column is marked.
std::string chosenOutsideBytes(const ColumnStore& store, const std::vector<std::string>& chosen,
                               const std::string& pleno);

// Column file bytes of the live rows of the working list with a Pleno code.
std::string liveColumnBytes(const ColumnStore& store, const std::string& pleno,
                            const EveryHundredRows& onHundred = {});

} // namespace trivenca
