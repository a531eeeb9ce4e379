// jornada.txt, the matchday and season kept between runs. The matchday is
// line 1 and the season line 2 as they are (missing lines read as empty), and
// what closing the program writes reads the same.

#include "FuzzSupport.h"
#include "app/StartUp.h"
#include "common/TextFile.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& camino = scratchFolder();
    const auto file = writeScratch("jornada.txt", bytes);
    const auto lines = readTextLines(file);

    const Jornada j = readJornada(camino);
    FUZZ_CHECK(j.matchday == (lines.size() > 0 ? lines[0] : std::string()),
               "matchday " + shown(j.matchday));
    FUZZ_CHECK(j.season == (lines.size() > 1 ? lines[1] : std::string()),
               "season " + shown(j.season));

    writeJornada(camino, j);
    FUZZ_CHECK(readScratch(file) == encodeTextLines({j.matchday, j.season}), "saved otherwise");
    const Jornada again = readJornada(camino);
    FUZZ_CHECK(again.matchday == j.matchday && again.season == j.season,
               "saved matchday and season read otherwise");
    return 0;
}
