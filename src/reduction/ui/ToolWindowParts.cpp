/*
 * Builds the widgets and helpers that the probability and distance tool windows share: the file
 * rows, the valuation grid with its file label, the log memo, the status bar and the confirm
 * button, each with a fixed object name. Every widget is created without a parent, so the calling
 * window takes ownership when it places the widget in its layouts. The grid's percentages are
 * turned into fractions for the work. Two progress callbacks carry text from a worker thread to
 * the status line by calling into the bar's own thread.
 */
#include "reduction/ui/ToolWindowParts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "simulation/ui/ValuationGrid.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// Each object name matches the one the header lists beside its field. Both labels show "(falta
// seleccionar)" until a file is chosen. Column 1 stretches so that long file names take the spare
// width.
FileRows makeFileRows() {
    FileRows f;
    f.entrada = new QPushButton(QStringLiteral("Entrada:"));
    f.entrada->setObjectName("btnEntrada");
    f.salida = new QPushButton(QStringLiteral("Salida:"));
    f.salida->setObjectName("btnSalida");
    f.input = new QLabel(QStringLiteral("(falta seleccionar)"));
    f.input->setObjectName("lFicheroEntrada");
    f.output = new QLabel(QStringLiteral("(falta seleccionar)"));
    f.output->setObjectName("lFicheroSalida");
    f.grid = new QGridLayout;
    f.grid->addWidget(f.entrada, 0, 0);
    f.grid->addWidget(f.input, 0, 1);
    f.grid->addWidget(f.salida, 1, 0);
    f.grid->addWidget(f.output, 1, 1);
    f.grid->setColumnStretch(1, 1);
    return f;
}

ValuationGrid* makeProbabilityGrid() {
    return new ValuationGrid(QStringLiteral("Valoración"), QStringLiteral("AP"),
                             QStringLiteral("sbAbrir"), 15, QStringLiteral("50"),
                             QStringLiteral("25"));
}

QVBoxLayout* gridWithFileName(ValuationGrid* grid) {
    auto* v = new QVBoxLayout;
    v->addWidget(grid);
    v->addWidget(grid->makeFileLabel(QStringLiteral("Label55")));
    v->addStretch();
    return v;
}

// The grid is read once. Each percent for match m and sign s is divided by 100, so a typed 25
// becomes 0.25.
std::optional<SignProbabilities> gridProbabilities(ValuationGrid& grid) {
    const auto percents = grid.percents();
    if (!percents) return std::nullopt;
    SignProbabilities p{};
    for (int m = 0; m < kMatches; ++m)
        for (int s = 0; s < 3; ++s)
            p[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = (*percents)[m][s] / 100.0;
    return p;
}

QPlainTextEdit* makeLogMemo() {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    memo->setPlaceholderText(QStringLiteral(" Logs"));
    return memo;
}

QStatusBar* makeStatusBar() {
    auto* bar = new QStatusBar;
    bar->setObjectName("bar");
    bar->setSizeGripEnabled(false);
    return bar;
}

QPushButton* makeConfirmButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName("btnConfirmar");
    button->setDefault(true);
    return button;
}

QString chooseInputFile(QWidget* parent) {
    return Dialogs::openFileName(parent, QStringLiteral("Entrada"), QString(),
                                 QStringLiteral("txt|*.txt"));
}

// Only a non-empty choice changes the label. After a cancel the previously shown name stays, while
// the empty string still goes back to the caller.
QString chooseOutputFile(QWidget* parent, QLabel* shown) {
    const QString file = Dialogs::saveFileName(parent, QStringLiteral("Salida"), QString(),
                                               QStringLiteral("txt|*.txt"));
    if (!file.isEmpty()) shown->setText(QFileInfo(file).fileName());
    return file;
}

// The fraction is ignored here. The pointer is tested in the calling thread before posting and
// again inside the posted call, because the bar can be destroyed between the two. The text is
// converted to a QString before posting and captured by value.
RunControl::ProgressFn statusProgress(QPointer<QStatusBar> status) {
    return [status](const std::string& text, double) {
        if (status)
            QMetaObject::invokeMethod(status, [status, t = qs(text)] {
                if (status && !t.isEmpty()) status->showMessage(t);
            });
    };
}

// For example, "Contando" with 0.374 shows "Contando 37%", because the share is truncated. At
// exactly 0 or 1, or with empty text, the text passes on unchanged.
RunControl::ProgressFn statusProgressWithShare(QPointer<QStatusBar> status) {
    const auto show = statusProgress(status);
    return [show](const std::string& text, double fraction) {
        if (fraction > 0 && fraction < 1 && !text.empty())
            show(text + " " + std::to_string(static_cast<int>(fraction * 100)) + "%", fraction);
        else
            show(text, fraction);
    };
}

} // namespace trivenca::ui
