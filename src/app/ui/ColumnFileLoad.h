#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/ColumnStore.h"
#include "ui/HostedRun.h"

namespace trivenca::ui {

// Loads a column file into the store off the UI thread for the main window,
// with its inputs locked meanwhile. `done` tells whether the columns are in,
// and when not, why in Spanish (the store then keeps what it had, or is empty
// when memory ran out); an empty reason when the failure was shown already
// (the store is then emptied, being no longer known to be whole).
void loadColumnFileInBackground(const RunHost& host, ColumnStore& store,
                                const std::filesystem::path& path,
                                std::function<void(bool loaded, const std::string& error)> done);

} // namespace trivenca::ui
