#pragma once

#include "operations/ui/FileToolWindow.h"

namespace trivenca::ui {

// "Invertir Fichero": writes the lines of a file from the last to the first.
class TFrmInvertirFichero : public FileToolWindow {
    Q_OBJECT
public:
    explicit TFrmInvertirFichero(QWidget& parent);

public slots:
    void btnConfirmarClick();
};

} // namespace trivenca::ui
