#pragma once

#include <string>

class QWidget;

namespace trivenca::ui {

// Asks for the Pleno al 15 of a save until the answer is a goal code, a sign
// or nothing; cancelling counts as nothing (14 signs a line).
std::string askPlenoCode(QWidget* parent);

} // namespace trivenca::ui
