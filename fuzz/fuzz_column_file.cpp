// Column text files, as "Cargar Columnas" and every tool that takes a column
// file read them. One rule for every reader: a file is taken whole, one
// column per line from the first 14 characters of the line, or refused whole
// with a message naming its first line that holds fewer than 14 signs;
// only blank lines at the very end may be left out. What is taken writes back
// (14 signs and CR LF a line) to a file that loads to the same columns.

#include <cstring>

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
#include "common/TextFile.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

constexpr std::size_t kSigns = 14;

std::string rowText(const ColumnRow& row) {
    return std::string(&row[1], kSigns);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = inputLines(bytes);
    const auto path = writeScratch("columnas.txt", bytes);

    ColumnStore store;
    try {
        loadColumnFile(path, store);
    } catch (const ColumnFileError& e) {
        const std::string what = e.what();
        const auto n = namedLine(what);
        FUZZ_CHECK(n && *n >= 1 && *n <= lines.size(), "refusal names no line: " + what);
        // refused: fewer than 14 characters before blanks among the first 14
        // (a short line, or one whose signs are blanks)
        FUZZ_CHECK(withoutTrailingBlanks(lines[*n - 1].substr(0, kSigns)).size() < kSigns,
                   "refused line " + std::to_string(*n) +
                       " has 14 characters: " + shown(lines[*n - 1]));
        for (std::size_t k = 0; k + 1 < *n; ++k)
            FUZZ_CHECK(lines[k].size() >= kSigns, "line " + std::to_string(k + 1) +
                                                      " is short but line " + std::to_string(*n) +
                                                      " is named");
        FUZZ_CHECK(store.DevelopedCount == 0, "a refused file changed the columns");
        return 0;
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain file could not be read: ") + e.what());
    }

    const auto count = static_cast<std::size_t>(store.DevelopedCount);
    FUZZ_CHECK(count <= lines.size(), "more columns than lines");
    std::string expected;
    for (std::size_t r = 1; r <= count; ++r) {
        const std::string& line = lines[r - 1];
        FUZZ_CHECK(line.size() >= kSigns, "line " + std::to_string(r) +
                                              " is shorter than 14 and was taken: " + shown(line));
        const auto row = static_cast<std::int32_t>(r);
        FUZZ_CHECK(rowText(store.DevelopedMaster[row]) == line.substr(0, kSigns),
                   "column " + std::to_string(r) + " is not the first 14 characters of its line");
        FUZZ_CHECK(rowText(store.DevelopedList[row]) == line.substr(0, kSigns),
                   "working list differs from the master list at " + std::to_string(r));
        expected += line.substr(0, kSigns) + "\r\n";
    }
    for (std::size_t k = count; k < lines.size(); ++k)
        FUZZ_CHECK(withoutTrailingBlanks(lines[k]).empty(),
                   "line " + std::to_string(k + 1) + " was left out: " + shown(lines[k]));

    // Written back, the columns load again as they were.
    const std::string written =
        columnFileBytes(store.DevelopedMaster, store.DevelopedCount, std::string());
    FUZZ_CHECK(written == expected, "written back as " + shown(written));
    ColumnStore again;
    loadColumnFile(writeScratch("columnas2.txt", written), again);
    FUZZ_CHECK(again.DevelopedCount == store.DevelopedCount, "reloaded count differs");
    for (std::int32_t r = 1; r <= again.DevelopedCount; ++r)
        FUZZ_CHECK(rowText(again.DevelopedMaster[r]) == rowText(store.DevelopedMaster[r]),
                   "reloaded column " + std::to_string(r) + " differs");
    return 0;
}
