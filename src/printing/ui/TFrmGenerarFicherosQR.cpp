/*
 * Reads a column file chosen by the player and, on Generar, turns its payloads into QR codes. The
 * encoding and quiet zone set in the dialog are used for every code. Each code is drawn in the
 * paint box as it is made, a summary is written to the read-only memo, and all codes are opened in
 * a print preview. m_columns and m_quietZone carry state from one click to the next. Generar is
 * enabled only after a file has been read without error and has at least one column.
 */
#include "printing/ui/TFrmGenerarFicherosQR.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// No column font is passed, because the QR pages are drawn without the monospace listing font.
TFrmImprimirQR::TFrmImprimirQR(std::vector<ReportPage> pages, QWidget* parent)
    : ReportPreview(std::move(pages), QString(), parent) {
    setObjectName("FrmImprimirQR");
    setWindowTitle(QStringLiteral("Imprimir QR"));
}

QrPaintBox::QrPaintBox() {
    setObjectName("PaintBox1");
    setMinimumSize(220, 220);
}

void QrPaintBox::setCode(const QrMatrix& code) {
    m_code = code;
    update();
}

// A side of 0 or less means no code has been set yet, so the box stays white. The module size is
// the shorter box side divided by the module count, which keeps the code square. For example, a
// 300×220 box with side 29 gives 220/29 ≈ 7.6 pixels, and the strip on the right stays white.
void QrPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_code.side <= 0) return;
    const double scale =
        width() < height() ? double(width()) / m_code.side : double(height()) / m_code.side;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int r = 0; r < m_code.side; ++r)
        for (int c = 0; c < m_code.side; ++c)
            if (m_code.isDark(r, c)) p.drawRect(QRectF(c * scale, r * scale, scale, scale));
}

TFrmGenerarFicherosQR::TFrmGenerarFicherosQR(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmGenerarFicherosQR");
    setWindowTitle(QStringLiteral("Generar Ficheros para QR"));
    setModal(true);

    auto* files = new QGroupBox(QStringLiteral("Ficheros"));
    auto* entry = new QPushButton(QStringLiteral("Entrada:"));
    entry->setObjectName("btnEntrada");
    connect(entry, &QPushButton::clicked, this, &TFrmGenerarFicherosQR::btnEntradaClick);
    lFicheroEntrada = new QLabel(QStringLiteral("(falta seleccionar)"));
    lFicheroEntrada->setObjectName("lFicheroEntrada");
    auto* fileRow = new QHBoxLayout(files);
    fileRow->addWidget(entry);
    fileRow->addWidget(lFicheroEntrada, 1);

    cmbEncoding = new QComboBox;
    cmbEncoding->setObjectName("cmbEncoding");
    // The items follow the order of kQrEncodingNames. btnConfirmarClick casts the selected index
    // straight to QrEncoding, so that list must stay in the enum's order.
    for (const char* name : kQrEncodingNames)
        cmbEncoding->addItem(QString::fromUtf8(name));
    // The starting text "4" matches the default of m_quietZone. quietZoneFrom reads this text on
    // every Generar.
    edtQuietZone = new QLineEdit(QStringLiteral("4"));
    edtQuietZone->setObjectName("edtQuietZone");
    edtQuietZone->setMaximumWidth(60);
    // The hidden edit is given each payload's text just before that payload is encoded.
    edtText = new QLineEdit;
    edtText->setObjectName("edtText");
    edtText->setVisible(false);
    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("Codificación")), 0, 0);
    settings->addWidget(cmbEncoding, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("Escala")), 1, 0);
    settings->addWidget(edtQuietZone, 1, 1, Qt::AlignLeft);

    auto* result = new QGroupBox(QStringLiteral("Resultado"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    auto* resultBox = new QVBoxLayout(result);
    resultBox->addWidget(Memo1);

    PaintBox1 = new QrPaintBox;
    btnConfirmar = new QPushButton(QStringLiteral("Generar"));
    btnConfirmar->setObjectName("btnConfirmar");
    btnConfirmar->setEnabled(false);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmGenerarFicherosQR::btnConfirmarClick);

    bar = new QStatusBar;
    bar->setObjectName("bar");
    bar->setSizeGripEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(files);
    left->addLayout(settings);
    left->addWidget(result, 1);
    left->addWidget(btnConfirmar, 0, Qt::AlignLeft);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(PaintBox1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addWidget(edtText);
    v->addWidget(bar);
    resize(640, 360);
}

// The memo is cleared even when no file is chosen. Cancelling keeps the previous file's columns
// and the state of the Generar button.
void TFrmGenerarFicherosQR::btnEntradaClick() {
    Memo1->clear();
    const QString file = Dialogs::openFileName(this, QStringLiteral("Entrada"), QString(),
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return; // nothing chosen: the last file stays
    lFicheroEntrada->setText(QFileInfo(file).fileName());
    bar->showMessage(QStringLiteral("Tratando fichero..."));
    // A faulty line refuses the whole file: codes from part of it would be
    // a different bet from the one the player meant.
    m_columns = {};
    btnConfirmar->setEnabled(false);
    try {
        m_columns = readQrColumns(toPath(file));
    } catch (const FileError& e) {
        bar->showMessage(QStringLiteral("0 columnas leídas."));
        Dialogs::message(this, qs(e.what()));
        return;
    }
    bar->showMessage(QString::number(m_columns.columns.size()) +
                     QStringLiteral(" columnas leídas."));
    btnConfirmar->setEnabled(!m_columns.columns.empty());
}

// Encodes the payloads in order. The first payload that encodeQr rejects shows its message and
// stops the run, so no preview opens. The codes drawn until then stay in the box.
void TFrmGenerarFicherosQR::btnConfirmarClick() {
    const auto payloads = qrPayloads(m_columns);
    // A quiet zone that quietZoneFrom does not accept keeps the previous value. That value is
    // stored back, so it is the fallback for the next run too.
    m_quietZone = quietZoneFrom(ss(edtQuietZone->text()), m_quietZone);
    const auto encoding = static_cast<QrEncoding>(cmbEncoding->currentIndex());
    std::vector<QrMatrix> codes;
    for (const auto& p : payloads) {
        edtText->setText(qs(p));
        try {
            codes.push_back(encodeQr(p, encoding, m_quietZone));
        } catch (const std::invalid_argument& e) {
            Dialogs::message(this, qs(e.what()));
            return;
        }
        PaintBox1->setCode(codes.back());
    }
    Memo1->clear();
    for (const auto& line : qrSummaryLines(codes.size(), m_columns.pleno))
        Memo1->appendPlainText(qs(line));
    // The Spanish-format timestamp is passed to qrPages together with the codes.
    const QString now =
        QLocale(QLocale::Spanish)
            .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    auto* preview = new TFrmImprimirQR(qrPages(codes, ss(now)), this);
    // run shows the preview modally, so "Proceso Finalizado" appears only after the preview has
    // been closed.
    preview->run();
    Dialogs::message(this, QStringLiteral("Proceso Finalizado"));
}

} // namespace trivenca::ui
