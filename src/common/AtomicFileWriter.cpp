#include "common/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "common/TextFile.h"

namespace trivenca {

namespace {
constexpr std::size_t kChunk = 1 << 20;

std::string systemText(int err) {
    return std::strerror(err);
}
} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : m_path(path) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::random_device rd;
    m_temp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw FileError("No se puede crear el fichero " + pathText(path) + ": " +
                        systemText(errno));
    m_buffer.reserve(kChunk);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
    }
}

void AtomicFileWriter::append(std::string_view bytes) {
    m_buffer.append(bytes);
    if (m_buffer.size() >= kChunk) flush();
}

void AtomicFileWriter::flush() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t w = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw FileError("Error al escribir el fichero " + pathText(m_path) + ": " +
                            systemText(errno));
        }
        done += static_cast<std::size_t>(w);
    }
    m_buffer.clear();
}

void AtomicFileWriter::commit() {
    flush();
    const int fd = m_fd;
    m_fd = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(m_temp.c_str());
        throw FileError("Error al escribir el fichero " + pathText(m_path) + ": " +
                        systemText(err));
    }
    if (std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        const int err = errno;
        ::unlink(m_temp.c_str());
        throw FileError("No se puede reemplazar el fichero " + pathText(m_path) + ": " +
                        systemText(err));
    }
}

} // namespace trivenca
