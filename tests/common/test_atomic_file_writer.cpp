#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/AtomicFileWriter.h"
#include "common/TextFile.h"
#include "support/TempFolder.h"

namespace trivenca {
namespace {

std::size_t filesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFileWriter, ReplacesTheFileOnlyWhenCommitted) {
    const auto dir = test::freshDir("atomic_writer");
    const auto path = dir / "out.txt";
    writeFileAtomic(path, "old");
    {
        AtomicFileWriter w(path);
        w.append(std::string(3 << 20, 'a')); // more than one piece
        w.append("end");
        // not committed: an error on the way leaves the old file
    }
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(filesIn(dir), 1u);
    {
        AtomicFileWriter w(path);
        w.append(std::string(3 << 20, 'a'));
        w.append("end");
        w.commit();
    }
    const std::string bytes = readFileBytes(path);
    EXPECT_EQ(bytes.size(), (3u << 20) + 3);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "end");
    EXPECT_EQ(filesIn(dir), 1u);
}

TEST(AtomicFileWriter, AFolderThatIsNotThereIsAFileError) {
    EXPECT_THROW(AtomicFileWriter("/nonexistent-folder/x.txt"), FileError);
}

} // namespace
} // namespace trivenca
