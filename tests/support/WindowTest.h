#pragma once

#include <QAction>
#include <QCheckBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFprincipal.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"
#include "ui/Translations.h"

namespace trivenca::test {

// The control of that name under parent; a test without it cannot go on.
template <class T> T* child(QObject* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    if (!w) qFatal("no control named %s", qPrintable(name));
    return w;
}

// The lines of a memo (a text box) under parent.
// The window `action` of `main` opens; one closed before may still wait for
// its deletion, so the visible one is taken.
template <class W> W* openVisible(QWidget* main, const char* action) {
    child<QAction>(main, action)->trigger();
    for (W* window : main->findChildren<W*>())
        if (window->isVisible()) return window;
    qFatal("%s did not open", action);
}

inline QStringList memoLines(QObject* parent, const QString& name) {
    return child<QPlainTextEdit>(parent, name)->toPlainText().split('\n');
}

// A program folder that has run before: settings filled in and a matchday
// file, so start-up shows no message.
inline void prepareUsedFolder(const std::filesystem::path& camino,
                              const std::string& font = "Courier New") {
    writeTextLines(camino / "config.txt", {"147", "365", "01/01/2000", font, "11000000", "0,5",
                                           "0,10", "0,12", "0,08", "0,08", "0,08", "0,09"});
    writeJornada(camino, {"01", "2023/2024"});
}

// Loads a column file through "Cargar Columnas", as a player does; false
// when the load did not end in time.
inline bool loadThroughWindow(ui::TFprincipal* window, const std::filesystem::path& file) {
    ui::Dialogs::script().fileNames << ui::fromPath(file);
    QSignalSpy loaded(window, &ui::TFprincipal::columnFileLoaded);
    child<QAction>(window, "CargarFichero1")->trigger();
    return loaded.wait(10000);
}

// The program in a folder of its own, for window tests: call startProgram()
// from init() and stopProgram() from cleanup().
class ProgramFixture {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    ui::AppWindows m_w;

    ui::TFprincipal* w() { return m_w.principal.get(); }
    std::filesystem::path camino() const { return ui::toPath(m_dir->path()); }

    // A fresh folder that has run before, scripted dialogs, the windows
    // created and the main window shown.
    void startProgram(char separator = ',') {
        m_dir = std::make_unique<QTemporaryDir>();
        ui::installSpanishDialogTexts();
        ui::installScreenKeeper();
        ui::Dialogs::script().reset();
        setDecimalSeparator(separator);
        prepareUsedFolder(camino());
        m_w = ui::createAppWindows(camino());
        w()->show();
    }
    void stopProgram() { m_w = {}; }

    // Ticks the three signs of matches 1..triples, develops them and closes
    // the viewer that opens.
    void develop(int triples) {
        QWidget* central = w()->centralWidget();
        for (int m = 1; m <= triples; ++m)
            for (const char* s : {"1", "x", "2"})
                child<QCheckBox>(central, QStringLiteral("cb%1").arg(m) + s)->setChecked(true);
        QSignalSpy done(w(), &ui::TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        w()->developedViewer()->accept();
    }
};

} // namespace trivenca::test
