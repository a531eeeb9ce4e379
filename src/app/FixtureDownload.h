#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trivenca {

// Where the fixture comes from. Every entry is a setting of the player's (kept
// in servidores.txt of the program's folder); none is built in. Accounts and
// passwords are never kept here: they are read by the transfer library from
// the user's netrc file, or from the netrc file named here.
struct FixtureServers {
    std::string ftpServer; // host or host:port; empty = no FTP server
    std::string ftpFolder; // folder on the FTP server with one file per matchday
    std::string webServer; // host, host:port or http(s)://host; empty = no web server
    std::string netrcFile; // empty = the user's own netrc file

    bool any() const { return !ftpServer.empty() || !webServer.empty(); }
};

// servidores.txt: four lines in the order above; a missing file gives no servers.
FixtureServers readFixtureServers(const std::filesystem::path& camino);
void writeFixtureServers(const std::filesystem::path& camino, const FixtureServers& servers);

// What a fetch left behind for the window.
struct FixtureFetch {
    std::vector<std::string> messages; // to show, in order
    bool stopped = false;              // the command ends here (server unreachable)
    bool success = true;               // a fixture was received and stored in partidos.txt
    bool downloaded = false;           // servers were asked at all
};

// Fetches the fixture of a season and matchday into CAMINO/partidos.txt: the
// matchday file from the FTP server (a second try when the first fails), and
// when nothing came, partidos.php and partidos.txt from the web server. The
// download goes through a temporary file that is always removed; partidos.txt
// is replaced only by a non-empty answer. With no server set nothing is asked
// and the local partidos.txt stands. Blocks for the network (timeouts of a
// few seconds); may run off the UI thread.
FixtureFetch fetchFixture(const FixtureServers& servers, const std::string& season,
                          const std::string& matchday, const std::filesystem::path& camino);

// The message when CAMINO/partidos.txt does not exist: "El fichero " + CAMINO +
// "partidos.txt no existe ", and when no server is set, a second line that
// says where to set one.
std::string missingFixtureMessage(const std::filesystem::path& camino,
                                  const FixtureServers& servers);

} // namespace trivenca
