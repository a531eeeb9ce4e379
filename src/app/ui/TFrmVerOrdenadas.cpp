/*
 * Shows a modal listing of columns in an editable memo and saves it as a text file. The
 * constructor lays out the memo, the "Sólo Columnas" check box and the save button, and connects
 * the main window's busyChanged signal so the button is disabled while work runs. A save asks for
 * a file name and refuses paths that mayWriteOutput rejects against the files given by
 * setSourceFiles. It then cuts the memo's lines down with onlyColumns when the box is checked,
 * writes them, and reports a FileError in a message box.
 */
#include "app/ui/TFrmVerOrdenadas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ColumnViewer.h"
#include "app/ui/TFprincipal.h"
#include "common/TextFile.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmVerOrdenadas::TFrmVerOrdenadas(TFprincipal& principal)
    : QDialog(&principal), m_principal(principal) {
    setObjectName("FrmVerOrdenadas");
    setWindowTitle(QStringLiteral("Columnas ordenadas"));
    setModal(true);
    memo1 = new QPlainTextEdit;
    memo1->setObjectName("memo1");
    memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1->setMinimumSize(420, 360);
    // Memo2 is parented to the dialog but hidden and never added to the layout.
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->hide();
    cbSoloColumnas = new QCheckBox(QStringLiteral("Sólo Columnas"));
    cbSoloColumnas->setObjectName("cbSoloColumnas");
    auto* save = new QPushButton(QStringLiteral("Guardar"));
    save->setObjectName("btnGuardar");
    save->setToolTip(QStringLiteral("Guardar"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFrmVerOrdenadas::btnGuardarClick);
    btnGuardar = save;
    connect(&principal, &TFprincipal::busyChanged, this, &TFrmVerOrdenadas::setWorkRunning);
    auto* bar = new QHBoxLayout;
    bar->addWidget(cbSoloColumnas);
    bar->addStretch();
    bar->addWidget(save);
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(memo1, 1);
}

void TFrmVerOrdenadas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The font is set again on every show, so a font chosen in the main window since the last
    // opening takes effect.
    memo1->setFont(columnFont(m_principal.ColumnFontName));
}

void TFrmVerOrdenadas::setWorkRunning(bool running) {
    btnGuardar->setEnabled(!running);
}

void TFrmVerOrdenadas::btnGuardarClick() {
    // The slot is public, so it checks the busy state itself rather than relying only on the
    // button being disabled.
    if (!btnGuardar->isEnabled()) return;
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar"), QString(),
                                               QStringLiteral("TXT|*.txt"), "TXT");
    if (file.isEmpty() || !mayWriteOutput(this, toPath(file), m_sources)) return;
    auto lines = memoLines(memo1);
    if (cbSoloColumnas->isChecked()) lines = onlyColumns(lines);
    try {
        writeTextLines(toPath(file), lines);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

} // namespace trivenca::ui
