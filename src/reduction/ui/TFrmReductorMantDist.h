#pragma once

#include "reduction/ui/AnnealingWindow.h"

namespace trivenca::ui {

// "Doble Reductor": L reducing columns among the survivors, kept apart by a
// minimum distance, found by annealing. Created for each opening.
class TFrmReductorMantDist : public AnnealingWindow {
    Q_OBJECT
public:
    TFrmReductorMantDist(QWidget& parent, const AnnealingLinks& links);
};

} // namespace trivenca::ui
