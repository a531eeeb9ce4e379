#include "common/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TextFile.h"

namespace trivenca {

namespace {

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

// Writes all of bytes at `at`, again after an interruption or a short
// write; gives 0 or the error.
int writeAt(int fd, const char* bytes, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t w = ::pwrite(fd, bytes, size, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += w;
        size -= static_cast<std::size_t>(w);
        at += w;
    }
    return 0;
}

bool setDirect(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

} // namespace

// A piece's memory, mapped on its own: aligned to the page, as writing past
// the file cache needs, and costing nothing until written.
class AtomicFileWriter::Chunk {
public:
    Chunk() {
        void* p =
            ::mmap(nullptr, kPiece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        bytes = static_cast<char*>(p);
    }
    ~Chunk() { ::munmap(bytes, kPiece); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    char* bytes;
};

// The thread that writes a large file's full pieces while the next fills.
// The file goes past the file cache (O_DIRECT) where the file system takes
// it, and through the cache, handed to the disk piece by piece, where not.
// A failure is kept and reported when the writer next hands a piece on or
// finishes.
class AtomicFileWriter::Behind {
public:
    explicit Behind(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~Behind() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Behind(const Behind&) = delete;
    Behind& operator=(const Behind&) = delete;

    // Hands a full piece on, to be written at `at`, once the one before is
    // written; gives back a free piece. Gives 0 or the error of a write.
    int handOn(std::unique_ptr<Chunk>& piece, off_t at) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return !m_pending && !m_busy; });
        if (m_error) return m_error;
        m_pending = std::move(piece);
        m_at = at;
        piece = m_spare ? std::move(m_spare) : nullptr;
        hold.unlock();
        m_changed.notify_all();
        if (!piece) piece = std::make_unique<Chunk>();
        return 0;
    }

    // Waits until every piece handed on is written; gives 0 or the error,
    // and leaves the file as a plain one for the rest.
    int finish() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return !m_pending && !m_busy; });
        if (m_direct && !setDirect(m_fd, false) && !m_error) m_error = errno;
        return m_error;
    }

private:
    void run() {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_changed.wait(hold, [&] { return m_stop || m_pending; });
            if (m_stop) return;
            std::unique_ptr<Chunk> piece = std::move(m_pending);
            const off_t at = m_at;
            m_busy = true;
            hold.unlock();
            const int err = write(piece->bytes, at);
            hold.lock();
            m_busy = false;
            m_spare = std::move(piece);
            if (err && !m_error) m_error = err;
            m_changed.notify_all();
        }
    }

    int write(const char* bytes, off_t at) {
        if (m_first) {
            m_first = false;
            m_direct = setDirect(m_fd, true);
        }
        if (m_direct) {
            const int err = writeAt(m_fd, bytes, kPiece, at);
            if (err != EINVAL) return err;
            // the file system refuses it after all: through the cache
            m_direct = false;
            if (!setDirect(m_fd, false)) return errno;
        }
        const int err = writeAt(m_fd, bytes, kPiece, at);
        // Only a start: a failure here shows again, and is reported, when
        // commit() waits for the file.
        if (!err) ::sync_file_range(m_fd, at, kPiece, SYNC_FILE_RANGE_WRITE);
        return err;
    }

    const int m_fd;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::unique_ptr<Chunk> m_pending, m_spare;
    off_t m_at = 0;
    bool m_busy = false, m_stop = false, m_first = true, m_direct = false;
    int m_error = 0;
    std::thread m_thread;
};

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
}

AtomicFileWriter::~AtomicFileWriter() {
    m_behind.reset(); // its thread ends before the file goes
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
    }
}

void AtomicFileWriter::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!m_fill) m_fill = std::make_unique<Chunk>();
        const std::size_t n = std::min(bytes.size(), kPiece - m_filled);
        std::memcpy(m_fill->bytes + m_filled, bytes.data(), n);
        m_filled += n;
        bytes.remove_prefix(n);
        if (m_filled < kPiece) break;
        if (!m_behind) m_behind = std::make_unique<Behind>(m_fd);
        if (const int err = m_behind->handOn(m_fill, static_cast<off_t>(m_handed)))
            throw failure("Error al escribir el fichero ", m_path, err);
        m_handed += kPiece;
        m_filled = 0;
    }
}

void AtomicFileWriter::commit() {
    int err = m_behind ? m_behind->finish() : 0;
    if (!err && m_filled)
        err = writeAt(m_fd, m_fill->bytes, m_filled, static_cast<off_t>(m_handed));
    m_behind.reset();
    m_fill.reset();
    const int fd = m_fd;
    m_fd = -1;
    if (err || ::fsync(fd) != 0) {
        if (!err) err = errno;
        ::close(fd);
        ::unlink(m_temp.c_str());
        throw failure("Error al escribir el fichero ", m_path, err);
    }
    if (::close(fd) != 0) {
        err = errno;
        ::unlink(m_temp.c_str());
        throw failure("Error al escribir el fichero ", m_path, err);
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        err = errno;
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
