#pragma once

#include <filesystem>
#include <string>

#include "common/ColumnStore.h"

namespace trivenca {

// Column text file bytes for rows 1..count of a list: the 14 signs of each row
// followed by the Pleno al 15 code (may be empty) and CR LF.
std::string columnFileBytes(const RowList& list, std::int32_t count, const std::string& pleno = {});

} // namespace trivenca
