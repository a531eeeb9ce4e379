#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/TextFile.h"

namespace trivenca {

inline constexpr const char* kProgramTitle = "Trivenca 6.4.6";
inline constexpr const char* kProgramVersion = "6.4.6";
inline constexpr const char* kDefaultColumnFont = "Courier New";

// What decides the working folder (CAMINO).
struct WorkingFolderInputs {
    std::string home;                    // TRIVENCA_HOME
    std::filesystem::path programFolder; // the folder of the running program
    std::string xdgDataHome;             // XDG_DATA_HOME
    std::string userHome;                // HOME
    std::function<bool(const std::filesystem::path&)> writable;
    std::function<bool(const std::filesystem::path&)> isFolder;
};

// An installed copy: the program lives in a folder named "bin" with
// ../share/trivenca beside it.
bool installedLayout(const std::filesystem::path& programFolder,
                     const std::function<bool(const std::filesystem::path&)>& isFolder);

// TRIVENCA_HOME when set; otherwise the program's folder when the user may
// write there and the copy is not an installed one (a build tree or a
// portable copy keeps its files beside the program); otherwise the user's
// data folder, $XDG_DATA_HOME/trivenca or ~/.local/share/trivenca, so an
// installed copy never writes under /usr, not even when started as root.
// Empty when none of these applies (HOME unset or relative and no absolute
// XDG_DATA_HOME): never a folder relative to where the program was started.
std::filesystem::path chooseWorkingFolder(const WorkingFolderInputs& in);

// No rule gives a working folder; the message names TRIVENCA_HOME. A
// FileError, so every program shows it as it shows a file it cannot use.
class WorkingFolderError : public FileError {
public:
    using FileError::FileError;
};
extern const char* const kNoWorkingFolderMessage;

// The rule above in words, for the --help of every program.
extern const char* const kWorkingFolderHelp;

// The folder of the running executable (from /proc/self/exe; the current
// folder when that cannot be read). Companion programs are looked up here.
std::filesystem::path executableFolder();

// Whether the current user may create files in the folder.
bool folderWritable(const std::filesystem::path& folder);

// The working folder of this run, from the environment. A user data folder
// is created with its "ficheros" folder on first use. Throws
// WorkingFolderError when there is none (see chooseWorkingFolder).
std::filesystem::path workingFolder();

// The working folder from an explicit TRIVENCA_HOME value and program
// folder, the rest from the environment; kept for the callers that already
// know the program's folder. Throws WorkingFolderError as workingFolder().
std::filesystem::path findCamino(const char* homeVariable,
                                 const std::filesystem::path& programFolder);

// The examples shipped with the program: share/trivenca/ejemplos beside the
// installed bin folder, or the source tree's examples in a build tree.
// Empty when neither exists.
std::filesystem::path examplesFolder();

// The player's manual (manual.md and the pages it links): share/trivenca/manual
// beside the installed bin folder, or the source tree's docs in a build tree.
// It lives under share/trivenca rather than share/doc because systems that
// drop documentation on install must still have it. Empty when neither
// exists.
std::filesystem::path manualFolder();

// Makes CAMINO/ficheros when it is missing. Empty when the folder is there;
// otherwise the message the player is shown.
std::string ensureFicherosFolder(const std::filesystem::path& camino);

// A folder as text ending with a path separator, as messages show it.
std::string caminoText(const std::filesystem::path& camino);

} // namespace trivenca
