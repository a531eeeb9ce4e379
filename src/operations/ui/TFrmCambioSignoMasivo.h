#pragma once

#include "operations/ui/FileToolWindow.h"

class QButtonGroup;
class QCheckBox;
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

    ValuationBox m_valuation;
    QButtonGroup* rbTipo = nullptr;
    QCheckBox* cbMulti = nullptr;
    QListWidget* fbFicheros = nullptr;
    QString m_listFolder; // the folder fbFicheros was filled from
    QLineEdit* edtColGenerar = nullptr;
    QLineEdit* edtNumFicheros = nullptr;
    QList<QWidget*> m_randomOnly, m_changeOnly;
};

} // namespace trivenca::ui
