// servidores.txt, where fixtures are fetched from. Each of the four settings
// is its line without surrounding blanks (a missing line or file gives none),
// no setting holds a line break, and what is saved reads the same.

#include "FuzzSupport.h"
#include "fixture/FixtureDownload.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& camino = scratchFolder();
    const auto file = writeScratch("servidores.txt", bytes);
    const auto lines = readTextLines(file);

    const FixtureServers servers = readFixtureServers(camino);
    const std::string* fields[4] = {&servers.ftpServer, &servers.ftpFolder, &servers.webServer,
                                    &servers.netrcFile};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string expected = i < lines.size() ? trimmed(lines[i]) : std::string();
        FUZZ_CHECK(*fields[i] == expected,
                   "setting " + std::to_string(i + 1) + " is " + shown(*fields[i]));
        FUZZ_CHECK(fields[i]->find('\n') == std::string::npos, "a setting holds a line feed");
        FUZZ_CHECK(trimmed(*fields[i]) == *fields[i], "a setting keeps blanks");
    }
    FUZZ_CHECK(servers.any() == (!servers.ftpServer.empty() || !servers.webServer.empty()),
               "any() disagrees with the servers");

    writeFixtureServers(camino, servers);
    FUZZ_CHECK(readScratch(file) == encodeTextLines({servers.ftpServer, servers.ftpFolder,
                                                     servers.webServer, servers.netrcFile}),
               "saved otherwise");
    const FixtureServers again = readFixtureServers(camino);
    FUZZ_CHECK(again.ftpServer == servers.ftpServer && again.ftpFolder == servers.ftpFolder &&
                   again.webServer == servers.webServer && again.netrcFile == servers.netrcFile,
               "saved settings read otherwise");
    return 0;
}
