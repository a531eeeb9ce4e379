/*
 * Copies an input file to an output file with its lines in reverse order, in the background. The
 * window has only the file group and the confirm button, with the log hidden. A finished run
 * reports the number of rows written in the status bar and shows a final message.
 */
#include "operations/ui/TFrmInvertirFichero.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "operations/FileTools.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmInvertirFichero::TFrmInvertirFichero(QWidget& parent)
    : FileToolWindow(parent, "FrmInvertirFichero", QStringLiteral("Invertir Fichero")) {
    auto* group = makeFilesGroup();
    group->setMinimumWidth(380);
    Memo1->hide(); // this tool reports in its status bar and a message
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    finishColumn(v);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmInvertirFichero::btnConfirmarClick);
    filesChanged();
}

void TFrmInvertirFichero::btnConfirmarClick() {
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork([in, out](RunControl& control) {
        ToolOutcome o;
        const auto n = invertFile(in, out, control);
        // An empty count means the run stopped, and then neither a status nor a final message is
        // set. Example: a 120-line file gives "Filas Grabadas 120".
        o.stopped = !n;
        if (n) {
            o.status = "Filas Grabadas " + std::to_string(*n);
            o.finalMessage = "Proceso Finalizado";
        }
        return o;
    });
}

} // namespace trivenca::ui
