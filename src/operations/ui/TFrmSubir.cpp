/*
 * A window that runs the category-raising tool on a worker. The user picks a distance of 1 to 14
 * in a combo box. Confirming passes the chosen input and output paths, and the file of all columns
 * in the folder given at construction, to raiseCategory through startWork. If that file is
 * missing, the user is asked whether to create it, and the worker then writes it before raising.
 * The summary lines that come back are appended to Memo1.
 */
#include "operations/ui/TFrmSubir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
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
    auto* group = makeFilesGroup();
    cbCategoria = new QComboBox;
    cbCategoria->setObjectName("cbCategoria");
    // Item "1" sits at index 0, and btnConfirmarClick relies on that when it turns the index into
    // a distance.
    for (int i = 1; i <= 14; ++i)
        cbCategoria->addItem(QString::number(i));
    // The distance cannot be changed while a run is in progress.
    m_lockWhileRunning << cbCategoria;
    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addLayout(labelledRow(QStringLiteral("Número de Categorías a Subir: "), cbCategoria));
    v->addWidget(makeResultGroup(420, 150), 1);
    finishColumn(v);
    connect(btnConfirmar, &QPushButton::clicked, this, &TFrmSubir::btnConfirmarClick);
    filesChanged();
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
    // The combo index is one less than the distance it shows. For example, index 4 shows "5" and
    // gives distance 5.
    const int distance = cbCategoria->currentIndex() + 1;
    // The paths and settings are copied into the work lambda, so the work never reads the window's
    // members.
    const auto in = toPath(m_input), out = toPath(m_output);
    startWork(
        [in, out, all, distance, writeAll](RunControl& control) {
            ToolOutcome o;
            // The all-columns file is written first only when the user agreed to create it. If
            // that write returns false, the outcome is marked stopped and raising is skipped.
            if (writeAll && !writeAllColumnsFile(all, control)) {
                o.stopped = true;
                return o;
            }
            const auto r = raiseCategory(in, all, out, distance, control);
            // An empty result from raiseCategory means the run was stopped, so no summary or
            // status is produced.
            o.stopped = !r;
            if (r) {
                o.memo = raiseCategorySummary(*r);
                o.status = "Generando: " + std::to_string(r->written);
            }
            return o;
        },
        [this](const ToolOutcome& o) {
            // The second lambda receives the outcome and appends each summary line to the result
            // memo.
            for (const auto& line : o.memo)
                Memo1->appendPlainText(qs(line));
        });
}

} // namespace trivenca::ui
