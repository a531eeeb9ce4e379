#include "operations/ui/TFrmInvertirFichero.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "operations/FileTools.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmInvertirFichero::TFrmInvertirFichero(QWidget& parent)
    : FileToolWindow(parent, "FrmInvertirFichero", QStringLiteral("Invertir Fichero")) {
    auto* group = new QGroupBox(QStringLiteral("Ficheros"));
    auto* files = new QGridLayout(group);
    addFileRow(files, 0, "btnEntrada", QStringLiteral("Entrada:"), "lFicheroEntrada", m_input,
               false);
    addFileRow(files, 1, "btnSalida", QStringLiteral("Salida:"), "lFicheroSalida", m_output, true);
    files->setColumnStretch(1, 1);
    group->setMinimumWidth(380);
    Memo1->hide(); // this tool reports in its status bar and a message
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addLayout(buttons);
    v->addWidget(bar);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmInvertirFichero::btnConfirmarClick);
    filesChanged();
}

void TFrmInvertirFichero::filesChanged() {
    btnConfirmar->setEnabled(!running() && !m_input.isEmpty() && !m_output.isEmpty());
}

void TFrmInvertirFichero::btnConfirmarClick() {
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork([in, out](RunControl& control) {
        ToolOutcome o;
        const auto n = invertFile(in, out, control);
        o.stopped = !n;
        if (n) {
            o.status = "Filas Grabadas " + std::to_string(*n);
            o.finalMessage = "Proceso Finalizado";
        }
        return o;
    });
}

} // namespace trivenca::ui
