#include "common/ColumnFile.h"

namespace trivenca {

std::string columnFileBytes(const RowList& list, std::int32_t count, const std::string& pleno) {
    std::string out;
    const std::size_t lineSize = kMatches + pleno.size() + 2;
    out.resize(lineSize * static_cast<std::size_t>(count > 0 ? count : 0));
    char* p = out.data();
    for (std::int32_t r = 1; r <= count; ++r) {
        const ColumnRow& row = list[r];
        for (int m = 1; m <= kMatches; ++m) *p++ = row[m];
        for (char c : pleno) *p++ = c;
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

} // namespace trivenca
