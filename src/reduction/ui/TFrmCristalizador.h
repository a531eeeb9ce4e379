#pragma once

#include "reduction/ui/AnnealingWindow.h"

namespace trivenca::ui {

// "SIMULATED ANNEALING / RECOCIDO SIMULADO": the crystalliser, L reducing
// columns that cover a target share of the survivors, taken also from
// outside them and with some columns fixed. Lives for the whole run.
class TFrmCristalizador : public AnnealingWindow {
    Q_OBJECT
public:
    TFrmCristalizador(QWidget& parent, const AnnealingLinks& links);
};

} // namespace trivenca::ui
