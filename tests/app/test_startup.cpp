/*
 * Checks the start-up helpers: choosing the working folder, writing the memory limit file, the
 * single-instance lock, reading and writing jornada.txt, config.txt and the server settings, and
 * the lists of matchdays and seasons. chooseWorkingFolder is tested as a pure function whose
 * writability and folder checks are injected lambdas. findCamino runs on real temporary folders,
 * some handed to an ordinary user, with environment variables set around the call and restored
 * before the checks. Each test builds its own fresh folder, so none depends on another's files.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/StartUp.h"
#include "common/TextFile.h"
#include "fixture/FixtureDownload.h"

using namespace trivenca;
namespace fs = std::filesystem;

using trivenca::test::asOrdinaryUser;
using trivenca::test::freshDir;
using trivenca::test::giveToOrdinaryUser;

// The cases fix the order of rules. A non-empty home wins. Otherwise a writable program folder is
// used unless it is an installed copy, which is a folder named bin with share/trivenca beside it.
// Otherwise an absolute XDG_DATA_HOME plus trivenca is used, and failing that the user home's
// .local/share/trivenca. For example /usr/bin/ with the share folder and no XDG falls through to
// the user home.
TEST(StartUp, WorkingFolderChoice) {
    struct Case {
        const char* home;
        bool programWritable;
        const char* xdg;
        const char* expected;
        const char* program = "/opt/trivenca";
        bool shareBeside = false; // <program>/../share/trivenca is a folder
    };
    const Case cases[] = {
        {"/tmp/casa", true, "", "/tmp/casa"},
        {"/tmp/casa", false, "/xdg", "/tmp/casa"},
        {"", true, "/xdg", "/opt/trivenca"},
        {"", false, "/xdg", "/xdg/trivenca"},
        {"", false, "", "/home/ana/.local/share/trivenca"},
        // a relative XDG_DATA_HOME is ignored, as the XDG rules say
        {"", false, "datos", "/home/ana/.local/share/trivenca"},
        // an installed copy keeps out of its program folder even when it may
        // write there, as when started as root
        {"", true, "/xdg", "/xdg/trivenca", "/usr/bin", true},
        {"", true, "", "/home/ana/.local/share/trivenca", "/usr/bin/", true},
        {"", true, "", "/home/ana/.local/share/trivenca", "/usr/local/bin", true},
        {"/tmp/casa", true, "/xdg", "/tmp/casa", "/usr/bin", true},
        // a "bin" without share/trivenca beside it, or share/trivenca beside
        // a folder with another name, is a copy of its own
        {"", true, "/xdg", "/home/ana/trivenca/bin", "/home/ana/trivenca/bin", false},
        {"", true, "/xdg", "/opt/trivenca", "/opt/trivenca", true},
    };
    for (const auto& c : cases) {
        WorkingFolderInputs in;
        in.home = c.home;
        in.programFolder = c.program;
        in.xdgDataHome = c.xdg;
        in.userHome = "/home/ana";
        // Expecting the program folder here proves writability is only ever asked of that one
        // folder.
        in.writable = [&](const fs::path& p) {
            EXPECT_EQ(p, fs::path(c.program));
            return c.programWritable;
        };
        // Paths are compared after lexical normalisation, so /usr/bin/ and /usr/bin both find
        // /usr/share/trivenca beside them.
        in.isFolder = [&](const fs::path& p) {
            return c.shareBeside &&
                   p.lexically_normal() ==
                       (fs::path(c.program).lexically_normal() / ".." / "share" / "trivenca")
                           .lexically_normal();
        };
        EXPECT_EQ(chooseWorkingFolder(in), fs::path(c.expected))
            << c.home << " " << c.programWritable << " " << c.xdg << " " << c.program;
    }
    // A given home is returned as is, and caminoText always ends with exactly one slash, whether
    // or not the input had one.
    EXPECT_EQ(findCamino("/tmp/casa", "/opt/trivenca"), fs::path("/tmp/casa"));
    EXPECT_EQ(caminoText("/opt/trivenca"), "/opt/trivenca/");
    EXPECT_EQ(caminoText("/opt/trivenca/"), "/opt/trivenca/");
}

// Without a home folder (HOME unset or relative) and without an absolute
// XDG_DATA_HOME, no rule gives a working folder: the program refuses to start
// naming TRIVENCA_HOME, rather than writing under the folder it was started
// from.
TEST(StartUp, WithoutAHomeFolderThereIsNoWorkingFolder) {
    // A relative userHome such as casa counts as no home, and a relative XDG value is skipped.
    // With a read-only program folder the result is therefore an empty path, while a writable one
    // still wins.
    struct Case {
        const char* userHome;
        const char* xdg;
        bool programWritable;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", false, ""},
        {"casa", "", false, ""},
        {"", "datos", false, ""},
        {"", "/xdg", false, "/xdg/trivenca"},
        {"", "", true, "/opt/trivenca"},
    };
    for (const Case& c : cases) {
        WorkingFolderInputs in;
        in.programFolder = "/opt/trivenca";
        in.xdgDataHome = c.xdg;
        in.userHome = c.userHome;
        in.writable = [&](const fs::path&) { return c.programWritable; };
        in.isFolder = [](const fs::path&) { return false; };
        EXPECT_EQ(chooseWorkingFolder(in), fs::path(c.expected))
            << "'" << c.userHome << "' '" << c.xdg << "' " << c.programWritable;
    }

    // The real lookup runs with HOME and XDG_DATA_HOME unset and the current folder moved into a
    // fresh one, so any fallback relative to where it started would show up there as .local.
    const fs::path here = freshDir("no_home");
    const fs::path before = fs::current_path();
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    fs::current_path(here);
    std::string message;
    try {
        // With no home argument and a program folder that does not exist, the call should throw;
        // if it does not, message stays empty and the check below fails.
        findCamino(nullptr, here / "no_such_program_folder");
    } catch (const WorkingFolderError& e) {
        message = e.what();
    }
    // Current folder and variables are put back before any expectation, so later tests in the
    // process see the original environment.
    fs::current_path(before);
    if (home) ::setenv("HOME", home->c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    EXPECT_NE(message.find("TRIVENCA_HOME"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(here / ".local")) << "a working folder was made where it started";
}

// Runs as an ordinary user because root is not held back by permission bits, so a read-only folder
// would still look writable. The numbered returns tell which step failed.
TEST(StartUp, ReadOnlyProgramFolderSendsFilesToTheUserDataFolder) {
    const fs::path root = freshDir("working_folder");
    const fs::path program = root / "bin";
    fs::create_directories(program);
    fs::permissions(root, fs::perms::all);
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    giveToOrdinaryUser(root.c_str());
    // 1: the data folder, made with its "ficheros"; 2: a writable program
    // folder kept
    const int result = asOrdinaryUser([&] {
        // Guards the premise: if the permissions did not take effect as intended, the rest proves
        // nothing.
        if (folderWritable(program) || !folderWritable(root)) return 10;
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        const fs::path camino = findCamino(nullptr, program);
        if (camino != root / "data" / "trivenca") return 11;
        if (!fs::is_directory(camino / "ficheros")) return 12;
        // The writable root is not named bin, so it is not an installed copy and is kept as the
        // working folder, ignoring XDG.
        if (findCamino(nullptr, root) != root) return 13;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

// bin is writable yet share/trivenca beside it marks an installed copy, so the data folder under
// XDG must be chosen and created with its ficheros subfolder.
TEST(StartUp, AnInstalledCopyWritesNothingBesideItsProgram) {
    // usr/bin may be written (as by root); usr/share/trivenca marks the copy
    // as installed
    const fs::path root = freshDir("installed_copy");
    const fs::path program = root / "usr" / "bin";
    fs::create_directories(program);
    fs::create_directories(root / "usr" / "share" / "trivenca" / "ejemplos");
    ASSERT_TRUE(folderWritable(program));
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // XDG_DATA_HOME is restored, or removed if it was unset, right after the call and before the
    // checks.
    const fs::path camino = findCamino(nullptr, program);
    if (previous)
        ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(camino, root / "data" / "trivenca");
    EXPECT_TRUE(fs::is_directory(camino / "ficheros"));
    EXPECT_TRUE(fs::is_empty(program));
}

// The examples folder is offered only while it exists and the working folder has no combination
// file. Other files do not count, an upper-case .TRV does, and an empty examples path always
// yields the working folder.
TEST(StartUp, CombinationsOpenInTheExamplesUntilTheWorkingFolderHasOne) {
    const fs::path root = freshDir("combination_start");
    const fs::path camino = root / "casa";
    const fs::path examples = root / "ejemplos";
    fs::create_directories(camino);
    EXPECT_EQ(combinationStartFolder(camino, examples), camino); // no examples shipped
    fs::create_directories(examples);
    EXPECT_EQ(combinationStartFolder(camino, {}), camino);
    EXPECT_EQ(combinationStartFolder(camino, examples), examples);
    writeTextLines(camino / "notas.txt", {"x"});
    EXPECT_EQ(combinationStartFolder(camino, examples), examples);
    writeTextLines(camino / "MIA.TRV", {"x"});
    EXPECT_EQ(combinationStartFolder(camino, examples), camino);
}

// The input is optional: with no value a fixed default line is written, and zero gives zero. The
// last case checks that the large product does not wrap.
TEST(StartUp, MemoryLimitLine) {
    struct Case {
        std::optional<std::uint64_t> kb;
        const char* line;
    };
    const Case cases[] = {
        {1048576, "32382"},
        {std::nullopt, "10000"},
        {0, "0"},
        // Past 2 GB the product no longer fits 32 bits; it is computed whole.
        {24000000, "154919"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoryLimitLine(c.kb), c.line);
}

TEST(StartUp, WritesFicherosAndCmTxt) {
    const fs::path dir = freshDir("cm");
    // Success leaves the message empty and skipRest false, and the file is written with a CRLF
    // line end.
    const MemoryLimitResult r = writeMemoryLimit(dir, 1048576);
    EXPECT_TRUE(r.message.empty());
    EXPECT_FALSE(r.skipRest);
    EXPECT_EQ(readFileBytes(dir / "ficheros" / "cm.txt"), "32382\r\n");

    const fs::path blocked = freshDir("cm_blocked");
    // A plain file named ficheros blocks creating the folder, so the call must report the failure
    // with the folder path and ask to skip the remaining start-up steps.
    writeTextLines(blocked / "ficheros", {"not a folder"});
    const MemoryLimitResult bad = writeMemoryLimit(blocked, 1048576);
    EXPECT_NE(
        bad.message.find("Imposible crear directorio; creá la carpeta \"Ficheros\" donde  tenga el "
                         "ejecutable, es decir en la carpeta " +
                         caminoText(blocked)),
        std::string::npos);
    EXPECT_TRUE(bad.skipRest);
}

// The lock stays held while its owner lives: a second lock on the same folder is not alone, and
// once the first is destroyed a new one is.
TEST(StartUp, SecondInstanceIsNotAlone) {
    const fs::path dir = freshDir("lock");
    auto first = std::make_unique<InstanceLock>(dir);
    EXPECT_TRUE(first->alone());
    {
        InstanceLock second(dir);
        EXPECT_FALSE(second.alone());
    }
    first.reset();
    InstanceLock third(dir);
    EXPECT_TRUE(third.alone());
}

TEST(StartUp, JornadaRoundTripAndMissingFile) {
    const fs::path dir = freshDir("jornada");
    // Without jornada.txt reading throws FileError rather than returning defaults.
    EXPECT_THROW(readJornada(dir), FileError);
    writeJornada(dir, {"07", "2023/2024"});
    // Matchday first, season second, each line ending in CRLF.
    EXPECT_EQ(readFileBytes(dir / "jornada.txt"), "07\r\n2023/2024\r\n");
    const Jornada j = readJornada(dir);
    EXPECT_EQ(j.matchday, "07");
    EXPECT_EQ(j.season, "2023/2024");
    // Matchdays are two-digit from 01 to 80, and seasons run from 2016/2017 to 2339/2340.
    const auto days = matchdayItems();
    ASSERT_EQ(days.size(), 80u);
    EXPECT_EQ(days.front(), "01");
    EXPECT_EQ(days.back(), "80");
    const auto seasons = seasonItems();
    EXPECT_EQ(seasons.front(), "2016/2017");
    EXPECT_EQ(seasons.back(), "2339/2340");
}

// From the cases: July to December start the season in that year, and January to June belong to
// the season begun the year before. Dates before the first season or after the last are clamped,
// so 2016-03 gives 2016/2017 and 2400-01 gives 2339/2340.
TEST(StartUp, SeasonOfADate) {
    const struct {
        int year, month;
        const char* season;
    } cases[] = {
        {2025, 7, "2025/2026"},  {2025, 12, "2025/2026"}, {2026, 1, "2025/2026"},
        {2026, 6, "2025/2026"},  {2016, 3, "2016/2017"},  {2000, 9, "2016/2017"},
        {2339, 10, "2339/2340"}, {2400, 1, "2339/2340"},
    };
    const auto seasons = seasonItems();
    for (const auto& c : cases) {
        EXPECT_EQ(seasonOf(c.year, c.month), c.season) << c.year << "-" << c.month;
        // Whatever the date, the result must be one of the listed seasons, so the combo box can
        // always select it.
        EXPECT_NE(std::find(seasons.begin(), seasons.end(), seasonOf(c.year, c.month)),
                  seasons.end());
    }
}

// The font name is the fourth line of config.txt. A missing file, a missing fourth line, or one of
// only spaces gives the default name. A name that is not installed is still returned as written.
TEST(StartUp, ColumnFontNameFromLineFour) {
    const fs::path dir = freshDir("font");
    struct Case {
        std::vector<std::string> lines;
        const char* font;
    };
    const Case cases[] = {
        {{"147", "365", "01/01/2000", "DejaVu Sans Mono"}, "DejaVu Sans Mono"},
        {{"147", "365", "01/01/2000", "   "}, "Courier New"},
        {{"147", "365"}, "Courier New"},
        {{"147", "365", "01/01/2000", "Fuente Inexistente"}, "Fuente Inexistente"},
    };
    EXPECT_EQ(readColumnFontName(dir), "Courier New"); // no config.txt
    for (const auto& c : cases) {
        writeTextLines(dir / "config.txt", c.lines);
        EXPECT_EQ(readColumnFontName(dir), c.font);
    }
}

// A folder in place of jornada.txt makes reading throw with a message naming the path. For
// config.txt the font lookup falls back to the default without throwing.
TEST(StartUp, FoldersInPlaceOfTheSettingsFilesAreReportedNotFatal) {
    const fs::path dir = freshDir("folders");
    fs::create_directory(dir / "jornada.txt");
    fs::create_directory(dir / "config.txt");
    try {
        readJornada(dir);
        ADD_FAILURE() << "a folder read as jornada.txt";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede abrir el fichero " +
                                             pathText(dir / "jornada.txt") +
                                             ": es una carpeta, no un fichero.");
    }
    EXPECT_EQ(readColumnFontName(dir), "Courier New");
    // Closing cannot write jornada.txt over the folder, and says why.
    try {
        // Writing must refuse rather than remove the folder; the check after the catch confirms it
        // is still a folder.
        writeJornada(dir, {"07", "2023/2024"});
        ADD_FAILURE() << "a folder replaced";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("es una carpeta"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(dir / "jornada.txt"));
}

TEST(StartUp, MissingFixtureSaysWhereToSetAServer) {
    const fs::path dir = freshDir("no_fixture");
    // caminoText already ends in a slash, so the file name joins it directly.
    const std::string missing = "El fichero " + caminoText(dir) + "partidos.txt no existe ";
    // With no server at all, a hint on where to set one is appended; with an FTP server set, only
    // the base message remains.
    EXPECT_EQ(missingFixtureMessage(dir, FixtureServers{}),
              missing + "\nNo hay ningún servidor de partidos: escriba el servidor FTP o el "
                        "servidor web en Configurar > Programa, o escriba los partidos a mano.");
    EXPECT_EQ(missingFixtureMessage(dir, FixtureServers{"ftp.example:21", "/p", "", ""}), missing);
}

TEST(StartUp, ServerSettingsRoundTrip) {
    const fs::path dir = freshDir("servers");
    // A folder without servidores.txt reads as all-empty settings, and any() is false.
    EXPECT_FALSE(readFixtureServers(dir).any());
    writeFixtureServers(dir, {"ftp.example.org:2121", "/recursos", "", "/home/x/.netrc"});
    const FixtureServers s = readFixtureServers(dir);
    EXPECT_EQ(s.ftpServer, "ftp.example.org:2121");
    EXPECT_EQ(s.ftpFolder, "/recursos");
    EXPECT_EQ(s.webServer, "");
    EXPECT_EQ(s.netrcFile, "/home/x/.netrc");
    // any() is true when at least one field, here the FTP server, is set.
    EXPECT_TRUE(s.any());
}
