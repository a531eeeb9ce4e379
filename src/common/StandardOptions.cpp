/*
 * Answers --help and --version (or -h and -V) when one of them is the first argument, writing the
 * usage text, or the program name with the package version.
 */
#include "common/StandardOptions.h"

#include "common/ProgramFolder.h"

namespace trivenca {

bool answerStandardOption(int argc, char** argv, const std::string& program,
                          const std::string& usage, std::ostream& out) {
    if (argc < 2 || !argv[1]) return false;
    const std::string first = argv[1];
    if (first == "--version" || first == "-V") {
        out << program << ' ' << kProgramVersion << '\n';
        return true;
    }
    if (first == "--help" || first == "-h") {
        out << usage;
        return true;
    }
    return false;
}

} // namespace trivenca
