#pragma once

// What a window asks before it writes a file the player named: the common
// refusal of an output that is one of the files it read.

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

#include "common/OutputFiles.h"
#include "common/TextFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// The files what a window shows was read from (the combination, a column
// file), asked for when it saves; a window that was given none read none.
using SourceFiles = std::function<std::vector<std::filesystem::path>()>;

// Whether `output` may be written: false, once the player has been told why,
// when it is one of `inputs` (the save would replace what it came from).
inline bool mayWriteOutput(QWidget* parent, const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs) {
    try {
        refuseOutputOverInputs({output}, inputs);
    } catch (const FileError& e) {
        Dialogs::message(parent, qs(e.what()));
        return false;
    }
    return true;
}

inline bool mayWriteOutput(QWidget* parent, const std::filesystem::path& output,
                           const SourceFiles& sources) {
    return mayWriteOutput(parent, output,
                          sources ? sources() : std::vector<std::filesystem::path>{});
}

} // namespace trivenca::ui
