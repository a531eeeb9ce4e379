#pragma once

#include <QDialog>

#include "ui/OutputCheck.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace trivenca::ui {

class TFprincipal;

// "Columnas ordenadas": a listing of columns (the ordered columns of a
// reduction, or the summary of the reduced viewer) that can be saved whole
// or as its columns only.
class TFrmVerOrdenadas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVerOrdenadas(TFprincipal& principal);
    QPlainTextEdit* memo() const { return memo1; }
    // The files the listed columns were read from; the save refuses them.
    void setSourceFiles(SourceFiles files) { m_sources = std::move(files); }

public slots:
    void btnGuardarClick();
    // While work runs on the column store the listing is not saved.
    void setWorkRunning(bool running);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFprincipal& m_principal;
    QPlainTextEdit* memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QCheckBox* cbSoloColumnas = nullptr;
    QPushButton* btnGuardar = nullptr;
    SourceFiles m_sources;
};

} // namespace trivenca::ui
