/*
 * Small helpers for the file tools: joining lines as CR LF text, refusing an output that is an
 * input, and deriving output name stems from the chosen path without touching its folder part.
 */
#include "operations/ToolFiles.h"

#include "common/OutputFiles.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace trivenca {

void refuseOutputOverInput(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs) {
    refuseOutputOverInputs({output}, inputs);
}

std::string joinLines(const std::vector<std::string>& lines) {
    // Exact size: each line plus its CR LF, so the appends below never reallocate.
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
    // Assumes the path's text ends with its file name.
    return text.size() - output.filename().string().size();
}

} // namespace

std::string outputPrefix(const std::filesystem::path& output) {
    const std::string text = output.string();
    std::string lower = text;
    // Lowercasing byte by byte keeps every position, so a ".TXT" found in the copy cuts the
    // original text at the same place.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Searching from the name's start keeps a folder such as "a.txt/" whole: "a.txt/Res.TXT" gives
    // "a.txt/Res".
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
