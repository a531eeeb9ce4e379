/*
 * checkOutputs refuses any output that coincides with an input and then checks that each output is
 * writable. configFile names config.txt in the working folder.
 */
#include <filesystem>

#include "cli/Cli.h"
#include "common/AtomicFileWriter.h"
#include "common/OutputFiles.h"
#include "common/ProgramFolder.h"

namespace trivenca::cli {

void checkOutputs(const std::vector<std::filesystem::path>& outputs,
                  const std::vector<std::filesystem::path>& inputs) {
    refuseOutputOverInputs(outputs, inputs);
    for (const auto& out : outputs)
        checkOutputWritable(out);
}

std::filesystem::path configFile() {
    return workingFolder() / "config.txt";
}

} // namespace trivenca::cli
