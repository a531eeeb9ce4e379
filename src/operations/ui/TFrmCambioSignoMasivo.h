#pragma once

#include <array>

#include "operations/ui/FileToolWindow.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace trivenca::ui {

// "  Cambio Signo Masivo": redraws the signs of column files against
// valuations, or generates files of random columns.
class TFrmCambioSignoMasivo : public FileToolWindow {
    Q_OBJECT
public:
    TFrmCambioSignoMasivo(QWidget& parent, const QString& fontName);

public slots:
    void btnConfirmarClick();
    void sbAbrirClick();
    void rbTipoClick();
    void cbMultiClick();

protected:
    void filesChanged() override;

private:
    void fillFileList();

    std::array<std::array<QLineEdit*, 3>, 15> m_values{};
    QButtonGroup* rbTipo = nullptr;
    QCheckBox* cbMulti = nullptr;
    QListWidget* fbFicheros = nullptr;
    QLineEdit* edtColGenerar = nullptr;
    QLineEdit* edtNumFicheros = nullptr;
    QLabel* Label55 = nullptr;
    QList<QWidget*> m_randomOnly, m_changeOnly;
};

} // namespace trivenca::ui
