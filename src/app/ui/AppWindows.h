#pragma once

#include <filesystem>
#include <memory>

#include "app/ui/TFprincipal.h"
#include "printing/ui/TFrmCongImpresora.h"

namespace trivenca::ui {

// The windows that live for the whole run, created in their fixed order.
struct AppWindows {
    std::unique_ptr<TFprincipal> principal;
    TFrmCongImpresora* settings = nullptr; // owned by principal
};

AppWindows createAppWindows(const std::filesystem::path& camino);

} // namespace trivenca::ui
