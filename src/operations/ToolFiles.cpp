#include "operations/ToolFiles.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace trivenca {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    if (ec) return false;
    return ca == cb;
}

void refuseOutputOverInput(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs) {
    for (const auto& in : inputs)
        if (!in.empty() && sameFile(output, in))
            throw FileError("El fichero de salida " + pathText(output.filename()) +
                            " es también de entrada; elija otro fichero de salida.");
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

// Where the file name starts in the path's text.
std::size_t nameStart(const std::string& text, const std::filesystem::path& output) {
    return text.size() - output.filename().string().size();
}

} // namespace

std::string outputPrefix(const std::filesystem::path& output) {
    const std::string text = output.string();
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto pos = lower.find(".txt", nameStart(text, output));
    return pos == std::string::npos ? text : text.substr(0, pos);
}

std::string outputWithoutLastFour(const std::filesystem::path& output) {
    const std::string text = output.string();
    const std::size_t start = nameStart(text, output);
    // only an extension goes: a name without one ("partes") would otherwise
    // lose its last four letters
    const bool extension = text.size() - start >= 4 && text[text.size() - 4] == '.';
    return extension ? text.substr(0, text.size() - 4) : text;
}

} // namespace trivenca
