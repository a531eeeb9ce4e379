#pragma once

#include <filesystem>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace trivenca::ui {

// Every modal question the program asks goes through here, so tests can
// script the answers instead of blocking on a dialog.
class Dialogs {
public:
    // Information box with an OK button.
    static void message(QWidget* parent, const QString& text);
    // Yes / No question; true for Yes.
    static bool question(QWidget* parent, const QString& text);
    // Yes / No / Cancel question, for going on with or without saving first.
    enum class Choice { Yes, No, Cancel };
    static Choice questionWithCancel(QWidget* parent, const QString& text);
    // File dialogs; filter in the form "txt|*.txt|csv|*.csv|". Empty when
    // cancelled. An open dialog given no folder starts in the folder of the
    // last file chosen that way, or in the examples until then. A save
    // dialog starts in its folder (or at its file), except in the examples:
    // with no folder, or one in the examples, it starts in the last folder a
    // file with the same default suffix was saved to, else the working
    // folder (a file named in the examples keeps its name there).
    static QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter, const QString& defaultSuffix = "txt");
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter, const QString& defaultSuffix = "txt");
    // Input box; nullopt when cancelled.
    static std::optional<QString> inputText(QWidget* parent, const QString& title,
                                            const QString& label, const QString& initial = {});
    // Font dialog offering monospaced fonts only; the family it ends on,
    // which is `current` when cancelled.
    static QString chooseFont(QWidget* parent, const QString& current);

    // "txt|*.txt|csv|*.csv|" -> "txt (*.txt);;csv (*.csv)".
    static QString qtFilter(const QString& filter);

    // Test hooks. While active, nothing is shown: messages and questions are
    // recorded in `shown` and the answers are taken from the queues (a
    // question with no answer queued is answered No, a three-way question
    // with no choice queued is answered No, a file dialog
    // cancelled, an input box cancelled, a font dialog left as it was).
    struct Script {
        bool active = false;
        QStringList shown;
        QList<bool> answers;
        QList<Choice> choices;
        QStringList fileNames;
        QStringList fileFolders; // the folder or file each file dialog offered
        QList<std::optional<QString>> inputs;
        QStringList fonts;
        void reset() {
            *this = Script{};
            active = true;
            lastOpenFolder().clear();
            lastSaveFolders().clear();
        }
    };
    static Script& script();
    // The folder an open dialog without a folder of its own starts in next.
    static QString& lastOpenFolder();
    // The program's working folder, where save dialogs start by default;
    // set once at start-up.
    static QString& workingFolder();
    // The folder the last file of each default suffix was saved to.
    static QHash<QString, QString>& lastSaveFolders();
    // Where a save dialog offered `folder` for that default suffix starts.
    static QString saveStart(const QString& folder, const QString& defaultSuffix);
};

// The working folder a program starts in: `home` when given (--home), else the
// one workingFolder() chooses. When none can be had (no HOME and no
// TRIVENCA_HOME) the reason is said on stderr and in a message box, as the
// program may have been started from a menu, and the path is empty.
std::filesystem::path startingWorkingFolder(const std::filesystem::path& home = {});

} // namespace trivenca::ui
