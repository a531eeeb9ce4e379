// The reduction dialog and its run, the guarantee window and the statistics
// records window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFvisualizar2.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/Tdialogo.h"
#include "scrutiny/Statistics.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;
using trivenca::test::prepareUsedFolder;

namespace {} // namespace

// Test class for the reduction windows, the guarantee window and the statistics records window. It
// is driven through the main window and the fixture's scripted Dialogs. Message boxes are recorded
// in Dialogs::script().shown instead of blocking. Questions, text inputs and file choices are
// taken from the answers, inputs and fileNames queues, so each queue has to be filled before the
// click that asks.
class TestReductionWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    Tdialogo* openDialog() {
        // Opens the dialog the way a user would, through the TBreducir tool button, and then
        // fetches it from the main window.
        QTest::mouseClick(child<QToolButton>(w(), "TBreducir"), Qt::LeftButton);
        Tdialogo* d = w()->reductionDialog();
        // qFatal aborts the whole run rather than failing one test, because every caller needs an
        // open dialog to go on.
        if (!d->isVisible()) qFatal("the reduction dialog did not open");
        return d;
    }

private slots:
    // Qt Test calls init before each test function, so every test starts a fresh program with its
    // own main window and script queues.
    void init() { startProgram(','); }

    // Qt Test calls cleanup after each test function, even one that failed, so the next test never
    // inherits a running program.
    void cleanup() { stopProgram(); }

    // The default method: the dialog opens on progressive differences, showing the distances panel
    // and hiding the pnFB panel.
    void progressiveDifferencesShowTheReducedColumns() {
        develop(4);
        Tdialogo* d = openDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Reducción / Diferencias Progresivas"));
        QVERIFY(child<QWidget>(d, "pnDistancias")->isVisible());
        QVERIFY(!child<QWidget>(d, "pnFB")->isVisible());
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        // The run finishes asynchronously, so the test waits up to 20 seconds for
        // reductionFinished before looking at the viewer.
        QVERIFY(done.wait(20000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        auto* notes = child<QListWidget>(viewer, "ListBox2");
        // ListBox2 holds four notes: the first names the stage at distance 3, and the last names
        // the ordering used.
        QCOMPARE(notes->count(), 4);
        QCOMPARE(notes->item(0)->text(), QStringLiteral("99999 columnas a Distancia 3"));
        QCOMPARE(notes->item(3)->text(),
                 QStringLiteral("Ordenación: Proximidad a Columna Nodriza"));
        QVERIFY(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt() > 1);
        QVERIFY(!child<QLineEdit>(viewer, "Eal14")->text().isEmpty());
        // EporAsegurar is left at "0" in this mode, and the test checks that the run did not
        // change it.
        QCOMPARE(child<QLineEdit>(d, "EporAsegurar")->text(), QStringLiteral("0"));
        viewer->accept();
    }

    // "No incluirla si no pertenece a la comb.": a nodriza that did not
    // survive is listed first but neither counted nor saved.
    void aNodrizaLeftOutIsListedButNotSaved() {
        develop(4);
        Tdialogo* d = openDialog();
        for (int m = 1; m <= 13; ++m)
            child<QCheckBox>(d, QStringLiteral("cb%1").arg(m) + "1")->setChecked(true);
        child<QCheckBox>(d, "cb14x")->setChecked(true);
        child<QCheckBox>(d, "cbExternas")->setChecked(true);
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        auto* listed = child<QListWidget>(viewer, "ListBox1");
        QVERIFY(listed->count() > 1);
        QCOMPARE(listed->item(0)->text(), QStringLiteral("1111111111111X"));
        // The total is one less than the list, because the nodriza at row 0 is shown but not
        // counted. With 10 rows, for example, ETotalColumnas2 must read 9.
        QCOMPARE(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt(), listed->count() - 1);

        const std::filesystem::path out = camino() / "reducidas.txt";
        Dialogs::script().inputs << QString(); // no Pleno
        // The save dialog takes this path from the script, so the file lands in the test folder
        // without any prompt.
        Dialogs::script().fileNames << fromPath(out);
        QTest::mouseClick(child<QPushButton>(viewer, "Button1"), Qt::LeftButton);
        const auto lines = readTextLines(out);
        // The file holds exactly the counted columns, and the loop below checks that none of them
        // is the nodriza.
        QCOMPARE(static_cast<int>(lines.size()), listed->count() - 1);
        for (const auto& line : lines)
            QVERIFY(line != "1111111111111X");
        viewer->accept();
    }

    // Brute force asks a question before running. This test answers No first and then Sí, and
    // checks both paths.
    void bruteForceAsksFirstAndReachesItsColumns() {
        develop(3);
        Tdialogo* d = openDialog();
        // click() on rgMetodo0 rather than setChecked, so the mode-switch handler runs and
        // retitles the dialog.
        child<QRadioButton>(d, "rgMetodo0")->click();
        QCOMPARE(d->windowTitle(), QStringLiteral("Reducción / Fuerza Bruta"));
        child<QLineEdit>(d, "EQueden")->setText("27");
        child<QRadioButton>(d, "rbIntentos")->setChecked(true);
        Dialogs::script().answers << false; // "obsoleto": No ends it silently
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        // Answering No leaves the dialog with the Cancelled outcome, and no viewer is shown.
        QCOMPARE(d->outcome(), Tdialogo::Cancelled);
        QVERIFY(!w()->reducedViewer()->isVisible());

        d = openDialog();
        // A reopened dialog does not remember the last method: it starts again on rgMetodo2.
        QVERIFY(child<QRadioButton>(d, "rgMetodo2")
                    ->isChecked()); // opens on "Diferencias Progr." again
        child<QRadioButton>(d, "rgMetodo0")->click();
        // A single true answer is queued for the same question, so this run goes on.
        Dialogs::script().answers << true;
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(child<QListWidget>(viewer, "ListBox2")->item(0)->text(),
                 QStringLiteral("ENHORABUENA ha conseguido el número de columnas"));
        const QString share14 =
            child<QLineEdit>(viewer, "Eal14")->text(); // two decimals, the locale's comma
        // With two decimals, the comma is the third character from the end. In "12,35", for
        // example, index 2 of 5 is ','.
        QCOMPARE(share14.at(share14.size() - 3), QChar(','));
        // EQueden was set to 27, so reaching it means at most 27 columns in the result.
        QVERIFY(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt() <= 27);
        viewer->accept();
    }

    void dialogFitsASmallScreenInEveryMode() {
        develop(2);
        Tdialogo* d = openDialog();
        // Each method changes which panels are visible, so the size check is repeated for all
        // three methods.
        for (const char* mode : {"rgMetodo2", "rgMetodo0", "rgMetodo3"}) {
            child<QRadioButton>(d, mode)->click();
            // The panels are shown or hidden by the click, and the new layout only takes effect
            // once pending events are processed.
            QCoreApplication::processEvents();
            // 1280 x 720 less a title bar and a task bar, as it asks to be
            // and as it is after the switch
            for (const QSize size : {d->sizeHint(), d->size()})
                QVERIFY2(size.width() <= 1280 && size.height() <= 680,
                         qPrintable(QStringLiteral("%1: %2 x %3")
                                        .arg(mode)
                                        .arg(size.width())
                                        .arg(size.height())));
            // Beyond the size limit, the OK button must be visible and lie entirely inside the
            // dialog. Its rectangle is mapped into dialog coordinates before the containment test.
            auto* ok = child<QPushButton>(d, "OKB");
            QVERIFY(ok->isVisible());
            QVERIFY(d->rect().contains(QRect(ok->mapTo(d, QPoint(0, 0)), ok->size())));
        }
        d->reject();
    }

    // With develop(4), the optimal method must find the 9-column cover, and the notes must say
    // that no smaller cover exists.
    void optimalReductionFindsThePerfectCode() {
        develop(4);
        Tdialogo* d = openDialog();
        child<QRadioButton>(d, "rgMetodo3")->click();
        QCOMPARE(d->windowTitle(), QStringLiteral("Reducción / Reducción óptima"));
        QVERIFY(child<QWidget>(d, "pnOptima")->isVisible());
        QVERIFY(!child<QWidget>(d, "pnFB")->isVisible());
        QVERIFY(!child<QWidget>(d, "pnDistancias")->isVisible());
        QVERIFY(child<QRadioButton>(d, "RBoptima13")->isChecked());
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(30000));
        // Nothing was recorded in shown, so the optimal run raised no message box along the way.
        QVERIFY(Dialogs::script().shown.isEmpty());
        TFvisualizar2* viewer = w()->reducedViewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(child<QListWidget>(viewer, "ListBox1")->count(), 9);
        QCOMPARE(child<QLabel>(viewer, "ETotalColumnas2")->text(), QStringLiteral("9"));
        // 9 of the 81 columns played, the other 72 one sign away
        QCOMPARE(child<QLineEdit>(viewer, "Eal14")->text(), QStringLiteral("11,11"));
        QCOMPARE(child<QLineEdit>(viewer, "Ede13")->text(), QStringLiteral("88,89"));
        auto* notes = child<QListWidget>(viewer, "ListBox2");
        QVERIFY(notes->item(0)->text().startsWith(QStringLiteral("Reducción óptima: 9 columnas")));
        QCOMPARE(notes->item(notes->count() - 1)->text(),
                 QStringLiteral("No existe una cobertura con menos columnas."));
        viewer->accept();
    }

    // Gives the search a limit of 3 minutes and a larger develop(7), so the test can stop it
    // mid-run and check that the best cover found so far is kept.
    void optimalReductionStopsWithF7KeepingItsBest() {
        develop(7);
        Tdialogo* d = openDialog();
        child<QRadioButton>(d, "rgMetodo3")->click();
        child<QLineEdit>(d, "edtOptimaMinutos")->setText("3");
        QSignalSpy statuses(w(), &TFprincipal::reductionStatusShown);
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        // the size searched and what it leaves uncovered, while it runs
        const auto searching = [&] {
            for (const auto& args : statuses)
                if (args.at(0).toString().contains(QStringLiteral(" sin cubrir"))) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(searching(), 30000);
        // busy() is still true, so the cancel flag lands while the search is running, not after it
        // has ended.
        QVERIFY(w()->busy());
        w()->CancelRequested = true; // F7
        QVERIFY(done.wait(60000));
        TFvisualizar2* viewer = w()->reducedViewer();
        QTRY_VERIFY(viewer->isVisible());
        // The viewer count and ETotalColumnas2 must agree, so the cover displayed is the one that
        // is counted.
        const int shown = child<QListWidget>(viewer, "ListBox1")->count();
        QCOMPARE(child<QLabel>(viewer, "ETotalColumnas2")->text().toInt(), shown);
        QVERIFY(shown > 0 && shown <= 243); // never above the known start
        // F7 ended the search, not the figures of the cover it kept
        QVERIFY(!child<QLineEdit>(viewer, "Eal14")->text().isEmpty());
        QVERIFY(!child<QLineEdit>(viewer, "Ede13")->text().isEmpty());
        auto* notes = child<QListWidget>(viewer, "ListBox2");
        QCOMPARE(notes->item(notes->count() - 1)->text(),
                 QStringLiteral("Búsqueda parada: es la mejor cobertura encontrada."));
        viewer->accept();
    }

    // Negative stage sizes are clamped to 1. The test checks both ways of leaving an edit: losing
    // focus, and pressing Return straight into OK.
    void negativeStageSizesBecomeOneAlsoWhenEnterPressesOk() {
        develop(3);
        Tdialogo* d = openDialog();
        auto* first = child<QLineEdit>(d, "edtDistancia1");
        auto* second = child<QLineEdit>(d, "edtDistancia2");
        second->setText("-4");
        QFocusEvent out(QEvent::FocusOut);
        // A synthetic FocusOut is sent directly, so the edit's focus-out handling runs without
        // moving real focus.
        QApplication::sendEvent(second, &out);
        QCOMPARE(second->text(), QStringLiteral("1"));
        first->setText("-5");
        second->setText("-2");
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        // Return on a line edit triggers the dialog's default button, so the -5 and -2 here must
        // be clamped on that path as well.
        QTest::keyClick(first, Qt::Key_Return); // OK without leaving the edit
        QVERIFY(done.wait(20000));
        QCOMPARE(first->text(), QStringLiteral("1"));
        QCOMPARE(second->text(), QStringLiteral("1"));
        auto* notes = child<QListWidget>(w()->reducedViewer(), "ListBox2");
        // Both stages now hold 1 column, and this is reported as "1 columnas a Distancia 3" and "1
        // columnas a Distancia 4".
        QCOMPARE(notes->item(0)->text(), QStringLiteral("1 columnas a Distancia 3"));
        QCOMPARE(notes->item(1)->text(), QStringLiteral("1 columnas a Distancia 4"));
        w()->reducedViewer()->accept();
    }

    void progressiveShowsItsStatusAndSavesInTheViewersOrder() {
        develop(4);
        Tdialogo* d = openDialog();
        // The spy is created before the click, so no status report emitted during the run is
        // missed.
        QSignalSpy statuses(w(), &TFprincipal::reductionStatusShown);
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        QStringList shown;
        for (const auto& args : statuses)
            shown << args.at(0).toString();
        // On failure, every status seen is printed joined by '|', which shows which text arrived
        // instead.
        QVERIFY2(shown.contains(QStringLiteral("99999 Dist. 3 / 99999 Dist. 4 / Resto Dist. 5\n"
                                               "Ordenación: Proximidad a Columna Nodriza")),
                 qPrintable(shown.join('|')));
        // Once the run ends, LabelEstado is reset to a single space.
        QCOMPARE(child<QLabel>(w(), "LabelEstado")->text(), QStringLiteral(" "));

        // the first save after the ordering follows the screen, the next one
        // the rows' own order
        TFvisualizar2* viewer = w()->reducedViewer();
        auto* list = child<QListWidget>(viewer, "ListBox1");
        std::vector<std::string> screen;
        // ss converts each row's QString into a std::string, so the list can be compared with
        // readTextLines.
        for (int i = 0; i < list->count(); ++i)
            screen.push_back(ss(list->item(i)->text()));
        QVERIFY(screen.size() > 2);
        // Two saves, so two empty inputs and two file names are queued, one of each per click of
        // Button1.
        Dialogs::script().inputs << QString() << QString();
        Dialogs::script().fileNames << fromPath(camino() / "primera.txt")
                                    << fromPath(camino() / "segunda.txt");
        QTest::mouseClick(child<QPushButton>(viewer, "Button1"), Qt::LeftButton);
        QCOMPARE(readTextLines(camino() / "primera.txt"), screen);
        QTest::mouseClick(child<QPushButton>(viewer, "Button1"), Qt::LeftButton);
        // The test expects the second file to hold the rows of the first in reverse.
        std::reverse(screen.begin(), screen.end());
        QCOMPARE(readTextLines(camino() / "segunda.txt"), screen);
        viewer->accept();
    }

    // Brute force with a target of 1 column and 100 % to secure, under rbAumentarColumnas.
    // Reaching the target is not expected: each spent budget raises the goal, and F7 ends the
    // search with an offer of the best reduction found.
    void bruteForceShowsItsProgressAndOffersItsBest() {
        develop(9);
        Tdialogo* d = openDialog();
        child<QRadioButton>(d, "rgMetodo0")->click();
        child<QLineEdit>(d, "EQueden")->setText("1");
        child<QLineEdit>(d, "EporAsegurar")->setText("100");
        child<QRadioButton>(d, "rbIntentos")->setChecked(true);
        child<QLineEdit>(d, "edtMascara")->setText("1");
        child<QRadioButton>(d, "rbAumentarColumnas")->setChecked(true);
        // Two Sí answers are consumed in order: the first at the start of the run, the second at
        // the closing offer.
        Dialogs::script().answers << true  // "obsoleto": go on
                                  << true; // show the best reduction found
        QSignalSpy statuses(w(), &TFprincipal::reductionStatusShown);
        QSignalSpy done(w(), &TFprincipal::reductionFinished);
        QTest::mouseClick(child<QPushButton>(d, "OKB"), Qt::LeftButton);
        // These are checked right after the click, while the search is still going, so the
        // counters panel has to be set up before the run starts.
        QCOMPARE(child<QLabel>(w(), "lContador")->text(), QStringLiteral("Intentos"));
        QVERIFY(child<QWidget>(w(), "pnContadores")->isVisible());
        QCOMPARE(child<QLineEdit>(w(), "Edit2")->text(), QStringLiteral("1"));
        // filled while the search goes on, not only at its end
        auto* last = child<QLineEdit>(w(), "Edit4");
        auto* best = child<QLineEdit>(w(), "Edit3");
        QTRY_VERIFY_WITH_TIMEOUT(last->text().toInt() > 0, 30000);
        // Edit3 holds a positive number of columns, no larger than 19683.
        QVERIFY(best->text().toInt() > 0 && best->text().toInt() <= 19683);
        QVERIFY(w()->busy());
        // each spent budget raises the columns wanted, and the label says so;
        // only the latest report reaches the window, so on a busy machine it
        // may show 3 or more without ever showing 2
        const auto raised = [&] {
            // The status must match whole, anchored at both ends. For example, "Buscando 3
            // columnas al 13\nAsegurando el 100 %" captures 3, which passes the >= 2 test.
            const QRegularExpression status(
                QStringLiteral("^Buscando (\\d+) columnas al 13\nAsegurando el 100 %$"));
            for (const auto& args : statuses) {
                const auto m = status.match(args.at(0).toString());
                // The search began at 1 column, so a captured count of 2 or more shows that the
                // goal was raised at least once.
                if (m.hasMatch() && m.captured(1).toInt() >= 2) return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(raised(), 30000);
        w()->CancelRequested = true; // F7
        QVERIFY(done.wait(60000));
        const QStringList shown = Dialogs::script().shown;
        QVERIFY(!shown.isEmpty());
        // The last two messages are the best-reduction summary and then the question whose Sí
        // opens the viewer.
        QVERIFY(shown[shown.size() - 2].startsWith(QStringLiteral("Mejor reducción encontrada: ")));
        QVERIFY(shown.last().startsWith(QStringLiteral("¿Quiere ver la mejor reducción")));
        // The counters panel is hidden again once the run is over.
        QVERIFY(!child<QWidget>(w(), "pnContadores")->isVisible());
        TFvisualizar2* viewer = w()->reducedViewer();
        QTRY_VERIFY(viewer->isVisible());
        const QString found = child<QLabel>(viewer, "EMejorreduccion")->text();
        // EMejorreduccion, ETotalColumnas2 and the row count of ListBox1 must all give the same
        // number.
        QCOMPARE(child<QLabel>(viewer, "ETotalColumnas2")->text(), found);
        QCOMPARE(child<QListWidget>(viewer, "ListBox1")->count(), found.toInt());
        QVERIFY(!child<QLineEdit>(viewer, "Eal14")->text().isEmpty());
        QCOMPARE(child<QListWidget>(viewer, "ListBox2")->item(0)->text(),
                 QStringLiteral("No se ha llegado al número de columnas deseado."));
        viewer->accept();
    }

    // Checks that the Reducir button stays disabled until a condition run has finished. It also
    // checks that showing the progress and counter panels changes neither the window size nor the
    // position of the tabs.
    void reduceButtonAndASteadyMainWindow() {
        auto* reduce = child<QPushButton>(w(), "BReducir");
        QCOMPARE(reduce->text(), QStringLiteral("Reducir"));
        QVERIFY(!reduce->isEnabled());
        QWidget* tabs = child<QWidget>(w(), "PageControl1");
        // Returns the window size together with the top-left of PageControl1 in window
        // coordinates. Pending events are processed first, so both reflect the latest layout.
        const auto place = [&] {
            QCoreApplication::processEvents();
            return std::pair{w()->size(), tabs->mapTo(w(), QPoint(0, 0))};
        };
        // the first layout settles; on a busy machine that takes a while
        auto before = place();
        // Polls every 100 ms, for up to 5 seconds. It stops once two readings in a row match, and
        // never before the third poll (i >= 2).
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(100);
            const auto now = place();
            if (now == before && i >= 2) break;
            before = now;
        }
        develop(3);
        QSignalSpy run(w(), &TFprincipal::conditionRunFinished);
        // A condition run is needed before Reducir becomes enabled. The test waits up to 10
        // seconds for conditionRunFinished.
        QTest::mouseClick(child<QToolButton>(w(), "TBcondicionar"), Qt::LeftButton);
        QVERIFY(run.wait(10000));
        // The developed viewer may open at the end of the run; it is closed so it cannot take the
        // clicks that follow.
        if (w()->developedViewer()->isVisible()) w()->developedViewer()->accept();
        QCOMPARE(memoLines(w(), "Memo2").size(), 2); // the second counter line is there
        // These widgets are shown by hand, as they would be during a reduction, to prove that they
        // fit in without pushing the layout.
        for (const char* name : {"Label24", "pnProgresoReduccion", "pnContadores"})
            child<QWidget>(w(), name)->show();
        QCOMPARE(place(), before);

        QVERIFY(reduce->isEnabled());
        QTest::mouseClick(reduce, Qt::LeftButton);
        QVERIFY(w()->reductionDialog()->isVisible());
        w()->reductionDialog()->reject();
    }

    void cristalizadorOpensTheCrystalliser() {
        develop(2);
        Tdialogo* d = openDialog();
        // Choosing rgMetodo1 alone, with no press of OK, closes the dialog and opens the
        // crystalliser. QTRY waits for both changes.
        child<QRadioButton>(d, "rgMetodo1")->click();
        QTRY_VERIFY(!d->isVisible());
        QTRY_VERIFY(w()->crystalliser()->isVisible());
        QCOMPARE(w()->crystalliser()->windowTitle(),
                 QStringLiteral("SIMULATED ANNEALING / RECOCIDO SIMULADO"));
        QVERIFY(Dialogs::script().shown.isEmpty());
        w()->crystalliser()->reject();
    }

    void guaranteeWindowReports() {
        // The mother file has four columns; the daughter file has two, and they differ only in the
        // last sign.
        writeTextLines(camino() / "madre.txt",
                       {"11111111111111", "1111111111111X", "11111111111XXX", "1111111XXXXXXX"});
        writeTextLines(camino() / "hija.txt", {"11111111111111", "11111111111112"});
        child<QAction>(w(), "Garantas1")->trigger();
        auto* g = w()->findChild<TFrmGarantia*>();
        QVERIFY(g && g->isVisible());
        // Pressing confirm before any file is loaded only shows a message.
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Cargue antes un fichero madre y un fichero hija con columnas."});
        Dialogs::script().fileNames << fromPath(camino() / "madre.txt")
                                    << fromPath(camino() / "hija.txt");
        // Each load button takes the next queued file name, in order: madre.txt, then hija.txt.
        QTest::mouseClick(child<QPushButton>(g, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(g, "btnSalida"), Qt::LeftButton);
        // lFicheroEntrada shows only the file name, not the full path.
        QCOMPARE(child<QLabel>(g, "lFicheroEntrada")->text(), QStringLiteral("madre.txt"));
        QSignalSpy done(g, &TFrmGarantia::reportFinished);
        // btnSaltos starts the report, which ends with reportFinished. The last line of mdatos
        // must then read "Saltos: 4".
        QTest::mouseClick(child<QPushButton>(g, "btnSaltos"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        const QStringList lines = memoLines(g, "mdatos");
        QCOMPARE(lines.last(), QStringLiteral("Saltos: 4"));
        g->accept();
    }

    void guaranteeWindowRefusesWhatIsNotAColumnFile() {
        writeTextLines(camino() / "nota.txt", {"", "1X", "21"});
        writeTextLines(camino() / "hija.txt", {"11111111111111"});
        child<QAction>(w(), "Garantas1")->trigger();
        auto* g = w()->findChild<TFrmGarantia*>();
        QVERIFY(g && g->isVisible());
        Dialogs::script().fileNames << fromPath(camino() / "nota.txt")
                                    << fromPath(camino() / "hija.txt");
        QTest::mouseClick(child<QPushButton>(g, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(g, "btnSalida"), Qt::LeftButton);
        // Only the failure of nota.txt is reported; loading hija.txt raises no message.
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"La línea 1 del fichero nota.txt tiene menos de 14 signos; no se ha "
                             "cargado nada."});
        // No mother columns: no report of nonsense.
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Cargue antes un fichero madre y un fichero hija con columnas."));
        // After the refused confirm, mdatos stays empty.
        QCOMPARE(child<QPlainTextEdit>(g, "mdatos")->toPlainText(), QString());
        g->accept();
    }

    // Closing the guarantee window while its report runs asks first: No
    // keeps both, Sí stops the report and closes the window.
    void closingTheGuaranteeWindowDuringAReport() {
        // Builds 400000 distinct mother columns. Each r is written in base 3 into the first signs,
        // with digits 1, X and 2, and the rest stay '1'. For example, r = 0 gives all 1s, and r =
        // 5 gives "2X111111111111". 400000 is below 3^14, so no column repeats.
        std::vector<std::string> mothers;
        for (int r = 0; r < 400000; ++r) {
            std::string c(14, '1');
            for (int m = 0, x = r; m < 14 && x; ++m, x /= 3)
                c[static_cast<std::size_t>(m)] = "1X2"[x % 3];
            mothers.push_back(c);
        }
        writeTextLines(camino() / "madre.txt", mothers);
        // The daughter file keeps only the first 4000 of the same columns. The pair is large
        // enough for the report to still be running when the window is closed.
        mothers.resize(4000);
        writeTextLines(camino() / "hija.txt", mothers);
        child<QAction>(w(), "Garantas1")->trigger();
        auto* g = w()->findChild<TFrmGarantia*>();
        Dialogs::script().fileNames << fromPath(camino() / "madre.txt")
                                    << fromPath(camino() / "hija.txt");
        QTest::mouseClick(child<QPushButton>(g, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(g, "btnSalida"), Qt::LeftButton);
        QSignalSpy done(g, &TFrmGarantia::reportFinished);
        QTest::mouseClick(child<QPushButton>(g, "btnSaltos"), Qt::LeftButton);
        // btnSaltos is disabled while the report runs, and this is how the test tells that the
        // report is still going.
        QVERIFY(!child<QPushButton>(g, "btnSaltos")->isEnabled());

        // The queued No is consumed by the close question, which is the only message expected at
        // this point.
        Dialogs::script().answers << false;
        g->reject();
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Hay un cálculo en marcha. ¿Desea pararlo y cerrar la ventana?"});
        QVERIFY(g->isVisible());
        QVERIFY(!child<QPushButton>(g, "btnSaltos")->isEnabled()); // still running

        Dialogs::script().answers << true;
        QElapsedTimer clock;
        clock.start();
        g->reject();
        QVERIFY(!g->isVisible());
        // A second entry in shown is the same question asked again, so Sí closed the window
        // without any further message.
        QCOMPARE(Dialogs::script().shown.size(), 2);
        QVERIFY(clock.elapsed() < 5000); // stopped, not waited out
        QTest::qWait(100);
        // After a short wait, reportFinished has still not been emitted: the stopped report never
        // completes.
        QCOMPARE(done.size(), 0);
    }

    void statisticsRecords() {
        // Actualizar1 opens the statistics records window. Estadistica.dat must exist as soon as
        // the window is open, even before any record is saved.
        child<QAction>(w(), "Actualizar1")->trigger();
        auto* s = w()->findChild<TFrmInsModEstadistica*>();
        QVERIFY(s && s->isVisible());
        QVERIFY(std::filesystem::exists(camino() / "Estadistica.dat"));
        // The column edit stays hidden until btnAnadir starts a new record.
        QVERIFY(!child<QLineEdit>(s, "edtColGanadora")->isVisible());
        // Each record follows btnAnadir, then the date, then typed keys, then btnGrabar. Typing
        // goes through keyClicks, so per-key validation runs just as it does for a user.
        const auto add = [&](QDate date, const char* column) {
            QTest::mouseClick(child<QToolButton>(s, "btnAnadir"), Qt::LeftButton);
            child<QDateEdit>(s, "dtpFecha")->setDate(date);
            QTest::keyClicks(child<QLineEdit>(s, "edtColGanadora"), column);
            QTest::mouseClick(child<QToolButton>(s, "btnGrabar"), Qt::LeftButton);
        };
        add(QDate(2024, 3, 12), "1x21x21x21x21x"); // lower-case x turns capital
        add(QDate(2024, 1, 5), "1111111111111");   // 13 signs: refused
        QCOMPARE(Dialogs::script().shown, QStringList{"La columna ganadora debe tener 14 signos."});
        // The refused record is still being edited; btnCancelar drops it before the next add.
        QTest::mouseClick(child<QToolButton>(s, "btnCancelar"), Qt::LeftButton);
        add(QDate(2024, 1, 5), "11111111111111");
        QTest::mouseClick(child<QToolButton>(s, "btnAnadir"), Qt::LeftButton);
        // Typing "13": the '1' is kept, the '3' is refused with a message, and the edit is left
        // holding "1".
        QTest::keyClicks(child<QLineEdit>(s, "edtColGanadora"), "13");
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Sólo puede introducir, -1-, -X-, -2-"));
        QCOMPARE(child<QLineEdit>(s, "edtColGanadora")->text(), QStringLiteral("1"));
        QTest::mouseClick(child<QToolButton>(s, "btnCancelar"), Qt::LeftButton);
        s->accept();
        QCoreApplication::sendPostedEvents(nullptr,
                                           QEvent::DeferredDelete); // the closed window goes away

        child<QAction>(w(), "Actualizar1")->trigger();
        s = w()->findChild<TFrmInsModEstadistica*>();
        auto* list = child<QListWidget>(s, "lbColumnas");
        QCOMPARE(list->count(), 2);
        // The list is ordered by date, with dates as dd/MM/yyyy and two spaces before the column.
        // So 5 January comes first, even though it was saved second.
        QCOMPARE(list->item(0)->text(), QStringLiteral("05/01/2024  11111111111111"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("12/03/2024  1X21X21X21X21X"));
        list->setCurrentRow(0);
        QTest::mouseClick(child<QToolButton>(s, "btnBorrar"), Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        // The file keeps both records in the order they were saved. Deleting list row 0 (5
        // January) therefore marks records[1] as deleted rather than removing it; the count stays
        // 2.
        const auto records = readStatisticRecords(camino() / "Estadistica.dat");
        QCOMPARE(records.size(), std::size_t{2});
        QVERIFY(records[1].deleted());
        s->accept();
    }

    void statisticsProgramNotInstalled() {
        // Mantenimiento1 shows exactly one message, which begins by saying that the statistics
        // program is not installed.
        child<QAction>(w(), "Mantenimiento1")->trigger();
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown[0].startsWith(
            "El programa de estadísticas (estavenca) no está instalado"));
    }
};

QTEST_MAIN(TestReductionWindows)
#include "test_reduction_windows.moc"
