#include "common/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TextFile.h"

namespace trivenca {

namespace {

constexpr std::size_t kChunk = 1 << 20;
// Written bytes the disk is asked to take while more are written, so that a
// large file is mostly on disk by the time commit() waits for it.
constexpr std::size_t kWriteBehind = std::size_t{32} << 20;

FileError failure(const char* what, const std::filesystem::path& path, int err) {
    return FileError(std::string(what) + pathText(path) + ": " + systemErrorText(err));
}

FileError notPlain(const std::filesystem::path& path) {
    return FileError("No se puede escribir el fichero " + pathText(path) +
                     ": no es un fichero normal (es un dispositivo, una tubería o algo "
                     "parecido).");
}

// Symbolic links are followed to the file they name, so that replacing a
// linked file keeps the link and changes its target, as writing through the
// link would.
std::filesystem::path followLinks(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        if (hops == 40) throw failure("No se puede escribir el fichero ", path, ELOOP);
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) {
            throw FileError("No se puede escribir el fichero " + pathText(path) + ": " +
                            systemErrorText(ec));
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The checks a plain overwrite would make, on the file the link names: a
// folder or a device is never replaced, nor a file the user may not write.
// Gives the file's status when it exists.
bool checkReplaceable(const std::filesystem::path& path, const std::filesystem::path& target,
                      struct stat& st) {
    if (::stat(target.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) throw failure("No se puede escribir el fichero ", path, EISDIR);
    if (!S_ISREG(st.st_mode)) throw notPlain(path);
    // The rename needs only the folder's permission; the file's own must be
    // honoured as a plain overwrite would.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw failure("No se puede escribir el fichero ", path, errno);
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path)
    : m_path(path), m_target(followLinks(path)) {
    struct stat st {};
    const bool exists = checkReplaceable(m_path, m_target, st);
    const std::filesystem::path dir = folderOf(m_target);
    std::random_device rd;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temp =
            dir / ("." + m_target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
        // A new file gets the mode a plain creation would give (0666 less
        // the umask); a replaced one keeps its own.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 20))
            throw failure("No se puede crear el fichero ", m_path, errno);
    }
    if (exists && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.c_str());
        throw failure("Error al escribir el fichero ", m_path, err);
    }
    m_buffer.reserve(kChunk);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
    }
}

void AtomicFileWriter::append(std::string_view bytes) {
    if (m_buffer.size() + bytes.size() < kChunk) {
        m_buffer.append(bytes);
        return;
    }
    // a large piece goes straight to the file, without a copy
    flush();
    writeAll(bytes);
}

void AtomicFileWriter::writeAll(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw failure("Error al escribir el fichero ", m_path, errno);
        }
        done += static_cast<std::size_t>(w);
    }
    m_written += bytes.size();
    if (m_written - m_started >= kWriteBehind) {
        // Only a start: a failure here shows again, and is reported, when
        // commit() waits for the file.
        ::sync_file_range(m_fd, static_cast<off_t>(m_started),
                          static_cast<off_t>(m_written - m_started), SYNC_FILE_RANGE_WRITE);
        m_started = m_written;
    }
}

void AtomicFileWriter::flush() {
    writeAll(m_buffer);
    m_buffer.clear();
}

void AtomicFileWriter::commit() {
    flush();
    const int fd = m_fd;
    m_fd = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(m_temp.c_str());
        throw failure("Error al escribir el fichero ", m_path, err);
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        ::unlink(m_temp.c_str());
        throw failure("Error al escribir el fichero ", m_path, err);
    }
}

void checkOutputWritable(const std::filesystem::path& path) {
    if (path.empty()) return;
    const std::filesystem::path target = followLinks(path);
    struct stat st {};
    if (checkReplaceable(path, target, st)) return;
    const std::filesystem::path dir = folderOf(target);
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0) {
        if (errno == ENOENT)
            throw FileError("No se puede crear el fichero " + pathText(path) + ": la carpeta " +
                            pathText(dir) + " no existe.");
        throw failure("No se puede crear el fichero ", path, errno);
    }
    if (!S_ISDIR(folder.st_mode))
        throw FileError("No se puede crear el fichero " + pathText(path) + ": " + pathText(dir) +
                        " es un fichero, no una carpeta.");
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw failure("No se puede crear el fichero ", path, errno);
}

void makeOutputFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        throw FileError("No se puede crear la carpeta " + pathText(folder) +
                        ": ya hay un fichero con ese nombre.");
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw FileError("No se puede crear la carpeta " + pathText(folder) + ": " +
                        systemErrorText(ec));
    }
}

} // namespace trivenca
