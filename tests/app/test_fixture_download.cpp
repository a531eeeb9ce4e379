/*
 * Runs fetchFixture against local test servers whose addresses come from environment variables, so
 * each test skips when they are not set. Every test gets its own empty temporary folder and then
 * checks the FixtureFetch flags, its messages, and what the folder holds afterwards. That is a
 * fetched partidos.txt, an older one left untouched, or nothing at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "app/FixtureDownload.h"
#include "common/TextFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The process id keeps concurrent runs apart, and removing the folder first means leftovers from
// an earlier run cannot change the entry counts.
fs::path freshDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("trivenca_dl_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Counts every entry, so a temporary download file left behind beside partidos.txt makes the count
// exceed one.
int entries(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

class FixtureDownload : public ::testing::Test {
protected:
    void SetUp() override {
        if (env("TRIVENCA_TEST_FTP").empty()) GTEST_SKIP() << "run through fixture_servers.py";
    }
    // Fields go in the order FTP server, FTP folder, web server, netrc file; the web server is
    // left empty so only FTP is tried.
    FixtureServers ftpOnly() const {
        return {env("TRIVENCA_TEST_FTP"), "/recursos", "", env("TRIVENCA_TEST_NETRC")};
    }
};

} // namespace

TEST_F(FixtureDownload, FromFtpWithTheAccountOfTheNetrcFile) {
    const fs::path dir = freshDir("ftp");
    const FixtureFetch f = fetchFixture(ftpOnly(), "2023/2024", "12", dir);
    EXPECT_TRUE(f.success);
    EXPECT_FALSE(f.stopped);
    EXPECT_TRUE(f.messages.empty());
    // Compared byte for byte, with a non-ASCII byte and CRLF line ends, so any re-encoding or
    // line-end change of the download fails here.
    EXPECT_EQ(readFileBytes(dir / "partidos.txt"), "Athletic Club - Real Sociedad\r\nC\xE1"
                                                   "diz - Betis\r\n");
    EXPECT_EQ(entries(dir), 1); // no temporary file left
}

TEST_F(FixtureDownload, MissingMatchdayFallsBackToTheWebServer) {
    const fs::path dir = freshDir("web");
    FixtureServers s = ftpOnly();
    s.webServer = env("TRIVENCA_TEST_WEB");
    // Matchday 13 is not on the FTP server, so one message is reported and the web server supplies
    // the file, still counting as success.
    const FixtureFetch f = fetchFixture(s, "2023/2024", "13", dir);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Partidos del Boleto no encontrado.");
    EXPECT_TRUE(f.success);
    EXPECT_EQ(readFileBytes(dir / "partidos.txt"), "Sevilla - Osasuna\r\nGirona - Getafe\r\n");
    EXPECT_EQ(entries(dir), 1);
}

TEST_F(FixtureDownload, TypedMatchdayCannotLeaveTheFolder) {
    const fs::path dir = freshDir("escape");
    // A matchday carrying a path that climbs out of the remote folder must fail and leave no
    // partidos.txt, even though the target it names exists.
    const FixtureFetch f = fetchFixture(ftpOnly(), "2023/2024", "/../recursos/partidos202412", dir);
    EXPECT_FALSE(f.success);
    EXPECT_FALSE(fs::exists(dir / "partidos.txt"));
}

// The closed address makes the fetch stop; the old partidos.txt must survive intact, and the count
// of one shows no partial file was left.
TEST_F(FixtureDownload, UnreachableServerStopsWithItsHostName) {
    const fs::path dir = freshDir("closed");
    writeTextLines(dir / "partidos.txt", {"Antiguo - Fichero"});
    FixtureServers s = ftpOnly();
    s.ftpServer = env("TRIVENCA_TEST_CLOSED");
    const FixtureFetch f = fetchFixture(s, "2023/2024", "12", dir);
    EXPECT_TRUE(f.stopped);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0],
              "No se ha podido conectar con el servidor 127.0.0.1 para recuperar los partidos");
    EXPECT_EQ(readTextLines(dir / "partidos.txt"), std::vector<std::string>{"Antiguo - Fichero"});
    EXPECT_EQ(entries(dir), 1);
}

TEST_F(FixtureDownload, WrongAccountIsAConnectionFailure) {
    const fs::path dir = freshDir("account");
    FixtureServers s = ftpOnly();
    // A netrc path that does not exist gives no account, and this ends as a stop, like an
    // unreachable server.
    s.netrcFile = (dir / "no-netrc").string();
    const FixtureFetch f = fetchFixture(s, "2023/2024", "12", dir);
    EXPECT_TRUE(f.stopped);
}

TEST_F(FixtureDownload, FailedWebFallbackKeepsTheOldFile) {
    const fs::path dir = freshDir("webfail");
    writeTextLines(dir / "partidos.txt", {"Antiguo - Fichero"});
    FixtureServers s;
    s.webServer = env("TRIVENCA_TEST_WEB") + "/no-existe";
    const FixtureFetch f = fetchFixture(s, "2023/2024", "12", dir);
    EXPECT_FALSE(f.success);
    ASSERT_EQ(f.messages.size(), 1u);
    // rfind with start position 0 only matches at the beginning, so this is a prefix check on the
    // message.
    EXPECT_EQ(f.messages[0].rfind("No se ha podido descagar los datos. ", 0), 0u);
    EXPECT_EQ(readTextLines(dir / "partidos.txt"), std::vector<std::string>{"Antiguo - Fichero"});
}

TEST_F(FixtureDownload, NoServersAsksNothing) {
    const fs::path dir = freshDir("none");
    // With every server empty nothing is asked: the result is success without a download and the
    // folder stays empty.
    const FixtureFetch f = fetchFixture({}, "2023/2024", "12", dir);
    EXPECT_TRUE(f.success);
    EXPECT_FALSE(f.downloaded);
    EXPECT_EQ(entries(dir), 0);
}

// A file scheme in either server setting must not read local files: the FTP case stops, the web
// case fails, and neither writes partidos.txt.
TEST_F(FixtureDownload, ServerSettingsCannotNameLocalFiles) {
    const fs::path dir = freshDir("scheme");
    FixtureServers s;
    s.ftpServer = "file:///etc";
    s.ftpFolder = "";
    const FixtureFetch f = fetchFixture(s, "2023/2024", "12", dir);
    EXPECT_TRUE(f.stopped);
    EXPECT_FALSE(fs::exists(dir / "partidos.txt"));
    FixtureServers web;
    web.webServer = "file:///etc";
    const FixtureFetch w = fetchFixture(web, "2023/2024", "12", dir);
    EXPECT_FALSE(w.success);
    EXPECT_FALSE(fs::exists(dir / "partidos.txt"));
}
