#include "operations/ui/FileToolWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <new>
#include <stdexcept>

#include "common/TextFile.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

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
    : QDialog(&parent) {
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    btnConfirmar = makeButton("btnConfirmar", QStringLiteral("Confirmar"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("Cancelar"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (running())
            *m_stop = true;
        else
            reject();
    });
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    bar = new QStatusBar;
    bar->setObjectName("bar");
    bar->setSizeGripEnabled(false);
}

FileToolWindow::~FileToolWindow() {
    *m_stop = true;
    if (m_work.isRunning()) m_work.waitForFinished();
}

bool FileToolWindow::running() const {
    return m_work.isRunning();
}

void FileToolWindow::done(int result) {
    if (m_work.isRunning()) {
        if (!askToStopWork(this, false)) return;
        *m_stop = true;
        m_work.waitForFinished();
    }
    QDialog::done(result);
}

QPushButton* FileToolWindow::makeButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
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

void FileToolWindow::startWork(std::function<ToolOutcome(RunControl&)> work,
                               std::function<void(const ToolOutcome&)> after) {
    *m_stop = false;
    for (auto* w : m_lockWhileRunning)
        w->setEnabled(false);
    btnConfirmar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<FileToolWindow> self(this);
    const auto report = [self](const std::string& text, double fraction) {
        const QString shown =
            fraction < 1.0 && fraction > 0.0
                ? QStringLiteral("%1 %2%").arg(qs(text)).arg(static_cast<int>(fraction * 100))
                : qs(text);
        QMetaObject::invokeMethod(
            qApp,
            [self, shown] {
                if (self) self->bar->showMessage(shown);
            },
            Qt::QueuedConnection);
    };
    m_work = runInBackground(
        this,
        [work = std::move(work), stop, report] {
            RunControl control(report, stop.get());
            return guarded([&] { return work(control); });
        },
        [this, after = std::move(after)](const ToolOutcome& o) {
            QApplication::restoreOverrideCursor();
            for (auto* w : m_lockWhileRunning)
                w->setEnabled(true);
            filesChanged();
            bar->showMessage(qs(o.status));
            if (o.stopped) {
                bar->showMessage(QStringLiteral("Proceso interrumpido; no se ha escrito nada."));
            } else if (!o.error.empty()) {
                Dialogs::message(this, qs(o.error));
            } else {
                if (after) after(o);
                if (!o.finalMessage.empty()) Dialogs::message(this, qs(o.finalMessage));
            }
            emit workFinished();
        });
}

} // namespace trivenca::ui
