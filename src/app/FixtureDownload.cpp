/*
 * Gets the fixture file for a matchday from the configured servers. Server settings are kept in
 * servidores.txt under camino. fetchFixture first tries FTP into a temporary file and falls back
 * to two HTTP requests on the web server when nothing came in. It writes partidos.txt only while
 * success still holds, and gathers messages for the player in FixtureFetch. Each request opens its
 * own curl handle after a single global init.
 */
#include "app/FixtureDownload.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "app/Fixture.h"
#include "app/StartUp.h"
#include "common/Numbers.h"
#include "common/TextFile.h"

namespace trivenca {

namespace fs = std::filesystem;

FixtureServers readFixtureServers(const fs::path& camino) {
    FixtureServers s;
    std::vector<std::string> lines;
    try {
        // A missing or unreadable settings file gives empty settings rather than an error.
        lines = readTextLines(camino / "servidores.txt");
    } catch (const FileError&) {
        return s;
    }
    const auto line = [&](std::size_t i) {
        return i < lines.size() ? trimmed(lines[i]) : std::string();
    };
    s.ftpServer = line(0);
    s.ftpFolder = line(1);
    s.webServer = line(2);
    s.netrcFile = line(3);
    return s;
}

void writeFixtureServers(const fs::path& camino, const FixtureServers& s) {
    writeTextLines(camino / "servidores.txt", {s.ftpServer, s.ftpFolder, s.webServer, s.netrcFile});
}

namespace {

struct CurlHandle {
    // May be null when curl_easy_init fails; every caller checks before use.
    CURL* h;
    CurlHandle() : h(curl_easy_init()) {}
    ~CurlHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

void ensureGlobalInit() {
    static std::once_flag once;
    // call_once runs the global init only once, even when the first calls come from several
    // threads at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendToString(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // Returning every byte tells curl the data was taken. A shorter count would stop the transfer.
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    // fwrite counts whole items, so the count is multiplied by size to give bytes. A short write
    // makes curl stop with a write error.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

void commonOptions(CURL* h, const FixtureServers& servers) {
    // Signals are turned off so timeouts do not depend on them outside the main thread. Connecting
    // may take 10 seconds and the whole request 30.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
    // An HTTP error status becomes a failing CURLcode, so an error page is not taken as fixture
    // data.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // Credentials live in a netrc file, never in the program's settings.
    curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    if (!servers.netrcFile.empty())
        curl_easy_setopt(h, CURLOPT_NETRC_FILE, servers.netrcFile.c_str());
}

std::string escaped(CURL* h, const std::string& text) {
    char* e = curl_easy_escape(h, text.c_str(), static_cast<int>(text.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

// Host part of a server setting, for messages.
std::string hostName(const std::string& server) {
    std::string s = server;
    const auto scheme = s.find("://");
    if (scheme != std::string::npos) s = s.substr(scheme + 3);
    // After any scheme is cut off, the text stops at the first ':' or '/', so neither port nor
    // path appears in messages.
    return s.substr(0, s.find_first_of(":/"));
}

std::string withScheme(const std::string& server, const char* scheme) {
    // A server that already names its scheme is used unchanged, so ftps or https can be chosen in
    // the settings.
    if (server.find("://") != std::string::npos) return server;
    return std::string(scheme) + "://" + server;
}

// These codes mean the server could not be reached or used at all. fetchFixture stops on them
// instead of retrying or trying the web server.
bool isConnectionFailure(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

CURLcode ftpDownload(const FixtureServers& servers, const std::string& remoteName,
                     const fs::path& target) {
    CurlHandle c;
    if (!c.h) return CURLE_FAILED_INIT;
    std::string folder = servers.ftpFolder;
    // Slashes are trimmed at both ends of the folder, so the URL gets exactly one '/' between its
    // parts.
    while (!folder.empty() && folder.front() == '/')
        folder.erase(0, 1);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    std::string url = withScheme(servers.ftpServer, "ftp");
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += "/";
    if (!folder.empty()) url += folder + "/";
    // The matchday text is typed by the player: escaped, it can only ever
    // name a file inside the folder.
    url += escaped(c.h, remoteName);

    // If the temporary file cannot be opened, the result is a write error, which is not a
    // connection failure, so the caller tries once more.
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return CURLE_WRITE_ERROR;
    commonOptions(c.h, servers);
    curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
    // Only FTP and FTPS may be used. A server set to another scheme fails as unsupported, and
    // fetchFixture counts that as a connection failure.
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(c.h, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, out);
    const CURLcode code = curl_easy_perform(c.h);
    // The file is closed before returning so the caller can read the whole download.
    std::fclose(out);
    return code;
}

CURLcode httpGet(const FixtureServers& servers, const std::string& path, std::string& body) {
    CurlHandle c;
    if (!c.h) return CURLE_FAILED_INIT;
    std::string url = withScheme(servers.webServer, "http");
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    // path starts with '/' and the server's trailing slashes are already gone, so exactly one '/'
    // joins them.
    url += path;
    commonOptions(c.h, servers);
    curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &body);
    return curl_easy_perform(c.h);
}

} // namespace

FixtureFetch fetchFixture(const FixtureServers& servers, const std::string& season,
                          const std::string& matchday, const fs::path& camino) {
    FixtureFetch result;
    // With no server configured nothing is tried and downloaded stays false.
    if (!servers.any()) return result;
    ensureGlobalInit();
    result.downloaded = true;

    std::string received;
    if (!servers.ftpServer.empty()) {
        const fs::path temp = camino / ".partidos.descarga";
        const std::string remote = fixtureRemoteName(season, matchday);
        CURLcode code = ftpDownload(servers, remote, temp);
        // A connection failure removes the temporary file and returns before the web server is
        // tried.
        if (code != CURLE_OK && isConnectionFailure(code)) {
            std::error_code ec;
            fs::remove(temp, ec);
            result.messages.push_back("No se ha podido conectar con el servidor " +
                                      hostName(servers.ftpServer) + " para recuperar los partidos");
            result.stopped = true;
            return result;
        }
        // Any other failure is retried once with the same request.
        if (code != CURLE_OK) code = ftpDownload(servers, remote, temp);
        if (code != CURLE_OK) {
            result.messages.push_back("Partidos del Boleto no encontrado.");
        } else {
            try {
                // A download that cannot be read counts as nothing received, so the web server is
                // tried next.
                received = readFileBytes(temp);
            } catch (const FileError&) {
                received.clear();
            }
        }
        std::error_code ec;
        fs::remove(temp, ec);
    }

    // The web server is used when FTP is not configured, failed, or brought an empty file.
    if (received.empty()) {
        if (servers.webServer.empty()) {
            result.success = false;
            result.messages.push_back(
                "No se ha podido descagar los datos. No hay servidor web configurado.");
        } else {
            std::string php;
            // A failure of the php request is ignored. Its body, if any, comes before the txt
            // body, and only the txt request decides success.
            if (httpGet(servers, "/partidos/partidos.php", php) == CURLE_OK) received += php;
            std::string txt;
            const CURLcode code = httpGet(servers, "/partidos/partidos.txt", txt);
            if (code != CURLE_OK) {
                result.success = false;
                result.messages.push_back(std::string("No se ha podido descagar los datos. ") +
                                          curl_easy_strerror(code));
            } else {
                received += txt;
                if (received.empty()) {
                    // An empty answer must not wipe a fixture kept from before.
                    result.success = false;
                    result.messages.push_back("No se ha podido descagar los datos. El servidor no "
                                              "ha enviado ningún partido.");
                }
            }
        }
    }

    // partidos.txt is written only while success still holds, so any failure above leaves the
    // existing file alone.
    if (result.success) {
        try {
            writeFileAtomic(camino / "partidos.txt", received);
        } catch (const FileError& e) {
            result.success = false;
            result.messages.push_back(
                std::string("No se ha podido grabar al fichero PARTIDOS.TXT ") + e.what());
        }
    }
    return result;
}

std::string missingFixtureMessage(const fs::path& camino, const FixtureServers& servers) {
    std::string message = "El fichero " + caminoText(camino) + "partidos.txt no existe ";
    // The hint on configuring a server is added only when none is set.
    if (!servers.any()) {
        message += "\nNo hay ningún servidor de partidos: escriba el servidor FTP o el servidor "
                   "web en Configurar > Programa, o escriba los partidos a mano.";
    }
    return message;
}

} // namespace trivenca
