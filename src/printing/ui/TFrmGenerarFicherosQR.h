#pragma once

#include <QDialog>
#include <QWidget>

#include "printing/QrCodes.h"
#include "printing/ui/ReportPainter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// "Imprimir QR": the codes, five a page, in the print preview.
class TFrmImprimirQR : public ReportPreview {
public:
    TFrmImprimirQR(std::vector<ReportPage> pages, QWidget* parent);
};

// The code being made, drawn over the whole box at one scale.
class QrPaintBox : public QWidget {
public:
    QrPaintBox();
    void setCode(const QrMatrix& code);
    const QrMatrix& code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrMatrix m_code;
};

// "Generar Ficheros para QR": a column file with the Pleno al 15 turned into
// QR codes of eight columns for the betting terminal's scanner.
class TFrmGenerarFicherosQR : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGenerarFicherosQR(QWidget* parent);

public slots:
    void btnEntradaClick();
    void btnConfirmarClick();

private:
    QLabel* lFicheroEntrada = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QrPaintBox* PaintBox1 = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QComboBox* cmbEncoding = nullptr;
    QLineEdit* edtQuietZone = nullptr;
    QLineEdit* edtText = nullptr;
    QStatusBar* bar = nullptr;
    QrColumns m_columns;
    int m_quietZone = 4; // kept when the player types a width out of range
};

} // namespace trivenca::ui
