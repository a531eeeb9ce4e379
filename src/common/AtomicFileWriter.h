#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trivenca {

// Replaces a file with bytes given piece by piece, for outputs too large to
// hold in memory: they go to a temporary file beside it, renamed over the old
// one by commit(); without commit (an error, an exception) the temporary file
// is removed and the old file stays as it was. Throws FileError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void append(std::string_view bytes);
    void commit();

private:
    void flush();
    std::filesystem::path m_path, m_temp;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace trivenca
