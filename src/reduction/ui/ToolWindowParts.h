#pragma once

#include <QPointer>
#include <QString>

#include <optional>

#include "common/RunControl.h"
#include "reduction/ProbabilityLimits.h"

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class QWidget;

namespace trivenca::ui {

class ValuationGrid;

// The "Entrada:" and "Salida:" buttons of the probability and distance tools
// with the labels that show the chosen files, as the first two rows of a grid
// whose second column stretches; a window adds its own rows below.
struct FileRows {
    QPushButton* entrada = nullptr; // btnEntrada
    QPushButton* salida = nullptr;  // btnSalida
    QLabel* input = nullptr;        // lFicheroEntrada
    QLabel* output = nullptr;       // lFicheroSalida
    QGridLayout* grid = nullptr;
};
FileRows makeFileRows();

// The valuation grid of the two probability windows, 50/25 by default.
ValuationGrid* makeProbabilityGrid();

// The grid with the name of its loaded file ("Label55") below it.
QVBoxLayout* gridWithFileName(ValuationGrid* grid);

// The grid's typed percentages as fractions, or nullopt after telling the
// player which one is not a number.
std::optional<SignProbabilities> gridProbabilities(ValuationGrid& grid);

// The read-only log "Memo1" with its " Logs" hint.
QPlainTextEdit* makeLogMemo();

// The status line "bar", without a size grip.
QStatusBar* makeStatusBar();

// The default button "btnConfirmar" that starts a window's work.
QPushButton* makeConfirmButton(const QString& text);

// The text file to read; empty when the player cancels.
QString chooseInputFile(QWidget* parent);

// The text file to write; when one is chosen its name goes on `shown`.
QString chooseOutputFile(QWidget* parent, QLabel* shown);

// Progress of work off the window's thread: each non-empty text goes on the
// status line, as long as the line still exists.
RunControl::ProgressFn statusProgress(QPointer<QStatusBar> status);
// The same, with the share done after the text while the work is part way.
RunControl::ProgressFn statusProgressWithShare(QPointer<QStatusBar> status);

} // namespace trivenca::ui
