// Main window and programme settings window, driven as a player would.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QRadioButton>

#include <condition_variable>
#include <mutex>
#include <new>

#include "app/CombinationFile.h"
#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "common/TextFile.h"
#include "reduction/ui/ReductionRunner.h"
#include "reduction/ui/Tdialogo.h"
#include "support/WindowTest.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

std::vector<std::string> lines(const std::filesystem::path& file) {
    return readTextLines(file);
}

// A fixture fetch that waits until the test lets it go, then "receives"
// the fixture of the matchday it was asked for.
struct HeldFetch {
    // Guards open and asked, which are read by the test thread and written by the thread running
    // the fetch, since the fetch blocks while the test goes on.
    std::mutex mutex;
    std::condition_variable released;
    // Once true it stays true until holdFetches resets it, so fetches asked after the release pass
    // straight through.
    bool open = false;
    QStringList asked; // matchdays, in the order asked

    // The flag is set under the lock and the notification sent after it, so a waiter re-checks its
    // predicate and cannot miss the release.
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        released.notify_all();
    }
    // Returns a copy taken under the lock, so the caller never reads the list while the fetch
    // thread appends to it.
    QStringList askedSoFar() {
        const std::lock_guard lock(mutex);
        return asked;
    }
};

// A function-local static shared by every test and by the free fetch functions, which reach the
// shared state only through this accessor.
HeldFetch& heldFetch() {
    static HeldFetch h;
    return h;
}

// The matchday is recorded before waiting, so QTRY_COMPARE can see that a fetch is in progress.
// After release it writes a fixture whose first line carries the matchday, so a test can tell
// which fetch's result was shown. Only downloaded is set on the returned result.
FixtureFetch fetchWhenReleased(const FixtureServers&, const std::string&,
                               const std::string& matchday, const std::filesystem::path& camino) {
    HeldFetch& h = heldFetch();
    std::unique_lock lock(h.mutex);
    h.asked << QString::fromStdString(matchday);
    h.released.wait(lock, [&h] { return h.open; });
    writeTextLines(camino / "partidos.txt",
                   {"Local" + matchday + " - Visitante", "Betis - Sevilla"});
    FixtureFetch f;
    f.downloaded = true;
    return f;
}

// A fetch that fails in a way the download does not expect: it throws once
// released.
FixtureFetch throwWhenReleased(const FixtureServers& servers, const std::string& season,
                               const std::string& matchday, const std::filesystem::path& camino) {
    // The fixture file is still written before the throw, so a window that loaded it anyway would
    // show names.
    fetchWhenReleased(servers, season, matchday, camino);
    // The window reports this exception with its out-of-memory message, as
    // aFetchThatThrowsLeavesTheWindowIdle checks.
    throw std::bad_alloc();
}

} // namespace

// Drives the main and settings windows through their widgets, found by object name. Dialogs are
// scripted: queued answers, choices, file names and fonts stand in for the player, and every
// message shown is recorded in Dialogs::script().shown. Qt Test calls init before and cleanup
// after each test slot, and a _data slot supplies the rows of the test with the same name.
class TestPrincipal : public QObject {
    Q_OBJECT

private:
    // Recreated in init, so each test starts with an empty working folder; the previous one is
    // deleted along with the old QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::filesystem::path camino() const { return toPath(m_dir->path()); }

    // A folder that already ran the program once, on matchday 12.
    void prepareUsedFolder() {
        // The shared helper prepares the folder, then jornada.txt is rewritten so start-up sits on
        // matchday 12 of 2023/2024.
        trivenca::test::prepareUsedFolder(camino());
        writeJornada(camino(), {"12", "2023/2024"});
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Clears queued answers and recorded messages so nothing scripted in one test is consumed
        // or compared in the next.
        Dialogs::script().reset();
    }

    void cleanup() {
        // A fetch still waiting would block forever, so it is released before the real fetcher
        // comes back.
        heldFetch().release(); // never leave a fetch waiting
        TFprincipal::fixtureFetcher() = fetchFixture;
    }

    // Fetches are held; servers are set so that start-up fetches at all.
    void holdFetches() {
        // Resets the shared state under the lock, so asked only holds this test's requests and the
        // next fetch waits again.
        HeldFetch& h = heldFetch();
        {
            const std::lock_guard lock(h.mutex);
            h.open = false;
            h.asked.clear();
        }
        TFprincipal::fixtureFetcher() = fetchWhenReleased;
        // Lines are FTP server, FTP folder, web server and netrc file. Setting only the web server
        // is enough for start-up to fetch, and the held fetcher never contacts it.
        writeTextLines(camino() / "servidores.txt", {"", "", "127.0.0.1:9", ""});
    }

