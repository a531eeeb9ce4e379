#pragma once

#include "common/ColumnFile.h"

class QStatusBar;

namespace trivenca::ui {

// What a viewer's save shows while it collects its lines: "Grabando..." and
// the row reached, in the viewer's status bar, letting the window repaint.
// The first hundred is shown at once, later ones at most every 50 ms.
EveryHundredRows savingProgress(QStatusBar* bar);

} // namespace trivenca::ui
