/*
 * Sets up the "Doble Reductor" window as the double kind of AnnealingWindow, with its object name
 * and title.
 */
#include "reduction/ui/TFrmReductorMantDist.h"

namespace trivenca::ui {

TFrmReductorMantDist::TFrmReductorMantDist(QWidget& parent, const AnnealingLinks& links)
    : AnnealingWindow(parent, links, Kind::Double) {
    setObjectName("FrmReductorMantDist");
    setWindowTitle(QStringLiteral("Doble Reductor"));
}

} // namespace trivenca::ui
