/*
 * Start-up helpers that work on files of the program's folder. They provide a lock that tells
 * whether another instance runs, and write the memory-derived limit to ficheros/cm.txt. They read
 * and write the matchday and season kept in jornada.txt, and build the items and current season
 * for the matchday and season lists. They also read the column font from config.txt and choose the
 * folder where opening a combination starts. Each function reads or writes its own file, so they
 * share no state; writeMemoryLimit makes the ficheros folder itself before writing into it.
 */
#include "app/StartUp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

namespace trivenca {

namespace fs = std::filesystem;

InstanceLock::InstanceLock(const fs::path& camino) {
    // O_CLOEXEC keeps the descriptor, and with it the lock, from passing to programs this one
    // starts; the file is created when missing.
    m_fd = ::open((camino / ".trivenca.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return; // no lock file possible: behave as the only instance
    // The first instance can take the lock exclusively; it then keeps a
    // shared lock, as every later instance does, so an exclusive try fails
    // while any instance runs.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_alone = true;
    } else {
        // Another instance already holds its shared lock, so the exclusive try failed at once
        // instead of waiting.
        m_alone = false;
    }
    ::flock(m_fd, LOCK_SH);
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor drops this instance's lock, so a later start no longer counts it.
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<std::uint64_t> availableMemoryKb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    // Reads key, value, unit triples and stops at MemAvailable:; a missing or unreadable file, or
    // no such entry, gives nullopt.
    while (in >> key >> value >> unit) {
        if (key == "MemAvailable:") return value;
    }
    return std::nullopt;
}

std::string memoryLimitLine(std::optional<std::uint64_t> availableKb) {
    if (!availableKb) return "10000";
    // 4,000,000 KB give 4e9, whose square root 63245.55 rounds to 63246.
    const double v = static_cast<double>(*availableKb) * 1000.0;
    return std::to_string(nearest(std::sqrt(v)));
}

MemoryLimitResult writeMemoryLimit(const fs::path& camino,
                                   std::optional<std::uint64_t> availableKb) {
    MemoryLimitResult result;
    const fs::path folder = camino / "ficheros";
    // The folder message comes first; a failure to make the folder does not stop the write
    // attempt, whose own error is appended on a new line.
    result.message = ensureFicherosFolder(camino);
    try {
        writeTextLines(folder / "cm.txt", {memoryLimitLine(availableKb)});
    } catch (const FileError& e) {
        if (!result.message.empty()) result.message += "\n";
        result.message += e.what();
        // Only a failed write of cm.txt skips the rest of start-up; a folder message alone does
        // not.
        result.skipRest = true;
    }
    return result;
}

Jornada readJornada(const fs::path& camino) {
    const auto lines = readTextLines(camino / "jornada.txt");
    Jornada j;
    // An empty file yields an empty matchday, not the struct's default "01".
    j.matchday = lines.size() > 0 ? lines[0] : std::string();
    j.season = lines.size() > 1 ? lines[1] : std::string();
    return j;
}

void writeJornada(const fs::path& camino, const Jornada& jornada) {
    // Matchday first, then season: the order readJornada reads back.
    writeTextLines(camino / "jornada.txt", {jornada.matchday, jornada.season});
}

std::vector<std::string> matchdayItems() {
    std::vector<std::string> items;
    // "%02d" of 1..80 needs at most three bytes with the terminator.
    char buf[8];
    for (int i = 1; i <= 80; ++i) {
        std::snprintf(buf, sizeof buf, "%02d", i);
        items.emplace_back(buf);
    }
    return items;
}

std::vector<std::string> seasonItems() {
    std::vector<std::string> items;
    // 324 seasons; seasonOf clamps to this same range, so its answer is always one of these items.
    for (int y = 2016; y <= 2339; ++y)
        items.push_back(std::to_string(y) + "/" + std::to_string(y + 1));
    return items;
}

std::string seasonOf(int year, int month) {
    // March 2025 gives a start of 2024 and "2024/2025"; year 2400 clamps to 2339 and gives
    // "2339/2340".
    const int start = std::clamp(month >= 7 ? year : year - 1, 2016, 2339);
    return std::to_string(start) + "/" + std::to_string(start + 1);
}

std::string readColumnFontName(const fs::path& camino) {
    try {
        const auto lines = readTextLines(camino / "config.txt");
        // Blankness is tested on the trimmed line, but the line is returned untrimmed.
        if (lines.size() >= 4 && !trimmed(lines[3]).empty()) return lines[3];
    } catch (const FileError&) {
    }
    return kDefaultColumnFont;
}

fs::path combinationStartFolder(const fs::path& camino, const fs::path& examples) {
    std::error_code ec;
    // A missing examples path, or one whose check fails, leaves the working folder.
    if (examples.empty() || !fs::is_directory(examples, ec)) return camino;
    // An error listing the working folder ends the loop and gives the examples.
    for (fs::directory_iterator it(camino, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        for (char& ch : ext)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ext == ".trv") return camino;
    }
    return examples;
}

} // namespace trivenca
