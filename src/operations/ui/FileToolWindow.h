#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/RunControl.h"
#include "ui/WorkDialog.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace trivenca::ui {

// What a tool's work hands back to its window.
struct ToolOutcome {
    bool stopped = false;
    std::string stopMessage;        // what a stop left behind; empty when nothing
    std::string error;              // shown in a message box when not empty
    std::vector<std::string> memo;  // lines for the result memo
    std::vector<std::string> memo2; // lines for a second memo, where there is one
    std::string finalMessage;       // shown when the work ended well
    std::string status;             // left in the status bar
};

// The " Valoración" box of the tools that weigh the signs of 15 matches: a
// "..." button that loads the values from a file, the name of that file and
// the values for 1, X and 2 of each match.
struct ValuationBox {
    QGroupBox* box = nullptr;
    QLabel* fileName = nullptr;
    std::array<std::array<QLineEdit*, 3>, 15> values{};
};

// The frame the file tools share: "Entrada:"/"Salida:" buttons with their
// labels, "Confirmar", "Cancelar" (stops the work while it runs, else
// closes), a status bar and a result memo. The work runs off the UI thread
// with the window's inputs locked; closing while it runs asks whether to stop
// it.
class FileToolWindow : public WorkDialog {
    Q_OBJECT
public:
    FileToolWindow(QWidget& parent, const char* name, const QString& title);
    ~FileToolWindow() override;

    QString inputPath() const { return m_input; }
    QString outputPath() const { return m_output; }
    bool running() const { return working(); }

signals:
    void workFinished();

protected:
    // Adds a file button and its label on a row of the grid; the chosen path
    // goes to `target`, the label shows its name. `save` uses a save dialog.
    QPushButton* addFileRow(QGridLayout* grid, int row, const char* buttonName,
                            const QString& caption, const char* labelName, QString& target,
                            bool save);
    // The "Ficheros" box with the "Entrada:" and "Salida:" rows.
    QGroupBox* makeFilesGroup();
    // "Entrada:" and "Salida:" on the first two rows of `grid`; returns the
    // "Entrada:" button.
    QPushButton* addInputOutputRows(QGridLayout* grid);
    // The "Resultado" box around the result memo.
    QGroupBox* makeResultGroup(int memoWidth, int memoHeight);
    // "Confirmar" and "Cancelar", kept to the right.
    QHBoxLayout* makeButtonRow();
    // Ends a window laid out in one column: the buttons, then the status bar.
    void finishColumn(QVBoxLayout* column);
    // Puts `left` beside `right`, the buttons under `right` and the status
    // bar under both.
    void finishBeside(QWidget* left, QVBoxLayout* right);
    static QPlainTextEdit* makeMemo(const char* name);
    // A label, then `field`, kept to the left.
    static QHBoxLayout* labelledRow(const QString& label, QWidget* field);
    // Radio buttons for `items` down `box`, named `prefix` and their number,
    // which is also their id; the first starts checked.
    QButtonGroup* addChoices(QGroupBox* box, const char* prefix, const QStringList& items);

    // `initial(match, sign)` gives the starting text of each value; `open`
    // runs when "..." is pressed.
    ValuationBox makeValuationBox(const std::function<QString(int match, int sign)>& initial,
                                  const std::function<void()>& open);
    // Asks for a valuation file and hands it to `read`, which may throw a
    // FileError to refuse it; the box then shows the name of the file. False
    // when no file was chosen.
    bool loadValuations(const ValuationBox& box,
                        const std::function<void(const std::filesystem::path&)>& read);

    // Called after a file is chosen (to enable commands); by default
    // "Confirmar" waits for both files.
    virtual void filesChanged();

    // Runs work(control) on a worker thread and shows its outcome.
    void startWork(std::function<ToolOutcome(RunControl&)> work,
                   std::function<void(const ToolOutcome&)> after = {});

    QPushButton* makeButton(const char* name, const QString& caption);
    void workFailed() override;

    QString m_input, m_output;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* bar = nullptr;
    // Controls disabled while the work runs; every input is, through the
    // base, whether listed here or not.
    QList<QWidget*> m_lockWhileRunning;

private:
    // Back to the commands of an idle window, after any end of the work.
    void leaveWork();

    bool m_waitCursor = false;
};

// Runs a tool's engine call, turning its exceptions into the message the
// window shows.
ToolOutcome guarded(const std::function<ToolOutcome()>& work);

} // namespace trivenca::ui
