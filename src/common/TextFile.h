#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trivenca {

// Input/output failure; what() is the message to show, ending with the
// system's own error text.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Windows-1252 <-> UTF-8. Inside the program every text is UTF-8; files are
// Windows-1252. Characters with no Windows-1252 code are written as '?'.
std::string utf8FromCp1252(std::string_view bytes);
std::string cp1252FromUtf8(std::string_view utf8);

// Code points of a UTF-8 text, and its first n code points.
std::size_t utf8Length(std::string_view utf8);
std::string utf8Left(std::string_view utf8, std::size_t n);

// Splits bytes into lines ended by CR LF or by a lone LF; a last line without
// an end counts, an empty input has no lines. Line ends are not kept.
std::vector<std::string> splitLines(std::string_view bytes);

// Whole file as bytes. Throws FileError.
std::string readFileBytes(const std::filesystem::path& path);

// A Windows-1252 text file as UTF-8 lines. Throws FileError.
std::vector<std::string> readTextLines(const std::filesystem::path& path);

// Replaces a file with the bytes given: they go to a temporary file beside it,
// which is renamed over the old one, so a failed write leaves the old file as
// it was. Throws FileError.
void writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Writes UTF-8 lines as Windows-1252, each ended by CR LF, through
// writeFileAtomic. Throws FileError.
void writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Encodes lines as Windows-1252 with CR LF ends (what writeTextLines writes).
std::string encodeTextLines(const std::vector<std::string>& lines);

// Text of a path for messages and for Qt (UTF-8).
std::string pathText(const std::filesystem::path& path);

} // namespace trivenca
