/*
 * Builds the shared frame of the file tools and runs their work on a worker with progress shown in
 * the status bar. Subclasses lay out their window with the make and add helpers, which register
 * each input control in m_lockWhileRunning. startWork disables those controls, sets a wait cursor
 * and runs the work with a RunControl that posts progress to the bar and reads the shared stop
 * flag. When the work ends, its finish callback restores the window through leaveWork and shows
 * the stop, the error or the result. Cancelar and the destructor set the same stop flag.
 */
#include "operations/ui/FileToolWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>
#include <stdexcept>

#include "common/TextFile.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

// Only FileError, std::invalid_argument and std::bad_alloc become an error message; any other
// exception passes through.
ToolOutcome guarded(const std::function<ToolOutcome()>& work) {
    try {
        return work();
    } catch (const FileError& e) {
        ToolOutcome o;
        o.error = e.what();
        return o;
    } catch (const std::invalid_argument& e) {
        ToolOutcome o;
        o.error = e.what();
        return o;
    } catch (const std::bad_alloc&) {
        ToolOutcome o;
        o.error = "No hay memoria suficiente para esta operación.";
        return o;
    }
}

FileToolWindow::FileToolWindow(QWidget& parent, const char* name, const QString& title)
    : WorkDialog(parent, QString::fromLatin1(name), title) {
    btnConfirmar = makeButton("btnConfirmar", QStringLiteral("Confirmar"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("Cancelar"));
    // While work runs Cancelar only raises the stop flag and the worker ends itself; when idle it
    // closes the dialog.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (running())
            *m_stop = true;
        else
            reject();
    });
    // Cancelar is the button that stops a running work, so it is passed to the base's
    // keepDuringWork.
    keepDuringWork({BitBtn2});
    Memo1 = makeMemo("Memo1");
    // owned by the window also where no layout takes it (a tool that reports
    // only in its status bar hides it); a layout moves it where it goes
    Memo1->setParent(this);
    // Created without a parent; finishColumn or finishBeside put it in a layout.
    bar = new QStatusBar;
    bar->setObjectName("bar");
    bar->setSizeGripEnabled(false);
}

// Raising the stop flag and waiting lets the worker end before the window's members go.
FileToolWindow::~FileToolWindow() {
    *m_stop = true;
    m_work.waitForFinished();
    // closed during the work: its end, which gives the cursor back, never comes
    if (m_waitCursor) QApplication::restoreOverrideCursor();
}

QPushButton* FileToolWindow::makeButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Off, so pressing Enter does not press whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

QPushButton* FileToolWindow::addFileRow(QGridLayout* grid, int row, const char* buttonName,
                                        const QString& caption, const char* labelName,
                                        QString& target, bool save) {
    auto* button = makeButton(buttonName, caption);
    auto* label = new QLabel(QStringLiteral("(falta seleccionar)"));
    label->setObjectName(labelName);
    grid->addWidget(button, row, 0);
    grid->addWidget(label, row, 1);
    m_lockWhileRunning << button;
    // target is captured by reference, so it must be a member that lives as long as the window, as
    // m_input and m_output are.
    connect(button, &QPushButton::clicked, this, [this, label, &target, save] {
        const QString file =
            save ? Dialogs::saveFileName(this, QStringLiteral("Fichero de salida"), QString(),
                                         QStringLiteral("txt|*.txt"), QStringLiteral("txt"))
                 : Dialogs::openFileName(this, QStringLiteral("Fichero de columnas"), QString(),
                                         QStringLiteral("txt|*.txt"));
        if (file.isEmpty()) return; // cancelled: the earlier choice stays
        target = file;
        label->setText(QFileInfo(file).fileName());
        filesChanged();
    });
    return button;
}

void FileToolWindow::filesChanged() {
    // Confirmar needs an idle window and both paths chosen.
    btnConfirmar->setEnabled(!running() && !m_input.isEmpty() && !m_output.isEmpty());
}

QPushButton* FileToolWindow::addInputOutputRows(QGridLayout* grid) {
    auto* input = addFileRow(grid, 0, "btnEntrada", QStringLiteral("Entrada:"), "lFicheroEntrada",
                             m_input, false);
    addFileRow(grid, 1, "btnSalida", QStringLiteral("Salida:"), "lFicheroSalida", m_output, true);
    grid->setColumnStretch(1, 1);
    return input;
}

QGroupBox* FileToolWindow::makeFilesGroup() {
    auto* group = new QGroupBox(QStringLiteral("Ficheros"));
    addInputOutputRows(new QGridLayout(group));
    return group;
}

QGroupBox* FileToolWindow::makeResultGroup(int memoWidth, int memoHeight) {
    auto* result = new QGroupBox(QStringLiteral("Resultado"));
    auto* layout = new QVBoxLayout(result);
    Memo1->setMinimumSize(memoWidth, memoHeight);
    layout->addWidget(Memo1);
    return result;
}

QHBoxLayout* FileToolWindow::makeButtonRow() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(BitBtn2);
    return buttons;
}

void FileToolWindow::finishColumn(QVBoxLayout* column) {
    column->addLayout(makeButtonRow());
    column->addWidget(bar);
}

void FileToolWindow::finishBeside(QWidget* left, QVBoxLayout* right) {
    right->addLayout(makeButtonRow());
    auto* h = new QHBoxLayout;
    h->addWidget(left);
    h->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h, 1);
    v->addWidget(bar);
}

QPlainTextEdit* FileToolWindow::makeMemo(const char* name) {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

QHBoxLayout* FileToolWindow::labelledRow(const QString& label, QWidget* field) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    row->addWidget(field);
    row->addStretch(1);
    return row;
}

