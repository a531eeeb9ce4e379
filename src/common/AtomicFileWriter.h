#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace trivenca {

// Replaces a file with bytes given piece by piece, for outputs too large to
// hold in memory: they go to a temporary file beside it, renamed over the old
// one by commit(); without commit (an error, an exception) the temporary file
// is removed and the old file stays as it was. The one writer of every file
// the program replaces (writeFileAtomic goes through it too): a symbolic link
// is followed and the file it names replaced (the link stays a link), a file
// the user may not write or that is no plain file is refused as a plain
// overwrite would be, and a replaced file keeps its permission bits. A large
// file is written past the system's file cache where the file system allows
// it (copying a gigabyte into the cache costs more than the disk takes), and
// commit() still waits until the file is on disk. Throws FileError with a
// plain Spanish reason.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void append(std::string_view bytes);
    void commit();

    // Bytes gathered before they go to the file, in pieces of this size; a
    // file that fills one is large, and its pieces go to the disk from a
    // thread of the writer's own while the next one fills.
    static constexpr std::size_t kPiece = std::size_t{4} << 20;

private:
    class Chunk;
    class Behind;
    std::filesystem::path m_path, m_target, m_temp;
    int m_fd = -1;
    std::unique_ptr<Chunk> m_fill; // the piece being filled
    std::size_t m_filled = 0;      // its bytes
    std::size_t m_handed = 0;      // bytes handed on before it
    std::unique_ptr<Behind> m_behind;
};

// Refuses, before any long work, an output that could not be written at the
// end: a folder, something that is no plain file, a file the user may not
// write, a folder that is missing or is a file, or one the user may not
// create files in. Creates nothing. Throws FileError with the reason in
// plain Spanish. An empty path is no output and passes.
void checkOutputWritable(const std::filesystem::path& path);

// Creates a folder for outputs (and the folders above it) when missing.
// Throws FileError in plain Spanish when it cannot, e.g. when a part of the
// path is a file.
void makeOutputFolder(const std::filesystem::path& folder);

} // namespace trivenca
