#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>

class QApplication;
class QTextBrowser;

namespace trivenca::ui {

// The player's manual, read from manual.md of the manual folder, in a window
// of its own. One is kept per window that asked for it (as its child, so a
// modal tool window does not block it, and it goes when that window goes).
class ManualWindow : public QWidget {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* owner);

    // Shows the manual scrolled to `section`, an anchor of manual.md (the
    // start when empty). False, with nothing loaded, when the file is missing.
    bool showSection(const QString& section);

    QTextBrowser* browser() const { return m_browser; }

    // Where the manual is read from: manualFolder() unless a test points it
    // elsewhere.
    static std::filesystem::path& folder();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
};

// Opens the manual at `section` for the window `from` belongs to; when the
// manual is missing, tells the player where it was looked for.
void showManual(QWidget* from, const QString& section);

// The manual's section of a window, looked up by the objectName of the
// window or, for a message box or other nameless window, of the window it
// was opened from. Empty (the start of the manual) when none is known.
QString manualSectionFor(const QWidget* window);

// F1 in any window of the program opens the manual at that window's section.
void installManualKey(QApplication& app);

} // namespace trivenca::ui
