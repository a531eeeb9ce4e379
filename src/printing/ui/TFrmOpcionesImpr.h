#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "printing/CombinationPrintout.h"
#include "printing/ui/ReportPainter.h"
#include "ui/OutputCheck.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace trivenca::ui {

// "Imprimir": the summary of the combination in the print preview.
class TFrmImprimir : public ReportPreview {
public:
    TFrmImprimir(std::vector<ReportPage> pages, const QString& monoFont, QWidget* parent);
};

// "Opciones impresión": which columns to list, the title and the comment,
// and whether the summary goes to the preview, to a text file or to PDF.
class TFrmOpcionesImpr : public QDialog {
    Q_OBJECT
public:
    // `source` gives what the summary prints for "Reducidas" (true) or
    // "Condicionadas"; title and comment are filled here.
    TFrmOpcionesImpr(QWidget* parent, const QString& monoFont,
                     std::function<PrintoutInput(bool reduced)> source);
    // The files what is printed was read from (the combination, the column
    // file); neither export may write over one of them.
    void setSourceFiles(SourceFiles files) { m_sources = std::move(files); }

public slots:
    void cbTextoClick();
    void BitBtn1Click();
    void btnExportarPdfClick();

private:
    // What the summary prints as the options now stand.
    PrintoutInput input() const;
    // The pages to print; a listing of more than kListingPagesWithoutAsking
    // pages is printed only if the player says so. Nullopt when the player
    // cancels.
    std::optional<std::vector<ReportPage>> confirmedPages();

    QString m_font;
    std::function<PrintoutInput(bool)> m_source;
    QRadioButton* rbCondicionadas = nullptr;
    QRadioButton* rbReducidas = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* cbTexto = nullptr;
    QLineEdit* edtRuta = nullptr;
    SourceFiles m_sources;
};

} // namespace trivenca::ui
