#pragma once

#include <QDialog>
#include <QList>

#include "app/ColumnViewer.h"
#include "ui/OutputCheck.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

class TFprincipal;

// "Visualización.": pages of the live developed columns, 32 at a time, with
// the analysis button and the save of the live columns.
class TFVisualizar : public QDialog {
    Q_OBJECT
public:
    TFVisualizar(ColumnStore& store, TFprincipal& principal);

    // Back to the first page with an empty memo (the next showing starts there).
    void resetPaging();
    void setAnalysisEnabled(bool enabled);
    void clearStatus();
    QPlainTextEdit* page() const { return MVisualizar; }
    // The files the shown columns were read from; the save refuses them.
    void setSourceFiles(SourceFiles files) { m_sources = std::move(files); }

    Paging paging; // ViewerNextRow, ViewerNextOrdinal

public slots:
    // While work runs on the column store, no command here may read or write it.
    void setWorkRunning(bool running);
    void BVisualizarClick();
    void BAnteriorClick();
    void Button1Click();

signals:
    void analysisClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ColumnStore& m_store;
    TFprincipal& m_principal;
    QPlainTextEdit* MVisualizar = nullptr;
    QLabel* ETotalColumnas = nullptr;
    QLabel* EPrimera = nullptr;
    QLabel* EUltima = nullptr;
    QPushButton* Banalisis = nullptr;
    QList<QPushButton*> m_storeCommands; // Siguientes, Ir a la Primera, Guardar Columnas
    QStatusBar* sb = nullptr;
    bool m_analysisAllowed = false;
    bool m_workRunning = false;
    SourceFiles m_sources;
};

} // namespace trivenca::ui
