#pragma once

// Shared by the fuzz targets: a property that fails aborts the process (so
// libFuzzer keeps the input and the replay test fails), and readers that want
// a path get the input written to a scratch folder of their own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trivenca::fuzz {

[[noreturn]] void propertyFailed(const char* file, int line, const char* condition,
                                 const std::string& detail);

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::trivenca::fuzz::propertyFailed(__FILE__, __LINE__, #condition, (detail));            \
    } while (0)

// A property that a mend under way will make hold fails like any other,
// unless the environment variable TRIVENCA_FUZZ_PENDING names it (names
// separated by commas). Then the failure is counted, the first few are
// printed, and the run goes on checking everything else; the count is
// printed when the process ends. Only for long fuzzing runs while the mend
// is pending: the corpus replay never sets it.
bool pendingAllowed(const char* name);
bool pendingFailure(const char* name, const std::string& detail);

#define FUZZ_CHECK_PENDING(name, condition, detail)                                                \
    do {                                                                                           \
        if (!(condition) && !::trivenca::fuzz::pendingFailure(name, (detail)))                     \
            ::trivenca::fuzz::propertyFailed(__FILE__, __LINE__, #condition, (detail));            \
    } while (0)

// A folder of this process, emptied of nothing between inputs (each input
// overwrites the files it uses); in memory when /dev/shm can be written.
const std::filesystem::path& scratchFolder();

// Writes the bytes as `name` in the scratch folder and returns its path.
std::filesystem::path writeScratch(const std::string& name, std::string_view bytes);

// Bytes of a file (for what a writer left behind).
std::string readScratch(const std::filesystem::path& path);

// The line number a refusal names ("... la línea 7 ..." or "La línea 7 ..."),
// nullopt when the message names none.
std::optional<std::size_t> namedLine(std::string_view message);

// Lines as the text readers split them (CR LF or LF; the last line may lack
// its end).
std::vector<std::string> inputLines(std::string_view bytes);

// The text without its trailing blanks (spaces, tabs, stray CR).
std::string withoutTrailingBlanks(std::string_view text);

// Whether the text is well-formed UTF-8.
bool validUtf8(std::string_view text);

// Printable form of bytes for messages.
std::string shown(std::string_view bytes);

} // namespace trivenca::fuzz
