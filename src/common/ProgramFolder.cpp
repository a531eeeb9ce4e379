#include "common/ProgramFolder.h"

namespace trivenca {

namespace fs = std::filesystem;

fs::path findCamino(const char* homeVariable, const fs::path& programFolder) {
    if (homeVariable && *homeVariable) return fs::path(homeVariable);
    return programFolder;
}

std::string caminoText(const fs::path& camino) {
    std::string s = camino.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

} // namespace trivenca
