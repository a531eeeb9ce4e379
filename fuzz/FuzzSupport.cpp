/*
 * Backs the fuzz targets with shared helpers. A failed property prints where it failed and aborts.
 * Names listed in TRIVENCA_FUZZ_PENDING are only counted, in a Pending object built on first use
 * whose destructor reports the counts at normal exit. Inputs go to a per-process scratch folder
 * that is created on first use and removed at exit. Small helpers read line numbers out of
 * messages, trim blanks, check UTF-8 and render bytes printably.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "common/TextFile.h"

namespace trivenca::fuzz {

namespace fs = std::filesystem;

void propertyFailed(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n  %s\n", file, line, condition,
                 detail.c_str());
    // The flush puts the message out before abort ends the process without flushing stdio.
    std::fflush(stderr);
    std::abort();
}

namespace {

struct Pending {
    std::vector<std::string> allowed;
    std::vector<std::pair<std::string, std::size_t>> counts;
    Pending() {
        const char* env = std::getenv("TRIVENCA_FUZZ_PENDING");
        std::string name;
        // Splits on commas and drops empty names, so "a,,b," gives {a, b}; an unset variable gives
        // no names.
        for (const char* c = env ? env : "";; ++c) {
            if (*c == ',' || *c == '\0') {
                if (!name.empty()) allowed.push_back(name);
                name.clear();
                if (*c == '\0') break;
            } else {
                name += *c;
            }
        }
    }
    // Runs only at normal exit as a static destructor, so an abort skips this report.
    ~Pending() {
        for (const auto& [name, count] : counts)
            std::fprintf(stderr, "pending property %s failed %zu times\n", name.c_str(), count);
    }
};

Pending& pending() {
    static Pending p;
    return p;
}

struct Scratch {
    fs::path folder;
    Scratch() {
        std::error_code ec;
        fs::path base = "/dev/shm";
        // The error_code overload keeps a missing /dev/shm from throwing. The fallback is used
        // when that folder is missing or cannot be written.
        if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = fs::temp_directory_path();
        // The process id keeps parallel fuzzing processes from sharing files.
        folder = base / ("trivenca-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code form keeps removal failures from throwing during exit.
        fs::remove_all(folder, ec);
    }
};

} // namespace

bool pendingAllowed(const char* name) {
    for (const auto& a : pending().allowed)
        if (a == name) return true;
    return false;
}

bool pendingFailure(const char* name, const std::string& detail) {
    if (!pendingAllowed(name)) return false;
    auto& counts = pending().counts;
    auto it = counts.begin();
    while (it != counts.end() && it->first != name)
        ++it;
    // The linear search keeps counts in first-failure order; a new name starts at zero.
    if (it == counts.end()) it = counts.insert(counts.end(), {name, 0});
    // Only the first three failures of a name are printed. Returning true tells FUZZ_CHECK_PENDING
    // to skip propertyFailed.
    if (++it->second <= 3) std::fprintf(stderr, "pending property %s: %s\n", name, detail.c_str());
    return true;
}

const fs::path& scratchFolder() {
    static Scratch scratch;
    return scratch.folder;
}

fs::path writeScratch(const std::string& name, std::string_view bytes) {
    const fs::path path = scratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Testing after close also catches a failed final flush.
    if (!out) propertyFailed(__FILE__, __LINE__, "scratch write", path.string());
    return path;
}

std::string readScratch(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file gives an empty string, since the failed stream ends the range at once.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::size_t> namedLine(std::string_view message) {
    // Keys are tried in order, and a key counts only when digits follow it. For example, "la línea
    // 7:" gives 7.
    for (std::string_view key : {std::string_view("línea "), std::string_view("Línea ")}) {
        const std::size_t at = message.find(key);
        if (at == std::string_view::npos) continue;
        std::size_t i = at + key.size();
        std::size_t n = 0;
        bool any = false;
        // Digits stop being read once n reaches 100000000, which keeps n from overflowing on long
        // digit runs.
        while (i < message.size() && message[i] >= '0' && message[i] <= '9' && n < 100000000) {
            n = n * 10 + static_cast<std::size_t>(message[i] - '0');
            ++i;
            any = true;
        }
        if (any) return n;
    }
    return std::nullopt;
}

std::vector<std::string> inputLines(std::string_view bytes) {
    return splitLines(bytes);
}

std::string withoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(0, end));
}

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end is
        // refused.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, code points above 0x10FFFF and surrogates. For example, C0 80
        // decodes to 0, below 0x80.
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string shown(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // The backslash is escaped too, so a literal "\x0A" in the input cannot be mistaken for an
        // escaped newline.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
        // The check runs after each byte, so the result can pass 400 by one escape before "..." is
        // added.
        if (out.size() > 400) {
            out += "...";
            break;
        }
    }
    return out;
}

} // namespace trivenca::fuzz
