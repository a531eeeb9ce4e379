/*
 * Builds the crystalliser as an annealing window of crystalliser kind, giving it its object name
 * and title.
 */
#include "reduction/ui/TFrmCristalizador.h"

namespace trivenca::ui {

TFrmCristalizador::TFrmCristalizador(QWidget& parent, const AnnealingLinks& links)
    : AnnealingWindow(parent, links, Kind::Crystalliser) {
    setObjectName("FrmCristalizador");
    setWindowTitle(QStringLiteral("SIMULATED ANNEALING / RECOCIDO SIMULADO"));
}

} // namespace trivenca::ui
