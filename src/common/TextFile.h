#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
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

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 code point of s at i (i < s.size()) and moves i past it.
// A malformed byte gives U+FFFD and moves one byte on, so the text after it
// is read as it is; a sequence cut off by the end of s ends it.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

// Code points of a UTF-8 text, and its first n code points.
std::size_t utf8Length(std::string_view utf8);
std::string utf8Left(std::string_view utf8, std::size_t n);

// Splits bytes into lines ended by CR LF or by a lone LF; a last line without
// an end counts, an empty input has no lines. Line ends are not kept.
std::vector<std::string> splitLines(std::string_view bytes);

// The reason of a system error in plain Spanish for the common causes (a file
// that does not exist, no permission, a folder, a full or read-only disk),
// the system's number of the error for the rest. Ends with a full stop.
std::string systemErrorText(int err);
std::string systemErrorText(const std::error_code& ec);

// Largest file the readers take. The biggest file the program reads is a
// column file of the full development: 4,782,969 lines, 18 bytes each with a
// goal code, about 86 MB; even at 400 bytes a line it stays under 2 GiB. A
// larger file is not one of the program's, and reading it whole would only
// exhaust the memory.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{2} << 30;

// Whole file as bytes. Only regular files are read: a folder, a device
// (/dev/zero) or a fifo is refused without reading, and so is a file larger
// than kMaxFileBytes. Throws FileError naming the file and the reason.
std::string readFileBytes(const std::filesystem::path& path);

// A Windows-1252 text file as UTF-8 lines. Throws FileError.
std::vector<std::string> readTextLines(const std::filesystem::path& path);

// Replaces a file with the bytes given through AtomicFileWriter, the one
// writer of the program: they go to a temporary file beside it,
// which is renamed over the old one, so a failed write leaves the old file as
// it was. A symbolic link is followed and the file it names is replaced (the
// link stays a link). A file the user may not write is refused as a plain
// overwrite would be; a replaced file keeps its permission bits. Throws
// FileError.
void writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Writes UTF-8 lines as Windows-1252, each ended by CR LF, through
// writeFileAtomic. Throws FileError.
void writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Encodes lines as Windows-1252 with CR LF ends (what writeTextLines writes).
std::string encodeTextLines(const std::vector<std::string>& lines);

// Text of a path for messages and for Qt (UTF-8).
std::string pathText(const std::filesystem::path& path);

} // namespace trivenca
