/*
 * Builds the print options dialog for the combination printout. The player chooses conditioned or
 * reduced columns, a title and a comment, and whether to print, write a text file or export a PDF.
 * input calls the source callback with the reduced choice and lays the dialog's choices over the
 * result. confirmedPages asks before a long column listing and then builds the pages. The print
 * button either writes the pages as text lines or closes the dialog and opens a print preview. The
 * PDF button writes the pages through writeReportPdf and leaves the dialog open.
 */
#include "printing/ui/TFrmOpcionesImpr.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "common/TextFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmImprimir::TFrmImprimir(std::vector<ReportPage> pages, const QString& monoFont, QWidget* parent)
    : ReportPreview(std::move(pages), monoFont, parent) {
    setObjectName("FrmImprimir");
    setWindowTitle(QStringLiteral("Imprimir"));
}

// The source is called again on every input call, so the columns always follow the radio choice at
// the moment of printing.
TFrmOpcionesImpr::TFrmOpcionesImpr(QWidget* parent, const QString& monoFont,
                                   std::function<PrintoutInput(bool reduced)> source)
    : QDialog(parent), m_font(monoFont), m_source(std::move(source)) {
    setObjectName("FrmOpcionesImpr");
    setWindowTitle(QStringLiteral("Opciones impresión"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("Columnas a imprimir"));
    group->setObjectName("RadioGroup1");
    rbCondicionadas = new QRadioButton(QStringLiteral("Condicionadas"));
    rbCondicionadas->setObjectName("rbCondicionadas");
    rbCondicionadas->setChecked(true);
    rbReducidas = new QRadioButton(QStringLiteral("Reducidas"));
    rbReducidas->setObjectName("rbReducidas");
    auto* radios = new QHBoxLayout(group);
    radios->addWidget(rbCondicionadas);
    radios->addWidget(rbReducidas);

    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setMinimumHeight(90);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Título:"), Edit1);
    form->addRow(QStringLiteral("Comentario:"), Memo1);

    cbTexto = new QCheckBox(QStringLiteral("Imprimir a Archivo"));
    cbTexto->setObjectName("cbTexto");
    edtRuta = new QLineEdit;
    edtRuta->setObjectName("edtRuta");
    // The player's documents folder rather than the root of a drive, which
    // is often not writable.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If no documents folder is known, the default "jor.txt" is placed in the home folder. The
    // path field stays hidden until "Imprimir a Archivo" is ticked.
    if (documents.isEmpty()) documents = QDir::homePath();
    edtRuta->setText(QDir(documents).filePath(QStringLiteral("jor.txt")));
    edtRuta->setMinimumWidth(360);
    edtRuta->setVisible(false);
    connect(cbTexto, &QCheckBox::toggled, this, &TFrmOpcionesImpr::cbTextoClick);
    auto* file = new QHBoxLayout;
    file->addWidget(cbTexto);
    file->addWidget(edtRuta, 1);

    auto* print = new QPushButton(QStringLiteral("Imprimir"));
    print->setObjectName("BitBtn1");
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, &TFrmOpcionesImpr::BitBtn1Click);
    auto* pdf = new QPushButton(QStringLiteral("Exportar PDF"));
    pdf->setObjectName("btnExportarPdf");
    connect(pdf, &QPushButton::clicked, this, &TFrmOpcionesImpr::btnExportarPdfClick);
    auto* quit = new QPushButton(QStringLiteral("Salir"));
    quit->setObjectName("BitBtn2");
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(quit);

    auto* v = new QVBoxLayout(this);
    v->addWidget(group);
    v->addLayout(form);
    v->addLayout(file);
    v->addLayout(buttons);
}

// Overrides the source's reduced flag, title and comment with the dialog's current values.
PrintoutInput TFrmOpcionesImpr::input() const {
    PrintoutInput in = m_source(rbReducidas->isChecked());
    in.reduced = rbReducidas->isChecked();
    in.title = ss(Edit1->text());
    in.comment.clear();
    const QString comment = Memo1->toPlainText();
    // An empty memo gives no comment lines rather than one empty line. The text "a\nb" gives the
    // two lines "a" and "b".
    if (!comment.isEmpty())
        for (const QString& line : comment.split('\n'))
            in.comment.push_back(ss(line));
    return in;
}

// When the listing fills more than kListingPagesWithoutAsking pages, the player decides. Yes keeps
// the listing, No builds the pages without it, and Cancel returns nothing so the caller stops.
std::optional<std::vector<ReportPage>> TFrmOpcionesImpr::confirmedPages() {
    PrintoutInput in = input();
    const std::size_t listing = listingPageCount(in.columns.size());
    if (listing > kListingPagesWithoutAsking) {
        const QString question =
            QStringLiteral("La lista de columnas ocupa %1 páginas. ¿Imprimirla entera?")
                .arg(listing);
        switch (Dialogs::questionWithCancel(this, question)) {
        case Dialogs::Choice::Yes:
            break;
        case Dialogs::Choice::No:
            in.listing = false;
            break;
        case Dialogs::Choice::Cancel:
            return std::nullopt;
        }
    }
    return combinationPages(in);
}

void TFrmOpcionesImpr::cbTextoClick() {
    edtRuta->setVisible(cbTexto->isChecked());
}

void TFrmOpcionesImpr::BitBtn1Click() {
    // The output path is checked before the pages are built, so a refused path never triggers the
    // page-count question.
    if (cbTexto->isChecked() && !mayWriteOutput(this, toPath(edtRuta->text()), m_sources)) return;
    const auto confirmed = confirmedPages();
    if (!confirmed) return;
    const auto& report = *confirmed;
    if (cbTexto->isChecked()) {
        try {
            writeTextLines(toPath(edtRuta->text()), reportTextLines(report));
        } catch (const FileError& e) {
            Dialogs::message(this, qs(e.what()));
            return;
        }
    } else {
        // The options dialog is accepted before the preview runs. The preview is given the
        // dialog's parent, so it does not hang off the dialog that accept has just closed.
        accept();
        auto* preview = new TFrmImprimir(report, m_font, parentWidget());
        preview->run();
        return;
    }
    // On a failed text write the code returns earlier, so the dialog stays open and the player can
    // change the path.
    accept();
}

// An empty path means the save dialog was cancelled. An empty title becomes "Trivenca" for the PDF
// title. Any reason returned by writeReportPdf is shown, and the options dialog stays open either
// way.
void TFrmOpcionesImpr::btnExportarPdfClick() {
    const QString path = Dialogs::saveFileName(this, QStringLiteral("Exportar PDF"), QString(),
                                               QStringLiteral("pdf|*.pdf"), QStringLiteral("pdf"));
    if (path.isEmpty() || !mayWriteOutput(this, toPath(path), m_sources)) return;
    const auto confirmed = confirmedPages();
    if (!confirmed) return;
    const QString title = Edit1->text().isEmpty() ? QStringLiteral("Trivenca") : Edit1->text();
    const QString problem = writeReportPdf(path, *confirmed, m_font, title);
    if (!problem.isEmpty()) Dialogs::message(this, problem);
}

} // namespace trivenca::ui
