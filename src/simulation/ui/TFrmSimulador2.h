#pragma once

#include <atomic>
#include <memory>

#include "simulation/ui/TFrmSimulador.h"

class QLabel;

namespace trivenca::ui {

class ClickableLabel;

// "Simulador de Escrutinios PRO": the classic simulator's window, except that
// each distinct random result is processed once, weighted by the times it
// came out. No E.M. mode, no stop at all 14s, no Pleno prize.
class TFrmSimulador2 : public TFrmSimulador {
    Q_OBJECT
public:
    TFrmSimulador2(QWidget& parent, const ProgramSettings& settings,
                   const std::filesystem::path& camino);

protected:
    void finish(const std::shared_ptr<SimulatorResult>& r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<std::atomic<std::int64_t>> m_distinct =
        std::make_shared<std::atomic<std::int64_t>>(0);
    ClickableLabel* lbSimuReales = nullptr;
    QLabel* stPuntos = nullptr;
};

} // namespace trivenca::ui
