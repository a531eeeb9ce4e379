#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/RunControl.h"

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trivenca::ui {

// What a tool's work hands back to its window.
struct ToolOutcome {
    bool stopped = false;
    std::string error;              // shown in a message box when not empty
    std::vector<std::string> memo;  // lines for the result memo
    std::vector<std::string> memo2; // lines for a second memo, where there is one
    std::string finalMessage;       // shown when the work ended well
    std::string status;             // left in the status bar
};

// The frame the file tools share: "Entrada:"/"Salida:" buttons with their
// labels, "Confirmar", "Cancelar" (stops the work while it runs, else
// closes), a status bar and a result memo. The work runs off the UI thread;
// closing while it runs asks whether to stop it.
class FileToolWindow : public QDialog {
    Q_OBJECT
public:
    FileToolWindow(QWidget& parent, const char* name, const QString& title);
    ~FileToolWindow() override;

    QString inputPath() const { return m_input; }
    QString outputPath() const { return m_output; }
    bool running() const;

signals:
    void workFinished();

protected:
    void done(int result) override;

    // Adds a file button and its label on a row of the grid; the chosen path
    // goes to `target`, the label shows its name. `save` uses a save dialog.
    QPushButton* addFileRow(QGridLayout* grid, int row, const char* buttonName,
                            const QString& caption, const char* labelName, QString& target,
                            bool save);
    // Called after a file is chosen (to enable commands).
    virtual void filesChanged() {}

    // Runs work(control) on a worker thread and shows its outcome.
    void startWork(std::function<ToolOutcome(RunControl&)> work,
                   std::function<void(const ToolOutcome&)> after = {});

    QPushButton* makeButton(const char* name, const QString& caption);

    QString m_input, m_output;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* bar = nullptr;
    // Controls disabled while the work runs.
    QList<QWidget*> m_lockWhileRunning;

private:
    QFuture<ToolOutcome> m_work;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

// Runs a tool's engine call, turning its exceptions into the message the
// window shows.
ToolOutcome guarded(const std::function<ToolOutcome()>& work);

} // namespace trivenca::ui
