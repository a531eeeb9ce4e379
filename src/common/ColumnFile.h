#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/ColumnStore.h"

namespace trivenca {

// Column text file bytes for rows 1..count of a list: the 14 signs of each row
// followed by the Pleno al 15 code (may be empty) and CR LF.
std::string columnFileBytes(const RowList& list, std::int32_t count, const std::string& pleno = {});

// The live rows of the working list (cell 1 not '0'), in row order, as column
// file bytes.
std::string liveColumnBytes(const ColumnStore& store);

// Replaces the store's columns with the lines of a column file: characters 1
// to 14 of each line, taken as they are (the Pleno al 15 and anything after it
// is ignored); the master list gets n + 1 rows, the others n + 10. The file is
// checked first: a line shorter than 14 characters refuses the whole file
// (ColumnFileError naming the line) and the store is left as it was. Throws
// FileError when the file cannot be read.
class ColumnFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
void loadColumnFile(const std::filesystem::path& path, ColumnStore& store);

} // namespace trivenca
