#include "common/ColumnFile.h"

#include <cstring>

#include "common/TextFile.h"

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

std::string liveColumnBytes(const ColumnStore& store) {
    std::string out;
    out.reserve(static_cast<std::size_t>(store.DevelopedCount) * 16);
    for (std::int32_t r = 1; r <= store.DevelopedCount; ++r) {
        if (!store.isLive(r)) continue;
        out.append(&store.DevelopedList[r][1], kMatches);
        out += "\r\n";
    }
    return out;
}

void loadColumnFile(const std::filesystem::path& path, ColumnStore& store) {
    const std::string bytes = readFileBytes(path);
    const auto lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() < kMatches) {
            throw ColumnFileError("La línea " + std::to_string(i + 1) + " del fichero " + pathText(path.filename()) +
                                  " tiene menos de 14 signos; no se ha cargado nada.");
        }
    }
    const auto n = static_cast<std::int32_t>(lines.size());
    store.prepare(n, 1);
    for (std::int32_t r = 1; r <= n; ++r) {
        std::memcpy(&store.DevelopedMaster[r][1], lines[static_cast<std::size_t>(r - 1)].data(), kMatches);
        std::memcpy(&store.DevelopedList[r][1], &store.DevelopedMaster[r][1], kMatches);
    }
}

} // namespace trivenca
