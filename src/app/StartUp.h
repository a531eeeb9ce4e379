#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ProgramFolder.h"

namespace trivenca {

// Held by each running instance for its whole life through a lock file in the
// program's folder. alone() tells whether no other instance held it when this
// one started.
class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& camino);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool alone() const { return m_alone; }

private:
    int m_fd = -1;
    bool m_alone = true;
};

// Available physical memory in KB, nullopt when it cannot be read.
std::optional<std::uint64_t> availableMemoryKb();

// The line of ficheros/cm.txt: the square root of (KB x 1000), rounded to the
// nearest integer (1,048,576 KB give 32382); "10000" when the memory is not
// known. Computed in 64 bits, so large memories give large limits.
std::string memoryLimitLine(std::optional<std::uint64_t> availableKb);

// Outcome of writing the memory-derived limit.
struct MemoryLimitResult {
    std::string message;   // to show when not empty
    bool skipRest = false; // cm.txt could not be written: skip the rest of start-up
};

// Creates CAMINO/ficheros when missing and writes ficheros/cm.txt.
MemoryLimitResult writeMemoryLimit(const std::filesystem::path& camino,
                                   std::optional<std::uint64_t> availableKb);

// Matchday and season kept in jornada.txt.
struct Jornada {
    std::string matchday = "01";
    std::string season;
};

// Throws FileError when the file is missing or unreadable. Missing lines read
// as empty.
Jornada readJornada(const std::filesystem::path& camino);
void writeJornada(const std::filesystem::path& camino, const Jornada& jornada);

// Items of the matchday ("01".."80") and season ("2016/2017".."2339/2340") lists.
std::vector<std::string> matchdayItems();
std::vector<std::string> seasonItems();

// The season a date falls in, as the season list writes it: from July on the
// one that starts that year ("2025/2026" for July 2025), before July the one
// that started the year before; kept within the list's first and last items.
std::string seasonOf(int year, int month);

// Line 4 of config.txt unchanged, or "Courier New" when the file is missing or
// shorter, or the line is blank.
std::string readColumnFontName(const std::filesystem::path& camino);

// Where opening a combination starts before the player has picked a folder:
// the working folder once it holds a combination, the examples until then
// (so a first start finds something to open), the working folder when there
// are no examples.
std::filesystem::path combinationStartFolder(const std::filesystem::path& camino,
                                             const std::filesystem::path& examples);

} // namespace trivenca
