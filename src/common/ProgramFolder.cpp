/*
 * Finds the folder where the programs keep their working files, and the folders of the shipped
 * examples and manual. chooseWorkingFolder applies the rules to a WorkingFolderInputs whose
 * writability and folder tests are passed in as functions. findCamino fills those inputs from the
 * environment and real filesystem checks, throws when no rule gives a folder, and creates the
 * ficheros folder of a fresh user data folder. workingFolder supplies TRIVENCA_HOME and the
 * executable's folder. sharedFolder prefers the installed share/trivenca copy over a source-tree
 * folder given at build time.
 */
#include "common/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace trivenca {

namespace fs = std::filesystem;

namespace {

// An unset variable reads as empty, the same as one set to an empty text.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path userDataFolder(const std::string& xdgDataHome, const std::string& userHome) {
    // the XDG rules ignore a relative XDG_DATA_HOME
    if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "trivenca";
    // without a home folder the files would land under whatever folder the
    // program was started from: no folder at all, and the caller says why
    if (userHome.empty() || !fs::path(userHome).is_absolute()) return {};
    return fs::path(userHome) / ".local" / "share" / "trivenca";
}

} // namespace

const char* const kWorkingFolderHelp =
    "Carpeta de trabajo (configuración, jornada.txt, ficheros/):\n"
    "  TRIVENCA_HOME si está definida; si no, la carpeta del programa cuando se\n"
    "  puede escribir en ella y no es una copia instalada (bin/ con\n"
    "  share/trivenca al lado); si no, $XDG_DATA_HOME/trivenca o, sin esa\n"
    "  variable, ~/.local/share/trivenca.\n";

const char* const kNoWorkingFolderMessage =
    "No se sabe dónde guardar los ficheros de trabajo: la variable HOME no está definida (o no "
    "es una ruta absoluta) y la carpeta del programa no sirve para ello (es una copia instalada o "
    "no se puede escribir en ella). Indique la carpeta de trabajo con la variable TRIVENCA_HOME "
    "(por ejemplo TRIVENCA_HOME=/ruta/de/la/carpeta).";

bool installedLayout(const fs::path& programFolder,
                     const std::function<bool(const fs::path&)>& isFolder) {
    fs::path bin = programFolder.lexically_normal();
    // lexically_normal keeps a trailing separator, which leaves an empty filename; its parent path
    // drops it, so filename() is the last folder name.
    if (!bin.has_filename()) bin = bin.parent_path(); // "/usr/bin/"
    // Without an isFolder test, no copy counts as installed.
    return bin.filename() == "bin" && isFolder &&
           isFolder(bin.parent_path() / "share" / "trivenca");
}

fs::path chooseWorkingFolder(const WorkingFolderInputs& in) {
    // Any non-empty TRIVENCA_HOME wins as given, relative or not, with no check that it exists or
    // is writable.
    if (!in.home.empty()) return fs::path(in.home);
    // An empty writable test also rules out the program's folder.
    if (!installedLayout(in.programFolder, in.isFolder) && in.writable &&
        in.writable(in.programFolder))
        return in.programFolder;
    return userDataFolder(in.xdgDataHome, in.userHome);
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc, or when the link cannot be read, the current folder is used; if that fails
    // too, the result is an empty path.
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

bool folderWritable(const fs::path& folder) {
    // Both W_OK and X_OK are needed: creating a file in a folder takes writing to it and searching
    // it.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path findCamino(const char* homeVariable, const fs::path& programFolder) {
    WorkingFolderInputs in;
    in.home = homeVariable ? homeVariable : "";
    in.programFolder = programFolder;
    in.xdgDataHome = environment("XDG_DATA_HOME");
    in.userHome = environment("HOME");
    in.writable = folderWritable;
    in.isFolder = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p, ec);
    };
    const fs::path folder = chooseWorkingFolder(in);
    if (folder.empty()) throw WorkingFolderError(kNoWorkingFolderMessage);
    if (in.home.empty() && folder != programFolder) {
        // first start of an installed copy: its own data folder, made now so
        // the first settings and matchday files have somewhere to go; a
        // failure shows later as the usual messages of those files
        std::error_code ec;
        fs::create_directories(folder / "ficheros", ec);
    }
    return folder;
}

fs::path workingFolder() {
    const std::string home = environment("TRIVENCA_HOME");
    // An unset TRIVENCA_HOME arrives as an empty text, which findCamino treats as unset.
    return findCamino(home.c_str(), executableFolder());
}

namespace {

// A folder the installation puts under share/trivenca/, else the source
// tree's (a build run in place), else none.
fs::path sharedFolder(const char* installedName, const char* sourceFolder) {
    std::error_code ec;
    const fs::path installed = executableFolder() / ".." / "share" / "trivenca" / installedName;
    // weakly_canonical removes the ".." that leads back from bin, so the folder shows as a plain
    // path.
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec);
    if (sourceFolder && fs::is_directory(sourceFolder, ec)) return sourceFolder;
    return {};
}

} // namespace

fs::path examplesFolder() {
#ifdef TRIVENCA_SOURCE_EXAMPLES
    return sharedFolder("ejemplos", TRIVENCA_SOURCE_EXAMPLES);
#else
    return sharedFolder("ejemplos", nullptr);
#endif
}

fs::path manualFolder() {
#ifdef TRIVENCA_SOURCE_DOCS
    return sharedFolder("manual", TRIVENCA_SOURCE_DOCS);
#else
    return sharedFolder("manual", nullptr);
#endif
}

std::string ensureFicherosFolder(const fs::path& camino) {
    std::error_code ec;
    const fs::path folder = camino / "ficheros";
    // An existing folder needs nothing; otherwise create_directories also makes any missing
    // parents of CAMINO.
    if (fs::is_directory(folder, ec)) return {};
    fs::create_directories(folder, ec);
    if (!ec) return {};
    return "Imposible crear directorio; creá la carpeta \"Ficheros\" donde  tenga el ejecutable, "
           "es decir en la carpeta " +
           caminoText(camino);
}

std::string caminoText(const fs::path& camino) {
    std::string s = camino.string();
    // An empty path becomes "/"; a path already ending in '/' is kept as it is.
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

} // namespace trivenca
