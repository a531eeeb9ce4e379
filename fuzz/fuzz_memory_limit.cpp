// ficheros/cm.txt, the number of columns the crystalliser keeps in memory,
// written at start-up from the memory the system reports. A first line that
// is a whole count of columns (1 or more, blanks around allowed) is taken as
// it reads; anything else is not read and the limit stays 25000, with the
// text shown as read. What the start-up writes for any memory size reads back
// as the same count.

#include <algorithm>
#include <filesystem>

#include "FuzzSupport.h"
#include "app/StartUp.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/Annealing.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& camino = scratchFolder();
    std::filesystem::create_directories(camino / "ficheros");
    writeScratch("ficheros/cm.txt", bytes);
    const auto lines = readTextLines(camino / "ficheros" / "cm.txt");
    const std::string first = lines.empty() ? std::string() : lines.front();

    const AnnealingMemory m = annealingMemoryLimit(camino);
    FUZZ_CHECK(m.folderProblem.empty(), "the folder is there: " + m.folderProblem);
    FUZZ_CHECK(m.text == first, "text shown " + shown(m.text));
    const auto v = parseInteger(trimmed(first));
    if (v && *v >= 1) {
        FUZZ_CHECK(m.read && m.limit == *v,
                   "count " + shown(first) + " read as " + std::to_string(m.limit));
    } else {
        FUZZ_CHECK(!m.read && m.limit == 25000,
                   "no count " + shown(first) + " read as " + std::to_string(m.limit));
    }

    // the start-up's own line, for a memory size drawn from the input
    std::uint64_t kb = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        kb = kb << 8 | static_cast<unsigned char>(bytes[i]);
    kb >>= bytes.size() > 0 ? (bytes[0] & 0x1F) : 0;
    // from 1 KB to 16 PB, more than any machine the program runs on
    kb = std::max<std::uint64_t>(kb & ((std::uint64_t{1} << 44) - 1), 1);
    const std::string written = memoryLimitLine(kb);
    writeScratch("ficheros/cm.txt", encodeTextLines({written}));
    const AnnealingMemory back = annealingMemoryLimit(camino);
    FUZZ_CHECK(back.read && std::to_string(back.limit) == written,
               "the start-up's line " + written + " reads back as " + std::to_string(back.limit));
    return 0;
}
