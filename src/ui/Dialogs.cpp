/*
 * Routes every message, question, file, text and font dialog through one place so that a script
 * can answer for the player. When the shared Script is active, each call records what it would
 * have shown and takes the next prepared answer, or a fixed default once none is left, without
 * opening any window. Otherwise the matching Qt dialog runs modally. Open and save dialogs
 * remember folders in function-local statics: one last folder for opening, one per default suffix
 * for saving, and a working folder that saves fall back to. A save offered inside the shipped
 * examples folder is moved elsewhere.
 */
#include "ui/Dialogs.h"

#include <iostream>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>

#include "common/ProgramFolder.h"
#include "ui/Text.h"

namespace trivenca::ui {

// A function-local static, built on first use and shared by every dialog call in the program.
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
        // When the prepared answers run out the reply is No, the same as the player refusing.
        return script().answers.isEmpty() ? false : script().answers.takeFirst();
    }
    return QMessageBox::question(parent, QStringLiteral("Trivenca"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Choice Dialogs::questionWithCancel(QWidget* parent, const QString& text) {
    if (script().active) {
        script().shown << text;
        // When the prepared choices run out the reply is Choice::No.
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

// Turns a filter of name|pattern pairs into Qt's form. For example, "txt|*.txt|csv|*.csv|" splits
// into four parts and becomes "txt (*.txt);;csv (*.csv)". An unpaired last part is dropped,
// because the loop needs both i and i+1.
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
        // The script records the folder the dialog would have opened in, so a test can check where
        // it starts.
        script().fileFolders << start;
        chosen = script().fileNames.isEmpty() ? QString() : script().fileNames.takeFirst();
    } else {
        QFileDialog dialog(parent, caption, start, qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    // Only dialogs with no folder of their own update the remembered folder, and a cancel leaves
    // it unchanged.
    if (folder.isEmpty() && !chosen.isEmpty()) lastOpenFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

namespace {

// True when path is the examples folder or lies inside it.
bool insideExamples(const QString& path) {
    const std::filesystem::path examples = examplesFolder();
    if (examples.empty() || path.isEmpty()) return false;
    std::error_code ec;
    // Both paths are made canonical so that ".." parts and links do not defeat the comparison; any
    // error counts as outside.
    const std::filesystem::path root = std::filesystem::weakly_canonical(examples, ec);
    if (ec) return false;
    const std::filesystem::path p =
        std::filesystem::weakly_canonical(toPath(QFileInfo(path).absoluteFilePath()), ec);
    if (ec) return false;
    const auto rel = p.lexically_relative(root);
    // For example, with root /r: /r/a.txt gives "a.txt", which is inside; /r itself gives ".",
    // which is also inside; /s/b.txt gives "../s/b.txt", which is outside.
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

QHash<QString, QString>& Dialogs::lastSaveFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

QString& Dialogs::workingFolder() {
    static QString folder;
    return folder;
}

QString Dialogs::saveStart(const QString& folder, const QString& defaultSuffix) {
    // The shipped examples are read-only in an installed copy and are not
    // the player's to overwrite: a save offered there moves, with the same
    // name, to the last folder this kind of file was saved in or to the
    // working folder.
    const QString usual = lastSaveFolders().value(defaultSuffix, workingFolder());
    if (folder.isEmpty()) return usual;
    if (!insideExamples(folder)) return folder;
    const QFileInfo info(folder);
    // For example, a folder of <examples>/q.txt with a usual folder of /w gives /w/q.txt. The
    // examples folder itself, or a missing usual folder, gives the usual folder, which may be
    // empty.
    if (info.isDir() || usual.isEmpty()) return usual;
    return QDir(usual).filePath(info.fileName());
}

QString Dialogs::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter, const QString& defaultSuffix) {
    const QString start = saveStart(folder, defaultSuffix);
    QString chosen;
    if (script().active) {
        script().fileFolders << start;
        chosen = script().fileNames.isEmpty() ? QString() : script().fileNames.takeFirst();
    } else {
        QFileDialog dialog(parent, caption, start, qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    }
    // The folder is remembered for each default suffix, so each kind of file reopens where it was
    // last saved.
    if (!chosen.isEmpty()) lastSaveFolders()[defaultSuffix] = QFileInfo(chosen).absolutePath();
    return chosen;
}

std::optional<QString> Dialogs::inputText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    if (script().active) {
        script().shown << label;
        // Running out of inputs gives nullopt, the same as a cancelled input dialog.
        return script().inputs.isEmpty() ? std::nullopt : script().inputs.takeFirst();
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString Dialogs::chooseFont(QWidget* parent, const QString& current) {
    // With no prepared font left, the current font is kept.
    if (script().active) return script().fonts.isEmpty() ? current : script().fonts.takeFirst();
    QFontDialog dialog(QFont(current), parent);
    // Column listings and the printout line their signs up by the letter.
    dialog.setOption(QFontDialog::MonospacedFonts);
    dialog.exec();
    // The dialog's answer is not consulted: the font it ends on is taken.
    return dialog.currentFont().family();
}

// A given home folder wins. Otherwise the program's working folder is looked up; if that fails,
// the error is written to stderr and shown to the player, and an empty path is returned.
std::filesystem::path startingWorkingFolder(const std::filesystem::path& home) {
    if (!home.empty()) return home;
    try {
        return workingFolder();
    } catch (const WorkingFolderError& e) {
        std::cerr << e.what() << "\n";
        Dialogs::message(nullptr, QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace trivenca::ui
