#include "operations/ui/TFrmSubir.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "operations/RaiseCategory.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmSubir::TFrmSubir(QWidget& parent, const std::filesystem::path& camino)
    : FileToolWindow(parent, "FrmSubir", QStringLiteral("Subir Categoría")), m_camino(camino) {
    auto* group = new QGroupBox(QStringLiteral("Ficheros"));
    auto* files = new QGridLayout(group);
    addFileRow(files, 0, "btnEntrada", QStringLiteral("Entrada:"), "lFicheroEntrada", m_input,
               false);
    addFileRow(files, 1, "btnSalida", QStringLiteral("Salida:"), "lFicheroSalida", m_output, true);
    files->setColumnStretch(1, 1);
    cbCategoria = new QComboBox;
    cbCategoria->setObjectName("cbCategoria");
    for (int i = 1; i <= 14; ++i)
        cbCategoria->addItem(QString::number(i));
    m_lockWhileRunning << cbCategoria;
    auto* cat = new QHBoxLayout;
    cat->addWidget(new QLabel(QStringLiteral("Número de Categorías a Subir: ")));
    cat->addWidget(cbCategoria);
    cat->addStretch(1);
    auto* result = new QGroupBox(QStringLiteral("Resultado"));
    auto* rl = new QVBoxLayout(result);
    Memo1->setMinimumSize(420, 150);
    rl->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addLayout(cat);
    v->addWidget(result, 1);
    v->addLayout(buttons);
    v->addWidget(bar);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmSubir::btnConfirmarClick);
    filesChanged();
}

void TFrmSubir::filesChanged() {
    btnConfirmar->setEnabled(!running() && !m_input.isEmpty() && !m_output.isEmpty());
}

void TFrmSubir::btnConfirmarClick() {
    const auto all = m_camino / kAllColumnsFile;
    bool writeAll = false;
    if (!std::filesystem::exists(all)) {
        // without it there is nothing to take the columns from
        if (!Dialogs::question(this, QStringLiteral("No se encuentra el fichero %1 con todas las "
                                                    "columnas. ¿Desea crearlo ahora?")
                                         .arg(fromPath(all))))
            return;
        writeAll = true;
    }
    const int distance = cbCategoria->currentIndex() + 1;
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork(
        [in, out, all, distance, writeAll](RunControl& control) {
            ToolOutcome o;
            if (writeAll && !writeAllColumnsFile(all, control)) {
                o.stopped = true;
                return o;
            }
            const auto r = raiseCategory(in, all, out, distance, control);
            o.stopped = !r;
            if (r) {
                o.memo = raiseCategorySummary(*r);
                o.status = "Generando: " + std::to_string(r->written);
            }
            return o;
        },
        [this](const ToolOutcome& o) {
            for (const auto& line : o.memo)
                Memo1->appendPlainText(qs(line));
        });
}

} // namespace trivenca::ui