    // Start-up asks for matchday 12 and is held; the player picks 07 meanwhile. After release, 07
    // is fetched next, only one fixtureFinished arrives, and the names shown come from 07, so 12's
    // result is dropped.
    void aMatchdayChosenDuringAFetchIsFetchedAfterIt() {
        prepareUsedFolder();
        holdFetches();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        // Waits until the fetch thread has registered the request, so the matchday change below
        // falls inside the fetch.
        QTRY_COMPARE(heldFetch().askedSoFar(), QStringList{"12"});
        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        child<QComboBox>(w.principal.get(), "cbJornada")->setCurrentText("07");
        heldFetch().release();
        QVERIFY(fetched.wait(10000));
        // open is still true from the release, so the fetch for 07 runs without waiting.
        QCOMPARE(heldFetch().askedSoFar(), (QStringList{"12", "07"}));
        QCOMPARE(fetched.size(), 1); // what matchday 12 brought is not shown
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("01 Local07 - Visitante"));
        QCOMPARE(Dialogs::script().shown, QStringList{});
        // a fetched fixture is not a change of the player's
        QTest::qWait(500);
        QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6"));
    }

    // A fetch that throws ends like any other: the player reads why, the
    // download command comes back and the next fetch runs.
    void aFetchThatThrowsLeavesTheWindowIdle() {
        prepareUsedFolder();
        holdFetches();
        TFprincipal::fixtureFetcher() = throwWhenReleased;
        AppWindows w = createAppWindows(camino());
        TFprincipal* p = w.principal.get();
        p->show();
        QTRY_COMPARE(heldFetch().askedSoFar(), QStringList{"12"});
        auto* download = child<QToolButton>(p, "ToolButton5");
        // The download command stays disabled for as long as a fetch runs.
        QVERIFY(!download->isEnabled());
        QSignalSpy fetched(p, &TFprincipal::fixtureFinished);
        heldFetch().release();
        QVERIFY(fetched.wait(10000));
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"No se ha podido terminar el cálculo: no hay memoria suficiente."});
        QVERIFY(download->isEnabled());
        QVERIFY(p->statusBar()->currentMessage().isEmpty());
        // Although the fetcher wrote partidos.txt before throwing, a fetch that threw loads no
        // names.
        QCOMPARE(child<QLineEdit>(p, "edtpar1")->text(), QString());

        // open is already true, so this fetch completes at once and shows matchday 12.
        TFprincipal::fixtureFetcher() = fetchWhenReleased;
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY(fetched.wait(10000));
        QCOMPARE(child<QLineEdit>(p, "edtpar1")->text(), QStringLiteral("01 Local12 - Visitante"));
        // Still only the one message from the failed fetch: the successful one adds nothing.
        QCOMPARE(Dialogs::script().shown.size(), 1);
    }

    void namesPutDuringAFetchAreKept_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed") << "typed";
        QTest::newRow("loaded from a names file") << "loaded";
        QTest::newRow("opened from a combination") << "opened";
    }

    // Names put in while the start-up fetch is held, whether typed, loaded from a names file or
    // opened from a saved combination, must survive the fetched fixture arriving afterwards, and
    // no dialog may be shown.
    void namesPutDuringAFetchAreKept() {
        QFETCH(QString, how);
        prepareUsedFolder();
        {
            // a combination saved by the program itself
            AppWindows before = createAppWindows(camino());
            child<QLineEdit>(before.principal.get(), "edtpar1")->setText("Osasuna - Girona");
            child<QLineEdit>(before.principal.get(), "edtPar2")->setText("Getafe - Eibar");
            Dialogs::script().fileNames << fromPath(camino() / "guardada.trv");
            child<QAction>(before.principal.get(), "BoletoBase2")->trigger();
        }
        holdFetches();
        // Written after holdFetches so the loaded case has a file of exactly the two names to
        // read.
        writeTextLines(camino() / "nombres.txt", {"Osasuna - Girona", "Getafe - Eibar"});
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTRY_COMPARE(heldFetch().askedSoFar(), QStringList{"12"});
        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        auto* first = child<QLineEdit>(w.principal.get(), "edtpar1");
        auto* second = child<QLineEdit>(w.principal.get(), "edtPar2");
        if (how == "typed") {
            QTest::keyClicks(first, "Osasuna - Girona");
            QTest::keyClicks(second, "Getafe - Eibar");
        } else if (how == "loaded") {
            Dialogs::script().fileNames << fromPath(camino() / "nombres.txt");
            // Clicking this label opens the names file dialog, which takes the queued file name.
            QTest::mouseClick(child<ClickableLabel>(w.principal.get(), "Label118"), Qt::LeftButton);
        } else {
            Dialogs::script().fileNames << fromPath(camino() / "guardada.trv");
            // Opening must not stop to ask about saving: the check on shown below would catch any
            // such question.
            child<QAction>(w.principal.get(), "BoletoBase1")->trigger();
        }
        heldFetch().release();
        QVERIFY(fetched.wait(10000));
        QCOMPARE(first->text(), QStringLiteral("Osasuna - Girona"));
        QCOMPARE(second->text(), QStringLiteral("Getafe - Eibar"));
        QCOMPARE(Dialogs::script().shown, QStringList{});
    }

    void quittingDuringAReductionAsksToStopIt_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped and closed") << true;
        QTest::newRow("kept running") << false;
    }

    // Develops 2187 columns and starts a reduction that cannot finish, then closes the window. The
    // save question comes first, then the question about stopping the work, and the queued answer
    // decides between closing and staying.
    void quittingDuringAReductionAsksToStopIt() {
        QFETCH(bool, stop);
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        TFprincipal* p = w.principal.get();
        p->show();
        QWidget* central = p->centralWidget();
        // Three signs in each of matches 1 to 7 give 3^7 = 2187 columns. Boxes are looked up in
        // the central widget because the reduction dialog has boxes with the same names.
        for (int m = 1; m <= 7; ++m)
            for (const char* s : {"1", "x", "2"})
                child<QCheckBox>(central, QStringLiteral("cb%1").arg(m) + s)->setChecked(true);
        QSignalSpy developed(p, &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(p, "ToolButton4"), Qt::LeftButton);
        QVERIFY(developed.wait(10000));
        p->developedViewer()->accept();

        // one column can never guarantee 90 % of 2187: the search runs for
        // its whole two minutes
        QTest::mouseClick(child<QToolButton>(p, "TBreducir"), Qt::LeftButton);
        Tdialogo* d = p->reductionDialog();
        QVERIFY(d->isVisible());
        child<QRadioButton>(d, "rgMetodo0")->click();
        child<QLineEdit>(d, "EQueden")->setText("1");
        // The yes/no answer is taken by the question the obsolete method raises before the search
        // starts.
        Dialogs::script().answers << true; // go on with the obsolete method
        QSignalSpy reduced(p, &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        // busy is set as soon as the click is handled; workRunning is checked only after a short
        // wait, once the search has started.
        QVERIFY(p->busy());
        QTest::qWait(300);
        QVERIFY(p->workRunning());

        // Cleared so that only the messages raised by closing are compared.
        Dialogs::script().shown.clear();
        // Three-way questions take from choices and yes/no questions from answers, so each queue
        // feeds one of the two prompts.
        Dialogs::script().choices << Dialogs::Choice::No; // leave the forecast unsaved
        Dialogs::script().answers << stop;
        p->close();
        QCOMPARE(Dialogs::script().shown,
                 (QStringList{"¿Guardar los cambios?",
                              "Hay un cálculo en marcha. ¿Desea pararlo y salir del programa?"}));
        if (stop) {
            QVERIFY(!p->isVisible());
            QVERIFY(!p->workRunning());
            QVERIFY(!p->busy());
            QTest::qWait(200);
            // With the window gone, no reductionFinished may reach it, and no further message may
            // be shown.
            QCOMPARE(reduced.size(), 0); // nothing is shown after the window went
            QCOMPARE(Dialogs::script().shown.size(), 2);
            // Quitting still writes jornada.txt with the current matchday and season.
            QCOMPARE(lines(camino() / "jornada.txt"),
                     (std::vector<std::string>{"12", "2023/2024"}));
        } else {
            QVERIFY(p->isVisible());
            QVERIFY(p->busy());
            QTest::qWait(200);
            QVERIFY(p->workRunning());
            // Setting the flag directly does what F7 does and lets the search end well within the
            // wait.
            p->CancelRequested = true; // F7
            QVERIFY(reduced.wait(20000));
            QVERIFY(!p->workRunning());
        }
    }

    // The title gains an asterisk on any change to boxes, names or notes and loses it after a
    // save. Closing or opening another combination first asks whether to save; Cancel, or Yes with
    // the save dialog cancelled, keeps the window open.
    void unsavedChangesAreMarkedAndAskedFor() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        TFprincipal* p = w.principal.get();
        p->show();
        QTest::qWait(50);
        QCOMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6"));
        auto* box = child<QCheckBox>(p->centralWidget(), "cb5x");
        auto* name = child<QLineEdit>(p, "edtpar1");
        box->setChecked(true);
        QTRY_COMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - Sin título *"));

        // Cancelar stays; Sí with the save dialog cancelled stays too
        Dialogs::script().choices << Dialogs::Choice::Cancel << Dialogs::Choice::Yes;
        QVERIFY(!p->close());
        QVERIFY(!p->close());
        QVERIFY(p->isVisible());
        QCOMPARE(Dialogs::script().shown,
                 (QStringList{"¿Guardar los cambios?", "¿Guardar los cambios?"}));

        // saved: the title names the file and the mark goes
        name->setText("Osasuna - Girona");
        Dialogs::script().fileNames << fromPath(camino() / "otra.trv");
        child<QAction>(p, "BoletoBase2")->trigger();
        // The title names the saved file and has no mark.
        QCOMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - otra.trv"));
        name->clear();
        box->setChecked(false);
        // Clearing the name and unticking the box are changes from the saved state, so the mark
        // returns.
        QTRY_COMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - otra.trv *"));
        Dialogs::script().fileNames << fromPath(camino() / "jornada12.trv");
        child<QAction>(p, "BoletoBase2")->trigger();
        QCOMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - jornada12.trv"));
        QTest::keyClicks(child<QPlainTextEdit>(p, "mNotas"), "doble en el 5");
        QTRY_COMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - jornada12.trv *"));

        // opening another asks first; No opens it without saving
        const Combination blank;
        Dialogs::script().shown.clear();
        Dialogs::script().choices << Dialogs::Choice::No;
        Dialogs::script().fileNames << fromPath(camino() / "otra.trv");
        child<QAction>(p, "BoletoBase1")->trigger();
        QCOMPARE(Dialogs::script().shown, QStringList{"¿Guardar los cambios?"});
        // No skips saving: otra.trv opens with the name and ticked box saved in it, and
        // jornada12.trv keeps its empty notes.
        QCOMPARE(name->text(), QStringLiteral("Osasuna - Girona"));
        QVERIFY(box->isChecked());
        // The wait leaves time for a delayed mark to appear; opening a file must not set one.
        QTest::qWait(500);
        QCOMPARE(p->windowTitle(), QStringLiteral("Trivenca 6.4.6 - otra.trv"));
        QCOMPARE(readCombination(camino() / "jornada12.trv", blank).notes, std::string());

        // the save dialog offers the current file; Sí on quitting saves and quits
        box->setChecked(false);
        Dialogs::script().fileFolders.clear();
        Dialogs::script().choices << Dialogs::Choice::Yes;
        Dialogs::script().fileNames << fromPath(camino() / "otra.trv");
        QVERIFY(p->close());
        QCOMPARE(Dialogs::script().fileFolders, QStringList{fromPath(camino() / "otra.trv")});
        // boxes[4][1] is match 5, sign x: the cb5x box unticked above.
        QVERIFY(!readCombination(camino() / "otra.trv", blank).forecast.boxes[4][1]);
        QCOMPARE(lines(camino() / "jornada.txt"), (std::vector<std::string>{"12", "2023/2024"}));
    }

    // In an empty folder start-up shows exactly one message, uses matchday 01 and the season of
    // today, creates ficheros/cm.txt and config.txt with four default lines, and leaves the money
    // fields empty. Closing then writes jornada.txt.
    void firstStartInAnEmptyFolder() {
        {
            AppWindows w = createAppWindows(camino());
            w.principal->show();
            // no error for the missing jornada.txt: one message naming the
            // settings menu one way and saying what to do next
            QTRY_COMPARE(Dialogs::script().shown.size(), 1);
            QCOMPARE(Dialogs::script().shown[0],
                     QStringLiteral("MUY IMPORTANTE!!!!. Repase los parámetros del programa. "
                                    "Menú Configurar\\Programa\nEn esa ventana indique la "
                                    "recaudación, el importe de la apuesta y los porcentajes de "
                                    "premio, y pulse Guardar.\nPara empezar, abra un ejemplo con "
                                    "el menú Combinación\\Abrir, o marque su pronóstico y "
                                    "desarróllelo con Calcular\\Desarrollar a simples."));
            // This message names the menu with a backslash, not the " > " used by the other
            // messages.
            QVERIFY(!Dialogs::script().shown[0].contains(QStringLiteral(" > ")));
            QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6"));
            QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                     QStringLiteral("01"));
            const Date now = today();
            const QString season = QString::fromStdString(seasonOf(now.year, now.month));
            QCOMPARE(child<QComboBox>(w.principal.get(), "cbAno")->currentText(), season);
            QVERIFY(std::filesystem::exists(camino() / "ficheros" / "cm.txt"));
            QCOMPARE(lines(camino() / "config.txt"),
                     (std::vector<std::string>{"147", "365", "01/01/2000", "Courier New"}));
            QCOMPARE(child<QLineEdit>(w.settings, "Edit1")->text(), QStringLiteral("147"));
            QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                     QStringLiteral("Courier New"));
            QCOMPARE(child<QLineEdit>(w.settings, "edtRecaudacion")->text(), QString());

            // the first "Abrir" starts among the examples, and the example opens
            const std::filesystem::path examples = examplesFolder();
            QVERIFY(std::filesystem::exists(examples / "ejemplo.trv"));
            Dialogs::script().fileFolders.clear();
            Dialogs::script().fileNames << fromPath(examples / "ejemplo.trv");
            child<QAction>(w.principal.get(), "BoletoBase1")->trigger();
            QCOMPARE(Dialogs::script().fileFolders, QStringList{fromPath(examples)});
            QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6 - ejemplo.trv"));
            QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                     QStringLiteral("Athletic - Betis"));
            w.principal->close();
        }
        const Date now = today();
        QCOMPARE(lines(camino() / "jornada.txt"),
                 (std::vector<std::string>{"01", seasonOf(now.year, now.month)}));
    }

    // Save dialogs never start among the shipped examples (read-only once
    // installed): the combination opened from there is offered, by its name,
    // in the working folder.
    void savingAnExampleStartsInTheWorkingFolder() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        const std::filesystem::path examples = examplesFolder();
        Dialogs::script().fileNames << fromPath(examples / "ejemplo.trv");
        child<QAction>(w.principal.get(), "BoletoBase1")->trigger();
        QCOMPARE(w.principal->windowTitle(), QStringLiteral("Trivenca 6.4.6 - ejemplo.trv"));
        Dialogs::script().fileFolders.clear();
        child<QAction>(w.principal.get(), "BoletoBase2")->trigger();
        QCOMPARE(Dialogs::script().fileFolders, QStringList{fromPath(camino() / "ejemplo.trv")});
    }

    // Where a save dialog starts: never in the examples; with no folder of
    // its own, where that kind of file was last saved, else the working
    // folder.
    void saveDialogsStartFolder_data() {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("lastTxt"); // where a .txt was last saved, or ""
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("start");
        // the folders of the test are made in init(), after this: "@w" stands
        // for the working folder and "@e" for the examples
        const QString work = QStringLiteral("@w");
        const QString examples = QStringLiteral("@e");
        const QString other = work + "/otra";
        QTest::newRow("no folder") << ""
                                   << ""
                                   << "txt" << work;
        QTest::newRow("no folder, a txt saved before") << "" << other << "txt" << other;
        // The remembered folder is kept per file suffix: a txt saved elsewhere does not move where
        // a trv dialog starts.
        QTest::newRow("no folder, another kind saved before") << "" << other << "trv" << work;
        QTest::newRow("the examples") << examples << ""
                                      << "txt" << work;
        QTest::newRow("a file in the examples") << examples + "/ejemplo.trv"
                                                << ""
                                                << "trv" << work + "/ejemplo.trv";
        // The name offered is kept, while the examples folder is swapped for where a txt was last
        // saved.
        QTest::newRow("a file in the examples, a txt saved before")
            << examples + "/salida.txt" << other << "txt" << other + "/salida.txt";
        QTest::newRow("a folder of the player's") << other << ""
                                                  << "txt" << other;
        QTest::newRow("a file of the player's")
            << other + "/x.txt" << work << "txt" << other + "/x.txt";
    }

    // Sets the working folder the dialogs fall back to. When a row names one, it first makes a
    // scripted txt save there so that folder is remembered, then records where the dialog under
    // test starts.
    void saveDialogsStartFolder() {
        QFETCH(QString, offered);
        QFETCH(QString, lastTxt);
        QFETCH(QString, suffix);
        QFETCH(QString, start);
        QVERIFY(!examplesFolder().empty());
        for (QString* s : {&offered, &lastTxt, &start}) {
            s->replace(QStringLiteral("@w"), m_dir->path());
            s->replace(QStringLiteral("@e"), fromPath(examplesFolder()));
        }
        std::filesystem::create_directories(camino() / "otra");
        Dialogs::workingFolder() = m_dir->path();
        if (!lastTxt.isEmpty()) {
            Dialogs::script().fileNames << lastTxt + "/antes.txt";
            Dialogs::saveFileName(nullptr, "t", QString(), "txt|*.txt", "txt");
        }
        Dialogs::script().fileFolders.clear();
        // The last argument is the suffix that selects which remembered folder applies.
        Dialogs::saveFileName(nullptr, "t", offered, "x|*." + suffix, suffix);
        QCOMPARE(Dialogs::script().fileFolders, QStringList{start});
    }

    // A jornada.txt that is there but cannot be read is still reported, and
    // one without a season shows the current season.
    void jornadaThatCannotBeReadIsReported() {
        trivenca::test::prepareUsedFolder(camino());
        std::filesystem::remove(camino() / "jornada.txt");
        std::filesystem::create_directory(camino() / "jornada.txt");
        {
            AppWindows w = createAppWindows(camino());
            w.principal->show();
            QTRY_COMPARE(Dialogs::script().shown.size(), 1);
            QVERIFY(Dialogs::script().shown[0].contains(QStringLiteral("jornada.txt")));
        }
        std::filesystem::remove(camino() / "jornada.txt");
        writeTextLines(camino() / "jornada.txt", {"07"});
        Dialogs::script().shown.clear();
        AppWindows w = createAppWindows(camino());
        const Date now = today();
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                 QStringLiteral("07"));
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbAno")->currentText(),
                 QString::fromStdString(seasonOf(now.year, now.month)));
    }

    // While another instance holds the lock, start-up must not rewrite ficheros/cm.txt, so the
    // hand-written value survives.
    void secondInstanceLeavesTheMemoryLimitAlone() {
        prepareUsedFolder();
        std::filesystem::create_directories(camino() / "ficheros");
        writeTextLines(camino() / "ficheros" / "cm.txt", {"123"});
        InstanceLock other(camino());
        AppWindows w = createAppWindows(camino());
        QCOMPARE(lines(camino() / "ficheros" / "cm.txt"), std::vector<std::string>{"123"});
    }

    // Every menu command and tool button must carry its caption and initial enabled state.
    // Conditioning, reducing and viewing columns stay disabled until a development has run.
    // Widgets are found by their object names exactly as given, mixed case included.
    void menuAndToolBarCarryEveryCommand() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        struct Entry {
            const char* name;
            const char* caption;
            bool enabled;
        };
        const Entry entries[] = {
            {"BoletoBase1", "Abrir", true},
            {"BoletoBase2", "Guardar", true},
            {"Imprimir2", "Imprimir", true},
            {"Salir1", "&Salir", true},
            {"Desarrollarasimples1", "Desarrollar a simples", true},
            {"Condicionar1", "Condicionar/Analizar", false},
            {"Reducir1", "Reducir (13,12,11)...", false},
            {"Visualizarenpantalla1", "Visualizar en pantalla", true},
            {"Columnas2", "Guardar", true},
            {"Imprimir1", "Escrutar", true},
            {"Mantenimiento1", "Ver", true},
            {"Actualizar1", "Actualizar", true},
            {"Boleto1", "Programa", true},
            {"CargarFichero1", "Cargar Columnas", true},
            {"PsaraASCII1", "Pasar a ASCII", true},
            {"Porcentajes1", "Porcentajes", true},
            {"InformsacinDistancias1", "Información Distancias", true},
            {"SeleccinporProbabilidad1", "Selección por Probabilidad", true},
            {"Garantas1", "Garantías", true},
            {"GenerarCondiciones1", "Generar Condiciones", true},
            {"GestinPlenoaGoles1", "Gestión Pleno a Goles", true},
            {"GenerarFicherosparaQR1", "Generar QR", true},
            {"RotacindeSignos1", "Rotación de Signos", true},
            {"lgebra1", "Álgebra", true},
            {"SubirCategora1", "Subir Categoría", true},
            {"CambiodeSignoMasivoygeneracinalazar1", "Cambio de Signo Masivo y Generación al azar",
             true},
            {"InvertirFichero1", "Invertir Fichero", true},
            {"Simulador2", "Simulador Clásico", true},
            {"SimuladorPRO1", "Simulador PRO", true},
            {"ClculoEM2", "Cálculo EM", true},
            {"EMFicheros2", "EM Ficheros", true},
            {"Limitarporprobabilidad2", "Limitar por probabilidad", true},
            {"DiferenciasInteligentes2", "Diferencias Inteligentes", true},
            {"Optimizacin1", "Optimización", true},
            {"DatosContacto1", "Datos Contacto", true},
        };
        for (const Entry& e : entries) {
            auto* a = child<QAction>(w.principal.get(), e.name);
            QCOMPARE(a->text(), QString::fromUtf8(e.caption));
            QVERIFY2(a->isEnabled() == e.enabled, e.name);
        }
        QStringList menus;
        for (QAction* m : w.principal->menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus,
                 (QStringList{"&Combinación", "Calcular", "Columnas", "Estadísticas", "Configurar",
                              "Utilidades", "Operaciones", "Herramientas", "Ayuda"}));

        struct Tool {
            const char* name;
            const char* hint;
            bool enabled;
        };
        const Tool tools[] = {
            {"ToolButton1", "Abrir Combinación", true},
            {"ToolButton2", "Guardar Combinación", true},
            {"ToolButton4", "Desarrollar a simples", true},
            {"TBcondicionar", "Condicionar/Analizar", false},
            {"TBreducir", "Reducir / Distancias", false},
            {"tbReductorMantDist", "Doble Reductor ", false},
            {"TBvisualizar", "Ver columnas", false},
            {"ToolButton5", "Descargar Boleto", true},
            {"ToolButton11", "Salir", true},
        };
        for (const Tool& t : tools) {
            auto* b = child<QToolButton>(w.principal.get(), t.name);
            QCOMPARE(b->toolTip(), QString::fromUtf8(t.hint));
            QVERIFY2(b->isEnabled() == t.enabled, t.name);
        }
        // The button's text differs from its tooltip, so both are checked.
        QCOMPARE(child<QToolButton>(w.principal.get(), "tbReductorMantDist")->text(),
                 QStringLiteral("Reductor Mant. Distancias"));

        QStringList first, second;
        auto* pc1 = child<QTabWidget>(w.principal.get(), "PageControl1");
        auto* pc2 = child<QTabWidget>(w.principal.get(), "PageControl2");
        for (int i = 0; i < pc1->count(); ++i)
            first << pc1->tabText(i);
        for (int i = 0; i < pc2->count(); ++i)
            second << pc2->tabText(i);
        QCOMPARE(first, (QStringList{"General", "Interrup.", "Signos Seg", "Simetrias", "Notas"}));
        QCOMPARE(second, (QStringList{"Grupos", "Col. Bases", "CB Relac.", "Valoración", "Figuras",
                                      "Dibujos", "Formatos"}));
        QVERIFY(child<QPlainTextEdit>(w.principal.get(), "mNotas"));
        // The match fields mix edtpar and edtPar in their names, so lookups must use each name
        // exactly.
        for (const char* name : {"edtpar1", "edtPar2", "edtpar3", "edtPar4", "edtpar7", "edtPar14"})
            QVERIFY(child<QLineEdit>(w.principal.get(), name));
    }

    // The mark-all button ticks all boxes and hides itself in favour of the clear button; clearing
    // unticks them all and swaps the buttons back.
    void markAllAndClearAll() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        auto* all = child<QToolButton>(w.principal.get(), "sbTodoNada");
        auto* none = child<QToolButton>(w.principal.get(), "sbDesmarcar");
        QCOMPARE(all->toolTip(), QStringLiteral("Marcar 14 triples"));
        QVERIFY(all->isVisible());
        QVERIFY(!none->isVisible());
        QTest::mouseClick(all, Qt::LeftButton);
        for (int m = 1; m <= 14; ++m)
            for (const char* s : {"1", "x", "2"})
                QVERIFY(child<QCheckBox>(w.principal.get(),
                                         qPrintable(QStringLiteral("cb%1%2").arg(m).arg(s)))
                            ->isChecked());
        QVERIFY(!all->isVisible());
        QVERIFY(none->isVisible());
        QTest::mouseClick(none, Qt::LeftButton);
        // the reduction dialog has nodriza boxes of the same names: look in the window itself
        QWidget* central = w.principal->centralWidget();
        // Three signs for each of 14 matches give 42 boxes.
        QCOMPARE(central->findChildren<QCheckBox*>(QRegularExpression("^cb\\d+[1x2]$")).size(), 42);
        for (QCheckBox* b : central->findChildren<QCheckBox*>(QRegularExpression("^cb\\d+[1x2]$")))
            QVERIFY(!b->isChecked());
        QVERIFY(all->isVisible());
    }

    // The label counts matches with two signs (doubles) and with three (triples); the column count
    // is 2^doubles × 3^triples. Match 1 with 1 and x plus match 2 with all three gives 2 × 3 = 6,
    // and 14 triples give 3^14 = 4782969.
    void developmentFillsTheCounterPanel_data() {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("doubles");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("messages");
        // no sign marked: the one all-"1" column is kept, and the player is told
        QTest::newRow("no sign marked")
            << QStringList{} << "0 dobles + 0 triples = "
            << "1"
            << "0"
            << "Trivenca 6.4.6"
            << QStringList{"No se ha marcado ningún signo: se ha desarrollado una sola columna "
                           "con el signo 1 en los 14 partidos."};
        QTest::newRow("two singles") << QStringList{"cb11", "cb22"} << "0 dobles + 0 triples = "
                                     << "1"
                                     << "0"
                                     << "Trivenca 6.4.6 - Sin título *" << QStringList{};
        QTest::newRow("double and triple")
            << QStringList{"cb11", "cb1x", "cb21", "cb2x", "cb22"} << "1 dobles + 1 triples = "
            << "6"
            << "1"
            << "Trivenca 6.4.6 - Sin título *" << QStringList{};
        QStringList all;
        for (int m = 1; m <= 14; ++m)
            for (const char* s : {"1", "x", "2"})
                all << QStringLiteral("cb%1%2").arg(m).arg(s);
        QTest::newRow("14 triples") << all << "0 dobles + 14 triples = "
                                    << "4782969"
                                    << "0"
                                    << "Trivenca 6.4.6 - Sin título *" << QStringList{};
    }

    // After a development the counter panel shows the label, the count and the doubles, takes
    // yellow with black text, and hides the progress bar. The store holds the same count, and the
    // develop command is enabled again.
    void developmentFillsTheCounterPanel() {
        QFETCH(QStringList, ticked);
        QFETCH(QString, label);
        QFETCH(QString, count);
        QFETCH(QString, doubles);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        // The title set by hand is not kept: every row expects the title the window works out for
        // itself.
        w.principal->setWindowTitle("Trivenca 6.4.6  -  columnas.txt");
        for (const QString& name : ticked)
            child<QCheckBox>(w.principal.get(), qPrintable(name))->setChecked(true);
        QSignalSpy done(w.principal.get(), &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w.principal.get(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QCOMPARE(child<QPlainTextEdit>(w.principal.get(), "Memo2")->toPlainText(), label);
        QCOMPARE(child<QPlainTextEdit>(w.principal.get(), "Memo6")->toPlainText(), count);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "Edobles")->text(), doubles);
        QCOMPARE(QString::number(w.principal->store().DevelopedCount), count);
        for (const char* name : {"Panel16", "Memo2", "Memo6"}) {
            auto* widget = child<QWidget>(w.principal.get(), name);
            QCOMPARE(widget->palette().color(QPalette::Window), QColor(Qt::yellow));
            QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
        QVERIFY(!child<QProgressBar>(w.principal.get(), "PB")->isVisible());
        QCOMPARE(w.principal->windowTitle(), title);
        QVERIFY(child<QAction>(w.principal.get(), "Desarrollarasimples1")->isEnabled());
        QCOMPARE(Dialogs::script().shown, messages);
    }

    // F7 pressed in any field sets the cancel flag that long searches poll.
    void f7SetsCancelRequested() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QVERIFY(!w.principal->CancelRequested);
        QTest::keyClick(child<QLineEdit>(w.principal.get(), "edtPar5"), Qt::Key_F7);
        QVERIFY(w.principal->CancelRequested);
        QCOMPARE(child<QLabel>(w.principal.get(), "Label24")->text(),
                 QStringLiteral("F7 - Cancelar"));
    }

    // The season takes no typed characters, but the keys that walk and open
    // its list work, and F7 pressed there still stops a search.
    void seasonTakesNoCharactersButWalksAndStops() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        auto* season = child<QComboBox>(w.principal.get(), "cbAno");
        season->setFocus();
        QCOMPARE(season->currentText(), QStringLiteral("2023/2024"));
        QTest::keyClicks(season, "2");
        QCOMPARE(season->currentText(), QStringLiteral("2023/2024"));
        QTest::keyClick(season, Qt::Key_Down);
        QCOMPARE(season->currentText(), QStringLiteral("2024/2025"));
        QTest::keyClick(season, Qt::Key_Up);
        QCOMPARE(season->currentText(), QStringLiteral("2023/2024"));
        w.principal->CancelRequested = false;
        QTest::keyClick(season, Qt::Key_F7);
        QVERIFY(w.principal->CancelRequested);
    }

    // The timer starts stopped with a five-second interval; each tick adds 5 attempts and shows
    // the total, so two ticks give 10.
    void timerAddsFiveAttempts() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        auto* timer = child<QTimer>(w.principal.get(), "Timer1");
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(!timer->isActive());
        w.principal->reduction()->Timer1Timer();
        w.principal->reduction()->Timer1Timer();
        QCOMPARE(w.principal->reduction()->AttemptCounter, 10);
        // This Edit1 is on the main window; the settings window has its own field of the same
        // name.
        QCOMPARE(child<QLineEdit>(w.principal.get(), "Edit1")->text(), QStringLiteral("10"));
    }

    // With no servers set, the local partidos.txt is read at start-up and on each matchday change.
    // The names are shortened as fixtureLine does, missing matches stay empty, and the memo has 17
    // lines: 14 matches and 3 blanks.
    void localFixtureAtStartUpAndOnMatchdayChange() {
        prepareUsedFolder();
        writeTextLines(camino() / "partidos.txt",
                       {"Athletic Club - Real Sociedad", "Real Madrid - Betis", "Sevilla - Cádiz"});
        AppWindows w = createAppWindows(camino());
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("01 Athletic  - Real Soc"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar3")->text(),
                 QStringLiteral("03 Sevilla - Cádiz"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtPar4")->text(), QString());
        QCOMPARE(
            child<QPlainTextEdit>(w.principal.get(), "MPartidos")->toPlainText().split('\n').size(),
            17);
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                 QStringLiteral("12"));
        QCOMPARE(child<QComboBox>(w.principal.get(), "cbAno")->currentText(),
                 QStringLiteral("2023/2024"));

        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        auto* day = child<QComboBox>(w.principal.get(), "cbJornada");
        // A non-editable combo only changes to text that matches an item, and items are two-digit,
        // so 7 selects nothing and nothing is fetched.
        day->setCurrentText("7");
        QCOMPARE(fetched.size(), 0);
        day->setCurrentText("07");
        // With only the local file the result arrives before setCurrentText returns, so no wait is
        // needed.
        QCOMPARE(fetched.size(), 1);
    }

    // Without partidos.txt and without servers, start-up stays silent; only the download command
    // reports the missing file, together with the hint on setting a server.
    void missingLocalFixtureIsReportedOnTheCommandOnly() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTest::qWait(50);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QTest::mouseClick(child<QToolButton>(w.principal.get(), "ToolButton5"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"El fichero " + m_dir->path() +
                             "/partidos.txt no existe \nNo hay ningún servidor de partidos: "
                             "escriba el servidor FTP o el servidor web en Configurar > "
                             "Programa, o escriba los partidos a mano."});
    }

    void failedDownloadOffersTheKeptFile_data() {
        QTest::addColumn<bool>("rescue");
        QTest::newRow("kept file used") << true;
        QTest::newRow("kept file refused") << false;
    }

    // The start-up download fails, its error is shown, and the player is asked whether to use the
    // file already on disk. Either way that file is left unchanged, and only the answer decides
    // whether its names are shown.
    void failedDownloadOffersTheKeptFile() {
        QFETCH(bool, rescue);
        prepareUsedFolder();
        writeTextLines(camino() / "partidos.txt", {"Sevilla - Betis"});
        // Nothing listens on port 9 of the loopback: the web request fails at once.
        writeTextLines(camino() / "servidores.txt", {"", "", "127.0.0.1:9", ""});
        Dialogs::script().answers << rescue;
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QSignalSpy fetched(w.principal.get(), &TFprincipal::fixtureFinished);
        // The wait is generous because the failure only has to come back from the network call.
        QVERIFY(fetched.wait(20000));
        QTRY_COMPARE(Dialogs::script().shown.size(), 2);
        QVERIFY(Dialogs::script().shown[0].startsWith("No se ha podido descagar los datos. "));
        QCOMPARE(Dialogs::script().shown[1],
                 QStringLiteral("Ya existía un fichero en el PC, ¿ quiere rescatarlo ?"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 rescue ? QStringLiteral("01 Sevilla - Betis") : QString());
        QCOMPARE(lines(camino() / "partidos.txt"), std::vector<std::string>{"Sevilla - Betis"});
    }

    // Names load from a UTF-8 file, one line per match. Accented letters survive while the arrow
    // shows as a question mark, and unused matches stay empty.
    void namesFromAUtf8File() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        const auto file = camino() / "nombres.txt";
        writeFileAtomic(file, "Málaga - Córdoba\nAlavés → Eibar\n");
        Dialogs::script().fileNames << fromPath(file);
        QTest::mouseClick(child<ClickableLabel>(w.principal.get(), "Label118"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("Málaga - Córdoba"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtPar2")->text(),
                 QStringLiteral("Alavés ? Eibar"));
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar3")->text(), QString());
        // Cancelling the dialog changes nothing.
        QTest::mouseClick(child<ClickableLabel>(w.principal.get(), "Label118"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w.principal.get(), "edtpar1")->text(),
                 QStringLiteral("Málaga - Córdoba"));
    }

    // Starting with only four config lines reports incomplete settings. Filling the eight money
    // fields, with comma decimals, completes them before any save. Saving writes twelve lines and
    // the server settings, and only then does the chosen font survive a window activation.
    void settingsSaveTwelveLinesAndTheFontTakesEffect() {
        writeTextLines(camino() / "config.txt", {"147", "365", "01/01/2000", "Courier New"});
        writeJornada(camino(), {"01", "2016/2017"});
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTRY_COMPARE(Dialogs::script().shown.size(), 1); // settings incomplete
        const char* fields[] = {"edtRecaudacion", "edtPrecioApuesta", "edtPorPremio15",
                                "edtPorPremio14", "edtPorPremio13",   "edtPorPremio12",
                                "edtPorPremio11", "edtPorPremio10"};
        const char* values[] = {"11000000", "0,5", "0,10", "0,12", "0,08", "0,08", "0,08", "0,09"};
        for (int i = 0; i < 8; ++i) {
            auto* e = child<QLineEdit>(w.settings, fields[i]);
            e->clear();
            QTest::keyClicks(e, values[i]);
        }
        QVERIFY(!w.principal->settings().incomplete());
        QTest::keyClicks(child<QLineEdit>(w.settings, "edtServidorWeb"), "127.0.0.1:8080");

        Dialogs::script().fonts << "DejaVu Sans Mono";
        // This button opens the font dialog, which takes the queued font name.
        QTest::mouseClick(child<QPushButton>(w.settings, "Button1"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                 QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("DejaVu Sans Mono"));
        // Until it is saved, the next activation of the main window restores the saved font.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.principal.get(), &activate);
        // Activation reloads the saved font, undoing the unsaved choice shown a moment ago.
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("Courier New"));

        QTest::mouseClick(child<QPushButton>(w.settings, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(
            lines(camino() / "config.txt"),
            (std::vector<std::string>{"147", "365", "01/01/2000", "DejaVu Sans Mono", "11000000",
                                      "0,5", "0,10", "0,12", "0,08", "0,08", "0,08", "0,09"}));
        QCOMPARE(lines(camino() / "servidores.txt"),
                 (std::vector<std::string>{"", "", "127.0.0.1:8080", ""}));
        QApplication::sendEvent(w.principal.get(), &activate);
        QCOMPARE(w.principal->ColumnFontName, QStringLiteral("DejaVu Sans Mono"));
    }

    void settingsRefuseABadMoneyFieldAndSayWhenSaved_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("takings") << "edtRecaudacion"
                                 << "abc"
                                 << "el valor de Recaudación ('abc') no es un número.";
        QTest::newRow("negative takings")
            << "edtRecaudacion"
            << "-11000000"
            << "el valor de Recaudación ('-11000000') debe ser mayor que 0 y como mucho "
               "1000000000000.";
        QTest::newRow("price") << "edtPrecioApuesta"
                               << "0"
                               << "el valor de Importe Apuesta ('0') debe ser mayor que 0 y "
                                  "como mucho 1000000.";
        QTest::newRow("share") << "edtPorPremio10"
                               << "1,5"
                               << "el valor de Para el 10 ('1,5') debe estar entre 0 y 1 "
                                  "(tantos por uno).";
    }

    // A bad value stops the save with one message, leaves config.txt byte for byte as it was, and
    // shows no saved note. Restoring the good value and saving adds no message, shows the note,
    // and yields identical bytes.
    void settingsRefuseABadMoneyFieldAndSayWhenSaved() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        trivenca::test::prepareUsedFolder(camino());
        const std::string saved = readFileBytes(camino() / "config.txt");
        AppWindows w = createAppWindows(camino());
        auto* save = child<QPushButton>(w.settings, "BitBtn1");
        auto* said = child<QLabel>(w.settings, "lbGuardado");
        auto* edit = child<QLineEdit>(w.settings, field);
        const QString good = edit->text();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"No se ha guardado la configuración: " + message});
        QCOMPARE(readFileBytes(camino() / "config.txt"), saved);
        QCOMPARE(said->text(), QString());

        edit->clear();
        QTest::keyClicks(edit, good);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QCOMPARE(said->text(), QStringLiteral("Configuración guardada."));
        QCOMPARE(readFileBytes(camino() / "config.txt"), saved);
        // Any edit after a save clears the saved note.
        QTest::keyClicks(edit, "0"); // a change after saving is not saved yet
        QCOMPARE(said->text(), QString());
    }

    void aBadMoneySettingIsReportedAtStartUp() {
        trivenca::test::prepareUsedFolder(camino());
        auto lines = readTextLines(camino() / "config.txt");
        // Index 7 is the eighth line: four fixed lines, then takings, price, the share for 15,
        // then the share for 14.
        lines[7] = "12"; // Para el 14 as a percentage, not a fraction of one
        writeTextLines(camino() / "config.txt", lines);
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTRY_COMPARE(Dialogs::script().shown,
                     QStringList{"config.txt: el valor de Para el 14 ('12') debe estar entre 0 y "
                                 "1 (tantos por uno). Corríjalo en Configurar > Programa."});
    }

    // Folders named config.txt and jornada.txt are each reported at start-up without stopping it,
    // and the matchday falls back to 01. Closing reports only that jornada.txt cannot be written,
    // and both folders remain.
    void foldersInPlaceOfTheSettingsFilesAreReported() {
        std::filesystem::create_directories(camino() / "config.txt");
        std::filesystem::create_directories(camino() / "jornada.txt");
        {
            AppWindows w = createAppWindows(camino());
            w.principal->show();
            QTRY_VERIFY(Dialogs::script().shown.size() >= 2);
            const QString folder = QStringLiteral(": es una carpeta, no un fichero.");
            QVERIFY(Dialogs::script().shown.contains("No se puede abrir el fichero " +
                                                     m_dir->path() + "/config.txt" + folder));
            QVERIFY(Dialogs::script().shown.contains("No se puede abrir el fichero " +
                                                     m_dir->path() + "/jornada.txt" + folder));
            QCOMPARE(child<QComboBox>(w.principal.get(), "cbJornada")->currentText(),
                     QStringLiteral("01"));
            // Reset so that only the message raised by closing is compared.
            Dialogs::script().reset();
            w.principal->close();
            QCOMPARE(Dialogs::script().shown, QStringList{"No se puede escribir el fichero " +
                                                          m_dir->path() + "/jornada.txt" + folder});
        }
        QVERIFY(std::filesystem::is_directory(camino() / "config.txt"));
        QVERIFY(std::filesystem::is_directory(camino() / "jornada.txt"));
    }

    void settingsReopenWithWhatWasSaved() {
        // The extra argument makes the prepared config.txt carry this font name on its fourth
        // line.
        trivenca::test::prepareUsedFolder(camino(), "Liberation Mono");
        AppWindows w = createAppWindows(camino());
        w.principal->show();
        QTest::qWait(50);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QCOMPARE(child<QLineEdit>(w.settings, "edtPorPremio10")->text(), QStringLiteral("0,09"));
        QCOMPARE(child<QDateEdit>(w.settings, "DateTimePicker1")->date(), QDate(2000, 1, 1));
        QCOMPARE(child<QLabel>(w.settings, "lbTipoLetra")->text(),
                 QStringLiteral("Liberation Mono"));
    }

    // The statistics date shows in the system's short date format.
    void statisticsDateInTheSystemsShortFormat() {
        // The locale is set before the windows are made, since the picker takes its short date
        // format from the default locale then. The previous locale is put back at the end.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        trivenca::test::prepareUsedFolder(camino());
        AppWindows w = createAppWindows(camino());
        auto* picker = child<QDateEdit>(w.settings, "DateTimePicker1");
        QCOMPARE(picker->date(), QDate(2000, 1, 1));
        QCOMPARE(picker->displayFormat(), QStringLiteral("M/d/yyyy"));
        QCOMPARE(picker->text(), QStringLiteral("1/1/2000"));
        QLocale::setDefault(before);
    }

    void contactDetails() {
        prepareUsedFolder();
        AppWindows w = createAppWindows(camino());
        child<QAction>(w.principal.get(), "DatosContacto1")->trigger();
        // The command shows a single message, which contains the word Correo.
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown[0].contains("Correo"));
    }
};

// Makes the application object and runs every test slot in declaration order; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