QButtonGroup* FileToolWindow::addChoices(QGroupBox* box, const char* prefix,
                                         const QStringList& items) {
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i]);
        r->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        group->addButton(r, i);
        layout->addWidget(r);
        m_lockWhileRunning << r;
    }
    // Needs at least one item: button(0) is the first radio added.
    group->button(0)->setChecked(true);
    return group;
}

ValuationBox
FileToolWindow::makeValuationBox(const std::function<QString(int match, int sign)>& initial,
                                 const std::function<void()>& open) {
    ValuationBox b;
    b.box = new QGroupBox(QStringLiteral(" Valoración"));
    auto* grid = new QGridLayout(b.box);
    grid->setVerticalSpacing(1);
    auto* button = new QToolButton;
    button->setObjectName("sbAbrir");
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Cargar Valoraciones"));
    connect(button, &QToolButton::clicked, this, open);
    m_lockWhileRunning << button;
    b.fileName = new QLabel(QStringLiteral("(falta selecc.))"));
    b.fileName->setObjectName("Label55");
    grid->addWidget(button, 0, 0);
    grid->addWidget(b.fileName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("1    X    2")), 1, 1, 1, 3);
    // the X of match 15 is named in capitals, unlike the others
    static const char* kSuffix[3] = {"1", "x", "2"};
    // Row 0 holds "..." and the file name and row 1 the "1 X 2" heading, so match m sits on row m
    // + 2.
    for (int m = 0; m < 15; ++m) {
        grid->addWidget(new QLabel(QString::number(m + 1)), m + 2, 0);
        for (int s = 0; s < 3; ++s) {
            auto* e = new QLineEdit(initial(m, s));
            // Example: match 3, sign X gives "AP3x"; match 15, sign X gives "AP15X".
            e->setObjectName(QStringLiteral("AP%1%2").arg(m + 1).arg(
                m == 14 && s == 1 ? QStringLiteral("X") : QString(kSuffix[s])));
            e->setMaximumWidth(44);
            b.values[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = e;
            grid->addWidget(e, m + 2, s + 1);
            m_lockWhileRunning << e;
        }
    }
    // Row 17 is the first row below the last value row (match 15 sits on row 16).
    grid->setRowStretch(17, 1); // spare height below the rows, not between them
    return b;
}

bool FileToolWindow::loadValuations(const ValuationBox& box,
                                    const std::function<void(const std::filesystem::path&)>& read) {
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Valoraciones"),
                                               QString(), QStringLiteral("txt|*.txt|csv|*.csv|"));
    // False only when the dialog was cancelled; a file refused by read still returns true, with
    // the error shown and the name label unchanged.
    if (file.isEmpty()) return false;
    try {
        read(toPath(file));
        box.fileName->setText(QFileInfo(file).fileName());
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    return true;
}

void FileToolWindow::startWork(std::function<ToolOutcome(RunControl&)> work,
                               std::function<void(const ToolOutcome&)> after) {
    *m_stop = false;
    for (auto* w : m_lockWhileRunning)
        w->setEnabled(false);
    btnConfirmar->setEnabled(false);
    beginWork();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    // The worker gets its own shared copy of the flag, so it can still read the flag if the window
    // is gone.
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<FileToolWindow> self(this);
    const auto report = [self](const std::string& text, double fraction) {
        const QString shown =
            fraction < 1.0 && fraction > 0.0
                ? QStringLiteral("%1 %2%").arg(qs(text)).arg(static_cast<int>(fraction * 100))
                : qs(text);
        // Progress comes from the worker; the update is queued to the application's thread, and
        // the QPointer check skips it once the window is deleted.
        QMetaObject::invokeMethod(
            qApp,
            [self, shown] {
                if (self) self->bar->showMessage(shown);
            },
            Qt::QueuedConnection);
    };
    m_work = QFuture<void>(runWork(
        [work = std::move(work), stop, report] {
            RunControl control(report, stop.get());
            return guarded([&] { return work(control); });
        },
        [this, after = std::move(after)](const ToolOutcome& o) {
            endWork();
            leaveWork();
            // While closing, leaveWork has already given back the cursor; nothing else is shown.
            if (m_closing) return; // the window goes: nothing left to show
            bar->showMessage(qs(o.status));
            if (o.stopped) {
                if (Memo1 && !o.memo.empty()) setMemoLines(Memo1, o.memo);
                // A stop replaces the status just shown with the stop message, or the default one
                // when the work gave none.
                bar->showMessage(
                    o.stopMessage.empty()
                        ? QStringLiteral("Proceso interrumpido; no se ha escrito nada.")
                        : qs(o.stopMessage));
            } else if (!o.error.empty()) {
                Dialogs::message(this, qs(o.error));
            } else {
                // after runs only on success, before the final message.
                if (after) after(o);
                if (!o.finalMessage.empty()) Dialogs::message(this, qs(o.finalMessage));
            }
            emit workFinished();
        }));
}

void FileToolWindow::leaveWork() {
    // m_waitCursor makes each restore match one set, so the destructor and this method never
    // restore twice.
    if (m_waitCursor) QApplication::restoreOverrideCursor();
    m_waitCursor = false;
    if (m_closing) return;
    for (auto* w : m_lockWhileRunning)
        w->setEnabled(true);
    // Re-decides Confirmar, which stays off until both files are chosen.
    filesChanged();
}

void FileToolWindow::workFailed() {
    // Same restore as a normal end, but the bar is cleared and no outcome is shown.
    leaveWork();
    if (m_closing) return;
    bar->clearMessage();
    emit workFinished();
}

} // namespace trivenca::ui
