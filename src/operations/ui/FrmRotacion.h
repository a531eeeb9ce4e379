#pragma once

#include <array>

#include "operations/Rotation.h"
#include "operations/ui/FileToolWindow.h"

class QTableWidget;

namespace trivenca::ui {

class ClickableLabel;

// "Rotación/Transposición de signos": a sign change per match and a
// transposition of matches, from one column file to another, with the sign
// percentages of the input.
class FrmRotacion : public FileToolWindow {
    Q_OBJECT
public:
    explicit FrmRotacion(QWidget& parent);

public slots:
    void btnConfirmarClick();
    // A sign cell cycles 1 -> X -> 2 -> 1.
    void st11MouseDown(int match, int sign);

protected:
    void filesChanged() override;

private:
    void readInput();
    void resetTransposition();

    bool m_inputRead = false;
    std::array<std::array<ClickableLabel*, 3>, 14> m_cells{};
    QTableWidget* sgTransponer = nullptr;
    QTableWidget* sgPorcentajes = nullptr;
};

} // namespace trivenca::ui
