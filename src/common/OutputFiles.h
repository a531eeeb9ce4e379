#pragma once

#include <filesystem>
#include <vector>

namespace trivenca {

// Whether two paths name the same file: the same device and inode when both
// exist (through symbolic links, ".." and hard links alike), else the same
// full path with the links of its existing part resolved.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The one check every command and window makes before a run that writes,
// before anything is read or written: no output may be one of the run's
// inputs (the run would read a file it is replacing, and the player would
// lose it), and no output may be another output of the same run (the second
// would replace the first). Empty paths are skipped. Throws FileError with a
// plain Spanish message naming the file.
void refuseOutputOverInputs(const std::vector<std::filesystem::path>& outputs,
                            const std::vector<std::filesystem::path>& inputs);

} // namespace trivenca
