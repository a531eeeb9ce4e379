#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "common/ProgramFolder.h"
#include "ui/Text.h"

namespace trivenca::ui {

Dialogs::Script& Dialogs::script() {
    static Script s;
    return s;
}

void Dialogs::message(QWidget* parent, const QString& text) {
    if (script().active) {
        script().shown << text;
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Trivenca"), text);
}

bool Dialogs::question(QWidget* parent, const QString& text) {
    if (script().active) {
        script().shown << text;
        return script().answers.isEmpty() ? false : script().answers.takeFirst();
    }
    return QMessageBox::question(parent, QStringLiteral("Trivenca"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Choice Dialogs::questionWithCancel(QWidget* parent, const QString& text) {
    if (script().active) {
        script().shown << text;
        return script().choices.isEmpty() ? Choice::No : script().choices.takeFirst();
    }
    switch (QMessageBox::question(parent, QStringLiteral("Trivenca"), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    default:
        return Choice::Cancel; // also the window's close button or Escape
    }
}

QString Dialogs::qtFilter(const QString& filter) {
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

QString& Dialogs::lastOpenFolder() {
    static QString folder;
    return folder;
}

QString Dialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter, const QString& defaultSuffix) {
    // a dialog with no folder of its own starts where the last such one
    // ended, or in the shipped examples on a first start
    QString start = folder;
    if (start.isEmpty()) start = lastOpenFolder();
    if (start.isEmpty()) start = fromPath(examplesFolder());
    QString chosen;
    if (script().active) {
        script().fileFolders << start;
        chosen = script().fileNames.isEmpty() ? QString() : script().fileNames.takeFirst();
    } else {
        QFileDialog dialog(parent, caption, start, qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    if (folder.isEmpty() && !chosen.isEmpty()) lastOpenFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString Dialogs::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter, const QString& defaultSuffix) {
    if (script().active) {
        script().fileFolders << folder;
        return script().fileNames.isEmpty() ? QString() : script().fileNames.takeFirst();
    }
    QFileDialog dialog(parent, caption, folder, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

std::optional<QString> Dialogs::inputText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    if (script().active) {
        script().shown << label;
        return script().inputs.isEmpty() ? std::nullopt : script().inputs.takeFirst();
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString Dialogs::chooseFont(QWidget* parent, const QString& current) {
    if (script().active) return script().fonts.isEmpty() ? current : script().fonts.takeFirst();
    QFontDialog dialog(QFont(current), parent);
    // Column listings and the printout line their signs up by the letter.
    dialog.setOption(QFontDialog::MonospacedFonts);
    dialog.exec();
    // The dialog's answer is not consulted: the font it ends on is taken.
    return dialog.currentFont().family();
}

} // namespace trivenca::ui
