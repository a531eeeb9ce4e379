/*
 * Decides whether two paths name one file, and rejects a run whose outputs repeat an input or each
 * other. Both rest on identityOf, which gives an existing file's device and inode, or a missing
 * file's resolved full path. Identity's ordering lets these serve as map keys.
 * refuseOutputOverInputs first files each non-empty input, then checks each output against the
 * inputs and against the outputs seen before it.
 */
#include "common/OutputFiles.h"

#include <map>
#include <string>
#include <system_error>
#include <tuple>

#include <sys/stat.h>

#include "common/TextFile.h"

namespace trivenca {

namespace {

// What makes a file itself: its device and inode once it exists, its full
// path before.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool operator<(const Identity& o) const {
        // exists is compared first, so an existing file never equals a missing one, even when
        // their other fields match.
        return std::tie(exists, device, inode, path) <
               std::tie(o.exists, o.device, o.inode, o.path);
    }
};

Identity identityOf(const std::filesystem::path& p) {
    Identity id;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(p, ec);
    // When weakly_canonical fails, the absolute path with '.' and '..' folded is used instead,
    // with no links resolved.
    if (ec) full = std::filesystem::absolute(p, ec).lexically_normal();
    id.path = full.string();
    return id;
}

} // namespace

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const Identity x = identityOf(a), y = identityOf(b);
    return !(x < y) && !(y < x);
}

void refuseOutputOverInputs(const std::vector<std::filesystem::path>& outputs,
                            const std::vector<std::filesystem::path>& inputs) {
    std::map<Identity, std::filesystem::path> read, written;
    for (const auto& in : inputs)
        if (!in.empty()) read.emplace(identityOf(in), in);
    for (const auto& out : outputs) {
        if (out.empty()) continue;
        const Identity id = identityOf(out);
        if (read.count(id) != 0)
            throw FileError("El fichero de salida " + pathText(out.filename()) +
                            " es también de entrada; elija otro fichero de salida.");
        const auto [at, added] = written.emplace(id, out);
        if (!added)
            throw FileError("Los ficheros de salida " + pathText(at->second) + " y " +
                            pathText(out) +
                            " son el mismo fichero: el segundo borraría el primero; elija otro "
                            "nombre.");
    }
}

} // namespace trivenca
