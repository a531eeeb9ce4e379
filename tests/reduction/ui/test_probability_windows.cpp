/*
 * Drives four of the program's tool windows through the main window's menu, as a player would:
 * limiting by probability, selection by probability, smart differences and distance counts, plus
 * the generic ask-before-closing behaviour of a window doing background work. Every test queues
 * file names and answers in Dialogs::script(), clicks the window's buttons, waits on its finished
 * signal or working state, then compares written files and memo lines with values worked out by
 * hand. nineColumns and typeValuations build columns and valuations whose probabilities are known
 * exactly, and openSelection combines them for the selection window.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "reduction/ui/TFrmDifInteligente.h"
#include "reduction/ui/TFrmLimitarProb.h"
#include "reduction/ui/TFrmSeleccionProbabilidad.h"
#include "reduction/ui/TfrmInformacionDist.h"
#include "support/EndlessWork.h"
#include "support/WindowTest.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"
#include "ui/WorkDialog.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::EndlessWork;
using trivenca::test::memoLines;

namespace {

// The nine columns of the first two matches, the rest '1'.
std::vector<std::string> nineColumns() {
    // The columns come out in the order 11, 1X, 12, X1, XX, X2, 21, 2X, 22, each fourteen signs
    // long, for example "1X" plus twelve '1'.
    std::vector<std::string> v;
    for (const char* a : {"1", "X", "2"})
        for (const char* b : {"1", "X", "2"})
            v.push_back(std::string(a) + b + std::string(12, '1'));
    return v;
}

// Match 1 at 70/20/10, match 2 at 50/30/20, the rest sure '1': column
// probabilities 11 .35, 1X .21, 12 .14, X1 .10, XX .06, 21 .05 ...
void typeValuations(QWidget* window) {
    // Every match from 1 to 14 first gets 100 for '1' and 0 for X and 2, making its result sure;
    // the lines below then overwrite matches 1 and 2, so 11 scores 0.7*0.5 = 0.35 and X1 scores
    // 0.2*0.5 = 0.10.
    for (int m = 1; m <= 14; ++m)
        for (const char* s : {"1", "X", "2"})
            child<QLineEdit>(window, QStringLiteral("AP%1%2").arg(m).arg(s))
                ->setText(QString(s) == "1" ? "100" : "0");
    child<QLineEdit>(window, "AP11")->setText("70");
    child<QLineEdit>(window, "AP1X")->setText("20");
    child<QLineEdit>(window, "AP12")->setText("10");
    child<QLineEdit>(window, "AP21")->setText("50");
    child<QLineEdit>(window, "AP2X")->setText("30");
    child<QLineEdit>(window, "AP22")->setText("20");
}

// Builds one tab-separated line from the given signs plus an extra '1', the given values and four
// fixed fields; emLine("11111111111111", "1", "0,5") gives fifteen '1', then 1, 0,5, 3,5, 5, 0,1
// and 1.000.
std::string emLine(const std::string& signs, const char* em, const char* prob) {
    return signs + "1\t" + em + "\t" + prob + "\t3,5\t5\t0,1\t1.000";
}

} // namespace

class TestProbabilityWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

private slots:
    // The expected texts in this file, such as 0,3, 2,5 and 0,140000000, use the comma this
    // fixture is started with.
    void init() { startProgram(','); }
    void cleanup() { stopProgram(); }

    // Folder mode: every file left in the list is limited into its own
    // output named by the output's prefix.
    void limitsEveryFileLeftInTheFolder() {
        // Three identical files, so each one limited with the same level gives the same output.
        const auto dir = camino() / "lim";
        std::filesystem::create_directories(dir);
        for (const char* f : {"a.txt", "b.txt", "c.txt"})
            writeTextLines(dir / f, nineColumns());
        child<QAction>(w(), "Limitarporprobabilidad2")->trigger();
        auto* l = w()->findChild<TFrmLimitarProb*>();
        QVERIFY(l && l->isVisible());
        typeValuations(l);
        QCOMPARE(child<QComboBox>(l, "cbProbabilidad")->currentText(), QStringLiteral("90"));
        child<QComboBox>(l, "cbProbabilidad")->setCurrentText("50");
        // The first queued name answers btnEntrada and the second answers btnSalida; the output's
        // file name supplies the prefix for the outputs of folder mode.
        Dialogs::script().fileNames << fromPath(dir / "a.txt") << fromPath(dir / "out.txt");
        QTest::mouseClick(child<QPushButton>(l, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(l, "btnSalida"), Qt::LeftButton);
        child<QCheckBox>(l, "cbMulti")->click();
        auto* list = child<QListWidget>(l, "fbFicheros");
        QVERIFY(list->isVisible());
        // The list holds exactly the three inputs, as out.txt has not been written yet.
        QCOMPARE(list->count(), 3);
        // a click takes a file off the list
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(list->count(), 2);
        QSignalSpy done(l, &TFrmLimitarProb::runFinished);
        QTest::mouseClick(child<QPushButton>(l, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        // At level 50 the columns are kept in probability order until the total reaches it: 11
        // gives 0.35, and adding 1X gives 0.56, which is at least 0.5, so two columns remain.
        const std::vector<std::string> expected{"11" + std::string(12, '1'),
                                                "1X" + std::string(12, '1')};
        // Each output is the prefix "out" followed by the input's name: a.txt becomes outa.txt.
        QCOMPARE(readTextLines(dir / "outa.txt"), expected);
        QCOMPARE(readTextLines(dir / "outb.txt"), expected);
        QVERIFY(!std::filesystem::exists(dir / "outc.txt"));
        const QStringList log = memoLines(l, "Memo1");
        QCOMPARE(log.count(QStringLiteral("Columnas Grabadas : 2")), 2);
        QVERIFY(log.contains(QStringLiteral("Salida: outb.txt")));
        QVERIFY(Dialogs::script().shown.isEmpty());
        l->reject();
    }

    // Folder mode: an output named like another file of the list is refused
    // before any file is written.
    void limitFolderRefusesAnOutputThatIsAnotherInput() {
        // The output x.txt gives the prefix "x", so the output for b.txt would be xb.txt, which is
        // itself in the list; the check must run before any writing, or xb.txt would already be
        // overwritten.
        const auto dir = camino() / "lim2";
        std::filesystem::create_directories(dir);
        for (const char* f : {"b.txt", "xb.txt"})
            writeTextLines(dir / f, nineColumns());
        child<QAction>(w(), "Limitarporprobabilidad2")->trigger();
        auto* l = w()->findChild<TFrmLimitarProb*>();
        QVERIFY(l && l->isVisible());
        Dialogs::script().fileNames << fromPath(dir / "b.txt") << fromPath(dir / "x.txt");
        QTest::mouseClick(child<QPushButton>(l, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(l, "btnSalida"), Qt::LeftButton);
        child<QCheckBox>(l, "cbMulti")->click();
        QCOMPARE(child<QListWidget>(l, "fbFicheros")->count(), 2);
        QSignalSpy done(l, &TFrmLimitarProb::runFinished);
        QTest::mouseClick(child<QPushButton>(l, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"El fichero de salida no puede ser el de entrada: xb.txt."});
        QCOMPARE(readTextLines(dir / "xb.txt"), nineColumns());
        QVERIFY(!std::filesystem::exists(dir / "xxb.txt"));
        // The memo holds a single empty line, so no file reached the limiting step.
        QCOMPARE(memoLines(l, "Memo1"), QStringList{QString()}); // no file was limited
        l->reject();
    }

    // Both windows show the loaded valuation file's name, without its
    // folder, under the grid.
    void valuationFileNameShowsUnderTheGrid() {
        const auto dir = camino() / "valoraciones";
        std::filesystem::create_directories(dir);
        // Fifteen lines of three values each; only the first differs, so the first and last fields
        // show whether the file was read in the right order.
        std::vector<std::string> lines(15, "60;25;15");
        lines[0] = "70;20;10";
        writeTextLines(dir / "jornada 12.txt", lines);
        // The same checks run once in each window, the limiting one first.
        for (const bool limit : {true, false}) {
            child<QAction>(w(), limit ? "Limitarporprobabilidad2" : "SeleccinporProbabilidad1")
                ->trigger();
            QDialog* window = limit ? static_cast<QDialog*>(w()->findChild<TFrmLimitarProb*>())
                                    : w()->findChild<TFrmSeleccionProbabilidad*>();
            QVERIFY(window && window->isVisible());
            auto* label = child<QLabel>(window, "Label55");
            QCOMPARE(label->text(), QStringLiteral("(falta selecc.))"));
            // a cancelled dialog leaves the label as it was
            child<QToolButton>(window, "sbAbrir")->click();
            QCOMPARE(label->text(), QStringLiteral("(falta selecc.))"));
            Dialogs::script().fileNames << fromPath(dir / "jornada 12.txt");
            child<QToolButton>(window, "sbAbrir")->click();
            QCOMPARE(label->text(), QStringLiteral("jornada 12.txt"));
            QCOMPARE(child<QLineEdit>(window, "AP11")->text(), QStringLiteral("70"));
            // The fifteenth line's third value, 15, lands in AP152.
            QCOMPARE(child<QLineEdit>(window, "AP152")->text(), QStringLiteral("15"));
            window->reject();
        }
    }

    // Distance 0 scores a column by its own probability; the block of two
    // slides down until its total is no more than the maximum.
    void selectsTheBlockUnderTheMaximum() {
        auto* s = openSelection();
        QVERIFY(s->isVisible());
        QSignalSpy done(s, &TFrmSeleccionProbabilidad::runFinished);
        QTest::mouseClick(child<QPushButton>(s, "btnConfirmar"), Qt::LeftButton);
        // With no distance ticked the window refuses to start and only shows this message.
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Debe seleccionar por lo menos una Distancia para calcular la "
                             "probabilidad"});
        child<QCheckBox>(s, "cb14")->setChecked(true);
        child<QLineEdit>(s, "edtCol")->setText("2");
        auto* prob = child<QLineEdit>(s, "edtProb");
        // editingFinished is emitted by hand because setText alone does not raise it; the handler
        // rewrites "0.3" with a decimal comma.
        prob->setText("0.3");
        emit prob->editingFinished();
        QCOMPARE(prob->text(), QStringLiteral("0,3"));
        child<QCheckBox>(s, "cbInformar")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(s, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(20000));
        // The two-column block slides down the probability order until its total is at most 0.3:
        // 11+1X = 0.56, then 1X+12 = 0.35, then 12+X1 = 0.24, which is kept. Each line is the
        // column, its probability and the running total, for example 0.35+0.21+0.14 = 0.70 for 12.
        QCOMPARE(
            readTextLines(camino() / "sel.txt"),
            (std::vector<std::string>{"12" + std::string(12, '1') + ";0,140000000;0,700000000",
                                      "X1" + std::string(12, '1') + ";0,100000000;0,800000000"}));
        const QStringList report = memoLines(s, "Memo1");
        // The report names the block by its one-based places in probability order, 12 being third
        // and X1 fourth.
        QCOMPARE(report.last(), QStringLiteral("3 - 4"));
        QCOMPARE(Dialogs::script().shown.last(), QStringLiteral("Proceso Finalizado"));
        s->reject();
    }

    // The block and the rewritten input are written off the window's thread,
    // with the window locked meanwhile; the files are those of the scores.
    void selectionWritesItsFilesInTheBackground() {
        auto* s = openSelection();
        QVERIFY(s->isVisible());
        child<QCheckBox>(s, "cb14")->setChecked(true);
        child<QLineEdit>(s, "edtCol")->setText("2");
        child<QLineEdit>(s, "edtProb")->setText("0,3");
        child<QCheckBox>(s, "cbInformar")->setChecked(true);
        child<QCheckBox>(s, "cboriginalProb")->setChecked(true);
        const std::string ones(12, '1');
        const std::vector<std::string> selected{"12" + ones + ";0,140000000;0,700000000",
                                                "X1" + ones + ";0,100000000;0,800000000"};
        // With cboriginalProb ticked, cols.txt is rewritten in probability order, each column with
        // its probability and running total, the last total being 1.
        const std::vector<std::string> rewritten{
            "11" + ones + ";0,350000000;0,350000000", "1X" + ones + ";0,210000000;0,560000000",
            "12" + ones + ";0,140000000;0,700000000", "X1" + ones + ";0,100000000;0,800000000",
            "XX" + ones + ";0,060000000;0,860000000", "21" + ones + ";0,050000000;0,910000000",
            "X2" + ones + ";0,040000000;0,950000000", "2X" + ones + ";0,030000000;0,980000000",
            "22" + ones + ";0,020000000;1,000000000"};
        // These controls must stay disabled from the click until runFinished, so no second run or
        // input change can start while files are being written.
        const char* locked[] = {"btnConfirmar", "btnEntrada",     "btnSalida",
                                "cb14",         "cboriginalProb", "edtCol"};
        QSignalSpy done(s, &TFrmSeleccionProbabilidad::runFinished);
        // the first run scores, the second reuses the scores and only writes
        for (int run = 1; run <= 2; ++run) {
            // sel.txt is deleted before each run, so the later read proves that this run wrote it.
            std::filesystem::remove(camino() / "sel.txt");
            QTest::mouseClick(child<QPushButton>(s, "btnConfirmar"), Qt::LeftButton);
            // Right after the click no new runFinished has arrived, so the writing has not
            // completed on the test's thread.
            QCOMPARE(done.count(), run - 1); // nothing was written on this thread
            for (const char* name : locked)
                QVERIFY2(!child<QWidget>(s, name)->isEnabled(), name);
            QVERIFY(done.wait(20000));
            QCOMPARE(readTextLines(camino() / "sel.txt"), selected);
            QCOMPARE(readTextLines(camino() / "cols.txt"), rewritten);
            // The first rewritten line is 14 signs plus ";0,350000000" twice, 12 characters each,
            // for 38 bytes, so bytes 38 and 39 are its line ending, CR LF.
            QCOMPARE(readFileBytes(camino() / "cols.txt").substr(38, 2), std::string("\r\n"));
            for (const char* name : locked)
                QVERIFY2(child<QWidget>(s, name)->isEnabled(), name);
            QCOMPARE(Dialogs::script().shown.last(), QStringLiteral("Proceso Finalizado"));
            QCOMPARE(memoLines(s, "Memo1").last(), QStringLiteral("3 - 4"));
        }
        s->reject();
    }

    // The automatic process runs every variation with every pattern of the
    // program folder's lists and names each output after them.
    void smartDifferencesRunTheListsOfTheProgramFolder() {
        // Two variations and one pattern give two outputs, one named after each variation.
        writeTextLines(camino() / "variaciones.txt", {"1", "2,5"});
        writeTextLines(camino() / "PorcentajesDistancias.txt", {"A:100%D1;0%D1;0%D1;0%D1"});
        const auto dir = camino() / "dif";
        std::filesystem::create_directories(dir);
        writeTextLines(dir / "em.txt",
                       {emLine("11111111111111", "1", "0,5"), emLine("X1111111111111", "1", "0,4"),
                        emLine("XX111111111111", "2", "0,4"),
                        emLine("XXX11111111111", "1", "0,3")});
        child<QAction>(w(), "DiferenciasInteligentes2")->trigger();
        auto* d = w()->findChild<TFrmDifInteligente*>();
        QVERIFY(d && d->isVisible());
        Dialogs::script().fileNames << fromPath(dir / "em.txt");
        QTest::mouseClick(child<QPushButton>(d, "btnEntrada"), Qt::LeftButton);
        // The log's first line counts the four columns read from em.txt.
        QCOMPARE(memoLines(d, "mLog").first(), QStringLiteral("Columnas leídas: 4"));
        // Ticking cbGAuto also ticks cbDistPorcentaje and shows the Mvariacion list.
        child<QCheckBox>(d, "cbGAuto")->click();
        QVERIFY(child<QCheckBox>(d, "cbDistPorcentaje")->isChecked());
        QVERIFY(child<QWidget>(d, "Mvariacion")->isVisible());
        QTest::mouseClick(child<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        // With no column count typed, the window only asks for it and starts nothing.
        QCOMPARE(Dialogs::script().shown, QStringList{"Indique número de columnas que desea."});
        child<QLineEdit>(d, "edtColumnas")->setText("3");
        QSignalSpy done(d, &TFrmDifInteligente::runFinished);
        QTest::mouseClick(child<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        // the block of the two columns at 0,4 gives the greater E.M.
        const std::vector<std::string> expected{"11111111111111", "XX111111111111",
                                                "XXX11111111111"};
        // The output name is built from CA, the input's name and the variation with its comma
        // dropped, so 1 gives CAem_1.txt and 2,5 gives CAem_25.txt.
        QCOMPARE(readTextLines(dir / "CAem_1.txt"), expected);
        QVERIFY(std::filesystem::exists(dir / "CAem_25.txt"));
        const QStringList log = memoLines(d, "mLog");
        QVERIFY(log.contains(QStringLiteral("Cambios de orden: 1")));
        QCOMPARE(log.last(), QStringLiteral("*** F I N ***"));
        // After the run the fields still hold the last variation and distance used, 2,5 and 3.
        QCOMPARE(child<QLineEdit>(d, "edtVariacion")->text(), QStringLiteral("2,5"));
        QCOMPARE(child<QLineEdit>(d, "edtDistancia1")->text(), QStringLiteral("3"));
        // unticked, the list stays in view
        child<QCheckBox>(d, "cbGAuto")->click();
        QVERIFY(!child<QCheckBox>(d, "cbGAuto")->isChecked());
        QVERIFY(child<QWidget>(d, "Mvariacion")->isVisible());
        d->reject();
    }

    // The automatic adjustment empties the pattern list and fills it with
    // what it makes; a run that fails (a folder where an output goes, or
    // work that throws) gives back the list the player had.
    void aFailedAdjustmentGivesBackThePatternList() {
        // With one variation the first output would be Cem_1.txt, and the folder created there
        // blocks it.
        writeTextLines(camino() / "variaciones.txt", {"1"});
        const QString patterns = QStringLiteral("A:100%D1;0%D1;0%D1;0%D1\nB:50%D1;50%D2;0%D1;0%D1");
        const auto dir = camino() / "difajuste";
        std::filesystem::create_directories(dir / "Cem_1.txt"); // in the output's way
        writeTextLines(dir / "em.txt",
                       {emLine("11111111111111", "1", "0,5"), emLine("X1111111111111", "1", "0,4"),
                        emLine("XX111111111111", "2", "0,4")});
        child<QAction>(w(), "DiferenciasInteligentes2")->trigger();
        auto* d = w()->findChild<TFrmDifInteligente*>();
        QVERIFY(d && d->isVisible());
        Dialogs::script().fileNames << fromPath(dir / "em.txt");
        QTest::mouseClick(child<QPushButton>(d, "btnEntrada"), Qt::LeftButton);
        child<QCheckBox>(d, "cbGAuto")->click();
        child<QLineEdit>(d, "edtColumnas")->setText("2");
        auto* list = child<QPlainTextEdit>(d, "mDistancias");
        child<QCheckBox>(d, "cbAjusteDist")->setChecked(true);
        // The first pass fails because of the folder, the second because the background hook
        // throws; both must restore the same pattern list and leave btnConfirmar usable.
        for (const bool throws : {false, true}) {
            list->setPlainText(patterns);
            Dialogs::script().shown.clear();
            // The hook is cleared right after the click, so only this run's work throws and later
            // tests are unaffected.
            if (throws) backgroundTestHook() = [] { throw std::runtime_error("prueba"); };
            QTest::mouseClick(child<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
            backgroundTestHook() = {};
            // working() is polled rather than a signal awaited, since a failed run is expected to
            // end early.
            QVERIFY(QTest::qWaitFor([&] { return !d->working(); }, 10000));
            QVERIFY2(!Dialogs::script().shown.isEmpty(), throws ? "throws" : "folder");
            QCOMPARE(list->toPlainText(), patterns);
            QVERIFY(child<QPushButton>(d, "btnConfirmar")->isEnabled());
        }
        d->reject();
    }

    // The counts 2, 1 and 1 at 00, 01 and 13 are each column's number of differing signs from the
    // all-'1' column that starts the file: the copy differs in none, 1111111111111X in one and
    // 2222222222222X in thirteen.
    void distanceCountsShowAsNumbersAndBars() {
        writeTextLines(camino() / "cols.txt",
                       {"11111111111111", "11111111111111", "1111111111111X", "2222222222222X"});
        child<QAction>(w(), "InformsacinDistancias1")->trigger();
        auto* f = w()->findChild<TfrmInformacionDist*>();
        QVERIFY(f && f->isVisible());
        Dialogs::script().fileNames << fromPath(camino() / "cols.txt");
        QTest::mouseClick(child<QPushButton>(f, "btnEntrada"), Qt::LeftButton);
        QSignalSpy done(f, &TfrmInformacionDist::countFinished);
        QTest::mouseClick(child<QPushButton>(f, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        const QStringList lines = memoLines(f, "Memo1");
        // There is one line per distance from 00 to 14, fifteen in all, even where the count is
        // zero.
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[0], QStringLiteral("00 : 2"));
        QCOMPARE(lines[1], QStringLiteral("01 : 1"));
        QCOMPARE(lines[13], QStringLiteral("13 : 1"));
        QCOMPARE(f->counts()[13], 1);
        // a second count appends a second list
        QTest::mouseClick(child<QPushButton>(f, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        // A second count appends another fifteen lines, so the memo grows to thirty.
        QCOMPARE(memoLines(f, "Memo1").size(), 30);
        f->reject();
    }

    // Closing a tool window during its work asks first: No keeps both, Yes
    // stops the work and drops its result; a window that goes away stops it.
    void closingDuringTheWorkAsksAndStopsIt() {
        // EndlessWork is a tool window whose work keeps running until it is stopped, which lets
        // the test close it mid-run.
        QWidget parent;
        auto* d = new EndlessWork(parent);
        d->show();
        d->start();
        const qsizetype asked = Dialogs::script().shown.size();
        // The first answer is No, so the window stays shown and its work keeps running.
        Dialogs::script().answers << false;
        d->reject();
        QCOMPARE(Dialogs::script().shown.size(), asked + 1);
        QVERIFY(Dialogs::script().shown.last().contains(QStringLiteral("cerrar la ventana")));
        QVERIFY(d->isVisible());
        QVERIFY(d->work().isRunning());
        Dialogs::script().answers << true;
        d->reject();
        QVERIFY(!d->isVisible());
        QVERIFY(d->work().isFinished());
        // After a short wait the result count is still zero, so a run stopped by closing hands
        // over no result.
        QTest::qWait(50);
        QCOMPARE(d->results, 0);
        delete d;
        // a run left to end on its own hands its result over, and with
        // nothing running the window closes without a question
        auto* e = new EndlessWork(parent);
        e->show();
        e->start();
        // stop() lets this run end by itself, and its result is handed over once.
        e->stop();
        QTRY_COMPARE(e->results, 1);
        e->reject();
        QVERIFY(!e->isVisible());
        // Only the two questions about d were added; e closed without asking because nothing was
        // running.
        QCOMPARE(Dialogs::script().shown.size(), asked + 2);
        // Deleting the window while its work runs must still lead that work to finish, which the
        // saved future lets the test see after the window is gone.
        e->start();
        const QFuture<void> running = e->work();
        delete e;
        QTRY_VERIFY(running.isFinished());
    }

private:
    // Opens the selection window on nine columns of cols.txt, with typed
    // valuations and sel.txt as its output.
    TFrmSeleccionProbabilidad* openSelection() {
        writeTextLines(camino() / "cols.txt", nineColumns());
        child<QAction>(w(), "SeleccinporProbabilidad1")->trigger();
        auto* s = w()->findChild<TFrmSeleccionProbabilidad*>();
        if (!s) qFatal("the window did not open");
        typeValuations(s);
        // The first queued name answers btnEntrada with cols.txt and the second answers btnSalida
        // with sel.txt, matching the order of the two clicks.
        Dialogs::script().fileNames << fromPath(camino() / "cols.txt")
                                    << fromPath(camino() / "sel.txt");
        QTest::mouseClick(child<QPushButton>(s, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(s, "btnSalida"), Qt::LeftButton);
        return s;
    }
};

// QTEST_MAIN supplies main(), and the moc include compiles the meta-object code that a Q_OBJECT
// class in a .cpp file needs.
QTEST_MAIN(TestProbabilityWindows)
#include "test_probability_windows.moc"
