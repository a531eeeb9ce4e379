#pragma once

#include <optional>
#include <string>

class QWidget;

namespace trivenca::ui {

// Asks for the Pleno al 15 of a save until the answer is a goal code, a sign
// or nothing (14 signs a line). Cancelling the box gives nothing: the save
// does not go on.
std::optional<std::string> askPlenoCode(QWidget* parent);

} // namespace trivenca::ui
