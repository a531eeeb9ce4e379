#pragma once

#include <filesystem>

#include "operations/ui/FileToolWindow.h"

class QComboBox;

namespace trivenca::ui {

// "Subir Categoría": every column within the chosen distance of some column
// of the input, taken from the file of all columns in the program's folder.
class TFrmSubir : public FileToolWindow {
    Q_OBJECT
public:
    TFrmSubir(QWidget& parent, const std::filesystem::path& camino);

public slots:
    void btnConfirmarClick();

private:
    const std::filesystem::path& m_camino;
    QComboBox* cbCategoria = nullptr;
};

} // namespace trivenca::ui
